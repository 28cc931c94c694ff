/*
 * Turns a failed server connection's text and SQLSTATE into one operator-facing sentence for one
 * of five failure kinds, followed by the server's text. classify picks the kind, testing the
 * SQLSTATE codes first and then English phrases in a fixed order, so the first match wins.
 * ServerConnectionFailure puts host:port into that kind's sentence, using the local-machine word
 * when the host is empty. It appends the indented details only when some non-blank line is left.
 */
#include "db/connection_errors.h"

#include <QStringList>

namespace db {

namespace {

enum class Failure { Unreachable, LoginRefused, DatabaseMissing, Encryption, Other };

bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* needle : needles)
        if (text.contains(QLatin1String(needle), Qt::CaseInsensitive))
            return true;
    return false;
}

// libpq's and the server's texts are English here (the client sets no other language); the
// SQLSTATE decides where the server gave one.
Failure classify(const QString& text, const QString& code) {
    // The codes are checked before any text, so a refused login whose message also mentions SSL
    // still counts as a refused login.
    if (code == QStringLiteral("28P01") || code == QStringLiteral("28000"))
        return Failure::LoginRefused;
    if (code == QStringLiteral("3D000"))
        return Failure::DatabaseMissing;
    // Any mention of SSL, TLS or certificate makes it Encryption, even if login or network phrases
    // also appear, because this test comes before theirs.
    if (containsAny(text, {"SSL", "TLS", "certificate"}))
        return Failure::Encryption;
    if (containsAny(text, {"password authentication failed", "no password supplied",
                           "authentication failed", "no pg_hba.conf entry", "role \"",
                           "is not permitted to log in"}))
        return Failure::LoginRefused;
    // Both phrases must appear, and unlike containsAny this test is case-sensitive.
    if (text.contains(QLatin1String("database \"")) &&
        text.contains(QLatin1String("does not exist")))
        return Failure::DatabaseMissing;
    // Network phrases are tested last, so a text that also names a refused role or missing
    // database is classified by those.
    if (containsAny(text, {"could not connect", "Connection refused", "timeout expired",
                           "could not translate host name", "No route to host",
                           "Network is unreachable", "server closed the connection",
                           "Connection timed out", "No such file or directory"}))
        return Failure::Unreachable;
    return Failure::Other;
}

// The driver appends its own words ("QPSQL: Unable to connect") and libpq indents with tabs:
// one trimmed line each, four blanks in front.
QString indented(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // simplified() also collapses tabs and runs of blanks inside the line, so "\tFATAL:  x"
        // becomes "FATAL: x".
        const QString trimmed = line.simplified();
        if (!trimmed.isEmpty())
            lines << QStringLiteral("    ") + trimmed;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString ServerConnectionFailure(const QString& serverText, const QString& code,
                                const ServerAddress& address) {
    // For example, host db1 with port 5432 gives "db1:5432".
    const QString server = (address.host.isEmpty() ? QStringLiteral("本机") : address.host) +
                           QLatin1Char(':') + QString::number(address.port);
    QString sentence;
    switch (classify(serverText, code)) {
    case Failure::Unreachable:
        sentence = QStringLiteral("无法连接数据库服务器 %1：服务器没有响应或拒绝连接。请确认服务器"
                                  "已经开机、PostgreSQL 正在运行，并且这台电脑可以访问它。")
                       .arg(server);
        break;
    case Failure::LoginRefused:
        sentence = QStringLiteral("数据库服务器 %1 拒绝登录：用户名或密码不正确，或者服务器不允许"
                                  "这台电脑连接（pg_hba.conf）。")
                       .arg(server);
        break;
    case Failure::DatabaseMissing:
        sentence = QStringLiteral("数据库服务器 %1 上没有数据库“%2”。请检查数据源的 Database "
                                  "设置，或者请管理员先建立这个数据库。")
                       .arg(server, address.database);
        break;
    case Failure::Encryption:
        sentence = QStringLiteral("与数据库服务器 %1 建立加密连接（SSL/TLS）失败。请检查数据源的 "
                                  "SSLmode 设置和服务器的证书。")
                       .arg(server);
        break;
    case Failure::Other:
        sentence = QStringLiteral("无法连接数据库服务器 %1。").arg(server);
        break;
    }
    const QString details = indented(serverText);
    // A server text that is empty or only blank lines leaves details empty, and the sentence then
    // goes alone without the heading.
    if (details.isEmpty())
        return sentence;
    return sentence + QStringLiteral("\n\n服务器返回的信息：\n") + details;
}

} // namespace db
