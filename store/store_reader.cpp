/*
 * Reads a select's rows straight into a RowStore through the open connection's native SQLite or
 * libpq handle, skipping QSqlQuery. readIntoStore picks the engine; each reader binds or inlines
 * the statement's values, names the store's fields from the result columns, then adds each row
 * value by value and ends the row. The values mirror the kinds Qt's driver would give. Any value
 * type, column type or setting the reader does not match returns false so the caller can fall
 * back. An error before the first row also returns false, and an error after rows have come clears
 * the store and throws.
 */
#include "store/store_reader.h"

#include "db/driver_handle.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "platform/grid/row_store.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

// ---- SQLite ----------------------------------------------------------------------------------

struct SqliteStatement {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing in the destructor covers every exit: the early returns, a normal end and the
    // throw.
    ~SqliteStatement() { sqlite3_finalize(stmt); }
};

// Binds a value as Qt's driver does; false for a type left to it.
bool bindSqlite(sqlite3_stmt* stmt, int index, const QVariant& value) {
    // Mapping follows Qt's SQLite driver: invalid or null variants bind NULL, and a QDate goes in
    // as its toString() text.
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, value.toInt()) == SQLITE_OK;
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, value.toDouble()) == SQLITE_OK;
    case QMetaType::QDate:
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isNull())
            return sqlite3_bind_null(stmt, index) == SQLITE_OK;
        // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
        // text, since the QString is local.
        return sqlite3_bind_text16(stmt, index, text.utf16(),
                                   static_cast<int>(text.size() * qsizetype(sizeof(QChar))),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
    // Any other type returns false, and the whole read falls back to Qt's driver instead of
    // binding a value differently.
    default:
        return false;
    }
}

bool readSqlite(sqlite3* handle, const db::Statement& statement, RowStore& store) {
    const QByteArray sql = statement.sql.toUtf8();
    SqliteStatement prepared;
    if (sqlite3_prepare_v2(handle, sql.constData(), static_cast<int>(sql.size()), &prepared.stmt,
                           nullptr) != SQLITE_OK ||
        !prepared.stmt)
        return false;
    sqlite3_stmt* stmt = prepared.stmt;
    // A placeholder count that does not match the values is left to Qt's driver to report.
    if (sqlite3_bind_parameter_count(stmt) != statement.values.size())
        return false;
    for (int i = 0; i < statement.values.size(); ++i)
        if (!bindSqlite(stmt, i + 1, statement.values.at(i)))
            return false;
    const int columns = sqlite3_column_count(stmt);
    QStringList fields;
    for (int i = 0; i < columns; ++i)
        fields << QString::fromUtf8(sqlite3_column_name(stmt, i)).remove(QLatin1Char('"'));
    store.reset(fields);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            // SQLite types each value, not each column, so the type is checked per row. The
            // default branch takes SQLITE_TEXT as UTF-8.
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                store.addInt(i, sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                store.addReal(i, sqlite3_column_double(stmt, i));
                break;
            case SQLITE_NULL:
                store.addNull(i);
                break;
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                store.addValue(i, QByteArray(data, sqlite3_column_bytes(stmt, i)));
                break;
            }
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                store.addUtf8(i, text, sqlite3_column_bytes(stmt, i));
                break;
            }
            }
        }
        store.endRow();
    }
    // Before any row, false lets QSqlQuery rerun the statement and give its own message. After
    // rows, the message is copied before the throw, while the statement is still unfinalized.
    if (rc != SQLITE_DONE) {
        if (store.rowCount() == 0) {
            store.clear();
            return false;
        }
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        store.clear();
        throw db::SqlError(message, statement.sql);
    }
    return true;
}

// ---- PostgreSQL ------------------------------------------------------------------------------

// Type numbers of pg_type.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kRegproc = 24,
    kInt4 = 23,
    kOid = 26,
    kXid = 28,
    kCid = 29,
    kFloat4 = 700,
    kFloat8 = 701,
    kAbstime = 702,
    kReltime = 703,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kTimetz = 1266,
    kNumeric = 1700,
};

// How a column's values are read, by its type as Qt's driver gives them.
enum class PgColumn { Int, Real, Date, Bool, Text, Unread };

// Integer and floating or numeric types get typed columns. The listed time, binary and system
// types are Unread, which makes readPostgres fall back. Any other type, such as text or varchar,
// is read as UTF-8 text.
PgColumn pgColumn(Oid type) {
    switch (type) {
    case kInt8:
    case kInt2:
    case kInt4:
        return PgColumn::Int;
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return PgColumn::Real;
    case kDate:
        return PgColumn::Date;
    case kBool:
        return PgColumn::Bool;
    case kBytea:
    case kRegproc:
    case kOid:
    case kXid:
    case kCid:
    case kAbstime:
    case kReltime:
    case kTime:
    case kTimestamp:
    case kTimestamptz:
    case kTimetz:
        return PgColumn::Unread;
    default:
        return PgColumn::Text;
    }
}

