#pragma once

#include "tests/support/app_fixture.h"
#include "tests/updater/test_http_server.h"
#include "updater/gbk_ini.h"
#include "updater/update_signature.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// What the updater's tests share: the texts the updater shows, the signing of a published
// update, and a program folder with an update server.

using testing::TestHttpServer;

inline const QString kUpToDate = QStringLiteral("您好!目前您的软件产品是最新的,不需要更新!");
inline const QString kDone = QStringLiteral("升级操作完毕!");
inline const QString kServerFailed =
    QStringLiteral("升级失败!请检查您的[升级服务器地址]是否有误,或者您的电脑可以连接互联网!");
inline const QString kBadSignature =
    QStringLiteral("升级文件的签名无效，已停止升级，没有更改任何文件。请联系软件供应商。");
inline const QString kCloseOthers =
    QStringLiteral("请先关闭所有正在运行的进销存程序，再开始升级。");
inline const QString kDatabaseBusy =
    QStringLiteral("数据库正忙或连接中断，本次升级没有完成，请稍后重试。");
inline const QString kStatementFailed =
    QStringLiteral("升级语句执行失败，本次升级没有完成，原因已记在升级日志中。请联系软件供应商。");
inline const QString kFilesFailed =
    QStringLiteral("有文件没有下载或放入成功，本次升级没有更改任何文件，请稍后重试。");
inline const QString kStopped = QStringLiteral("已停止升级，没有更改任何文件。");
inline const QString kPackagedProgram =
    QStringLiteral("本机的程序由系统的软件包更新（apt），升级程序不替换程序文件：%1");

// The key pair this test publishes with (trusted by the updater through its test seam), and
// one that the updater does not know.
inline update_signature::KeyPair& testKey() {
    static update_signature::KeyPair pair = update_signature::generateKeyPair();
    return pair;
}
inline update_signature::KeyPair& strangerKey() {
    static update_signature::KeyPair pair = update_signature::generateKeyPair();
    return pair;
}

inline QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

