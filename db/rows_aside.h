#pragma once

#include <QString>

#include <functional>
#include <future>

class QSqlDatabase;

namespace db {

// Runs work in a thread of its own, on a connection of its own opened as the connection named
// connectionName is (the same database, the same settings); the connection is closed once the
// work is done. get() waits for the work and throws what it threw (SqlError when the connection
// does not open). A list read in parts this way keeps more than one core busy; each part sees
// the database as it is when that part starts reading.
std::future<void> runAside(const QString& connectionName,
                           std::function<void(QSqlDatabase& database)> work);

} // namespace db
