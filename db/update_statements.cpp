#include "db/update_statements.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>

namespace db {

namespace {

// The busy wait the program's own connection uses (see the dialect).
constexpr int kNormalBusyTimeout = 5000;

// The driver's own connection handle, when its type is one of the names given.
template <class Handle>
Handle* driverHandle(const QSqlDatabase& db, std::initializer_list<const char*> typeNames) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() ||
        std::none_of(typeNames.begin(), typeNames.end(),
                     [&](const char* name) { return qstrcmp(handle.typeName(), name) == 0; }))
        return nullptr;
    return *static_cast<Handle* const*>(handle.constData());
}

bool isProtected(const char* table) {
    if (!table)
        return false;
    return UpdateStatements::protectedTables().contains(QString::fromUtf8(table),
                                                        Qt::CaseInsensitive);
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

    static int authorize(void* self, int action, const char* a1, const char* a2, const char* a3,
                         const char*) {
        auto* engine = static_cast<Engine*>(self);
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
            engine->protectedAlter = true;
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            if (engine->protectedAlter && a2 &&
                (qstrcmp(a2, "sqlite_rename_table") == 0 ||
                 qstrcmp(a2, "sqlite_rename_column") == 0 ||
                 qstrcmp(a2, "sqlite_drop_column") == 0))
                return SQLITE_DENY;
            return SQLITE_OK;
        default:
            return SQLITE_OK;
        }
    }

    Outcome runSqlite(const QString& sql, QString* message) {
        protectedAlter = false;
        QSqlQuery query(db);
        if (query.exec(sql))
            return Outcome::Done;
        const QSqlError error = query.lastError();
        *message = error.text();
        bool number = false;
        const int code = error.nativeErrorCode().toInt(&number) & 0xff;
        if (number && (code == SQLITE_BUSY || code == SQLITE_LOCKED))
            return Outcome::Interrupted;
        if (!db.isOpen())
            return Outcome::Interrupted;
        return Outcome::Refused;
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
        *message =
            QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(pg)).trimmed();
        if (message->isEmpty())
            *message = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
        PQclear(result);
        // Connection (08), transaction rollback (40), insufficient resources (53), operator
        // intervention (57), and a lock not granted within lock_timeout (55P03).
        static const QStringList passing{QStringLiteral("08"), QStringLiteral("40"),
                                         QStringLiteral("53"), QStringLiteral("57")};
        if (PQstatus(pg) != CONNECTION_OK || sqlState.isEmpty() ||
            passing.contains(sqlState.left(2)) || sqlState == QStringLiteral("55P03"))
            return Outcome::Interrupted;
        return Outcome::Refused;
    }
};

UpdateStatements::UpdateStatements(QSqlDatabase db, int busyTimeoutMs)
    : m_engine(std::make_unique<Engine>()) {
    m_engine->db = db;
    m_engine->lite = driverHandle<sqlite3>(db, {"sqlite3*"});
    m_engine->pg = // Qt's driver names libpq's connection by its struct: "pg_conn*" (PGconn is its
                   // typedef).
        m_engine->pg = driverHandle<PGconn>(db, {"PGconn*", "pg_conn*"});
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
    return Outcome::Refused;
}

} // namespace db
