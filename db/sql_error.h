#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace db {

// A statement the database rejected, or a connection that could not be opened. The message is
// the database's own text; the screen decides whether to show it, swallow it or stop. The code,
// when the database gave one, is its error code (PostgreSQL's SQLSTATE, SQLite's result code).
class SqlError : public std::runtime_error {
public:
    explicit SqlError(const QString& message, const QString& statement = {},
                      const QString& code = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_statement(statement)
        , m_code(code) {}

    // The error of a statement or a connection as the driver reported it.
    explicit SqlError(const QSqlError& error, const QString& statement = {})
        : SqlError(error.text(), statement, error.nativeErrorCode()) {}

    const QString& message() const { return m_message; }
    const QString& statement() const { return m_statement; }
    const QString& code() const { return m_code; }

private:
    QString m_message;
    QString m_statement;
    QString m_code;
};

} // namespace db
