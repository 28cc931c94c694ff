#include "db/Public_DM.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "tests/support/app_fixture.h"
#include "tests/updater/test_http_server.h"
#include "updater/gbk_ini.h"
#include "updater/update_frm.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using testing::AppFixture;
using testing::MessageBoxWatcher;
using testing::TestHttpServer;

namespace {

const QString kUpToDate = QStringLiteral("您好!目前您的软件产品是最新的,不需要更新!");
const QString kDone = QStringLiteral("升级操作完毕!");
const QString kServerFailed =
    QStringLiteral("升级失败!请检查您的[升级服务器地址]是否有误,或者您的电脑可以连接互联网!");

QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QByteArray readAll(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The manifest header of an update.
QByteArray changeIni(const QString& stamp, const QString& offered, const QString& withStatements,
                     const QString& exeName, const QString& server,
                     const QString& description = QStringLiteral("修正了打印")) {
    QString text = QStringLiteral("[currensys]\r\n");
    if (!stamp.isNull())
        text += QStringLiteral("更新时间=") + stamp + QStringLiteral("\r\n");
    text += QStringLiteral("是否更新=%1\r\n是否更新数据库=%2\r\n本次更新内容=%3\r\n"
                           "可执行文件名=%4\r\n更新服务器=%5\r\n")
                .arg(offered, withStatements, description, exeName, server);
    return gbk(text);
}

// Answers the confirmation dialog while it lives, and records what it showed.
class DialogAnswerer {
public:
    explicit DialogAnswerer(bool confirm) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, confirm] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !modal->inherits("Tfrm_update_check") ||
                modal->property("answeredByTest").toBool())
                return;
            modal->setProperty("answeredByTest", true);
            ++shown;
            text = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
            caption = modal->windowTitle();
            modal
                ->findChild<LbButton*>(confirm ? QStringLiteral("LbSpeedButton2")
                                               : QStringLiteral("LbSpeedButton1"))
                ->click();
        });
        m_timer.start();
    }

    int shown = 0;
    QString text;
    QString caption;

private:
    QTimer m_timer;
};

// A program folder "prog" inside a temporary folder (so that a file written outside the
// program folder would still be found), an update server, and the updater's window over them.
// The window opens its own database connection by the program's rule; with the data source
// "korvane" defined the shared server is emptied first.
class UpdaterFixture {
public:
    UpdaterFixture() {
        QDir(m_root.path()).mkpath(QStringLiteral("prog"));
        qputenv("MERCHDESK_HOME", home().toLocal8Bit());
        if (testing::usingSharedServer())
            testing::resetSharedServer();
    }
    ~UpdaterFixture() {
        m_window.reset();
        qunsetenv("MERCHDESK_HOME");
    }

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

    void writeRecord(const QString& server, const QString& stamp) const {
        write(QStringLiteral("bdchange.ini"),
              gbk(QStringLiteral("[currensys]\r\n更新服务器=%1\r\n更新时间=%2\r\n本地备注=保留\r\n")
                      .arg(server, stamp)));
    }
    GbkIniFile record() const { return GbkIniFile(file(QStringLiteral("bdchange.ini"))); }
    QString recordedStamp() const {
        return record().value(QStringLiteral("currensys"), QStringLiteral("更新时间"));
    }

    TestHttpServer& server() { return m_server; }
    // The base address of the update files: a folder of the server.
    QString files() const { return m_server.base() + QStringLiteral("files/"); }

