#include "db/update_statements.h"

#include "db/driver_handle.h"
#include "db/schema.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>

namespace db {

namespace {

// The busy wait the program's own connection uses (see the dialect).
constexpr int kNormalBusyTimeout = 5000;

bool isProtected(const char* table) {
    if (!table)
        return false;
    return UpdateStatements::protectedTables().contains(QString::fromUtf8(table),
                                                        Qt::CaseInsensitive);
}

// What a statement does to the objects of the database, as far as an error that names an
// object existing or missing can mean that its change is in place already.
enum class Change {
    Other,
    Makes,   // CREATE …, ALTER TABLE … ADD …
    Removes, // DROP …, ALTER TABLE … DROP …
};

Change changeOf(const QString& sql) {
    const QList<SqlToken> tokens = sqlTokens(sql);
    const auto is = [&](qsizetype k, const char* word) {
        return k < tokens.size() && tokens.at(k).kind == SqlToken::Word &&
               tokens.at(k).text == QLatin1String(word);
    };
    if (is(0, "create"))
        return Change::Makes;
    if (is(0, "drop"))
        return Change::Removes;
    if (is(0, "alter") && is(1, "table")) {
        qsizetype k = 2;
        if (is(k, "if") && is(k + 1, "exists"))
            k += 2;
        if (is(k, "only"))
            ++k;
        ++k; // the table, and its schema before a dot
        while (k + 1 < tokens.size() && tokens.at(k).kind == SqlToken::Symbol &&
               tokens.at(k).text == QLatin1String("."))
            k += 2;
        if (is(k, "add"))
            return Change::Makes;
        if (is(k, "drop"))
            return Change::Removes;
    }
    return Change::Other;
}

// Whether the database's error says that the statement's change is there already: what it
// makes exists, or what it removes is gone.
bool alreadyApplied(Change change, bool exists, bool gone) {
    return (change == Change::Makes && exists) || (change == Change::Removes && gone);
}

} // namespace

const QStringList& UpdateStatements::protectedTables() {
    static const QStringList tables{QStringLiteral("tab_rz"), QStringLiteral("tab_user"),
                                    QStringLiteral("Tab_Cgjh"), QStringLiteral("Tab_xsch")};
    return tables;
}

struct UpdateStatements::Engine {
    QSqlDatabase db;
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    // Set by an ALTER TABLE of a protected table, for the renames SQLite runs inside it.
    bool protectedAlter = false;
    // Set when the authorizer refused something of the statement.
    bool denied = false;

    static int authorize(void* self, int action, const char* a1, const char* a2, const char* a3,
                         const char*) {
        auto* engine = static_cast<Engine*>(self);
        const int answer = engine->decide(action, a1, a2, a3);
        if (answer == SQLITE_DENY)
            engine->denied = true;
        return answer;
    }

    int decide(int action, const char* a1, const char* a2, const char* a3) {
        switch (action) {
        case SQLITE_ATTACH: // VACUUM (INTO) attaches its target too
        case SQLITE_DETACH:
        case SQLITE_PRAGMA:
            return SQLITE_DENY;
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_TEMP_TABLE:
            return isProtected(a1) ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_ALTER_TABLE:
            // a2 is the table; a3 the column that DROP COLUMN removes. Adding a column is
            // allowed; renaming the table or a column is refused below.
            if (!isProtected(a2))
                return SQLITE_OK;
            if (a3)
                return SQLITE_DENY;
            protectedAlter = true;
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            if (protectedAlter && a2 &&
                (qstrcmp(a2, "sqlite_rename_table") == 0 ||
                 qstrcmp(a2, "sqlite_rename_column") == 0 ||
                 qstrcmp(a2, "sqlite_drop_column") == 0))
                return SQLITE_DENY;
            return SQLITE_OK;
        default:
            return SQLITE_OK;
        }
    }

    // A statement of this connection stepped part of the way (a query not read to its end)
    // keeps a read transaction open, and SQLite then refuses the write lock at once instead of
    // waiting for it: the other writer could never commit while the read lasts, so the wait
    // would deadlock. Such reads end before each statement of the update; nothing reads on
    // the updater's connection meanwhile.
    void endOpenReads() {
        for (sqlite3_stmt* statement = sqlite3_next_stmt(lite, nullptr); statement;
             statement = sqlite3_next_stmt(lite, statement)) {
            if (sqlite3_stmt_busy(statement))
                sqlite3_reset(statement);
        }
    }

