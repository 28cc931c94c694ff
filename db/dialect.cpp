#include "db/dialect.h"

#include "db/driver_handle.h"
#include "db/sql_error.h"
#include "db/sql_text.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cmath>
#include <mutex>

namespace db {

void prepareEmbeddedEngine() {
    static std::once_flag once;
    // Refused (and harmless) once the engine has started: its settings stay as they are.
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

QString SqlDialect::castDouble(const QString& expr) const {
    return QStringLiteral("cast(") + expr + QStringLiteral(" as double precision)");
}

QString SqlDialect::createDistinctStatistics(const QString&, const QString&, const QString&) const {
    return {};
}

QString SqlDialect::statisticsExistQuery(const QString&) const {
    return {};
}

QString SqlDialect::refreshStatistics(const QString&) const {
    return {};
}

QString SqlDialect::estimatedRowCount(const QString&) const {
    return {};
}

QString SqlDialect::sampleRows(const QString&, const QString&) const {
    return {};
}

QStringList SqlDialect::containsIndexStatements(const QString&, const QString&,
                                                const QString&) const {
    return {};
}

namespace {

// vt_number(x): x as a number; text that is not a number is an error, as it is on servers that
// convert quoted texts implicitly.
void sqliteNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, sqlite3_value_int64(v));
        return;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_value_double(v));
        return;
    default:
        break;
    }
    const auto* raw = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const QString text = QString::fromUtf8(raw ? raw : "").trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        const QByteArray message =
            QStringLiteral("invalid input syntax for a number: \"%1\"").arg(text).toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
        return;
    }
    if (number == std::floor(number) && std::fabs(number) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(number));
    else
        sqlite3_result_double(ctx, number);
}

// vt_datepart(part, d): the year (part 1) or month (part 2) of a date written yyyy-MM-dd, read
// straight from the text; NULL for any other value, which strftime() then reads. The stock
// and profit queries test the date of every line, and strftime() costs several times more.
void sqliteDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) != SQLITE_TEXT || sqlite3_value_bytes(argv[1]) != 10) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* d = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[1]));
    auto digits = [d](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (d[i] < '0' || d[i] > '9')
                return -1;
            value = value * 10 + (d[i] - '0');
        }
        return value;
    };
    const int year = digits(0, 4);
    const int month = digits(5, 2);
    const int day = digits(8, 2);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Anything strftime() would read differently (or normalise, as 02-30) is left to it.
    if (d[4] != '-' || d[7] != '-' || year < 0 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, sqlite3_value_int(argv[0]) == 1 ? year : month);
}

class SqliteDialect final : public SqlDialect {
public:
    Engine engine() const override { return Engine::SQLite; }

    QString serverDateYmd() const override {
        return QStringLiteral("strftime('%Y%m%d','now','localtime')");
    }

    QString datePartOf(DatePart part, const QString& dateColumn) const override {
        const bool year = part == DatePart::Year;
        return QStringLiteral("coalesce(vt_datepart(") + QLatin1Char(year ? '1' : '2') +
               QLatin1Char(',') + dateColumn + QStringLiteral("),cast(strftime('") +
               QLatin1String(year ? "%Y" : "%m") + QStringLiteral("',") + dateColumn +
               QStringLiteral(") as integer))");
    }

    QString datePartEquals(DatePart part, const QString& dateColumn,
                           const QString& valueSql) const override {
        return datePartOf(part, dateColumn) + QStringLiteral("=vt_number(") + valueSql +
               QLatin1Char(')');
    }

    QString tableExistsQuery(const QString& tableName) const override {
        return QStringLiteral("select name from sqlite_master where type='table' "
                              "and lower(name)=lower(") +
               tableName + QLatin1Char(')');
    }

    QString viewExistsQuery(const QString& viewName) const override {
        return QStringLiteral("select name as viewname from sqlite_master where type='view' "
                              "and lower(name)=lower(") +
               viewName + QLatin1Char(')');
    }