    Tfrm_main* window() {
        if (!m_window) {
            m_window = std::make_unique<Tfrm_main>();
            m_window->setFetchTimeout(1500);
            m_window->show();
        }
        return m_window.get();
    }
    void closeWindow() { m_window.reset(); }
    // Installed: the update of 2026-11-01; offered by the server: the one of 2026-12-01, with the
    // flag whether it carries statements and the main program it names.
    void offerUpdate(const QString& withStatements,
                     const QString& exeName = QStringLiteral("merchdesk")) {
        writeRecord(m_server.base(), QStringLiteral("2026-11-01"));
        m_server.put(QStringLiteral("change.rar"),
                     changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"), withStatements,
                               exeName, files()));
    }
    template <class T> T* control(const QString& name) { return window()->findChild<T*>(name); }
    LbButton* startButton() { return control<LbButton>(QStringLiteral("LbSpeedButton1")); }
    LbButton* exitButton() { return control<LbButton>(QStringLiteral("LbSpeedButton2")); }
    void start() { startButton()->click(); }
    QStringList log() {
        return control<QPlainTextEdit>(QStringLiteral("Memo1"))
            ->toPlainText()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool manifestsGone() const {
        return !QFile::exists(file(QStringLiteral("change.ini"))) &&
               !QFile::exists(file(QStringLiteral("dataupdate.ini")));
    }

    MessageBoxWatcher& boxes() { return m_boxes; }

private:
    QTemporaryDir m_root;
    TestHttpServer m_server;
    MessageBoxWatcher m_boxes;
    std::unique_ptr<Tfrm_main> m_window;
};

} // namespace

class PatchrunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startShowsTheRecordAndTicks();
    void databaseUnreachableFetchesNothing();
    void upToDateFetchesNothingMore();
    void notOfferedFinishesTheRun();
    void declinedDialogKeepsEverything();
    void serverUnreachableLeavesStartAvailable();
    void fileListMissing();
    void wholeUpdate();
    void statementsSkippedWithoutDatabaseFlag();
    void newMainProgramIsExecutable();
    void brokenDownloadKeepsOldFile_data();
    void brokenDownloadKeepsOldFile();
    void badManifests_data();
    void badManifests();
    void closeBoxStartsNothing();
    void https();
    void onlineUpgradeStartsRealUpdater();
};

void PatchrunnerTest::startShowsTheRecordAndTicks() {
    UpdaterFixture f;
    f.writeRecord(QStringLiteral("http://更新.example/升级/"), QStringLiteral("2026-12-01"));
    Tfrm_main* w = f.window();
    QCOMPARE(f.control<QLineEdit>(QStringLiteral("Edit1"))->text(),
             QStringLiteral("http://更新.example/升级/"));
    QCOMPARE(w->InstalledUpdateTime(), QStringLiteral("2026-12-01"));
    QCOMPARE(f.startButton()->toolTip(), QStringLiteral("点击开始升级"));
    QCOMPARE(f.exitButton()->toolTip(), QStringLiteral("点击完成升级"));
    QVERIFY(!f.control<QProgressBar>(QStringLiteral("ProgressBar1"))->isVisible());
    auto* clock = f.control<QLabel>(QStringLiteral("panel0"));
    QVERIFY(clock->text().startsWith(QStringLiteral("当前时间:") +
                                     QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    QCOMPARE(f.control<QLabel>(QStringLiteral("panel1"))->text(), QStringLiteral("升级进度："));
    const QString before = clock->text();
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != before, 3000);
}

void PatchrunnerTest::databaseUnreachableFetchesNothing() {
    if (testing::usingSharedServer())
        QSKIP("the embedded database is made unreachable here");
    UpdaterFixture f;
    // A file where the database folder should be: the embedded database cannot be opened.
    f.write(QStringLiteral("data"), "not a folder");
    f.offerUpdate(QStringLiteral("0"));
    f.start();
    QCOMPARE(f.boxes().count(), 1);
    QCOMPARE(f.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    QVERIFY(f.server().requests().isEmpty());
    QVERIFY(f.startButton()->isEnabled());
    QVERIFY(f.manifestsGone());
}

void PatchrunnerTest::upToDateFetchesNothingMore() {
    UpdaterFixture f;
    // The recorded stamp is compared after trimming.
    f.writeRecord(f.server().base(), QStringLiteral(" 2026-12-01 "));
    f.server().put(QStringLiteral("change.rar"),
                   changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"), QStringLiteral("1"),
                             QStringLiteral("merchdesk"), f.files()));
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kUpToDate});
    QCOMPARE(f.boxes().captions(), QStringList{QStringLiteral("消息")});
    QCOMPARE(f.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
    QCOMPARE(dialog.shown, 0);
    QCOMPARE(f.server().requests(), QStringList{QStringLiteral("change.rar")});
    QVERIFY(f.manifestsGone());
    QVERIFY(f.startButton()->isEnabled());
    QCOMPARE(f.exitButton()->text(), QStringLiteral("关闭退出"));
}

