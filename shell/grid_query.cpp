#include "shell/grid_query.h"

#include "db/rows_aside.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/row_store.h"
#include "store/store_reader.h"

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

namespace {

// The rows of a statement in a store: read straight from the connection's handle, or through a
// QSqlQuery where that reader leaves them.
RowStore readStore(const QSqlDatabase& database, const db::Statement& statement) {
    RowStore store;
    if (readIntoStore(database, statement, store))
        return store;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!db::execute(query, statement))
        throw db::SqlError(query.lastError().text(), statement.sql);
    store.loadQuery(query);
    return store;
}

} // namespace

int GridQuery::reopen(OnError onError) {
    Q_ASSERT(m_grid);
    if (onError == OnError::Close)
        m_grid->clear();
    const QSqlDatabase database = QSqlDatabase::database(m_connection.name(), false);
    // The other parts run while the first one does, each into a store of its own; on an error,
    // leaving this waits for them.
    std::vector<RowStore> otherStores(static_cast<size_t>(m_otherParts.size()));
    std::vector<std::future<void>> others;
    for (qsizetype i = 0; i < m_otherParts.size(); ++i)
        others.push_back(
            db::runAside(database.connectionName(),
                         [&store = otherStores[static_cast<size_t>(i)], part = m_otherParts.at(i)](
                             QSqlDatabase& aside) { store = readStore(aside, part); }));
    RowStore rows = readStore(database, m_statement);
    for (size_t i = 0; i < others.size(); ++i) {
        others[i].get();
        rows.appendStore(std::move(otherStores[i]));
    }
    m_grid->loadStore(std::move(rows));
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
