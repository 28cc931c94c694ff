#include "db/query.h"

#include "db/sql_error.h"
#include "db/sql_text.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include <utility>

namespace db {

namespace {

// The connection by its name; while backup or restore holds it closed, a statement fails with
// a message that says so instead of the driver's empty one.
QSqlDatabase openConnection(const QString& connection, const QString& sql) {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isValid())
        throw SqlError(QStringLiteral("数据库连接已关闭，请在数据备份或还原结束后再操作。"), sql);
    return db;
}

// Qt's PostgreSQL driver runs a statement with values as PREPARE and an SQL EXECUTE that
// carries the values as literals of the driver's own writing. The server keeps the whole result
// of such an EXECUTE before it sends the first row, where a plain select sends its rows as it
// finds them: the purchase list of 950,000 lines filled its grid half a second later bound than
// as text. So a select on PostgreSQL runs as text, with the same driver's literals in place of
// its placeholders (changes keep PREPARE and EXECUTE: they return no rows).
bool streamsAsText(const QSqlDriver* driver, const Statement& statement) {
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    const QStringView start = QStringView(statement.sql).trimmed();
    return start.startsWith(u"select", Qt::CaseInsensitive) ||
           start.startsWith(u"with", Qt::CaseInsensitive);
}

// A value as the driver writes it into an EXECUTE, numbers quoted as well: an unquoted literal
// has a type of its own, a quoted one takes the type of its place as a parameter does (a number
// compared with a text column, a number as text in a select list).
QString serverLiteral(const QSqlDriver& driver, const QVariant& value) {
    const bool null = !value.isValid() || value.isNull() ||
                      (value.typeId() == QMetaType::QString && value.toString().isNull());
    QSqlField field(QString(), value.metaType());
    if (!null)
        field.setValue(value);
    const QString text = driver.formatValue(field);
    if (null)
        return text;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return text.startsWith(QLatin1Char('\'')) ? text : quoted(text);
    default:
        return text;
    }
}

} // namespace

Query::Query(const Connection& connection)
    : m_connection(connection)
    , m_query(QSqlDatabase::database(connection.name(), false)) {}

Query::Query(const QString& connectionName)
    : Query(Connection::named(connectionName)) {}

void Query::close() {
    m_query.finish();
    m_open = false;
}

QVariant textValue(const QString& text) {
    return exactText(text.trimmed());
}

QVariant exactText(const QString& text) {
    return text.isNull() ? QString(QLatin1String("")) : text;
}

Query& Query::bind(const QVariant& value) {
    m_bound << value;
    return *this;
}

QString selectAsText(const QSqlDriver& driver, const Statement& statement) {
    if (statement.values.isEmpty() || !streamsAsText(&driver, statement))
        return {};
    return inlined(statement,
                   [&driver](const QVariant& value) { return serverLiteral(driver, value); });
}

bool execute(QSqlQuery& query, const Statement& statement) {
    if (statement.values.isEmpty())
        return query.exec(statement.sql);
    if (streamsAsText(query.driver(), statement))
        return query.exec(inlined(statement, [driver = query.driver()](const QVariant& value) {
            return serverLiteral(*driver, value);
        }));
    if (!query.prepare(statement.sql))
        return false;
    for (const QVariant& value : statement.values)
        query.addBindValue(value);
    return query.exec();
}

bool Query::run(const QString& sql) {
    m_query = QSqlQuery(openConnection(m_connection.name(), sql));
    return execute(m_query, Statement{sql, std::exchange(m_bound, {})});
}

void Query::open(const Statement& statement) {
    m_bound += statement.values;
    open(statement.sql);
}

bool Query::exists(const Statement& statement) {
    m_bound += statement.values;
    return exists(statement.sql);
}

QStringList Query::column(const Statement& statement) {
    m_bound += statement.values;
    return column(statement.sql);
}

int Query::exec(const Statement& statement) {
    m_bound += statement.values;
    return exec(statement.sql);
}

void Query::open() {
    close();
    if (!run(m_sql))
        throw SqlError(m_query.lastError(), m_sql);
    m_open = true;
    m_query.first();
}

int Query::exec(const QString& sql) {
    close();
    m_sql = sql;
    if (!run(sql))
        throw SqlError(m_query.lastError(), sql);
    const int affected = m_query.numRowsAffected();
    m_query.finish();
    return affected;
}

bool Query::next() {
    if (!m_open)
        return false;
    return m_query.next();
}

void Query::first() {
    if (m_open)
        m_query.first();
}

int Query::rowCount() {
    if (!m_open)
        return 0;
    const int here = m_query.at();
    int count = 0;
    if (m_query.last())
        count = m_query.at() + 1;
    if (here >= 0)
        m_query.seek(here);
    else
        m_query.first();
    return count;
}

QVariant Query::value(const QString& field) const {
    if (eof())
        return {};
    const int index = m_query.record().indexOf(field);
    if (index < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(field), m_sql);
    return m_query.value(index);
}

QVariant Query::value(int column) const {
    if (eof())
        return {};
    return m_query.value(column);
}

bool Query::exists(const QString& sql) {
    open(sql);
    const bool found = !eof();
    close();
    return found;
}

QStringList Query::column(const QString& sql) {
    open(sql);
    QStringList values;
    for (; !eof(); next())
        values << value(0).toString().trimmed();
    close();
    return values;
}

} // namespace db
