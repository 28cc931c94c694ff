#include "db/rows_aside.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

namespace db {

RowSet readRows(QSqlQuery& query) {
    RowSet set;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        set.fields << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(set.fields.size());
        for (int i = 0; i < set.fields.size(); ++i)
            row << query.value(i);
        set.rows << std::move(row);
    }
    return set;
}

std::future<RowSet> readRowsAside(const QString& connectionName, const Statement& statement) {
    static std::atomic<int> serial{0};
    const QString name = connectionName + QStringLiteral("-aside-") + QString::number(++serial);
    return std::async(std::launch::async, [connectionName, name, statement] {
        // Removed last, once nothing uses the connection any more.
        struct Removal {
            QString name;
            ~Removal() { QSqlDatabase::removeDatabase(name); }
        } removal{name};
        QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName, name);
        if (!db.open())
            throw SqlError(db.lastError());
        SqlDialect::current().prepareConnection(db);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!execute(query, statement))
            throw SqlError(query.lastError(), statement.sql);
        return readRows(query);
    });
}

} // namespace db
