/*
 * Finds a named ODBC data source in unixODBC-style ini files and turns its entries into a server
 * address. findOdbcDataSource tries the user file (ODBCINI or ~/.odbc.ini) and then odbc.ini under
 * ODBCSYSINI or /etc, and the first file holding the section wins. A driver that is not an
 * absolute path is resolved through the odbcinst.ini section of that name. serverAddress checks
 * the port and SSL mode, throwing SqlError on bad values. isPostgresDriver tests the driver text.
 */
#include "db/odbc_sources.h"

#include "db/sql_error.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextStream>

namespace db {

namespace {

using IniSections = QHash<QString, QHash<QString, QString>>;

// unixODBC's ini files: [section] headers and key = value lines; ';' and '#' start comments.
// Section and key names compare without regard to case.
IniSections readIni(const QString& path) {
    IniSections sections;
    QFile file(path);
    // A missing or unreadable file yields no sections, so the lookup simply moves on to the next
    // file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QTextStream in(&file);
    QString current;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Section names are lowercased to match the lowercased lookup key, so "[ PG ]" becomes
            // "pg".
            current = line.mid(1, line.size() - 2).trimmed().toLower();
            // Creates the section even when no keys follow, so an empty section still counts as
            // found.
            sections[current];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=', lines starting with '=', and keys that come before any section
        // header.
        if (eq <= 0 || current.isEmpty())
            continue;
        // Only the first '=' splits, so a value may itself contain '='. A repeated key keeps its
        // last value.
        sections[current][line.left(eq).trimmed().toLower()] = line.mid(eq + 1).trimmed();
    }
    return sections;
}

QString systemConfigDir() {
    const QString dir = qEnvironmentVariable("ODBCSYSINI");
    return dir.isEmpty() ? QStringLiteral("/etc") : dir;
}

QStringList dataSourceFiles() {
    QStringList files;
    const QString user = qEnvironmentVariable("ODBCINI");
    // The user file comes first, so a source defined in both files is taken from the user's.
    files << (user.isEmpty() ? QDir::homePath() + QStringLiteral("/.odbc.ini") : user);
    files << systemConfigDir() + QStringLiteral("/odbc.ini");
    return files;
}

QString driverInstallFile() {
    const QString file = qEnvironmentVariable("ODBCINSTINI");
    if (!file.isEmpty())
        return QDir::isAbsolutePath(file) ? file : systemConfigDir() + QLatin1Char('/') + file;
    return systemConfigDir() + QStringLiteral("/odbcinst.ini");
}

} // namespace

std::optional<OdbcDataSource> findOdbcDataSource(const QString& name) {
    const QString key = name.toLower();
    for (const QString& path : dataSourceFiles()) {
        const IniSections ini = readIni(path);
        const auto it = ini.constFind(key);
        if (it == ini.constEnd())
            continue;
        OdbcDataSource source;
        // Keeps the name as the caller wrote it, not the lowercased section key.
        source.name = name;
        source.definedIn = path;
        source.entries = *it;
        source.driver = it->value(QStringLiteral("driver"));
        // A value starting with '/' is the library path itself. Otherwise it names an odbcinst.ini
        // section, whose driver key gives the library; the library stays empty when that section
        // is absent.
        if (source.driver.startsWith(QLatin1Char('/'))) {
            source.driverLibrary = source.driver;
        } else {
            const IniSections drivers = readIni(driverInstallFile());
            const auto d = drivers.constFind(source.driver.toLower());
            if (d != drivers.constEnd())
                source.driverLibrary = d->value(QStringLiteral("driver"));
        }
        // Returns from the first file holding the section, even when its driver library could not
        // be resolved.
        return source;
    }
    return std::nullopt;
}

ServerAddress serverAddress(const OdbcDataSource& source) {
    ServerAddress address;
    // Servername takes precedence over Server.
    address.host = source.entry(QStringLiteral("Servername"));
    if (address.host.isEmpty())
        address.host = source.entry(QStringLiteral("Server"));
    address.database = source.entry(QStringLiteral("Database"));
    const QString port = source.entry(QStringLiteral("Port"));
    // An absent port leaves the address's own default. For example, "5432" passes, while "0",
    // "70000" or "abc" throw.
    if (!port.isEmpty()) {
        bool ok = false;
        address.port = port.toInt(&ok);
        if (!ok || address.port <= 0 || address.port > 65535)
            throw SqlError(
                QStringLiteral("数据源 %1 的端口“%2”不是有效的端口号。").arg(source.name, port));
    }
    // Compared lowercased, so "Require" is accepted and stored as "require". The error message
    // quotes the value as written.
    QString sslMode = source.entry(QStringLiteral("SSLmode")).toLower();
    if (!sslMode.isEmpty()) {
        static const QStringList modes = {
            QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
            QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        if (!modes.contains(sslMode))
            throw SqlError(QStringLiteral("数据源 %1 的 SSL 模式“%2”无效。")
                               .arg(source.name, source.entry(QStringLiteral("SSLmode"))));
        address.sslMode = sslMode;
    }
    return address;
}

bool isPostgresDriver(const OdbcDataSource& source) {
    // Matches on either the driver name or the library path, ignoring case. For example, a library
    // named psqlodbcw.so counts.
    const QString text = (source.driver + QLatin1Char(' ') + source.driverLibrary).toLower();
    return text.contains(QLatin1String("psqlodbc")) || text.contains(QLatin1String("postgres"));
}

} // namespace db
