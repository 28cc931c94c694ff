/*
 * Runs a caller's work in a thread started by std::async, on its own copy of a named connection,
 * so whatever the work throws reaches the caller of get().
 */
#include "db/rows_aside.h"

#include "db/dialect.h"
#include "db/sql_error.h"

#include <QSqlDatabase>

#include <atomic>

namespace db {

std::future<void> runAside(const QString& connectionName,
                           std::function<void(QSqlDatabase& database)> work) {
    static std::atomic<int> serial{0};
    // The counter gives each copy a name of its own, so calls running at once never register two
    // connections under one name.
    const QString name = connectionName + QStringLiteral("-aside-") + QString::number(++serial);
    return std::async(std::launch::async, [connectionName, name, work = std::move(work)] {
        // Removed last, once nothing uses the connection any more.
        struct Removal {
            QString name;
            ~Removal() { QSqlDatabase::removeDatabase(name); }
        } removal{name};
        QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName, name);
        if (!db.open())
            throw SqlError(db.lastError());
        SqlDialect::current().prepareConnection(db);
        work(db);
    });
}

} // namespace db
