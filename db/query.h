#pragma once

#include "db/connection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class QSqlDriver;

namespace db {

// A statement with the values of its ? placeholders, in order: what the statement functions of
// the screens (the *_statements.cpp files) return. Values never enter the text.
struct Statement {
    Statement() = default;
    // A text without values converts: statements built whole as text run as they are.
    Statement(QString text, QVariantList bound = {})
        : sql(std::move(text))
        , values(std::move(bound)) {}

    QString sql;
    QVariantList values;

    // Appends a part of a statement: its text and, after the values so far, its values.
    Statement& operator+=(const Statement& part) {
        sql += part.sql;
        values += part.values;
        return *this;
    }
    // Appends text without values.
    Statement& operator+=(const QString& text) {
        sql += text;
        return *this;
    }
};

inline Statement operator+(Statement statement, const Statement& part) {
    return statement += part;
}
inline Statement operator+(Statement statement, const QString& text) {
    return statement += text;
}
inline Statement operator+(const QString& text, const Statement& part) {
    return Statement{text} += part;
}

// Runs a statement on a query: executed directly when it has no values, otherwise prepared
// with its values bound in order (a select on PostgreSQL runs as text with the driver's
// literals in place of its placeholders, so that its rows stream). False on failure (the query
// holds the error).
bool execute(QSqlQuery& query, const Statement& statement);

// The text a select with values runs as on PostgreSQL (see execute): the driver's literals in
// place of its placeholders. Empty for a statement that runs otherwise.
QString selectAsText(const QSqlDriver& driver, const Statement& statement);

// A text value for a placeholder: trimmed, and an empty text rather than NULL.
QVariant textValue(const QString& text);
// A text value as it is (not trimmed), an empty text rather than NULL.
QVariant exactText(const QString& text);

// The name of the program's one connection, which the data module opens. Screens get the
// connection in their login state; tests and tools name it directly.
inline QString sharedConnection() {
    return QStringLiteral("merchdesk");
}

// A statement on a connection, in the manner of the screens: set its text, open it (a select,
// positioned on its first row) or execute it (a change). Every failure throws SqlError with the
// database's message. The connection is named, not held, so that a connection closed and opened
// again under its name (backup, restore) is the one the next statement runs on.
class Query {
public:
    explicit Query(const Connection& connection);
    // On the connection registered under the name (Connection::named).
    explicit Query(const QString& connectionName);

    // The connection the statements run on, and its dialect.
    const Connection& connection() const { return m_connection; }
    const SqlDialect& dialect() const { return m_connection.dialect(); }

    void close();
    void setSql(const QString& sql) { m_sql = sql; }
    const QString& sql() const { return m_sql; }

    // Runs the select in sql() and positions on the first row.
    void open();
    void open(const QString& sql) {
        setSql(sql);
        open();
    }

    // Runs the select and tells whether it returned a row; the query is closed afterwards.
    bool exists(const QString& sql);
    // Runs the select and reads its first column as trimmed texts (null gives ""); the query is
    // closed afterwards.
    QStringList column(const QString& sql);

    // Runs a statement that changes data; returns the number of rows it touched.
    int exec(const QString& sql);

    // A value for the next ? placeholder of the next statement run (open, exists, column or
    // exec); the values are used once, in the order bound.
    Query& bind(const QVariant& value);
    // The same with a statement and its values.
    void open(const Statement& statement);
    bool exists(const Statement& statement);
    QStringList column(const Statement& statement);
    int exec(const Statement& statement);

    bool isOpen() const { return m_open; }
    // True when there is no current row (empty result, or moved past the last row).
    bool eof() const { return !m_open || !m_query.isValid(); }
    bool next();
    void first();
    // Rows of the open result (moves to the end and back).
    int rowCount();

    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    // A field as text; null gives the empty text.
    QString text(const QString& field) const { return value(field).toString(); }
    QSqlRecord record() const { return m_query.record(); }

    QSqlQuery& sqlQuery() { return m_query; }

private:
    // Runs sql on a fresh query with the bound values, which are used up.
    bool run(const QString& sql);

    Connection m_connection;
    QString m_sql;
    QVariantList m_bound;
    QSqlQuery m_query;
    bool m_open = false;
};

} // namespace db
