/*
 * Saves two pictures of the updater through the save callback: the update-check dialog on its own,
 * then the Tfrm_main window after LbSpeedButton1Click returns. Between the two it serves a signed
 * update from a local test HTTP server. That update is made of the file contents, a GBK file list
 * with sizes and SHA-256 digests, a change record that carries the list's digest, and a signature
 * over that record. Each piece is built after the bytes it digests or signs, so the order of these
 * steps cannot change.
 */
#include "tests/updater/updater_screens.h"

#include "platform/sys/program_folder.h"
#include "platform/widgets/lb_button.h"
#include "tests/updater/test_http_server.h"
#include "updater/update_check_frm.h"
#include "updater/update_frm.h"
#include "updater/update_signature.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QStringEncoder>
#include <QTimer>

namespace screenshots {

namespace {

// Digests and the signature are taken over these GBK bytes, never over the QString, so they match
// what the server returns.
QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

} // namespace

void saveUpdaterScreens(void (*save)(QWidget*, const QString&)) {
    const QString description = QStringLiteral("新增销售统计图表，修正采购单打印的金额大写。");
    {
        Tfrm_update_check dialog;
        dialog.setDescription(QStringLiteral("本次软件主要做了如下的改动：\n") + description);
        dialog.show();
        save(&dialog, QStringLiteral("90_update_check"));
    }

    testing::TestHttpServer server;
    const QString files = server.base() + QStringLiteral("files/");
    // Signed with a key made for the pictures, which this process trusts.
    const update_signature::KeyPair key = update_signature::generateKeyPair();
    update_signature::trustKey(key.publicKey);
    QString list = QStringLiteral("[file]\r\nfilenumber=2\r\nfilenumber1=cgjh.frf\r\n"
                                  "filenumber2=readme.html\r\n");
    // Pair i is served at files/<name>.rar and listed as number i + 1, e.g. size_1=6 for the 6
    // bytes of "layout" and size_2=13 for the readme.
    const QList<QPair<QString, QByteArray>> served{{QStringLiteral("cgjh"), "layout"},
                                                   {QStringLiteral("readme"), "<html></html>"}};
    for (qsizetype i = 0; i < served.size(); ++i) {
        server.put(QStringLiteral("files/") + served.at(i).first + QStringLiteral(".rar"),
                   served.at(i).second);
        list += QStringLiteral("size_%1=%2\r\nsha256_%1=%3\r\n")
                    .arg(i + 1)
                    .arg(served.at(i).second.size())
                    .arg(update_signature::sha256Hex(served.at(i).second));
    }
    const QByteArray listBytes = gbk(list);
    server.put(QStringLiteral("files/dataupdate.rar"), listBytes);
    const QByteArray change =
        gbk(QStringLiteral("[currensys]\r\n更新时间=2026-12-12\r\n是否更新=1\r\n"
                           "是否更新数据库=0\r\n本次更新内容=%1\r\n可执行文件名=merchdesk\r\n"
                           "更新服务器=%2\r\n版本序号=7\r\n有效期至=%3\r\n清单摘要=%4\r\n")
                .arg(description, files,
                     QDate::currentDate().addDays(30).toString(QStringLiteral("yyyy-MM-dd")),
                     update_signature::sha256Hex(listBytes)));
    server.put(QStringLiteral("change.rar"), change);
    // Signs the exact encoded bytes of change.rar, so change must not be altered after this point.
    server.put(QStringLiteral("change.sig"),
               update_signature::encode(update_signature::sign(change, key.secretKey)));
    QFile record(sys::programFile(QStringLiteral("bdchange.ini")));
    if (record.open(QIODevice::WriteOnly))
        record.write(gbk(QStringLiteral("[currensys]\r\n更新服务器=%1\r\n更新时间=2026-11-01\r\n")
                             .arg(server.base())));
    record.close();

    Tfrm_main window;
    window.show();
    // Confirms the dialog when it comes up.
    QTimer confirm;
    // Polls every 5 ms and acts only while the active modal widget is a Tfrm_update_check, so
    // ticks at any other moment do nothing.
    confirm.setInterval(5);
    QObject::connect(&confirm, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<Tfrm_update_check*>(QApplication::activeModalWidget()))
            dialog->LbSpeedButton2Click();
    });
    confirm.start();
    window.LbSpeedButton1Click();
    save(&window, QStringLiteral("91_updater_after_run"));
    window.RemoveTempManifests();
}

} // namespace screenshots