// The results of a statement sent on the connection, each freed; on leaving, the rest of them
// are read and freed, so that the connection is ready for the next statement.
class PgResults {
public:
    explicit PgResults(PGconn* conn)
        : m_conn(conn) {}
    // Draining every remaining PQgetResult until null is what lets an early return or a throw
    // leave the connection able to send again.
    ~PgResults() {
        PQclear(m_result);
        while (PGresult* rest = PQgetResult(m_conn))
            PQclear(rest);
    }
    // Frees the previous result before fetching, so at most one result is held at a time.
    PGresult* next() {
        PQclear(m_result);
        m_result = PQgetResult(m_conn);
        return m_result;
    }

private:
    PGconn* m_conn;
    PGresult* m_result = nullptr;
};

qint64 pgDate(const char* text, int length) {
    // yyyy-mm-dd as the server writes it in the ISO style the driver sets.
    const auto digits = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    if (length == 10 && text[4] == '-' && text[7] == '-') {
        const int year = digits(0, 4);
        const int month = digits(5, 2);
        const int day = digits(8, 2);
        if (year > 0 && month > 0 && day > 0)
            return QDate(year, month, day).toJulianDay();
    }
    // Text outside the fixed ten-character shape, or with a zero part, is parsed by QDate instead.
    return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate).toJulianDay();
}

void readPgValue(RowStore& store, int field, PgColumn kind, const char* text, int length) {
    switch (kind) {
    case PgColumn::Int: {
        qint64 value = 0;
        // A text from_chars cannot parse leaves the value at 0.
        std::from_chars(text, text + length, value);
        store.addInt(field, value);
        break;
    }
    case PgColumn::Real: {
        double value = 0;
        const auto [end, error] = std::from_chars(text, text + length, value);
        // Numeric text that does not parse to its full length becomes NULL rather than a partial
        // number.
        if (error != std::errc() || end != text + length)
            store.addNull(field);
        else
            store.addReal(field, value);
        break;
    }
    case PgColumn::Date:
        store.addDate(field, pgDate(text, length));
        break;
    case PgColumn::Bool:
        store.addValue(field, QVariant(text[0] == 't'));
        break;
    case PgColumn::Text:
    case PgColumn::Unread:
        store.addUtf8(field, text, length);
        break;
    }
}

bool readPostgres(const QSqlDatabase& database, PGconn* conn, const db::Statement& statement,
                  RowStore& store) {
    // Only the low-precision-double policy makes Qt's driver give numerics as doubles, matching
    // the Real column kind. A command already in progress on the connection would make sending
    // fail.
    if (database.driver()->numericalPrecisionPolicy() != QSql::LowPrecisionDouble ||
        PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return false;
    QString text = statement.sql;
    if (!statement.values.isEmpty()) {
        // libpq gets one text statement here, so bound values are inlined. An empty result means
        // they could not be, and the read falls back.
        text = db::selectAsText(*database.driver(), statement);
        if (text.isEmpty())
            return false;
    }
    if (!PQsendQuery(conn, text.toUtf8().constData()))
        return false;
    PgResults results(conn);
    // Single-row mode must be set after PQsendQuery and before the first PQgetResult. After it,
    // each row arrives as its own PGRES_SINGLE_TUPLE result, and the end comes as an empty
    // PGRES_TUPLES_OK.
    PQsetSingleRowMode(conn);
    std::vector<PgColumn> kinds;
    bool described = false;
    int rows = 0;
    while (PGresult* result = results.next()) {
        const ExecStatusType status = PQresultStatus(result);
        // Any other status, including a statement that returns no rows, is a failure. Its handling
        // depends on whether rows were already stored.
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
            if (rows == 0) {
                store.clear();
                return false;
            }
            const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            store.clear();
            throw db::SqlError(message, statement.sql);
        }
        // Fields and kinds come from the first result only; later results repeat the same columns.
        if (!described) {
            described = true;
            QStringList fields;
            for (int i = 0; i < PQnfields(result); ++i) {
                fields << QString::fromUtf8(PQfname(result, i));
                kinds.push_back(pgColumn(PQftype(result, i)));
            }
            // Returning here leaves PgResults to drain the rows still coming.
            if (std::find(kinds.begin(), kinds.end(), PgColumn::Unread) != kinds.end())
                return false;
            store.reset(fields);
        }
        const int columns = static_cast<int>(kinds.size());
        for (int row = 0; row < PQntuples(result); ++row, ++rows) {
            for (int i = 0; i < columns; ++i) {
                if (PQgetisnull(result, row, i))
                    store.addNull(i);
                else
                    readPgValue(store, i, kinds[static_cast<size_t>(i)], PQgetvalue(result, row, i),
                                PQgetlength(result, row, i));
            }
            store.endRow();
        }
    }
    // False when the server sent no result at all.
    return described;
}

} // namespace

bool readIntoStore(const QSqlDatabase& database, const db::Statement& statement, RowStore& store) {
    // Each handle helper returns null for another driver, so at most one reader runs.
    if (!database.isOpen())
        return false;
    if (sqlite3* handle = db::sqliteHandle(database))
        return readSqlite(handle, statement, store);
    if (PGconn* conn = db::postgresHandle(database))
        return readPostgres(database, conn, statement, store);
    return false;
}
