#include "tests/updater/updater_screens.h"

#include "platform/sys/program_folder.h"
#include "platform/widgets/lb_button.h"
#include "tests/updater/test_http_server.h"
#include "updater/update_check_frm.h"
#include "updater/update_frm.h"

#include <QApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTimer>

namespace screenshots {

namespace {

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
    server.put(
        QStringLiteral("change.rar"),
        gbk(QStringLiteral("[currensys]\r\n更新时间=2026-12-12\r\n是否更新=1\r\n"
                           "是否更新数据库=0\r\n本次更新内容=%1\r\n可执行文件名=merchdesk\r\n"
                           "更新服务器=%2\r\n")
                .arg(description, files)));
    server.put(QStringLiteral("files/dataupdate.rar"),
               gbk(QStringLiteral("[file]\r\nfilenumber=3\r\nfilenumber1=cgjh.frf\r\n"
                                  "filenumber2=xsch.frf\r\nfilenumber3=readme.html\r\n")));
    server.put(QStringLiteral("files/cgjh.rar"), "layout");
    server.put(QStringLiteral("files/readme.rar"), "<html></html>");
    QFile record(sys::programFile(QStringLiteral("bdchange.ini")));
    if (record.open(QIODevice::WriteOnly))
        record.write(gbk(QStringLiteral("[currensys]\r\n更新服务器=%1\r\n更新时间=2026-11-01\r\n")
                             .arg(server.base())));
    record.close();

    Tfrm_main window;
    window.show();
    // Confirms the dialog when it comes up.
    QTimer confirm;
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
