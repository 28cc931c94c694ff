/*
 * Pairs a Qt connection name with its engine's dialect and refuses to hand out a dialect when none
 * was found.
 */
#include "db/connection.h"

#include "db/dialect.h"
#include "db/sql_error.h"

#include <QSqlDatabase>

namespace db {

Connection Connection::named(const QString& name) {
    // Passing false only looks the name up, without opening the connection.
    const QSqlDatabase database = QSqlDatabase::database(name, false);
    if (!database.isValid()) {
        Connection none;
        none.m_name = name;
        return none;
    }
    return Connection(name, SqlDialect::of(database));
}

const SqlDialect& Connection::dialect() const {
    if (!m_dialect)
        throw SqlError(QStringLiteral("数据库连接已关闭，请在数据备份或还原结束后再操作。"));
    return *m_dialect;
}

} // namespace db