void PatchrunnerTest::notOfferedFinishesTheRun() {
    UpdaterFixture f;
    f.writeRecord(f.server().base(), QStringLiteral("2026-11-01"));
    // A manifest without a stamp is never up to date; 是否更新 is not "1".
    f.server().put(QStringLiteral("change.rar"),
                   changeIni(QString(), QStringLiteral("0"), QStringLiteral("1"),
                             QStringLiteral("merchdesk"), f.files()));
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(f.boxes().texts(), (QStringList{kUpToDate, kDone}));
    QCOMPARE(dialog.shown, 0);
    QCOMPARE(f.server().requests(), QStringList{QStringLiteral("change.rar")});
    QCOMPARE(f.log(), QStringList{kDone});
    QVERIFY(!f.startButton()->isEnabled());
    QCOMPARE(f.exitButton()->text(), QStringLiteral("完成"));
    QVERIFY(f.manifestsGone());
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
}

void PatchrunnerTest::declinedDialogKeepsEverything() {
    UpdaterFixture f;
    f.writeRecord(f.server().base(), QStringLiteral("2026-11-01"));
    f.server().put(QStringLiteral("change.rar"),
                   changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"), QStringLiteral("1"),
                             QStringLiteral("merchdesk2"), f.files(), QStringLiteral("  ")));
    f.writeProgram(QStringLiteral("merchdesk2"));
    f.writeProgram(QStringLiteral("merchdesk"));
    DialogAnswerer dialog(false);
    f.start();
    QCOMPARE(dialog.shown, 1);
    QCOMPARE(dialog.caption, QStringLiteral("更新提示窗"));
    QCOMPARE(dialog.text,
             QStringLiteral("本次软件主要做了如下的改动：\n本次主要在版本方面进行升级!"));
    QCOMPARE(f.boxes().count(), 0);
    QCOMPARE(f.server().requests(), QStringList{QStringLiteral("change.rar")});
    QVERIFY(f.manifestsGone());
    QVERIFY(f.startButton()->isEnabled());
    QCOMPARE(f.window()->ManifestExeName(), QStringLiteral("merchdesk2"));

    // Exit starts the program the manifest named, with "-s".
    f.exitButton()->click();
    QTRY_COMPARE(f.startedWith(QStringLiteral("merchdesk2")), QStringLiteral("-s"));
    QVERIFY(!f.window()->isVisible());
    QVERIFY(!QFile::exists(f.file(QStringLiteral("merchdesk.started"))));
}

void PatchrunnerTest::serverUnreachableLeavesStartAvailable() {
    UpdaterFixture f;
    f.writeRecord(f.server().base() + QStringLiteral("nowhere/"), QStringLiteral("2026-11-01"));
    f.writeProgram(QStringLiteral("merchdesk"));
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kServerFailed});
    QCOMPARE(f.boxes().captions(), QStringList{QStringLiteral("消息")});
    QVERIFY(f.startButton()->isEnabled());
    QVERIFY(f.log().join(QLatin1Char('\n')).contains(QStringLiteral("nowhere/change.rar")));
    QVERIFY(f.manifestsGone());

    // The user corrects the server and runs again.
    f.server().put(QStringLiteral("change.rar"),
                   changeIni(QStringLiteral("2026-11-01"), QStringLiteral("1"), QStringLiteral("0"),
                             QString(), f.files()));
    f.control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral(" ") + f.server().base());
    f.start();
    QCOMPARE(f.boxes().texts(), (QStringList{kServerFailed, kUpToDate}));

    // Without a program named by a manifest, exit starts merchdesk.
    f.exitButton()->click();
    QTRY_COMPARE(f.startedWith(QStringLiteral("merchdesk")), QStringLiteral("-s"));
}

