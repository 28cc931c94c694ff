#include "shell/grid_query.h"

#include "db/rows_aside.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <vector>

int GridQuery::open(const db::Statement& statement) {
    return open(QList<db::Statement>{statement});
}

int GridQuery::open(const QStringList& parts) {
    QList<db::Statement> statements;
    statements.reserve(parts.size());
    for (const QString& part : parts)
        statements << db::Statement{part};
    return open(statements);
}

int GridQuery::open(const QList<db::Statement>& parts) {
    Q_ASSERT(!parts.isEmpty());
    // A statement the database refuses is not kept: reopen() runs the last one that ran.
    const db::Statement last = m_statement;
    const QList<db::Statement> lastParts = m_otherParts;
    m_statement = parts.value(0);
    m_otherParts = parts.mid(1);
    try {
        return reopen();
    } catch (const db::SqlError&) {
        m_statement = last;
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
    for (const db::Statement& part : m_otherParts)
        others.push_back(db::readRowsAside(database.connectionName(), part));
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!db::execute(query, m_statement))
        throw db::SqlError(query.lastError().text(), m_statement.sql);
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
