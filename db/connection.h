#pragma once

#include <QString>

class QSqlDatabase;

namespace db {

class SqlDialect;

// A connection as the screens hold it: its name, under which Qt keeps it open, and the dialect
// of its engine. Statements run on the connection by its name, so a connection closed and
// opened again under the same name (backup, restore) is the one the next statement runs on.
// A default value names no connection: every statement on it fails.
class Connection {
public:
    Connection() = default;
    Connection(QString name, const SqlDialect& dialect)
        : m_name(std::move(name))
        , m_dialect(&dialect) {}

    // The connection registered under the name, with the dialect of its driver; no dialect when
    // no connection of that name is registered.
    static Connection named(const QString& name);

    const QString& name() const { return m_name; }
    bool isValid() const { return m_dialect != nullptr; }
    // The dialect of the connection's engine; throws SqlError for a value that names no
    // connection.
    const SqlDialect& dialect() const;

    bool operator==(const Connection& other) const {
        return m_name == other.m_name && m_dialect == other.m_dialect;
    }

private:
    QString m_name;
    const SqlDialect* m_dialect = nullptr;
};

} // namespace db