void PatchrunnerTest::fileListMissing() {
    UpdaterFixture f;
    f.offerUpdate(QStringLiteral("1"));
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(dialog.shown, 1);
    QCOMPARE(f.boxes().texts(),
             (QStringList{QStringLiteral("下载更新文件失败!请联系我们的客服QQ:") +
                              Tfrm_main::supportContact(),
                          kDone}));
    QCOMPARE(f.boxes().icons().first(), QMessageBox::NoIcon);
    QVERIFY(!f.startButton()->isEnabled());
    QVERIFY(f.manifestsGone());
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
}

void PatchrunnerTest::wholeUpdate() {
    UpdaterFixture f;
    f.writeRecord(f.server().base(), QStringLiteral("2026-11-01"));
    f.write(QStringLiteral("merchdesk"), "old program");
    QFile::setPermissions(f.file(QStringLiteral("merchdesk")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ExeGroup);
    f.write(QStringLiteral("report.frf"), "old layout");
    const QString stamp = QStringLiteral("二〇二六年十二月版");
    f.server().put(QStringLiteral("change.rar"),
                   changeIni(stamp, QStringLiteral("1"), QStringLiteral("1"),
                             QStringLiteral("merchdesk"), f.files()));
    f.server().put(QStringLiteral("files/dataupdate.rar"),
                   gbk(QStringLiteral("[file]\r\nfilenumber=4\r\nfilenumber1=report.frf\r\n"
                                      "filenumber2=readme.html\r\nfilenumber3=说明 #1.txt\r\n"
                                      "filenumber4=missing.dll\r\n[exe]\r\n主程序=merchdesk.exe\r\n"
                                      "[sql]\r\nsqlnumber=4\r\n"
                                      "sql1=create table upd_t (名称 varchar(20))\r\n"
                                      "sql2=insert into no_such_table values ('x')\r\n"
                                      "sql3=  \r\n"
                                      "sql4= insert into upd_t values ('新名称') \r\n")));
    f.server().put(QStringLiteral("files/report.rar"), "new layout");
    f.server().put(QStringLiteral("files/readme.rar"), "<html>读我</html>");
    f.server().put(QStringLiteral("files/说明 #1.rar"), gbk(QStringLiteral("说明")));
    const QByteArray newProgram = QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.started'\n")
                                      .arg(f.file(QStringLiteral("merchdesk")))
                                      .toUtf8();
    f.server().put(QStringLiteral("files/merchdesk.rar"), newProgram);

    // What the window shows while each file is fetched.
    QStringList progress;
    f.server().onRequest([&](const QString& path) {
        auto* bar = f.control<QProgressBar>(QStringLiteral("ProgressBar1"));
        if (path.startsWith(QStringLiteral("files/")) &&
            !path.endsWith(QStringLiteral("update.rar")))
            progress << QStringLiteral("%1 %2/%3 %4 %5")
                            .arg(path)
                            .arg(bar->value())
                            .arg(bar->maximum())
                            .arg(int(bar->isVisible()))
                            .arg(int(f.startButton()->isEnabled()));
    });
    DialogAnswerer dialog(true);
    f.start();

    QCOMPARE(dialog.text, QStringLiteral("本次软件主要做了如下的改动：\n修正了打印"));
    QCOMPARE(
        f.server().requests(),
        (QStringList{"change.rar", "files/dataupdate.rar", "files/report.rar", "files/readme.rar",
                     "files/说明 #1.rar", "files/missing.rar", "files/merchdesk.rar"}));
    QCOMPARE(progress, (QStringList{"files/report.rar 1/8 1 0", "files/readme.rar 2/8 1 0",
                                    "files/说明 #1.rar 3/8 1 0", "files/missing.rar 4/8 1 0",
                                    "files/merchdesk.rar 5/8 1 0"}));
    const QStringList log = f.log();
    QCOMPARE(log.size(), 8);
    QCOMPARE(log.mid(0, 4), (QStringList{QStringLiteral("成功更新文件：   report.frf"),
                                         QStringLiteral("成功更新文件：   readme.htm"),
                                         QStringLiteral("成功更新文件：   说明 #1.txt"),
                                         QStringLiteral("失败更新文件：   missing.dll")}));
    QCOMPARE(log.at(4), QStringLiteral("    原因：服务器应答 404 Not Found"));
    QCOMPARE(log.mid(5), (QStringList{QStringLiteral("成功更新文件：   merchdesk"),
                                      QStringLiteral("已经更新: insert into no_such_table "
                                                     "values ('x')"),
                                      kDone}));
    QCOMPARE(f.boxes().texts(), QStringList{kDone});

    QCOMPARE(readAll(f.file(QStringLiteral("report.frf"))), QByteArray("new layout"));
    QCOMPARE(readAll(f.file(QStringLiteral("readme.htm"))), QByteArray("<html>读我</html>"));
    QCOMPARE(readAll(f.file(QStringLiteral("说明 #1.txt"))), gbk(QStringLiteral("说明")));
    QCOMPARE(readAll(f.file(QStringLiteral("merchdesk"))), newProgram);
    QVERIFY(QFileInfo(f.file(QStringLiteral("merchdesk"))).isExecutable());
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(f.file(QStringLiteral("merchdesk"))) & modeBits,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                 QFile::ExeGroup);
    QVERIFY(!QFile::exists(f.file(QStringLiteral("missing.dll"))));

    // The statements ran on the updater's own connection: the rejected one did not stop the
    // next, the empty one was skipped.
    QSqlQuery rows(TDM_Public::database());
    QVERIFY(rows.exec(QStringLiteral("select 名称 from upd_t")));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toString(), QStringLiteral("新名称"));
    QVERIFY(!rows.next());

    // The stamp is recorded although a file failed; the rest of the record stays.
    const GbkIniFile record = f.record();
    QCOMPARE(record.value(QStringLiteral("currensys"), QStringLiteral("更新时间")), stamp);
    QCOMPARE(record.value(QStringLiteral("currensys"), QStringLiteral("更新服务器")), f.files());
    QCOMPARE(record.value(QStringLiteral("currensys"), QStringLiteral("是否更新")),
             QStringLiteral("0"));
    QCOMPARE(record.value(QStringLiteral("currensys"), QStringLiteral("是否更新数据库")),
             QStringLiteral("0"));
    QCOMPARE(record.value(QStringLiteral("currensys"), QStringLiteral("本地备注")),
             QStringLiteral("保留"));

    QVERIFY(f.manifestsGone());
    QVERIFY(!f.control<QProgressBar>(QStringLiteral("ProgressBar1"))->isVisible());
    QVERIFY(!f.startButton()->isEnabled());
    QVERIFY(f.exitButton()->isEnabled());
    QCOMPARE(f.exitButton()->text(), QStringLiteral("完成"));
    // No temporary file of a fetch is left behind.
    QStringList files = QDir(f.home()).entryList(QDir::Files);
    files.sort();
    QStringList expected{"bdchange.ini", "merchdesk", "readme.htm", "report.frf", "说明 #1.txt"};
    expected.sort();
    QCOMPARE(files, expected);

    // Exit starts the new main program.
    f.exitButton()->click();
    QTRY_COMPARE(f.startedWith(QStringLiteral("merchdesk")), QStringLiteral("-s"));
}

