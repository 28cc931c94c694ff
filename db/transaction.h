#pragma once

#include <QSqlDatabase>

namespace db {

// Several changes that stand or fall together: begins a transaction on the connection, and
// rolls it back when the guard goes without commit() (an error thrown half-way included).
// commit() throws SqlError with the database's message when the commit fails.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    // On the connection of this name.
    explicit Transaction(const QString& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace db