inline QByteArray readAll(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The keys of a file list that give the size and hash of a served content.
inline QString signedEntry(const QString& section, const QString& suffix,
                           const QByteArray& content) {
    return QStringLiteral("[%1]\r\nsize%2=%3\r\nsha256%2=%4\r\n")
        .arg(section, suffix)
        .arg(content.size())
        .arg(update_signature::sha256Hex(content));
}

// The signed keys of change.rar over a file list.
inline QByteArray signedKeys(const QByteArray& list, qint64 serial = 5,
                             const QDate& expiry = QDate::currentDate().addDays(30)) {
    return gbk(
        QStringLiteral("版本序号=%1\r\n有效期至=%2\r\n清单摘要=%3\r\n")
            .arg(serial)
            .arg(expiry.toString(QStringLiteral("yyyy-MM-dd")), update_signature::sha256Hex(list)));
}

inline QByteArray signatureOf(const QByteArray& change,
                              const update_signature::KeyPair& key = testKey()) {
    return update_signature::encode(update_signature::sign(change, key.secretKey)) + '\n';
}

// The manifest header of an update.
inline QByteArray changeIni(const QString& stamp, const QString& offered,
                            const QString& withStatements, const QString& exeName,
                            const QString& server,
                            const QString& description = QStringLiteral("修正了打印")) {
    QString text = QStringLiteral("[currensys]\r\n");
    if (!stamp.isNull())
        text += QStringLiteral("更新时间=") + stamp + QStringLiteral("\r\n");
    text += QStringLiteral("是否更新=%1\r\n是否更新数据库=%2\r\n本次更新内容=%3\r\n"
                           "可执行文件名=%4\r\n更新服务器=%5\r\n")
                .arg(offered, withStatements, description, exeName, server);
    return gbk(text);
}

// A program folder "prog" inside a temporary folder (so that a file written outside the
// program folder would still be found) and an update server. With the data source "korvane"
// defined the shared server is emptied first.
class UpdateFolder {
public:
    UpdateFolder() {
        QDir(m_root.path()).mkpath(QStringLiteral("prog"));
        qputenv("MERCHDESK_HOME", home().toLocal8Bit());
        if (testing::usingSharedServer())
            testing::resetSharedServer();
    }
    ~UpdateFolder() { qunsetenv("MERCHDESK_HOME"); }

    QString root() const { return m_root.path(); }
    QString home() const { return m_root.path() + QStringLiteral("/prog"); }
    QString file(const QString& name) const { return home() + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& content) const {
        QFile out(file(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // A stand-in for a program that writes its arguments to <name>.started.
    void writeProgram(const QString& name) const {
        write(name,
              QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.started'\n").arg(file(name)).toUtf8());
        QFile::setPermissions(file(name), QFile::permissions(file(name)) | QFile::ExeOwner);
    }
    QString startedWith(const QString& name) const {
        return QString::fromUtf8(readAll(file(name + QStringLiteral(".started")))).trimmed();
    }

    void writeRecord(const QString& server, const QString& stamp, qint64 serial = 4) const {
        write(QStringLiteral("bdchange.ini"),
              gbk(QStringLiteral("[currensys]\r\n更新服务器=%1\r\n更新时间=%2\r\n本地备注=保留\r\n"
                                 "版本序号=%3\r\n")
                      .arg(server, stamp)
                      .arg(serial)));
    }
    qint64 recordedSerial() const {
        return record().value(QStringLiteral("currensys"), QStringLiteral("版本序号")).toLongLong();
    }
    GbkIniFile record() const { return GbkIniFile(file(QStringLiteral("bdchange.ini"))); }
    QString recordedStamp() const {
        return record().value(QStringLiteral("currensys"), QStringLiteral("更新时间"));
    }

    TestHttpServer& server() { return m_server; }
    // The base address of the update files: a folder of the server.
    QString files() const { return m_server.base() + QStringLiteral("files/"); }

    // Serves change.rar and its signature.
    void serveChange(const QByteArray& change, const QByteArray& signature) {
        m_server.put(QStringLiteral("change.rar"), change);
        m_server.put(QStringLiteral("change.sig"), signature);
    }
    // Installed: the update of 2026-11-01 (版本序号 4); offered by the server: the one of
    // 2026-12-01 (版本序号 5), with the flag whether it carries statements, the main program it
    // names and the file list it signs; the list is served too.
    void offerUpdate(const QString& withStatements,
                     const QString& exeName = QStringLiteral("merchdesk"),
                     const QByteArray& list = gbk(QStringLiteral("[file]\r\nfilenumber=0\r\n"))) {
        writeRecord(m_server.base(), QStringLiteral("2026-11-01"));
        const QByteArray change = changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"),
                                            withStatements, exeName, files()) +
                                  signedKeys(list);
        serveChange(change, signatureOf(change));
        m_server.put(QStringLiteral("files/dataupdate.rar"), list);
    }
    // Serves a file of the update under files/.
    void serve(const QString& listed, const QByteArray& content,
               TestHttpServer::Delivery delivery = TestHttpServer::Delivery::Whole) {
        const QString base = listed.left(listed.indexOf(QLatin1Char('.')));
        m_server.put(QStringLiteral("files/") + base + QStringLiteral(".rar"), content, delivery);
    }
    // The entries of the program folder but the database folder (hidden ones too: a staging
    // folder left behind shows).
    QStringList entries() const {
        QStringList names = QDir(home()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        names.removeAll(QStringLiteral("data"));
        return names;
    }
    bool manifestsGone() const {
        return !QFile::exists(file(QStringLiteral("change.ini"))) &&
               !QFile::exists(file(QStringLiteral("dataupdate.ini")));
    }

private:
    QTemporaryDir m_root;
    TestHttpServer m_server;
};
