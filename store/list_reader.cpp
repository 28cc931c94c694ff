/*
 * Reads the first part on the caller's thread while every other part runs through db::runAside. It
 * then joins the rows in part order.
 */
#include "store/list_reader.h"

#include "db/rows_aside.h"
#include "db/sql_error.h"
#include "store/store_reader.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <future>
#include <vector>

namespace {

// Tries readIntoStore first. Only when that returns false does it run a forward-only QSqlQuery and
// load its rows.
RowStore readPart(const QSqlDatabase& database, const db::Statement& statement) {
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

RowStore ReadList(const db::Connection& connection, const QList<db::Statement>& parts) {
    Q_ASSERT(!parts.isEmpty());
    const QSqlDatabase database = QSqlDatabase::database(connection.name(), false);
    // Each background job writes into its own slot by reference. This vector must keep its size
    // until every future has been read.
    std::vector<RowStore> otherStores(static_cast<size_t>(parts.size() - 1));
    std::vector<std::future<void>> others;
    for (size_t i = 0; i < otherStores.size(); ++i)
        others.push_back(db::runAside(database.connectionName(),
                                      [&store = otherStores[i], part = parts.at(qsizetype(i) + 1)](
                                          QSqlDatabase& aside) { store = readPart(aside, part); }));
    RowStore rows = readPart(database, parts.first());
    // get() waits for part i+1 and rethrows its error. Rows are appended in part order, whatever
    // order the jobs finish in.
    for (size_t i = 0; i < others.size(); ++i) {
        others[i].get();
        rows.appendStore(std::move(otherStores[i]));
    }
    return rows;
}