    void prepareConnection(QSqlDatabase& db) const override {
        sqlite3* h = sqliteHandle(db);
        if (!h)
            return;
        sqlite3_create_function_v2(h, "vt_number", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &sqliteNumber, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "vt_datepart", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &sqliteDatePart, nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(h, 5000);
        // Stock and profit read whole indexes of the line tables: mapped into memory they are
        // read where the system caches them, without copying every page through SQLite's small
        // page cache.
        sqlite3_exec(h, kSqliteMapAllPages, nullptr, nullptr, nullptr);
    }

    // SQLite's messages are never translated; its result code alone does not tell a unique key
    // from the other constraints.
    bool isUniqueViolation(const SqlError& error) const override {
        return isUniqueViolation(error.message());
    }

    bool isUniqueViolation(const QString& message) const override {
        return message.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive);
    }

    // like has no escape character unless one is named.
    QString likePattern(const QString& pattern) const override { return quoted(pattern); }
    QString likePlaceholder() const override { return QStringLiteral("?"); }

    // A deferred transaction that reads first fails when it wants to write after another
    // writer committed; an immediate one waits for the write lock (busy timeout) and holds it.
    QString beginWriteTransaction() const override { return QStringLiteral("begin immediate"); }
    QString lockRowsClause() const override { return {}; }
    // A connection about to commit waits for the others to stop reading, so one that asks for
    // the write lock meanwhile is refused at once instead of waiting (they would wait for each
    // other).
    bool isWriteLockBusy(const SqlError& error) const override {
        bool number = false;
        const int code = error.code().toInt(&number) & 0xff;
        return number ? code == SQLITE_BUSY || code == SQLITE_LOCKED
                      : error.message().contains(QLatin1String("database is locked"));
    }

    // SQLite runs a statement on one core.
    bool readsLargeListsInParts() const override { return true; }

    // Line tables only grow at the end, so the largest rowid is about the number of lines.
    QString estimatedRowCount(const QString& table) const override {
        return QStringLiteral("select max(rowid) from ") + table;
    }

    // The rows at 256 rowids spread evenly from the first to the last, each found by seeking.
    QString sampleRows(const QString& table, const QString& columns) const override {
        return QStringLiteral("with recursive probe(n) as (select 1 union all select n+1 from "
                              "probe where n<256) select ") +
               columns + QStringLiteral(" from ") + table +
               QStringLiteral(" where rowid in (select (select rowid from ") + table +
               QStringLiteral(" where rowid>=probe.n*(select max(rowid) from ") + table +
               QStringLiteral(")/256 order by rowid limit 1) from probe)");
    }

    // The distinct values are read in index order from the column's index; "limit -1" keeps
    // the condition out of that read, so that it is tested once per value.
    QString distinctValuesMatching(const QString& table, const QString& column,
                                   const QString& likeCondition) const override {
        return QStringLiteral("select ") + column + QStringLiteral(" from (select distinct ") +
               column + QStringLiteral(" from ") + table +
               QStringLiteral(" limit -1) as d where ") + likeCondition;
    }
};

class PostgresDialect final : public SqlDialect {
public:
    Engine engine() const override { return Engine::PostgreSQL; }

    QString serverDateYmd() const override {
        return QStringLiteral("to_char(current_date,'YYYYMMDD')");
    }

    QString datePartOf(DatePart part, const QString& dateColumn) const override {
        const char* name = part == DatePart::Year ? "year" : "month";
        return QStringLiteral("cast(extract(") + QLatin1String(name) + QStringLiteral(" from ") +
               dateColumn + QStringLiteral(") as integer)");
    }

    QString datePartEquals(DatePart part, const QString& dateColumn,
                           const QString& valueSql) const override {
        // date_part() is a double: a quoted text is converted to a number, letters are an
        // error. (extract() gives the same as a numeric, which costs a tenth more on the stock
        // and profit queries, where every line is tested.)
        const char* name = part == DatePart::Year ? "year" : "month";
        return QStringLiteral("date_part('") + QLatin1String(name) + QStringLiteral("',") +
               dateColumn + QStringLiteral(")=") + valueSql;
    }

