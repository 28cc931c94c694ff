/*
 * Manages the program's single database connection under one fixed connection name. Opening it
 * picks PostgreSQL when the named ODBC data source exists, and otherwise the embedded SQLite file.
 * It takes a shared advisory file lock, opens, sets the current dialect and makes sure the schema
 * exists. closeConnection and reopenConnection release and re-add the named connection while the
 * lock stays held, replacing the shared query each time so it never refers to a removed
 * connection. unwritableDatabaseMessage checks write permission on the embedded database's files
 * before any connection is made.
 */
#include "db/Public_DM.h"

#include "db/connection_errors.h"
#include "db/dialect.h"
#include "db/odbc_sources.h"
#include "db/schema.h"
#include "db/sql_error.h"
#include "platform/sys/file_lock.h"
#include "platform/sys/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>

#include <unistd.h>

namespace {

// Set only after openConnection succeeds, so a constructor that throws leaves instance() returning
// null.
TDM_Public* g_instance = nullptr;
const QString kConnectionName = db::sharedConnection();

Q_LOGGING_CATEGORY(lcDataModule, "vantrel.db.module", QtWarningMsg)

// Whether this process may write the file or folder (by its effective user and groups).
bool writable(const QString& path) {
    // euidaccess checks the effective user and groups, whereas access() would check the real ones.
    return ::euidaccess(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

TDM_Public::TDM_Public(QObject* parent)
    : QObject(parent) {
    Q_ASSERT_X(!g_instance, "TDM_Public", "only one data module at a time");
    openConnection();
    g_instance = this;
    m_query = std::make_unique<db::Query>(connection());
}

// The pointer is cleared only if it still names this module. The connection is released before the
// lock goes, so the lock covers the whole life of the connection.
TDM_Public::~TDM_Public() {
    if (g_instance == this)
        g_instance = nullptr;
    releaseConnection();
    m_lock.reset();
}

void TDM_Public::takeDatabaseLock(bool embedded) {
    // openConnection calls this again on every reopen, so a lock that is already held is simply
    // kept.
    if (m_lock)
        return;
    auto lock = std::make_unique<sys::FileLock>(sys::databaseLockFile());
    if (lock->tryLock(sys::FileLock::Mode::Shared)) {
        m_lock = std::move(lock);
        return;
    }
    // The lock file exists and opens: another program holds it exclusive, a restore or an
    // update is replacing the database or the programs at this moment.
    if (QFile probe(sys::databaseLockFile()); probe.open(QIODevice::ReadWrite)) {
        throw db::SqlError(QStringLiteral("本数据库正在被其他用户还原，或者本程序正在升级。"
                                          "请稍后再启动本程序。"));
    }
    // The embedded engine refuses to work without the lock. The server engine only warns and goes
    // on with a null lock.
    if (embedded)
        throw db::SqlError(QStringLiteral("不能打开数据库的锁文件 %1：%2")
                               .arg(sys::databaseLockFile(), lock->errorString()));
    qCWarning(lcDataModule) << "working without the lock file" << sys::databaseLockFile() << ":"
                            << lock->errorString();
}

QString TDM_Public::unwritableDatabaseMessage() {
    // Permissions matter only for the embedded database, so an existing data source means an empty
    // message.
    if (db::findOdbcDataSource(QLatin1String(DataSourceName)))
        return QString();
    const QString file = embeddedDatabaseFile();
    const QString folder = QFileInfo(file).absolutePath();
    QStringList needed;
    // If the data folder exists, the folder and whichever of the database and lock files exist
    // must be writable. If not, the program folder must be, because openConnection creates the
    // data folder there.
    if (QFileInfo::exists(folder)) {
        // The engine writes its journal beside the database, and the lock file lives there.
        needed << folder;
        for (const QString& f : {file, sys::databaseLockFile()})
            if (QFileInfo::exists(f))
                needed << f;
    } else {
        needed << sys::programFolder();
    }
    // The first unwritable path, in the order folder, database file, lock file, is the one named
    // in the message.
    for (const QString& path : std::as_const(needed))
        if (!writable(path))
            return QStringLiteral("没有写入数据库的权限：%1。请管理员把您加入 vantrel "
                                  "组后重新登录系统。")
                .arg(QDir::toNativeSeparators(path));
    return QString();
}

void TDM_Public::releaseConnection() {
    // The query is dropped first and the database handle lives only in the inner scope, so no
    // handle is left when removeDatabase runs; Qt warns about a connection that is still in use
    // otherwise.
    m_query.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnectionName);
}

void TDM_Public::closeConnection() {
    // Closing twice does nothing. Afterwards the shared query refers to a name that is no longer
    // registered.
    if (!isConnected())
        return;
    releaseConnection();
    // A query on no connection: it fails with a message instead of touching the old one.
    m_query = std::make_unique<db::Query>(connection());
}

void TDM_Public::reopenConnection() {
    if (isConnected())
        return;
    openConnection();
    m_query = std::make_unique<db::Query>(connection());
}

bool TDM_Public::isConnected() const {
    // Connected means the name is registered with Qt, not that the connection is open.
    return QSqlDatabase::contains(kConnectionName);
}

db::Connection TDM_Public::connection() const {
    // m_engine keeps the engine of the last open, so the dialect is still right while the
    // connection is closed.
    return db::Connection(kConnectionName, db::SqlDialect::forEngine(m_engine));
}

QString TDM_Public::databaseFile() const {
    return m_engine == db::SqlDialect::Engine::SQLite ? embeddedDatabaseFile() : QString();
}

QString TDM_Public::databaseDescription() const {
    if (m_engine == db::SqlDialect::Engine::SQLite)
        return QStringLiteral("本地数据库");
    const QSqlDatabase db = database();
    // An empty host name is shown as localhost.
    const QString host = db.hostName().isEmpty() ? QStringLiteral("localhost") : db.hostName();
    return QStringLiteral("服务器 ") + host + QLatin1Char('/') + db.databaseName();
}

TDM_Public* TDM_Public::instance() {
    return g_instance;
}

QSqlDatabase TDM_Public::database() {
    return QSqlDatabase::database(kConnectionName, false);
}

QSqlDatabase TDM_Public::ADOConnection1() const {
    return database();
}

QString TDM_Public::embeddedDatabaseFile() {
    return sys::programFolder() + QStringLiteral("/data/SMDT.db");
}

QSqlDatabase TDM_Public::addServerDatabase(const db::OdbcDataSource& source,
                                           const QString& connectionName) {
    static const QString driver = QStringLiteral("QPSQL");
    // The missing driver is reported before any connection is added under the given name.
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        throw db::SqlError(QStringLiteral("无法连接数据源 %1：没有安装 Qt 的 PostgreSQL 驱动 "
                                          "QPSQL（Debian 软件包 libqt6sql6-psql）。")
                               .arg(source.name));
    }
    const db::ServerAddress address = db::serverAddress(source);
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(QLatin1String(DataSourceUser));
    db.setPassword(QLatin1String(DataSourcePassword));
    // A server that does not answer ends the start within seconds instead of minutes.
    db.setConnectOptions(QStringLiteral("sslmode=%1;connect_timeout=10").arg(address.sslMode));
    return db;
}

void TDM_Public::openConnection() {
    using db::SqlDialect;
    // A data source that is found always means the server. Its driver must be PostgreSQL, and the
    // check throws before any lock is taken or connection added.
    db::prepareEmbeddedEngine();
    const auto source = db::findOdbcDataSource(QLatin1String(DataSourceName));
    SqlDialect::Engine engine = SqlDialect::Engine::SQLite;
    QSqlDatabase db;
    if (source) {
        if (!db::isPostgresDriver(*source)) {
            throw db::SqlError(
                QStringLiteral("数据源 %1 使用的数据库驱动“%2”不受支持：共享数据库只支持 "
                               "PostgreSQL。")
                    .arg(source->name, source->driver));
        }
        engine = SqlDialect::Engine::PostgreSQL;
        takeDatabaseLock(false);
        db = addServerDatabase(*source, kConnectionName);
    } else {
        const QString file = embeddedDatabaseFile();
        // The data folder is created on the first start, before the lock file beside it is opened.
        QDir().mkpath(QFileInfo(file).absolutePath());
        takeDatabaseLock(true);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
        db.setDatabaseName(file);
    }
    // A failed server connection is reported with the server address it tried, while the embedded
    // engine reports Qt's error as it stands. The handle is cleared before the name is removed in
    // both cases.
    if (!db.open()) {
        const QSqlError raw = db.lastError();
        const db::SqlError error =
            source ? db::SqlError(db::ServerConnectionFailure(raw.text(), raw.nativeErrorCode(),
                                                              db::serverAddress(*source)),
                                  {}, raw.nativeErrorCode())
                   : db::SqlError(raw);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnectionName);
        throw error;
    }
    // The current dialect changes only after a successful open, so a failed open leaves the
    // previous one in place.
    SqlDialect::setCurrent(engine);
    m_engine = engine;
    const SqlDialect& dialect = SqlDialect::forEngine(engine);
    dialect.prepareConnection(db);
    try {
        db::ensureSchema(db, dialect);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnectionName);
        throw;
    }
}
