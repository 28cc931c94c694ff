#pragma once

class QSqlDatabase;
class RowStore;

namespace db {
struct Statement;
}

// Reads the rows of a select straight into a grid's store through the connection's own
// handle: SQLite's statement steps or PostgreSQL's rows one by one, each value put into its
// field's typed column without a QVariant. The store holds the same values of the same kinds as
// RowStore::loadQuery() gives for the statement through Qt's driver.
//
// Returns false, with the store empty, when the rows are left to a QSqlQuery: a driver other
// than SQLite's or PostgreSQL's, a value or column of a type the reader does not take, or a
// statement the database refuses before its first row (the QSqlQuery then gives the driver's
// own message). A failure after rows have come throws db::SqlError.
bool readIntoStore(const QSqlDatabase& database, const db::Statement& statement, RowStore& store);
