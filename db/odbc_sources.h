#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace db {

// A data source defined in unixODBC's odbc.ini (the user's or the system's file).
struct OdbcDataSource {
    QString name;
    QString driver;                  // the Driver entry: a name from odbcinst.ini or a library path
    QString driverLibrary;           // the library the driver name resolves to, when known
    QString definedIn;               // the file that defines the data source
    QHash<QString, QString> entries; // every entry of its section, keys in lower case

    // An entry by name (any letter case); empty when absent.
    QString entry(const QString& key) const { return entries.value(key.toLower()); }
};

// Where a PostgreSQL data source points: its Servername, Port, Database and SSLmode entries,
// with psqlODBC's defaults for those that are absent.
struct ServerAddress {
    QString host; // empty: libpq's default (the local socket)
    int port = 5432;
    QString database; // empty: libpq's default (the user's name)
    QString sslMode = QStringLiteral("disable");
};

// Reads the server address of a data source; throws SqlError naming an entry that cannot be
// used (a port that is not a number, an unknown SSL mode).
ServerAddress serverAddress(const OdbcDataSource& source);

// Looks the data source up in the files unixODBC reads: $ODBCINI or ~/.odbc.ini, then
// $ODBCSYSINI/odbc.ini or /etc/odbc.ini. The driver is resolved through odbcinst.ini.
std::optional<OdbcDataSource> findOdbcDataSource(const QString& name);

// True when the data source's driver is PostgreSQL's (psqlODBC). Only the Driver line and the
// library odbcinst.ini gives for it are looked at: psqlODBC itself need not be installed, since
// the program reads the entries and connects with its own PostgreSQL client.
bool isPostgresDriver(const OdbcDataSource& source);

} // namespace db
