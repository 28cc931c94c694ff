#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace db {

class SqlError;

// The pragma that lets SQLite read up to 2 GB of a database through a memory map: pages are
// read where the system caches them, without a read call and a copy for each one. SQLite keeps
// the map coherent with other programs' writes.
inline constexpr char kSqliteMapAllPages[] = "pragma mmap_size=2147418112";

// What differs between the database engines. Screens build their statements in one common
// dialect and ask this class for the few fragments that the engines write differently; they
// never ask which engine runs.
class SqlDialect {
public:
    enum class Engine { SQLite, PostgreSQL };
    enum class DatePart { Year, Month };

    virtual ~SqlDialect() = default;

    virtual Engine engine() const = 0;

    // The database server's current date as yyyymmdd text.
    virtual QString serverDateYmd() const = 0;

    // A condition comparing the year or month of a date column with a value. The value is SQL
    // text as the caller has it (a quoted literal such as '2007' or '08', or a bare number); a
    // value that is not a number makes the statement fail.
    virtual QString datePartEquals(DatePart part, const QString& dateColumn,
                                   const QString& valueSql) const = 0;

    // The year or month of a date column as an integer expression (for grouping and display).
    virtual QString datePartOf(DatePart part, const QString& dateColumn) const = 0;

    // A statement that returns a row when a table of this name exists.
    virtual QString tableExistsQuery(const QString& tableName) const = 0;

    // A statement that returns a row when a view of this name exists.
    virtual QString viewExistsQuery(const QString& viewName) const = 0;

    // Cast to a double-precision number.
    virtual QString castDouble(const QString& expr) const;

    // Type names used by the schema.
    virtual QString textType() const { return QStringLiteral("varchar(255)"); }
    virtual QString longTextType() const { return QStringLiteral("text"); }
    virtual QString numberType() const { return QStringLiteral("double precision"); }
    virtual QString integerType() const { return QStringLiteral("integer"); }
    virtual QString dateType() const { return QStringLiteral("date"); }

    // Extended statistics on the number of distinct value combinations of some columns, for
    // engines whose planner uses them (the stock and profit queries group by the product key
    // and line type). Empty where the engine has none.
    virtual QString createDistinctStatistics(const QString& name, const QString& table,
                                             const QString& columns) const;
    // A statement returning a row when statistics of this name exist (empty: none).
    virtual QString statisticsExistQuery(const QString& name) const;
    // The statement that counts a table's rows and values again for the planner after many
    // rows came in at once, where the engine plans from such figures kept apart (empty where
    // it needs none).
    virtual QString refreshStatistics(const QString& table) const;

    // A statement listing once each value of a column that holds a text anywhere, from a
    // condition "<column> like <pattern>" as containsCondition writes it. Written so that the
    // engine tests the pattern on each distinct value, or through an index made for it
    // (containsIndexStatements), rather than on every row.
    virtual QString distinctValuesMatching(const QString& table, const QString& column,
                                           const QString& likeCondition) const = 0;

    // The statements that give a text column an index serving "like '%text%'", where the engine
    // has one (empty where not). A failure leaves the column without it; statements still work.
    virtual QStringList containsIndexStatements(const QString& name, const QString& table,
                                                const QString& column) const;

    // Whether a large list reads faster in parts, side by side on connections of their own: true
    // where the engine runs each statement on one core. An engine that spreads a statement over
    // its server's cores by itself says no, and has no need of the two statements below.
    virtual bool readsLargeListsInParts() const { return false; }
    // A statement giving the rough number of rows of a table without counting them (one row,
    // one number).
    virtual QString estimatedRowCount(const QString& table) const;
    // Some columns of a few hundred rows of a large table, picked across the whole table
    // without reading it all.
    virtual QString sampleRows(const QString& table, const QString& columns) const;

    // A change that reads rows and then writes them from what it read (a receipt paying the
    // oldest owed lines) must not let another computer change those rows in between. The
    // statement that begins such a transaction: where the engine locks the whole database for
    // a writer, it takes that lock at once, so that two such changes run one after the other
    // instead of failing when the second wants to write.
    virtual QString beginWriteTransaction() const { return QStringLiteral("begin"); }
    // What follows a select to lock the rows it returns until the transaction ends, where the
    // engine locks rows (empty where the transaction's write lock already holds them all). A
    // row changed by another transaction meanwhile is read again as that one left it.
    virtual QString lockRowsClause() const { return QStringLiteral(" for update"); }
    // True when beginWriteTransaction was refused because another connection holds the write
    // lock at this moment (the engine may refuse at once rather than wait): worth beginning
    // again shortly.
    virtual bool isWriteLockBusy(const SqlError&) const { return false; }

    // Engine-specific set-up of a freshly opened connection (functions, pragmas).
    virtual void prepareConnection(QSqlDatabase& db) const = 0;

    // True when the error reports a violated unique key: by the error code where the engine
    // gives one that does not depend on the server's language, else by the message.
    virtual bool isUniqueViolation(const SqlError& error) const = 0;
    // The same for a caller that kept only the error's message.
    virtual bool isUniqueViolation(const QString& message) const = 0;

    // A pattern for `like`, quoted, with what the engine needs after it so that only % and _
    // are special: a backslash or any other character matches itself, as in the statements'
    // own dialect. Write it right after `like`.
    virtual QString likePattern(const QString& pattern) const = 0;
    // The same for a pattern bound as a value: the placeholder and what follows it.
    virtual QString likePlaceholder() const = 0;

    // The dialect of the open connection.
    static const SqlDialect& current();
    static void setCurrent(Engine engine);

    static const SqlDialect& forEngine(Engine engine);
    // The dialect of the engine a connection's driver speaks to.
    static const SqlDialect& of(const QSqlDatabase& database);
};

// Process-wide settings of the embedded engine, made once before its first connection opens:
// it keeps no statistics of its memory, which would make every allocation of every connection
// wait on one lock (lists read in parts read on several connections at once).
void prepareEmbeddedEngine();

// The dialect of the engine the data module opened last: the process default, for tests and
// tools. Screens take the dialect from the connection they were handed (db::Connection).
inline const SqlDialect& dialect() {
    return SqlDialect::current();
}

} // namespace db
