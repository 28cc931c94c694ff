#pragma once

#include "db/dialect.h"
#include "db/odbc_sources.h"
#include "db/query.h"

#include <QObject>
#include <QSqlDatabase>

#include <memory>

namespace sys {
class FileLock;
}

// The data module: owns the program's one database connection and the shared query
// ADOQuery1. The connection opens when the module is created; when it cannot be opened the
// constructor throws db::SqlError with the database's message.
//
// The engine follows from the configuration of this computer: when an ODBC data source named
// "korvane" is defined, the module reads the server, port, database and SSL mode from its entries
// and connects to that PostgreSQL server with Qt's own client (QPSQL over libpq); otherwise it
// opens the embedded database data/SMDT.db below the program folder. A database without the
// tables of the system gets them, with the first administrator, at its first connection.
class TDM_Public : public QObject {
    Q_OBJECT

public:
    explicit TDM_Public(QObject* parent = nullptr);
    ~TDM_Public() override;

    // The open data module, or null before one was created or after it was destroyed.
    static TDM_Public* instance();
    // The shared connection (invalid when no data module exists).
    static QSqlDatabase database();

    QSqlDatabase ADOConnection1() const;
    // The program's connection with the dialect of its engine: what the login state carries to
    // every screen, report and dialog.
    db::Connection connection() const;
    db::Query& ADOQuery1() { return *m_query; }

    // A connection (not yet open) to the PostgreSQL server a data source names, as the fixed
    // database user. Throws db::SqlError when the client driver is missing or an entry of
    // the data source cannot be used.
    static QSqlDatabase addServerDatabase(const db::OdbcDataSource& source,
                                          const QString& connectionName);

    // The file of the embedded database below the program folder.
    static QString embeddedDatabaseFile();

    // Backup and restore copy the database file while no connection holds it: closeConnection()
    // releases it (every statement fails until then), reopenConnection() opens a new
    // connection, which the shared query and every query opened afterwards use.
    void closeConnection();
    void reopenConnection();
    bool isConnected() const;
    // The file that holds the database, or empty when it lives on a shared server.
    QString databaseFile() const;
    // Where the data live, for the status bar: "本地数据库" for the embedded file, or
    // "服务器 <host>/<database>" for the shared server.
    QString databaseDescription() const;

    // The advisory lock on data/SMDT.db.lock that the module holds shared from before its
    // connection opens until it goes, on either engine (it also keeps the updater from replacing
    // the programs under a running one). A restore converts it to exclusive and back. Null when
    // the lock file cannot be opened on the shared server's engine, where nothing is restored.
    sys::FileLock* databaseLock() const { return m_lock.get(); }

    // Why this desktop user cannot work with the embedded database of this computer: the
    // message naming the database file or folder that the user cannot write, or the empty text
    // when everything can be written or the data live on a shared server. Asked at start-up,
    // before the login.
    static QString unwritableDatabaseMessage();

    static constexpr const char* DataSourceName = "korvane";
    static constexpr const char* DataSourceUser = "kvmdui";
    static constexpr const char* DataSourcePassword = "kvmdui";

private:
    void openConnection();
    void releaseConnection();

    void takeDatabaseLock(bool embedded);

    db::SqlDialect::Engine m_engine = db::SqlDialect::Engine::SQLite;
    std::unique_ptr<sys::FileLock> m_lock;
    std::unique_ptr<db::Query> m_query;
};