void PatchrunnerTest::statementsSkippedWithoutDatabaseFlag() {
    UpdaterFixture f;
    f.offerUpdate(QStringLiteral("0"));
    f.server().put(QStringLiteral("files/dataupdate.rar"),
                   gbk(QStringLiteral("[file]\nfilenumber=2\nfilenumber1=a.txt\nfilenumber2=b.txt\n"
                                      "[sql]\nsqlnumber=2\nsql1=create table skipped_t (a int)\n"
                                      "sql2=insert into no_such_table values (1)\n")));
    f.server().put(QStringLiteral("files/a.rar"), "a");
    f.server().put(QStringLiteral("files/b.rar"), "b");
    int maximum = -1;
    f.server().onRequest([&](const QString&) {
        maximum = f.control<QProgressBar>(QStringLiteral("ProgressBar1"))->maximum();
    });
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(maximum, 2);
    QCOMPARE(f.log(), (QStringList{QStringLiteral("成功更新文件：   a.txt"),
                                   QStringLiteral("成功更新文件：   b.txt"), kDone}));
    QSqlQuery probe(TDM_Public::database());
    QVERIFY(!probe.exec(QStringLiteral("select count(*) from skipped_t")));
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-12-01"));
}

void PatchrunnerTest::newMainProgramIsExecutable() {
    UpdaterFixture f;
    f.offerUpdate(QStringLiteral("0"));
    f.server().put(QStringLiteral("files/dataupdate.rar"),
                   gbk(QStringLiteral("[file]\nfilenumber=1\nfilenumber1=a.txt\n"
                                      "[exe]\n主程序=merchdesk.exe\n")));
    f.server().put(QStringLiteral("files/a.rar"), "a");
    f.server().put(QStringLiteral("files/merchdesk.rar"), "#!/bin/sh\n");
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(f.log(), (QStringList{QStringLiteral("成功更新文件：   a.txt"),
                                   QStringLiteral("成功更新文件：   merchdesk"), kDone}));
    QVERIFY(QFileInfo(f.file(QStringLiteral("merchdesk"))).isExecutable());
    QVERIFY(!QFileInfo(f.file(QStringLiteral("a.txt"))).isExecutable());
}