    Outcome runSqlite(const QString& sql, QString* message) {
        protectedAlter = false;
        denied = false;
        endOpenReads();
        QSqlQuery query(db);
        if (query.exec(sql))
            return Outcome::Done;
        const QSqlError error = query.lastError();
        *message = error.text();
        if (denied)
            return Outcome::GuardRefused;
        bool number = false;
        const int code = error.nativeErrorCode().toInt(&number) & 0xff;
        if (number && (code == SQLITE_BUSY || code == SQLITE_LOCKED))
            return Outcome::Interrupted;
        if (!db.isOpen())
            return Outcome::Interrupted;
        if (number && code == SQLITE_AUTH)
            return Outcome::GuardRefused;
        if (!number || code != SQLITE_ERROR)
            return Outcome::Failed;
        // SQLite's own messages, never translated; only at their start, so that one quoted
        // inside another ("error in index … after drop column: no such column: …") is none.
        static const QRegularExpression exists(
            QStringLiteral("^(?:(?:table|index|view|trigger) .+ already exists$|"
                           "duplicate column name: )"));
        static const QRegularExpression gone(
            QStringLiteral("^no such (?:table|index|view|trigger|column): "));
        const QString text = error.databaseText();
        return alreadyApplied(changeOf(sql), exists.match(text).hasMatch(),
                              gone.match(text).hasMatch())
                   ? Outcome::AlreadyApplied
                   : Outcome::Failed;
    }

    Outcome runServer(const QString& sql, QString* message) {
        const QByteArray text = sql.toUtf8();
        PGresult* result =
            PQexecParams(pg, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            PQclear(result);
            return Outcome::Done;
        }
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const QString sqlState = QString::fromLatin1(state ? state : "");
        // One line for the log: the server's message and its detail, without the statement
        // excerpt that the full text adds.
        const auto field = [&](int code) {
            const char* value = result ? PQresultErrorField(result, code) : nullptr;
            return QString::fromUtf8(value ? value : "").trimmed();
        };
        *message = field(PG_DIAG_MESSAGE_PRIMARY);
        if (const QString detail = field(PG_DIAG_MESSAGE_DETAIL); !detail.isEmpty())
            *message += QLatin1Char(' ') + detail;
        if (message->isEmpty())
            *message = QString::fromUtf8(PQerrorMessage(pg)).simplified();
        if (!sqlState.isEmpty())
            *message += QStringLiteral(" (%1)").arg(sqlState);
        PQclear(result);
        // Connection (08), transaction rollback (40), operator intervention (57), too many
        // connections (53300), and a lock not granted within lock_timeout (55P03). A full disk
        // or memory (the rest of 53) is a failure like any other.
        static const QStringList passing{QStringLiteral("08"), QStringLiteral("40"),
                                         QStringLiteral("57")};
        if (PQstatus(pg) != CONNECTION_OK || sqlState.isEmpty() ||
            passing.contains(sqlState.left(2)) || sqlState == QStringLiteral("55P03") ||
            sqlState == QStringLiteral("53300"))
            return Outcome::Interrupted;
        // Duplicate table, column, object, schema, function; undefined table, column, object.
        static const QStringList exists{QStringLiteral("42P07"), QStringLiteral("42701"),
                                        QStringLiteral("42710"), QStringLiteral("42P06"),
                                        QStringLiteral("42723")};
        static const QStringList gone{QStringLiteral("42P01"), QStringLiteral("42703"),
                                      QStringLiteral("42704")};
        return alreadyApplied(changeOf(sql), exists.contains(sqlState), gone.contains(sqlState))
                   ? Outcome::AlreadyApplied
                   : Outcome::Failed;
    }
};

UpdateStatements::UpdateStatements(QSqlDatabase db, int busyTimeoutMs)
    : m_engine(std::make_unique<Engine>()) {
    m_engine->db = db;
    m_engine->lite = sqliteHandle(db);
    m_engine->pg = postgresHandle(db);
    if (m_engine->lite) {
        sqlite3_busy_timeout(m_engine->lite, busyTimeoutMs);
        sqlite3_set_authorizer(m_engine->lite, &Engine::authorize, m_engine.get());
    } else if (m_engine->pg) {
        const QByteArray set = "set lock_timeout = " + QByteArray::number(busyTimeoutMs);
        PQclear(PQexec(m_engine->pg, set.constData()));
    }
}

UpdateStatements::~UpdateStatements() {
    if (m_engine->lite) {
        sqlite3_set_authorizer(m_engine->lite, nullptr, nullptr);
        sqlite3_busy_timeout(m_engine->lite, kNormalBusyTimeout);
    } else if (m_engine->pg && PQstatus(m_engine->pg) == CONNECTION_OK) {
        PQclear(PQexec(m_engine->pg, "reset lock_timeout"));
    }
}

UpdateStatements::Outcome UpdateStatements::run(const QString& sql, QString* message) {
    message->clear();
    if (!m_engine->db.isOpen()) {
        *message = QStringLiteral("数据库连接已经断开");
        return Outcome::Interrupted;
    }
    if (m_engine->lite)
        return m_engine->runSqlite(sql, message);
    if (m_engine->pg)
        return m_engine->runServer(sql, message);
    *message = QStringLiteral("不认识的数据库驱动 %1").arg(m_engine->db.driverName());
    return Outcome::Failed;
}

} // namespace db
