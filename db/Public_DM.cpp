#include "db/Public_DM.h"

#include "db/connection_errors.h"
#include "db/dialect.h"
#include "db/odbc_sources.h"
#include "db/schema.h"
#include "db/sql_error.h"
#include "platform/sys/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace {

TDM_Public* g_instance = nullptr;
const QString kConnectionName = QStringLiteral("merchdesk");

} // namespace

TDM_Public::TDM_Public(QObject* parent)
    : QObject(parent) {
    Q_ASSERT_X(!g_instance, "TDM_Public", "only one data module at a time");
    openConnection();
    g_instance = this;
    m_query = std::make_unique<db::Query>();
}

TDM_Public::~TDM_Public() {
    if (g_instance == this)
        g_instance = nullptr;
    releaseConnection();
}

void TDM_Public::releaseConnection() {
    m_query.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnectionName);
}

void TDM_Public::closeConnection() {
    if (!isConnected())
        return;
    releaseConnection();
    // A query on no connection: it fails with a message instead of touching the old one.
    m_query = std::make_unique<db::Query>();
}

void TDM_Public::reopenConnection() {
    if (isConnected())
        return;
    openConnection();
    m_query = std::make_unique<db::Query>();
}

bool TDM_Public::isConnected() const {
    return QSqlDatabase::contains(kConnectionName);
}

QString TDM_Public::databaseFile() const {
    return db::SqlDialect::current().engine() == db::SqlDialect::Engine::SQLite
               ? embeddedDatabaseFile()
               : QString();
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
        db = addServerDatabase(*source, kConnectionName);
    } else {
        const QString file = embeddedDatabaseFile();
        QDir().mkpath(QFileInfo(file).absolutePath());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
        db.setDatabaseName(file);
    }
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
    SqlDialect::setCurrent(engine);
    const SqlDialect& dialect = SqlDialect::current();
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