void PatchrunnerTest::brokenDownloadKeepsOldFile_data() {
    QTest::addColumn<TestHttpServer::Delivery>("delivery");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut off half-way")
        << TestHttpServer::Delivery::CutOff << QStringLiteral("连接中断，文件没有下载完整");
    QTest::newRow("server stops answering")
        << TestHttpServer::Delivery::Stall << QStringLiteral("服务器在 3 秒内没有应答");
}

void PatchrunnerTest::brokenDownloadKeepsOldFile() {
    QFETCH(TestHttpServer::Delivery, delivery);
    QFETCH(QString, reason);
    UpdaterFixture f;
    f.offerUpdate(QStringLiteral("0"));
    QByteArray oldProgram("#!/bin/sh\necho old\n");
    f.write(QStringLiteral("merchdesk"), oldProgram);
    QFile::setPermissions(f.file(QStringLiteral("merchdesk")),
                          QFile::permissions(f.file(QStringLiteral("merchdesk"))) |
                              QFile::ExeOwner);
    f.server().put(QStringLiteral("files/dataupdate.rar"),
                   gbk(QStringLiteral("[file]\nfilenumber=0\n[exe]\n主程序=merchdesk.exe\n")));
    f.server().put(QStringLiteral("files/merchdesk.rar"), QByteArray(200000, 'n'), delivery);
    f.window()->setFetchTimeout(3000);

    // While the fetch waits, the window keeps handling events: its clock ticks and its
    // buttons are disabled.
    QStringList seen;
    QString clock;
    QTimer look;
    look.setSingleShot(true);
    look.setInterval(1100);
    QObject::connect(&look, &QTimer::timeout, [&] {
        seen << QStringLiteral("clock %1")
                    .arg(int(f.control<QLabel>(QStringLiteral("panel0"))->text() != clock));
        seen << QStringLiteral("buttons %1 %2")
                    .arg(int(f.startButton()->isEnabled()))
                    .arg(int(f.exitButton()->isEnabled()));
    });
    f.server().onRequest([&](const QString& path) {
        if (delivery != TestHttpServer::Delivery::Stall ||
            path != QStringLiteral("files/merchdesk.rar"))
            return;
        clock = f.control<QLabel>(QStringLiteral("panel0"))->text();
        look.start();
    });
    DialogAnswerer dialog(true);
    f.start();

    const QStringList log = f.log();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0), QStringLiteral("失败更新文件：   merchdesk.exe"));
    QCOMPARE(log.at(1), QStringLiteral("    原因：") + reason);
    QCOMPARE(readAll(f.file(QStringLiteral("merchdesk"))), oldProgram);
    QVERIFY(QFileInfo(f.file(QStringLiteral("merchdesk"))).isExecutable());
    QCOMPARE(QDir(f.home()).entryList(QDir::Files, QDir::Name),
             (QStringList{"bdchange.ini", "merchdesk"}));
    if (delivery == TestHttpServer::Delivery::Stall)
        QCOMPARE(seen, (QStringList{"clock 1", "buttons 0 0"}));
}

