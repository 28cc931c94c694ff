/*
 * Loads list statements into a grid and remembers them. Every open goes through reopen, which
 * reads the remembered parts on the query's connection and hands the rows to the grid. open swaps
 * in the new parts first and puts the previous ones back if reading throws db::SqlError.
 */
#include "shell/grid_query.h"

#include "db/sql_error.h"
#include "platform/grid/data_grid.h"
#include "store/list_reader.h"

#include <utility>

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
    const QList<db::Statement> last = std::exchange(m_parts, parts);
    try {
        return reopen();
    } catch (const db::SqlError&) {
        m_parts = last;
        throw;
    }
}

int GridQuery::reopen(OnError onError) {
    Q_ASSERT(m_grid);
    // Closing first empties the grid even when the read then fails; KeepRows leaves the old rows
    // in place until loadStore replaces them.
    if (onError == OnError::Close)
        m_grid->clear();
    m_grid->loadStore(ReadList(m_connection, m_parts));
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
