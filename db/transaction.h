#pragma once

#include "db/connection.h"

#include <QSqlDatabase>

namespace db {

// Several changes that stand or fall together: begins a transaction on the connection, and
// rolls it back when the guard goes without commit() (an error thrown half-way included).
// commit() throws SqlError with the database's message when the commit fails.
class Transaction {
public:
    // Deferred: an engine that locks the database takes the lock with the first write.
    // WriteUpFront: begun with the dialect's beginWriteTransaction, for changes that read what
    // they then write (with the dialect's lockRowsClause on those reads).
    enum class Kind { Deferred, WriteUpFront };

    explicit Transaction(QSqlDatabase db, Kind kind = Kind::Deferred);
    explicit Transaction(const Connection& connection, Kind kind = Kind::Deferred);
    // On the connection of this name.
    explicit Transaction(const QString& connection, Kind kind = Kind::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace db