void PatchrunnerTest::badManifests_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("exeName");
    QTest::addColumn<QString>("message"); // the last message box
    QTest::addColumn<QString>("logged");  // a line the log holds, if any
    const QString bad = QStringLiteral("更新文件清单有误");
    QTest::newRow("count of letters")
        << gbk(QStringLiteral("[file]\nfilenumber=abc\n")) << "merchdesk" << bad << "";
    QTest::newRow("negative count")
        << gbk(QStringLiteral("[file]\nfilenumber=-3\n")) << "merchdesk" << bad << "";
    QTest::newRow("absurd count") << gbk(QStringLiteral("[file]\nfilenumber=99999999\n"))
                                  << "merchdesk" << bad << "";
    QTest::newRow("statement count of letters")
        << gbk(QStringLiteral("[file]\nfilenumber=0\n[sql]\nsqlnumber=1.5\n")) << "merchdesk" << bad
        << "";
    QTest::newRow("name missing") << gbk(QStringLiteral("[file]\nfilenumber=1\n")) << "merchdesk"
                                  << kDone << "失败更新文件：   ";
    for (const char* name : {"../evil.exe", "%ROOT%/evil.exe", "data/SMDT.db", "..\\evil.exe"})
        QTest::newRow(name) << gbk(QStringLiteral("[file]\nfilenumber=1\nfilenumber1=") +
                                   QString::fromUtf8(name))
                            << "merchdesk" << kDone
                            << QStringLiteral("失败更新文件：   ") + QString::fromUtf8(name);
    QTest::newRow("main program stored outside")
        << gbk(QStringLiteral("[file]\nfilenumber=0\n[exe]\n主程序=merchdesk.exe\n"))
        << "../merchdesk" << kDone << "失败更新文件：   merchdesk.exe";
    QByteArray garbage;
    for (int i = 0; i < 5000; ++i)
        garbage += char((i * 7919 + 13) % 256);
    QTest::newRow("binary garbage") << garbage << "merchdesk" << kDone << "";
}

void PatchrunnerTest::badManifests() {
    QFETCH(QByteArray, list);
    QFETCH(QString, exeName);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    UpdaterFixture f;
    list.replace("%ROOT%", f.root().toUtf8());
    logged.replace(QStringLiteral("%ROOT%"), f.root());
    const QByteArray evil("EVIL CONTENT");
    f.offerUpdate(QStringLiteral("1"), exeName);
    f.server().put(QStringLiteral("files/dataupdate.rar"), list);
    f.server().setFallback(evil);
    DialogAnswerer dialog(true);
    f.start();

    QVERIFY(f.boxes().count() > 0);
    QVERIFY2(f.boxes().texts().last().contains(message), qPrintable(f.boxes().texts().last()));
    if (!logged.isEmpty())
        QVERIFY2(f.log().contains(logged), qPrintable(f.log().join(QLatin1Char('\n'))));
    if (message != kDone) {
        // Nothing was fetched or recorded; the user may try again.
        QVERIFY(f.startButton()->isEnabled());
        QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
    }
    QVERIFY(f.manifestsGone());
    // No file anywhere got the server's content, inside the program folder or outside it.
    QCOMPARE(QDir(f.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("prog")});
    QDirIterator it(f.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(readAll(path) != evil, qPrintable(path));
    }
}