    QString tableExistsQuery(const QString& tableName) const override {
        return QStringLiteral("select table_name from information_schema.tables "
                              "where table_schema=current_schema() and table_name=lower(") +
               tableName + QLatin1Char(')');
    }

    QString viewExistsQuery(const QString& viewName) const override {
        return QStringLiteral("select viewname from pg_views where viewname=lower(") + viewName +
               QLatin1Char(')');
    }

    void prepareConnection(QSqlDatabase& db) const override {
        // Values are quoted by doubling single quotes only: a backslash inside a literal must
        // stay an ordinary character whatever the server's configuration says.
        QSqlQuery query(db);
        query.exec(QStringLiteral("set standard_conforming_strings to on"));
        // The server's notices ("drop cascades to ...") are not for the user.
        query.exec(QStringLiteral("set client_min_messages to warning"));
    }

    bool isUniqueViolation(const SqlError& error) const override {
        if (!error.code().isEmpty())
            return error.code() == QLatin1String(kUniqueViolation);
        return isUniqueViolation(error.message());
    }

    // The client library appends the SQLSTATE to the server's message, "(23505)"; the English
    // words are a last resort for messages that came another way.
    bool isUniqueViolation(const QString& message) const override {
        return message.contains(QLatin1Char('(') + QLatin1String(kUniqueViolation) +
                                QLatin1Char(')')) ||
               message.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive);
    }

    // like takes the backslash as its escape character unless told otherwise: name none.
    QString likePattern(const QString& pattern) const override {
        return quoted(pattern) + QStringLiteral(" escape ''");
    }
    QString likePlaceholder() const override { return QStringLiteral("? escape ''"); }

    // A trigram index (containsIndexStatements) finds the rows whose text holds three or more
    // characters of the pattern; without one, the server reads the table in parallel.
    QString distinctValuesMatching(const QString& table, const QString& column,
                                   const QString& likeCondition) const override {
        return QStringLiteral("select distinct ") + column + QStringLiteral(" from ") + table +
               QStringLiteral(" where ") + likeCondition;
    }

    // pg_trgm comes with the server and may be created by the database's owner.
    QStringList containsIndexStatements(const QString& name, const QString& table,
                                        const QString& column) const override {
        return {QStringLiteral("create extension if not exists pg_trgm"),
                QStringLiteral("create index if not exists ") + name + QStringLiteral(" on ") +
                    table + QStringLiteral(" using gin (") + column +
                    QStringLiteral(" gin_trgm_ops)")};
    }

    QString createDistinctStatistics(const QString& name, const QString& table,
                                     const QString& columns) const override {
        return QStringLiteral("create statistics if not exists ") + name +
               QStringLiteral(" (ndistinct) on ") + columns + QStringLiteral(" from ") + table;
    }

    QString statisticsExistQuery(const QString& name) const override {
        return QStringLiteral("select stxname from pg_statistic_ext where stxname=lower('") + name +
               QStringLiteral("')");
    }

    QString refreshStatistics(const QString& table) const override {
        return QStringLiteral("analyze ") + table;
    }

private:
    static constexpr const char* kUniqueViolation = "23505";
};

SqlDialect::Engine g_engine = SqlDialect::Engine::SQLite;

} // namespace

const SqlDialect& SqlDialect::forEngine(Engine engine) {
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (engine == Engine::PostgreSQL)
        return postgres;
    return sqlite;
}

const SqlDialect& SqlDialect::of(const QSqlDatabase& database) {
    return forEngine(database.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL
                                                                     : Engine::SQLite);
}

const SqlDialect& SqlDialect::current() {
    return forEngine(g_engine);
}

void SqlDialect::setCurrent(Engine engine) {
    g_engine = engine;
}

} // namespace db
