#pragma once

#include <QStringList>

class QSqlDatabase;

namespace db {

class SqlDialect;

// The 21 rights columns of tab_user, in the order of the new-user statement.
const QStringList& rightsColumns();

// Creates the tables, indexes and the 权限密码 view with the first administrator when the
// database has no tab_user table yet; an existing database keeps its data and only gets the
// indexes of the stock and profit queries, the indexes of the customer statements and the
// minimum stock table that it lacks.
// Returns true when it created the schema.
// It also stores every password of tab_user that is not yet a hash as its hash.
bool ensureSchema(QSqlDatabase& db, const SqlDialect& dialect);

// The tables that start-up adds to a database made before they existed: a database without
// them is an older one of this system.
QStringList tablesAddedToOlderDatabases();

} // namespace db