void PatchrunnerTest::closeBoxStartsNothing() {
    UpdaterFixture f;
    f.writeProgram(QStringLiteral("merchdesk"));
    f.write(QStringLiteral("change.ini"), "[currensys]\n");
    f.window()->close();
    QVERIFY(!f.window()->isVisible());
    QVERIFY(f.manifestsGone());
    QTest::qWait(300);
    QVERIFY(!QFile::exists(f.file(QStringLiteral("merchdesk.started"))));
}

void PatchrunnerTest::https() {
    QTemporaryDir keys;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                   keys.filePath("key.pem"), "-out", keys.filePath("cert.pem")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        QSKIP("openssl cannot make a test certificate here");
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(keys.filePath(QStringLiteral("cert.pem")));
    QCOMPARE(certificates.size(), 1);
    QFile keyFile(keys.filePath(QStringLiteral("key.pem")));
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificates.first());
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    TestHttpServer secure(tls);
    secure.put(QStringLiteral("change.rar"),
               changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"), QStringLiteral("0"),
                         QStringLiteral("merchdesk"), secure.base()));

    UpdaterFixture f;
    f.writeRecord(secure.base(), QStringLiteral("2026-12-01"));
    // A certificate that nobody vouches for fails the fetch, with the reason in the log.
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kServerFailed});
    QVERIFY2(f.log().join(QLatin1Char('\n')).contains(QStringLiteral("change.rar：安全连接失败")),
             qPrintable(f.log().join(QLatin1Char('\n'))));
    QVERIFY(f.manifestsGone());

    // Once the certificate is trusted, the same server works.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(certificates.first());
    QSslConfiguration::setDefaultConfiguration(trusting);
    f.closeWindow();
    f.start();
    QSslConfiguration::setDefaultConfiguration(saved);
    QCOMPARE(f.boxes().texts(), (QStringList{kServerFailed, kUpToDate}));
}

void PatchrunnerTest::onlineUpgradeStartsRealUpdater() {
    const QString built =
        qEnvironmentVariable("MERCHDESK_PROGRAM_DIR") + QStringLiteral("/patchrunner");
    QVERIFY2(QFileInfo(built).isExecutable(), qPrintable(built));
    AppFixture app;
    QVERIFY(QFile::link(built, app.home() + QStringLiteral("/patchrunner")));
    QVERIFY(app.login(QStringLiteral("888")));
    app.mainWindow()->runCommand(QStringLiteral("在线升级"));
    QVERIFY(app.programEnded());

    // The updater runs as its own process, in this program folder, with "-s".
    const QString target = QFileInfo(built).canonicalFilePath();
    const QByteArray home = "MERCHDESK_HOME=" + app.home().toLocal8Bit();
    qint64 pid = 0;
    QStringList arguments;
    const auto findUpdater = [&] {
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            bool number = false;
            const qint64 candidate = entry.toLongLong(&number);
            if (!number ||
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget() != target)
                continue;
            const QList<QByteArray> environment =
                readAll(QStringLiteral("/proc/%1/environ").arg(entry)).split('\0');
            if (!environment.contains(home))
                continue;
            pid = candidate;
            arguments.clear();
            for (const QByteArray& part :
                 readAll(QStringLiteral("/proc/%1/cmdline").arg(entry)).split('\0'))
                arguments << QString::fromLocal8Bit(part);
            return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(findUpdater(), 10000);
    ::kill(pid_t(pid), SIGTERM);
    QCOMPARE(arguments.value(1), QStringLiteral("-s"));
    // Gone, or ended and waiting for its parent to collect it.
    const auto ended = [pid] {
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        return stat.isEmpty() || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
    };
    QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
}

QTEST_MAIN(PatchrunnerTest)
#include "patchrunner_test.moc"
