#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <future>

class QSqlQuery;

namespace db {

struct Statement;

// The rows of a select, read in full, with its column names.
struct RowSet {
    QStringList fields;
    QList<QVariantList> rows;
};

// Reads every remaining row of an executed select.
RowSet readRows(QSqlQuery& query);

// Runs a select in a thread of its own, on a connection of its own opened as the connection
// named connectionName is (the same database, the same settings), and reads its rows; the
// connection is closed once they are read. get() gives the rows or throws SqlError. A list
// read in parts this way keeps more than one core busy; each part sees the database as it is
// when that part starts reading.
std::future<RowSet> readRowsAside(const QString& connectionName, const Statement& statement);

} // namespace db
