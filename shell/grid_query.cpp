#include "shell/grid_query.h"

#include "db/rows_aside.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <vector>

int GridQuery::open(const QString& sql) {
    return open(QStringList{sql});
}

int GridQuery::open(const QStringList& parts) {
    Q_ASSERT(!parts.isEmpty());
    // A statement the database refuses is not kept: reopen() runs the last one that ran.
    const QString lastSql = m_sql;
    const QStringList lastParts = m_otherParts;
    m_sql = parts.value(0);
    m_otherParts = parts.mid(1);
    try {
        return reopen();
    } catch (const db::SqlError&) {
        m_sql = lastSql;
        m_otherParts = lastParts;
        throw;
    }
}

int GridQuery::reopen() {
    Q_ASSERT(m_grid);
    m_grid->clear();
    const QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    // The other parts run while the first one does; on an error, leaving this waits for them.
    std::vector<std::future<db::RowSet>> others;
    for (const QString& part : m_otherParts)
        others.push_back(db::readRowsAside(database.connectionName(), part));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(m_sql))
        throw db::SqlError(query.lastError().text(), m_sql);
    if (others.empty()) {
        m_grid->load(query);
        return m_grid->rowCount();
    }
    db::RowSet rows = db::readRows(query);
    for (std::future<db::RowSet>& other : others)
        rows.rows += other.get().rows;
    m_grid->loadRows(rows.fields, rows.rows);
    return m_grid->rowCount();
}

void GridQuery::close() {
    if (m_grid)
        m_grid->clear();
}

bool GridQuery::isOpen() const {
    return m_grid && m_grid->isOpen();
}

int GridQuery::rowCount() const {
    return m_grid ? m_grid->rowCount() : 0;
}
