/*
 * Qt Test suite for the updater window Tfrm_main. Most slots prepare a program folder, a local
 * HTTP server and a signed manifest through UpdaterFixture, press the start button, and then check
 * the message boxes, log lines, server requests, files, database rows and recorded stamp and
 * serial that the run leaves behind. DialogAnswerer answers the confirmation dialog a run shows
 * before fetching files. Server request hooks let a slot inspect or change the window while a
 * fetch is under way. Signatures verify only after initTestCase has registered the fixture's key.
 * Later slots drive db::UpdateStatements directly, the patchsign tool, HTTPS, and the real
 * patchrunner started from the main program.
 */
#include "db/Public_DM.h"
#include "db/update_statements.h"
#include "platform/sys/file_lock.h"
#include "platform/sys/program_folder.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "tests/support/app_fixture.h"
#include "tests/updater/test_http_server.h"
#include "tests/updater/update_fixture.h"
#include "updater/gbk_ini.h"
#include "updater/publish.h"
#include "updater/update_frm.h"
#include "updater/update_manifest.h"
#include "updater/update_signature.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>

using testing::AppFixture;
using testing::MessageBoxWatcher;
using testing::TestHttpServer;

namespace {

// Answers the confirmation dialog while it lives, and records what it showed.
class DialogAnswerer {
public:
    // A timer is used because the dialog's modal loop keeps control inside start(), and timer
    // events still run within that loop. Each 5 ms tick acts only on a visible Tfrm_update_check
    // that is not yet marked, so a dialog still closing is not answered twice. It copies Memo1 and
    // the title before clicking, because the click closes the dialog.
    explicit DialogAnswerer(bool confirm) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, confirm] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !modal->inherits("Tfrm_update_check") ||
                modal->property("answeredByTest").toBool())
                return;
            // The property marks this dialog as answered; a later tick that sees the same widget
            // returns at the check above.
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

    // Number of dialogs answered; slots expect 0 when a run must end before asking, and 1
    // otherwise.
    int shown = 0;
    QString text;
    QString caption;

private:
    // A member of the answerer, so polling stops when the answerer goes out of scope at the end of
    // a slot.
    QTimer m_timer;
};

// The programs of a packaged installation, in a folder of their own, while it lives.
class PretendedPackage {
public:
    // Switches the program to its packaged-installation mode, with the temporary folder as the
    // program location. The destructor body passes an empty string back before the member folder
    // is deleted.
    PretendedPackage() { sys::pretendPackagedInstallation(m_programs.path()); }
    ~PretendedPackage() { sys::pretendPackagedInstallation(QString()); }
    QString path() const { return m_programs.path(); }

private:
    QTemporaryDir m_programs;
};

// A program folder "prog" inside a temporary folder (so that a file written outside the
// program folder would still be found), an update server, and the updater's window over them.
// The window opens its own database connection by the program's rule; with the data source
// "korvane" defined the shared server is emptied first.
class UpdaterFixture : public UpdateFolder {
public:
    // Destroys the window in the body, before any member or the UpdateFolder base, so the window
    // goes while its folder and server still exist.
    ~UpdaterFixture() { m_window.reset(); }

    // Built on first use, so a slot can write the record and files first.
    // startShowsTheRecordAndTicks relies on this to see its record in Edit1. The 1500 ms fetch
    // timeout keeps an unreachable or silent server from holding a run long.
    Tfrm_main* window() {
        if (!m_window) {
            m_window = std::make_unique<Tfrm_main>();
            m_window->setFetchTimeout(1500);
            m_window->show();
        }
        return m_window.get();
    }
    // The next window() call builds a new window; https relies on this to pick up a changed
    // default TLS configuration.
    void closeWindow() { m_window.reset(); }

    // Looks a control up by object name; the result is null when no child of that name and type
    // exists.
    template <class T> T* control(const QString& name) { return window()->findChild<T*>(name); }
    LbButton* startButton() { return control<LbButton>(QStringLiteral("LbSpeedButton1")); }
    LbButton* exitButton() { return control<LbButton>(QStringLiteral("LbSpeedButton2")); }
    void start() { startButton()->click(); }
    // Memo1's lines with empty lines dropped, so a blank line in the log never appears as an
    // entry.
    QStringList log() {
        return control<QPlainTextEdit>(QStringLiteral("Memo1"))
            ->toPlainText()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    MessageBoxWatcher& boxes() { return m_boxes; }

private:
    MessageBoxWatcher m_boxes;
    std::unique_ptr<Tfrm_main> m_window;
};

} // namespace

class PatchrunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startShowsTheRecordAndTicks();
    void databaseUnreachableFetchesNothing();
    void upToDateFetchesNothingMore();
    void notOfferedFinishesTheRun();
    void declinedDialogKeepsEverything();
    void serverUnreachableLeavesStartAvailable();
    void fileListMissing();
    void wholeUpdate();
    void statementsSkippedWithoutDatabaseFlag();
    void refusedManifests_data();
    void refusedManifests();
    void oversizedManifests();
    void transferFaultsChangeNothing_data();
    void transferFaultsChangeNothing();
    void linksAreNeverWrittenThrough();
    void packagedInstallationKeepsItsPrograms();
    void stopDuringDownload_data();
    void stopDuringDownload();
    void runningProgramBlocksUpdate();
    void notEnoughDiskSpace();
    void busyDatabaseStopsBeforeTheStamp();
    void failedStatementRunsAgain_data();
    void failedStatementRunsAgain();
    void statementRules_data();
    void statementRules();
    void oneStatementPerRunOnTheEngine();
    void badManifests_data();
    void badManifests();
    void patchsignRoundTrip();
    void closeBoxStartsNothing();
    void https();
    void onlineUpgradeStartsRealUpdater_data();
    void onlineUpgradeStartsRealUpdater();
};

void PatchrunnerTest::initTestCase() {
    // Runs once before every other slot, so manifests signed with the fixture's test key pass the
    // signature check throughout the suite.
    update_signature::trustKey(testKey().publicKey);
}

void PatchrunnerTest::startShowsTheRecordAndTicks() {
    UpdaterFixture f;
    // A URL with non-ASCII host and path shows whether the record's text is read back unchanged.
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
    // Waits up to 3 s for the clock label to change, showing that its timer is running.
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
    // A single critical box, and the server saw no request at all: the database is opened before
    // anything is fetched.
    QCOMPARE(f.boxes().count(), 1);
    QCOMPARE(f.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    QVERIFY(f.server().requests().isEmpty());
    QVERIFY(f.startButton()->isEnabled());
    QVERIFY(f.manifestsGone());
}

void PatchrunnerTest::upToDateFetchesNothingMore() {
    UpdaterFixture f;
    f.offerUpdate(QStringLiteral("1"));
    // The recorded stamp is compared after trimming.
    f.writeRecord(f.server().base(), QStringLiteral(" 2026-12-01 "), 5);
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kUpToDate});
    QCOMPARE(f.boxes().captions(), QStringList{QStringLiteral("消息")});
    QCOMPARE(f.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
    QCOMPARE(dialog.shown, 0);
    // Only the two manifest files were fetched; an up-to-date run never asks for the file list.
    QCOMPARE(f.server().requests(), (QStringList{"change.rar", "change.sig"}));
    QVERIFY(f.manifestsGone());
    QVERIFY(f.startButton()->isEnabled());
    QCOMPARE(f.exitButton()->text(), QStringLiteral("关闭退出"));
}

void PatchrunnerTest::notOfferedFinishesTheRun() {
    UpdaterFixture f;
    f.writeRecord(f.server().base(), QStringLiteral("2026-11-01"));
    // A manifest without a stamp is never up to date; 是否更新 is not "1".
    const QByteArray change = changeIni(QString(), QStringLiteral("0"), QStringLiteral("1"),
                                        QStringLiteral("merchdesk"), f.files()) +
                              signedKeys("[file]\n");
    f.serveChange(change, signatureOf(change));
    DialogAnswerer dialog(true);
    f.start();
    // kUpToDate and then kDone: the run is finished, so start is disabled and the exit button
    // reads 完成.
    QCOMPARE(f.boxes().texts(), (QStringList{kUpToDate, kDone}));
    QCOMPARE(dialog.shown, 0);
    QCOMPARE(f.server().requests(), (QStringList{"change.rar", "change.sig"}));
    QCOMPARE(f.log(), QStringList{kDone});
    QVERIFY(!f.startButton()->isEnabled());
    QCOMPARE(f.exitButton()->text(), QStringLiteral("完成"));
    QVERIFY(f.manifestsGone());
    // Nothing was installed, so the stamp stays as recorded.
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
}

void PatchrunnerTest::declinedDialogKeepsEverything() {
    UpdaterFixture f;
    f.writeRecord(f.server().base(), QStringLiteral("2026-11-01"));
    // The whitespace-only last argument goes with the dialog text below, which shows the default
    // line in place of a change note.
    const QByteArray change =
        changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("merchdesk2"), f.files(), QStringLiteral("  ")) +
        signedKeys("[file]\n");
    f.serveChange(change, signatureOf(change));
    f.writeProgram(QStringLiteral("merchdesk2"));
    f.writeProgram(QStringLiteral("merchdesk"));
    DialogAnswerer dialog(false);
    f.start();
    QCOMPARE(dialog.shown, 1);
    QCOMPARE(dialog.caption, QStringLiteral("更新提示窗"));
    QCOMPARE(dialog.text,
             QStringLiteral("本次软件主要做了如下的改动：\n本次主要在版本方面进行升级!"));
    QCOMPARE(f.boxes().count(), 0);
    QCOMPARE(f.server().requests(), (QStringList{"change.rar", "change.sig"}));
    QVERIFY(f.manifestsGone());
    QVERIFY(f.startButton()->isEnabled());
    // The program name is taken from the manifest even though the update was declined, and exit
    // uses it.
    QCOMPARE(f.window()->ManifestExeName(), QStringLiteral("merchdesk2"));

    // Exit starts the program the manifest named, with "-s".
    f.exitButton()->click();
    QTRY_COMPARE(f.startedWith(QStringLiteral("merchdesk2")), QStringLiteral("-s"));
    QVERIFY(!f.window()->isVisible());
    // The program the record named before was not started.
    QVERIFY(!QFile::exists(f.file(QStringLiteral("merchdesk.started"))));
}

void PatchrunnerTest::serverUnreachableLeavesStartAvailable() {
    UpdaterFixture f;
    // The record points at a folder the server does not hold, so the very first fetch fails and
    // the log names the URL it tried.
    f.writeRecord(f.server().base() + QStringLiteral("nowhere/"), QStringLiteral("2026-11-01"));
    f.writeProgram(QStringLiteral("merchdesk"));
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kServerFailed});
    QCOMPARE(f.boxes().captions(), QStringList{QStringLiteral("消息")});
    QVERIFY(f.startButton()->isEnabled());
    QVERIFY(f.log().join(QLatin1Char('\n')).contains(QStringLiteral("nowhere/change.rar")));
    QVERIFY(f.manifestsGone());

    // The user corrects the server and runs again.
    const QByteArray change = changeIni(QStringLiteral("2026-11-01"), QStringLiteral("1"),
                                        QStringLiteral("0"), QString(), f.files()) +
                              signedKeys("[file]\n");
    f.serveChange(change, signatureOf(change));
    // The edited address carries a leading space and the run still reaches the server, so the
    // edit's text is trimmed before use.
    f.control<QLineEdit>(QStringLiteral("Edit1"))->setText(QStringLiteral(" ") + f.server().base());
    f.start();
    // Boxes accumulate over runs in one fixture; the second run adds kUpToDate.
    QCOMPARE(f.boxes().texts(), (QStringList{kServerFailed, kUpToDate}));

    // Without a program named by a manifest, exit starts merchdesk.
    f.exitButton()->click();
    QTRY_COMPARE(f.startedWith(QStringLiteral("merchdesk")), QStringLiteral("-s"));
}

void PatchrunnerTest::fileListMissing() {
    UpdaterFixture f;
    f.offerUpdate(QStringLiteral("1"));
    // The file list is taken off the server after the offer, so the run gets past the dialog and
    // fails at the list.
    f.server().remove(QStringLiteral("files/dataupdate.rar"));
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(dialog.shown, 1);
    // A failed download still finishes the run with kDone, leaving start disabled, with the stamp
    // unchanged.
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
    f.write(QStringLiteral("merchdesk"), "old program");
    // Mode 0750 on the old program. After the update the new program must carry exactly these
    // bits, not the default bits of a newly written file.
    QFile::setPermissions(f.file(QStringLiteral("merchdesk")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ExeGroup);
    f.write(QStringLiteral("report.frf"), "old layout");
    // The stamp is free text, recorded verbatim.
    const QString stamp = QStringLiteral("二〇二六年十二月版");
    // The new main program is a shell script that writes its arguments to merchdesk.started, so a
    // later launch can be observed through that file.
    const QByteArray newProgram = QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.started'\n")
                                      .arg(f.file(QStringLiteral("merchdesk")))
                                      .toUtf8();
    const QByteArray layout("new layout");
    const QByteArray readme("<html>读我</html>");
    const QByteArray note = gbk(QStringLiteral("说明"));
    // CRLF lines encoded as GBK. sql2 repeats sql1, sql3 is blank, and sql4 has a ";" inside
    // quotes and spaces around it. The log and the table below show how each is handled.
    const QByteArray list =
        gbk(QStringLiteral("[file]\r\nfilenumber=3\r\nfilenumber1=report.frf\r\n"
                           "filenumber2=readme.html\r\nfilenumber3=说明 #1.txt\r\n"
                           "[exe]\r\n主程序=merchdesk.exe\r\n"
                           "[sql]\r\nsqlnumber=4\r\n"
                           "sql1=create table upd_t (名称 varchar(20))\r\n"
                           "sql2=create table upd_t (名称 varchar(20))\r\n"
                           "sql3=  \r\n"
                           "sql4= insert into upd_t values ('新;名称') \r\n") +
            signedEntry("file", "_1", layout) + signedEntry("file", "_2", readme) +
            signedEntry("file", "_3", note) + signedEntry("exe", "", newProgram));
    f.writeRecord(f.server().base(), QStringLiteral("2026-11-01"));
    // Signed with serial 12, which is recorded after the run.
    const QByteArray change = changeIni(stamp, QStringLiteral("1"), QStringLiteral("1"),
                                        QStringLiteral("merchdesk"), f.files()) +
                              signedKeys(list, 12);
    f.serveChange(change, signatureOf(change));
    f.server().put(QStringLiteral("files/dataupdate.rar"), list);
    // serve stores each file under its name with the extension changed to .rar, as the requested
    // paths below show.
    f.serve(QStringLiteral("report.frf"), layout);
    f.serve(QStringLiteral("readme.html"), readme);
    f.serve(QStringLiteral("说明 #1.txt"), note);
    f.serve(QStringLiteral("merchdesk.exe"), newProgram);

    // What the window shows while each file is fetched: nothing is in place yet.
    QStringList progress;
    // Called for each request. For each file fetch other than the list, it records the bar, the
    // two buttons and report.frf's content at that moment.
    f.server().onRequest([&](const QString& path) {
        auto* bar = f.control<QProgressBar>(QStringLiteral("ProgressBar1"));
        if (path.startsWith(QStringLiteral("files/")) &&
            !path.endsWith(QStringLiteral("update.rar")))
            progress << QStringLiteral("%1 %2/%3 %4 %5 %6 %7")
                            .arg(path)
                            .arg(bar->value())
                            .arg(bar->maximum())
                            .arg(int(bar->isVisible()))
                            .arg(int(f.startButton()->isEnabled()))
                            .arg(f.exitButton()->text())
                            .arg(QString::fromUtf8(readAll(f.file(QStringLiteral("report.frf")))));
    });
    DialogAnswerer dialog(true);
    f.start();

    QCOMPARE(dialog.text, QStringLiteral("本次软件主要做了如下的改动：\n修正了打印"));
    QCOMPARE(f.server().requests(),
             (QStringList{"change.rar", "change.sig", "files/dataupdate.rar", "files/report.rar",
                          "files/readme.rar", "files/说明 #1.rar", "files/merchdesk.rar"}));
    // The maximum of 7 matches four files plus three non-blank statements. report.frf still holds
    // its old content during every fetch, so nothing is installed until all four files have
    // arrived.
    QCOMPARE(progress, (QStringList{"files/report.rar 1/7 1 0 停止升级 old layout",
                                    "files/readme.rar 2/7 1 0 停止升级 old layout",
                                    "files/说明 #1.rar 3/7 1 0 停止升级 old layout",
                                    "files/merchdesk.rar 4/7 1 0 停止升级 old layout"}));
    // readme.html from the list is installed and logged as readme.htm, and merchdesk.exe as
    // merchdesk. The repeated create is logged only once.
    QCOMPARE(
        f.log(),
        (QStringList{QStringLiteral("成功更新文件：   report.frf"),
                     QStringLiteral("成功更新文件：   readme.htm"),
                     QStringLiteral("成功更新文件：   说明 #1.txt"),
                     QStringLiteral("成功更新文件：   merchdesk"),
                     QStringLiteral("已经更新: create table upd_t (名称 varchar(20))"), kDone}));
    QCOMPARE(f.boxes().texts(), QStringList{kDone});

    QCOMPARE(readAll(f.file(QStringLiteral("report.frf"))), layout);
    QCOMPARE(readAll(f.file(QStringLiteral("readme.htm"))), readme);
    QCOMPARE(readAll(f.file(QStringLiteral("说明 #1.txt"))), note);
    QCOMPARE(readAll(f.file(QStringLiteral("merchdesk"))), newProgram);
    QVERIFY(!QFileInfo(f.file(QStringLiteral("report.frf"))).isExecutable());
    // The mask keeps the nine Unix mode bits only; QFile::permissions also reports the per-user
    // bits, which depend on who runs the test.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(f.file(QStringLiteral("merchdesk"))) & modeBits,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                 QFile::ExeGroup);

    // The statements ran on the updater's own connection: the one already applied did not stop
    // the next, the empty one was skipped, a ";" inside quotes is no second statement.
    QSqlQuery rows(TDM_Public::database());
    QVERIFY(rows.exec(QStringLiteral("select 名称 from upd_t")));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toString(), QStringLiteral("新;名称"));
    QVERIFY(!rows.next());

    // The stamp and the serial are recorded; the rest of the record stays.
    const GbkIniFile record = f.record();
    QCOMPARE(record.value(QStringLiteral("currensys"), QStringLiteral("更新时间")), stamp);
    // The serial 12 of the signed manifest.
    QCOMPARE(f.recordedSerial(), 12);
    // The server entry is kept as the files URL.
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
    // No staging folder or temporary file is left behind.
    QStringList expected{"bdchange.ini", "merchdesk", "readme.htm", "report.frf", "说明 #1.txt"};
    expected.sort();
    QStringList entries = f.entries();
    entries.sort();
    // Sorted on both sides, so directory order does not matter.
    QCOMPARE(entries, expected);

    // Exit starts the new main program.
    f.exitButton()->click();
    QTRY_COMPARE(f.startedWith(QStringLiteral("merchdesk")), QStringLiteral("-s"));
}

void PatchrunnerTest::statementsSkippedWithoutDatabaseFlag() {
    UpdaterFixture f;
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=2\nfilenumber1=a.txt\n"
                           "filenumber2=b.txt\n"
                           "[sql]\nsqlnumber=2\nsql1=create table skipped_t (a int)\n"
                           "sql2=insert into no_such_table values (1)\n") +
            signedEntry("file", "_1", "a") + signedEntry("file", "_2", "b"));
    // With a first argument of 0 the statements are left out. The bar counts only the two files,
    // skipped_t is never made and the bad sql2 raises nothing, yet the stamp and serial 5 are
    // recorded.
    f.offerUpdate(QStringLiteral("0"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("a.txt"), "a");
    f.serve(QStringLiteral("b.txt"), "b");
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
    QCOMPARE(f.recordedSerial(), 5);
}

// Manifests that a trusted key did not sign, or that are signed but stale: refused before
// anything is changed, each with its reason in the log.
void PatchrunnerTest::refusedManifests_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // part of the logged line
    QTest::addColumn<bool>("asked");     // whether the dialog came up first
    QTest::newRow("unsigned") << "unsigned"
                              << "无法下载签名文件 change.sig：服务器应答 404" << false;
    QTest::newRow("malformed signature") << "malformed"
                                         << "change.sig 的格式不对" << false;
    QTest::newRow("wrong key") << "stranger"
                               << "与本程序认可的发布密钥不符" << false;
    QTest::newRow("changed byte") << "tampered"
                                  << "与本程序认可的发布密钥不符" << false;
    // The record holds serial 4, so a manifest must carry a higher serial: both 3 and 4 are
    // refused.
    QTest::newRow("older serial replayed") << "replayed"
                                           << "版本序号 3 不大于已安装的版本序号 4" << false;
    QTest::newRow("same serial") << "same serial"
                                 << "版本序号 4 不大于已安装的版本序号 4" << false;
    // raiseSerialFloor(6) sets the floor above the record's 4, so serial 5 is refused and the
    // message names both numbers.
    QTest::newRow("older than the program")
        << "below the program"
        << "版本序号 5 不大于已安装的版本序号 6（bdchange.ini 记录的 4，本程序发布时的 6）"
        << false;
    QTest::newRow("expired") << "expired"
                             << "已于" << false;
    QTest::newRow("no list hash") << "no hash"
                                  << "没有文件清单的摘要" << false;
    // The file list is fetched only after the user confirms, so this is the one fault found after
    // the dialog.
    QTest::newRow("list hash differs")
        << "list differs"
        << "dataupdate.rar 的 SHA-256 摘要与更新说明中的清单摘要不符" << true;
}

void PatchrunnerTest::refusedManifests() {
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(bool, asked);
    UpdaterFixture f;
    f.write(QStringLiteral("report.frf"), "old layout");
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=1\nfilenumber1=report.frf\n"
                           "[sql]\nsqlnumber=1\nsql1=create table evil_t (a int)\n") +
            signedEntry("file", "_1", "new layout"));
    f.offerUpdate(QStringLiteral("1"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("report.frf"), "new layout");
    const QByteArray head = changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"),
                                      QStringLiteral("1"), QStringLiteral("merchdesk"), f.files());
    // The unmodified manifest, signed as the fixture signs by default; each branch below spoils
    // one part of it.
    QByteArray change = head + signedKeys(list);
    QByteArray signature = signatureOf(change);
    if (fault == QStringLiteral("unsigned")) {
        f.server().remove(QStringLiteral("change.sig"));
    } else if (fault == QStringLiteral("malformed")) {
        signature = "not base64 at all";
    } else if (fault == QStringLiteral("stranger")) {
        signature = signatureOf(change, strangerKey());
    } else if (fault == QStringLiteral("tampered")) {
        // The stamp's last digit changed after signing.
        change.replace("2026-12-01", "2026-12-02");
    } else if (fault == QStringLiteral("replayed")) {
        change = head + signedKeys(list, 3);
    } else if (fault == QStringLiteral("same serial")) {
        change = head + signedKeys(list, 4);
    } else if (fault == QStringLiteral("below the program")) {
        update_manifest::raiseSerialFloor(6);
    } else if (fault == QStringLiteral("expired")) {
        change = head + signedKeys(list, 5, QDate::currentDate().addDays(-1));
    } else if (fault == QStringLiteral("no hash")) {
        // Hand-written keys with a serial and a far expiry but no list hash.
        change = head + gbk(QStringLiteral("版本序号=5\r\n有效期至=2999-01-01\r\n"));
    } else if (fault == QStringLiteral("list differs")) {
        // One extra CRLF changes the list's SHA-256 while the manifest still carries the hash of
        // the original list.
        f.server().put(QStringLiteral("files/dataupdate.rar"), list + "\r\n");
    }
    // Content faults are signed again after the change, so only the intended check fails. The
    // three signature faults keep their bad, foreign or stale signature.
    if (fault != QStringLiteral("tampered") && fault != QStringLiteral("malformed") &&
        fault != QStringLiteral("stranger"))
        signature = signatureOf(change);
    // With the unsigned fault only change.rar is put, so the request for change.sig gets a 404.
    if (fault != QStringLiteral("unsigned"))
        f.serveChange(change, signature);
    else
        f.server().put(QStringLiteral("change.rar"), change);
    // Resets the floor to 0 when the slot returns, including an early return from a failed
    // QCOMPARE, so the raised floor never reaches later rows.
    const auto floorBack = qScopeGuard([] { update_manifest::raiseSerialFloor(0); });
    DialogAnswerer dialog(true);
    f.start();

    QCOMPARE(dialog.shown, asked ? 1 : 0);
    // One box, kBadSignature, covers every cause; only the log says which one applied.
    QCOMPARE(f.boxes().texts(), QStringList{kBadSignature});
    QCOMPARE(f.boxes().captions(), QStringList{QStringLiteral("消息")});
    QCOMPARE(f.log().size(), 1);
    QVERIFY2(f.log().first().startsWith(QStringLiteral("已拒绝本次升级：")) &&
                 f.log().first().contains(reason),
             qPrintable(f.log().first()));
    // Nothing beyond the manifests was fetched, nothing changed, and the user may try again.
    for (const QString& path : f.server().requests())
        QVERIFY2(path == QStringLiteral("change.rar") || path == QStringLiteral("change.sig") ||
                     path == QStringLiteral("files/dataupdate.rar"),
                 qPrintable(path));
    QCOMPARE(readAll(f.file(QStringLiteral("report.frf"))), QByteArray("old layout"));
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
    QCOMPARE(f.recordedSerial(), 4);
    QSqlQuery probe(TDM_Public::database());
    QVERIFY(!probe.exec(QStringLiteral("select count(*) from evil_t")));
    QVERIFY(f.manifestsGone());
    QVERIFY(f.startButton()->isEnabled());
    QCOMPARE(f.exitButton()->text(), QStringLiteral("关闭退出"));
}

// A manifest past its limit is not read into memory: the fetch stops at what the server
// announces, or at the limit when it announces nothing.
void PatchrunnerTest::oversizedManifests() {
    UpdaterFixture f;
    // The padding alone is 3 + 65536 + 2 = 65541 bytes, enough to push the manifest past the
    // 65536-byte limit.
    const QByteArray padding = "\r\n;" + QByteArray(64 * 1024, 'x') + "\r\n";
    const QByteArray change =
        changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("merchdesk"), f.files()) +
        padding + signedKeys("[file]\n");
    f.writeRecord(f.server().base(), QStringLiteral("2026-11-01"));
    f.serveChange(change, signatureOf(change));
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kServerFailed});
    // The server announces a length, so the refusal quotes change.size() without the body being
    // read.
    QVERIFY2(
        f.log()
            .join(QLatin1Char('\n'))
            .contains(
                QStringLiteral("服务器声称文件有 %1 字节，超过上限 65536 字节").arg(change.size())),
        qPrintable(f.log().join(QLatin1Char('\n'))));

    // A file list of more than 1 MB, sent without a length.
    const QByteArray list = "[file]\r\n;" + QByteArray(1024 * 1024, 'y') + "\r\n";
    f.offerUpdate(QStringLiteral("0"), QStringLiteral("merchdesk"), list);
    // Doubled to over 2 MiB and served with no length, so the 1048576-byte limit is reached while
    // data is still arriving.
    f.server().put(QStringLiteral("files/dataupdate.rar"), list + list,
                   TestHttpServer::Delivery::NoLengthCut);
    DialogAnswerer dialog(true);
    f.start();
    // Boxes accumulate over the two runs, so index 1 is the first box of this second run.
    QCOMPARE(f.boxes().texts().at(1),
             QStringLiteral("下载更新文件失败!请联系我们的客服QQ:") + Tfrm_main::supportContact());
    QVERIFY2(
        f.log().join(QLatin1Char('\n')).contains(QStringLiteral("收到的内容超过上限 1048576 字节")),
        qPrintable(f.log().join(QLatin1Char('\n'))));
    QCOMPARE(f.recordedSerial(), 4);
}

// Whatever a server or the network does to one file of a signed update, no file changes and
// the update is not recorded.
void PatchrunnerTest::transferFaultsChangeNothing_data() {
    QTest::addColumn<TestHttpServer::Delivery>("delivery");
    QTest::addColumn<QByteArray>("served"); // what the server holds for the main program
    QTest::addColumn<QString>("reason");    // its beginning; alternatives separated by "|"
    QTest::addColumn<int>("deadlineFloor"); // milliseconds before its size counts
    // The 200000 bytes the list signs for the main program.
    const QByteArray program(200000, 'n');
    const QByteArray page("<html><body>502 Bad Gateway</body></html>");
    using D = TestHttpServer::Delivery;
    // Qt reports the closed connection, or a short transfer, depending on timing.
    QTest::newRow("cut off") << D::CutOff << program
                             << "连接中断，文件没有下载完整|文件没有下载完整（收到 100000 字节，"
                                "签名的大小是 200000 字节）"
                             << 5000;
    QTest::newRow("no length, cut off")
        << D::NoLengthCut << program
        << "文件没有下载完整（收到 100000 字节，签名的大小是 200000 字节）" << 5000;
    QTest::newRow("short length") << D::ShortLength << program
                                  << "服务器声称文件有 100000 字节，签名的大小是 200000 字节"
                                  << 5000;
    QTest::newRow("204") << D::NoContent << program << "服务器应答 204" << 5000;
    QTest::newRow("206") << D::Partial << program << "服务器应答 206" << 5000;
    QTest::newRow("HTML error page")
        << D::Whole << page
        << QStringLiteral("服务器声称文件有 %1 字节，签名的大小是 200000 字节").arg(page.size())
        << 5000;
    QByteArray changed = program;
    // Same size with one byte changed at offset 123456, so only the hash comparison can tell.
    changed[123456] = 'x';
    QTest::newRow("one byte changed")
        << D::Whole << changed << "文件内容与签名的 SHA-256 摘要不符" << 5000;
    // Stall sends nothing, so the 1500 ms silence timeout ends the fetch.
    QTest::newRow("stalls") << D::Stall << program << "服务器在 1.5 秒内没有应答" << 5000;
    // A floor of 1000 ms plus 200000 bytes at 1 GiB/s (about 0.2 ms) gives a deadline just over
    // one second, which the slow drip exceeds.
    QTest::newRow("slow drip") << D::Drip << program << "下载用时超过 1 秒，已停止下载" << 1000;
    QTest::newRow("more than signed, unannounced")
        << D::EndlessUnannounced << program << "收到的内容超过签名的大小 200000 字节，已停止下载"
        << 5000;
    // 2147483648 is one more than the largest 32-bit signed int, and the message must show it in
    // full.
    QTest::newRow("announced as 2 GB")
        << D::Endless << program << "服务器声称文件有 2147483648 字节，签名的大小是 200000 字节"
        << 5000;
}

void PatchrunnerTest::transferFaultsChangeNothing() {
    QFETCH(TestHttpServer::Delivery, delivery);
    QFETCH(QByteArray, served);
    QFETCH(QString, reason);
    QFETCH(int, deadlineFloor);
    UpdaterFixture f;
    const QByteArray oldProgram("#!/bin/sh\necho old\n");
    f.write(QStringLiteral("merchdesk"), oldProgram);
    // Marks the old program executable; after the failed run it must still be executable and
    // unchanged.
    QFile::setPermissions(f.file(QStringLiteral("merchdesk")),
                          QFile::permissions(f.file(QStringLiteral("merchdesk"))) |
                              QFile::ExeOwner);
    f.write(QStringLiteral("report.frf"), "old layout");
    const QByteArray program(200000, 'n');
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=1\nfilenumber1=report.frf\n"
                           "[exe]\n主程序=merchdesk.exe\n") +
            signedEntry("file", "_1", "new layout") + signedEntry("exe", "", program));
    f.offerUpdate(QStringLiteral("0"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("report.frf"), "new layout");
    // Only the main program is delivered with the fault; report.frf arrives intact and must still
    // stay old.
    f.serve(QStringLiteral("merchdesk.exe"), served, delivery);
    // Silence fails after 1.5 s; the whole file after the floor plus its size at 1 GB/s.
    f.window()->setFetchTimeout(1500);
    // The whole-file deadline is the floor plus the signed size at 1 GiB/s.
    f.window()->setFetchDeadline(deadlineFloor, 1024 * 1024 * 1024);
    // Folder contents before the run; afterwards any leftover temporary file would show as a
    // difference.
    const QStringList before = f.entries();

    // While the fetch waits, the window keeps handling events: its clock ticks (its timer,
    // made to tick every 200 ms here, fires before the look, itself well before the 1.5 s of
    // silence end the fetch) and the exit button offers to stop.
    QStringList seen;
    int ticks = 0;
    bool counting = false;
    auto* clockTimer = f.window()->findChild<QTimer*>(QStringLiteral("Timer1"));
    clockTimer->setInterval(200);
    // Ticks count only once counting is set by the request hook, so only ticks during the fetch
    // count.
    QObject::connect(clockTimer, &QTimer::timeout, [&] { ticks += counting ? 1 : 0; });
    QTimer look;
    look.setSingleShot(true);
    // The look happens 900 ms into the stall, before the 1500 ms silence ends the fetch.
    look.setInterval(900);
    QObject::connect(&look, &QTimer::timeout, [&] {
        seen << QStringLiteral("clock %1").arg(int(ticks > 0));
        seen << QStringLiteral("buttons %1 %2 %3")
                    .arg(int(f.startButton()->isEnabled()))
                    .arg(int(f.exitButton()->isEnabled()))
                    .arg(f.exitButton()->text());
    });
    // Starts the look only for the stalled request of the main program; other deliveries end too
    // quickly for it.
    f.server().onRequest([&](const QString& path) {
        if (delivery != TestHttpServer::Delivery::Stall ||
            path != QStringLiteral("files/merchdesk.rar"))
            return;
        counting = true;
        look.start();
    });
    QElapsedTimer took;
    took.start();
    DialogAnswerer dialog(true);
    f.start();

    // Each fault must end the run within 8 s, well below any wait a stuck transfer could cause.
    QVERIFY2(took.elapsed() < 8000, qPrintable(QString::number(took.elapsed())));
    const QStringList log = f.log();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0), QStringLiteral("失败更新文件：   merchdesk.exe"));
    // Rows with two possible wordings list both, separated by "|"; the reason line may begin with
    // either.
    const QStringList reasons = reason.split(QLatin1Char('|'));
    QVERIFY2(std::any_of(reasons.begin(), reasons.end(),
                         [&](const QString& r) {
                             return log.at(1).startsWith(QStringLiteral("    原因：") + r);
                         }),
             qPrintable(log.at(1)));
    QCOMPARE(f.boxes().texts(), QStringList{kFilesFailed});
    QCOMPARE(readAll(f.file(QStringLiteral("merchdesk"))), oldProgram);
    QVERIFY(QFileInfo(f.file(QStringLiteral("merchdesk"))).isExecutable());
    QCOMPARE(readAll(f.file(QStringLiteral("report.frf"))), QByteArray("old layout"));
    QCOMPARE(f.entries(), before);
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
    QCOMPARE(f.recordedSerial(), 4);
    QVERIFY(f.startButton()->isEnabled());
    QCOMPARE(f.exitButton()->text(), QStringLiteral("关闭退出"));
    // Only a stall leaves time for the look, which must see the clock ticking, start disabled and
    // exit enabled as 停止升级.
    if (delivery == TestHttpServer::Delivery::Stall)
        QCOMPARE(seen, (QStringList{"clock 1", "buttons 0 1 停止升级"}));
}

void PatchrunnerTest::linksAreNeverWrittenThrough() {
    UpdaterFixture f;
    const QString outside = f.root() + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(outside));
    QFile victim(outside + QStringLiteral("/victim.txt"));
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.write("victim");
    victim.close();
    // kcbb.frf links to an existing file outside the program folder, dangling.frf links to a file
    // that does not exist, and folder.frf is a directory.
    QVERIFY(
        QFile::link(QStringLiteral("../outside/victim.txt"), f.file(QStringLiteral("kcbb.frf"))));
    QVERIFY(
        QFile::link(QStringLiteral("../outside/new.txt"), f.file(QStringLiteral("dangling.frf"))));
    QVERIFY(QDir(f.home()).mkdir(QStringLiteral("folder.frf")));
    f.write(QStringLiteral("report.frf"), "old layout");
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=4\nfilenumber1=report.frf\n"
                           "filenumber2=kcbb.frf\nfilenumber3=dangling.frf\n"
                           "filenumber4=folder.frf\n") +
            signedEntry("file", "_1", "new") + signedEntry("file", "_2", "new") +
            signedEntry("file", "_3", "new") + signedEntry("file", "_4", "new"));
    f.offerUpdate(QStringLiteral("0"), QStringLiteral("merchdesk"), list);
    for (const char* name : {"report.frf", "kcbb.frf", "dangling.frf", "folder.frf"})
        f.serve(QString::fromLatin1(name), "new");
    DialogAnswerer dialog(true);
    f.start();

    // All three are refused by name and none is written through. report.frf is not logged as
    // updated and keeps its old content.
    QCOMPARE(
        f.log(),
        (QStringList{QStringLiteral("失败更新文件：   kcbb.frf"),
                     QStringLiteral("    原因：程序目录中的 kcbb.frf 是符号链接，已拒绝"),
                     QStringLiteral("失败更新文件：   dangling.frf"),
                     QStringLiteral("    原因：程序目录中的 dangling.frf 是符号链接，已拒绝"),
                     QStringLiteral("失败更新文件：   folder.frf"),
                     QStringLiteral("    原因：程序目录中的 folder.frf 不是普通文件，已拒绝")}));
    QCOMPARE(f.boxes().texts(), QStringList{kFilesFailed});
    QCOMPARE(readAll(outside + QStringLiteral("/victim.txt")), QByteArray("victim"));
    // The dangling link's target new.txt was never created outside.
    QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList{QStringLiteral("victim.txt")});
    QCOMPARE(readAll(f.file(QStringLiteral("report.frf"))), QByteArray("old layout"));
    QVERIFY(QFileInfo(f.file(QStringLiteral("kcbb.frf"))).isSymLink());
    // Nothing but the manifests was fetched.
    QCOMPARE(f.server().requests().size(), 3);
    QCOMPARE(f.recordedSerial(), 4);
}

// The package manager replaces the programs of a packaged installation: an update leaves out its
// main program and a listed file named like a program, says so, and installs the rest.
void PatchrunnerTest::packagedInstallationKeepsItsPrograms() {
    UpdaterFixture f;
    // Declared after the fixture, so the packaged mode ends before the fixture's folder goes.
    const PretendedPackage package;
    const QString packagedProgram = package.path() + QStringLiteral("/merchdesk");
    QFile standIn(packagedProgram);
    QVERIFY(standIn.open(QIODevice::WriteOnly));
    standIn.write(
        QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.started'\n").arg(packagedProgram).toUtf8());
    standIn.close();
    // The packaged program is left read and execute for its owner only.
    QVERIFY(QFile::setPermissions(packagedProgram, QFile::ReadOwner | QFile::ExeOwner));
    f.writeProgram(QStringLiteral("merchdesk"));
    f.write(QStringLiteral("report.frf"), "old layout");
    const QByteArray layout("new layout");
    // The list names patchrunner as a plain file and merchdesk.exe as the main program; both are
    // program names the packaged installation keeps.
    const QByteArray list = gbk(
        QStringLiteral("[file]\r\nfilenumber=2\r\nfilenumber1=patchrunner\r\n"
                       "filenumber2=report.frf\r\n[exe]\r\n主程序=merchdesk.exe\r\n"
                       "[sql]\r\nsqlnumber=1\r\nsql1=create table upd_pkg (名称 varchar(20))\r\n") +
        signedEntry("file", "_1", "new updater") + signedEntry("file", "_2", layout) +
        signedEntry("exe", "", "new program"));
    f.offerUpdate(QStringLiteral("1"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("patchrunner"), "new updater");
    f.serve(QStringLiteral("report.frf"), layout);
    f.serve(QStringLiteral("merchdesk.exe"), "new program");
    DialogAnswerer dialog(true);
    f.start();

    // Each kept program gets its own log line, before the installed file and kDone.
    QCOMPARE(f.log(), (QStringList{kPackagedProgram.arg(QStringLiteral("patchrunner")),
                                   kPackagedProgram.arg(QStringLiteral("merchdesk")),
                                   QStringLiteral("成功更新文件：   report.frf"), kDone}));
    // The box names both kept programs in one message, joined with 、.
    QCOMPARE(f.boxes().texts(),
             (QStringList{kPackagedProgram.arg(QStringLiteral("patchrunner、merchdesk")), kDone}));
    // Neither kept program was requested; only the manifests, the list and report.rar were.
    QCOMPARE(f.server().requests(),
             (QStringList{"change.rar", "change.sig", "files/dataupdate.rar", "files/report.rar"}));
    QCOMPARE(readAll(f.file(QStringLiteral("report.frf"))), layout);
    QVERIFY(!QFile::exists(f.file(QStringLiteral("patchrunner"))));
    // The folder's merchdesk is still the script writeProgram put there, not "new program".
    QVERIFY(readAll(f.file(QStringLiteral("merchdesk"))).startsWith("#!/bin/sh"));
    QSqlQuery rows(TDM_Public::database());
    QVERIFY2(rows.exec(QStringLiteral("select count(*) from upd_pkg")),
             qPrintable(rows.lastError().text()));
    // The statement ran and serial 5 was recorded, so the update counts as installed.
    QCOMPARE(f.recordedSerial(), 5);

    // Exit starts the package's main program, not a file of the program folder.
    f.exitButton()->click();
    QTRY_COMPARE(QString::fromUtf8(readAll(packagedProgram + QStringLiteral(".started"))).trimmed(),
                 QStringLiteral("-s"));
    QVERIFY(!QFile::exists(f.file(QStringLiteral("merchdesk.started"))));
}

void PatchrunnerTest::stopDuringDownload_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("停止升级") << false;
    QTest::newRow("close box") << true;
}

void PatchrunnerTest::stopDuringDownload() {
    QFETCH(bool, closeBox);
    UpdaterFixture f;
    f.writeProgram(QStringLiteral("merchdesk"));
    f.write(QStringLiteral("a.txt"), "old a");
    const QByteArray big(300000, 'b');
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=2\nfilenumber1=a.txt\n"
                           "filenumber2=b.txt\n") +
            signedEntry("file", "_1", "new a") + signedEntry("file", "_2", big));
    f.offerUpdate(QStringLiteral("0"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("a.txt"), "new a");
    // b.txt stalls and the timeout is 20 s, so only the stop can end the run within the 5 s
    // checked below.
    f.serve(QStringLiteral("b.txt"), big, TestHttpServer::Delivery::Stall);
    f.window()->setFetchTimeout(20000);
    const QStringList before = f.entries();
    // The user presses "停止升级", or the close box, while b.txt hangs.
    f.server().onRequest([&](const QString& path) {
        // 200 ms after b.rar is requested, the exit button must read 停止升级 before it is pressed or
        // the window is closed. The timer's context is the button, so the lambda does not run if
        // the button is gone.
        if (path == QStringLiteral("files/b.rar"))
            QTimer::singleShot(200, f.exitButton(), [&] {
                QCOMPARE(f.exitButton()->text(), QStringLiteral("停止升级"));
                if (closeBox)
                    f.window()->close();
                else
                    f.exitButton()->click();
            });
    });
    QElapsedTimer took;
    took.start();
    DialogAnswerer dialog(true);
    f.start();
    QVERIFY(took.elapsed() < 5000);
    QCOMPARE(f.log(), QStringList{kStopped});
    QCOMPARE(f.boxes().count(), 0);
    // a.txt had arrived before the stop but was not installed.
    QCOMPARE(readAll(f.file(QStringLiteral("a.txt"))), QByteArray("old a"));
    QCOMPARE(f.entries(), before);
    QCOMPARE(f.recordedSerial(), 4);
    QVERIFY(f.startButton()->isEnabled());
    QCOMPARE(f.exitButton()->text(), QStringLiteral("关闭退出"));
    // The close box closes the window once the run has stopped, starting nothing.
    QCOMPARE(f.window()->isVisible(), !closeBox);
    // Gives a launch 200 ms to leave its marker file, which must not appear.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(f.file(QStringLiteral("merchdesk.started"))));
}

void PatchrunnerTest::runningProgramBlocksUpdate() {
    UpdaterFixture f;
    f.write(QStringLiteral("a.txt"), "old a");
    const QByteArray list = gbk(QStringLiteral("[file]\nfilenumber=1\nfilenumber1=a.txt\n") +
                                signedEntry("file", "_1", "new a"));
    f.offerUpdate(QStringLiteral("0"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("a.txt"), "new a");
    // A main program of this folder runs (any desktop user's: the lock is on a file).
    auto running = std::make_unique<sys::FileLock>(sys::databaseLockFile());
    // A shared lock on the database lock file, as a running main program holds one.
    QVERIFY(running->tryLock(sys::FileLock::Mode::Shared));
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kCloseOthers});
    // The run stopped before fetching any file.
    QVERIFY(!f.server().requests().contains(QStringLiteral("files/a.rar")));
    QCOMPARE(readAll(f.file(QStringLiteral("a.txt"))), QByteArray("old a"));
    QCOMPARE(f.recordedSerial(), 4);
    QVERIFY(f.startButton()->isEnabled());

    // Once it has ended, the same update goes through.
    running.reset();
    f.start();
    QCOMPARE(f.boxes().texts(), (QStringList{kCloseOthers, kDone}));
    QCOMPARE(readAll(f.file(QStringLiteral("a.txt"))), QByteArray("new a"));
    // The updater still has the database open: it holds the lock shared again.
    sys::FileLock restore(sys::databaseLockFile());
    // Exclusive fails while shared succeeds, so the updater holds the lock shared, not
    // exclusively.
    QVERIFY(!restore.tryLock(sys::FileLock::Mode::Exclusive));
    QVERIFY(restore.tryLock(sys::FileLock::Mode::Shared));
}

void PatchrunnerTest::notEnoughDiskSpace() {
    UpdaterFixture f;
    // Hand-written size and hash keys declare 10^14 bytes for a one-byte file, so the free-space
    // check refuses the run before any fetch.
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=1\nfilenumber1=huge.dat\n[file]\n"
                           "size_1=100000000000000\nsha256_1=%1\n")
                .arg(update_signature::sha256Hex("x")));
    f.offerUpdate(QStringLiteral("0"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("huge.dat"), "x");
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(f.boxes().count(), 1);
    QVERIFY2(f.boxes().texts().first().startsWith(QStringLiteral("磁盘空间不足：本次升级需要 ")) &&
                 f.boxes().texts().first().contains(QStringLiteral("100000000000000 字节")),
             qPrintable(f.boxes().texts().first()));
    // huge.rar was never requested and huge.dat never created.
    QVERIFY(!f.server().requests().contains(QStringLiteral("files/huge.rar")));
    QVERIFY(!QFile::exists(f.file(QStringLiteral("huge.dat"))));
    QVERIFY(f.startButton()->isEnabled());
}

void PatchrunnerTest::busyDatabaseStopsBeforeTheStamp() {
    if (testing::usingSharedServer())
        QSKIP("another program's write lock on the embedded database");
    UpdaterFixture f;
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=1\nfilenumber1=a.txt\n"
                           "[sql]\nsqlnumber=2\nsql1=create table busy_t (a int)\n"
                           "sql2=insert into busy_t values (1)\n") +
            signedEntry("file", "_1", "new a"));
    f.offerUpdate(QStringLiteral("1"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("a.txt"), "new a");
    // A 300 ms busy timeout lets the lock wait fail quickly.
    f.window()->setDatabaseBusyTimeout(300);
    // Another program holds the write lock while the statements run.
    QSqlDatabase other =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(f.file(QStringLiteral("data/SMDT.db")));
    // Runs when a.rar is requested, after the dialog and before the statements. begin immediate
    // takes the write lock and keeps it for the statements.
    f.server().onRequest([&](const QString& path) {
        if (path != QStringLiteral("files/a.rar"))
            return;
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("begin immediate")));
    });
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kDatabaseBusy});
    // The first statement is logged as not run, and the stamp and serial stay.
    QVERIFY2(f.log().contains(
                 QStringLiteral("数据库正忙或连接中断，没有执行: create table busy_t (a int)")),
             qPrintable(f.log().join(QLatin1Char('\n'))));
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
    QCOMPARE(f.recordedSerial(), 4);
    QVERIFY(f.startButton()->isEnabled());

    // When the other program is done, the update runs again and completes.
    QSqlQuery(other).exec(QStringLiteral("rollback"));
    other.close();
    f.server().onRequest({});
    f.start();
    QCOMPARE(f.boxes().texts().last(), kDone);
    // busy_t exists, so the statements ran on the second attempt.
    QCOMPARE(
        QSqlQuery(QStringLiteral("select count(*) from busy_t"), TDM_Public::database()).next(),
        true);
    QCOMPARE(f.recordedSerial(), 5);
    // The handle is emptied before removeDatabase, since Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

// A statement that the database rejects stops the run before anything is recorded, with the
// statement and the database's reason in the log; once the cause is gone the same update runs
// again and completes.
void PatchrunnerTest::failedStatementRunsAgain_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("check"); // a query giving 1 once the statement ran
    // count(*)+1 gives 1 on an empty table, so this check only needs full_t to exist.
    QTest::newRow("disk full") << "full"
                               << "create table full_t (a varchar(10))"
                               << "select count(*)+1 from full_t";
    // later_t must hold exactly the one row the statement inserts.
    QTest::newRow("table made later") << "missing"
                                      << "insert into later_t values ('x')"
                                      << "select count(*) from later_t";
}

void PatchrunnerTest::failedStatementRunsAgain() {
    QFETCH(QString, fault);
    QFETCH(QString, statement);
    QFETCH(QString, check);
    const bool full = fault == QStringLiteral("full");
    if (full && testing::usingSharedServer())
        QSKIP("the page limit of the embedded database");
    UpdaterFixture f;
    // A statement that runs before the failing one runs once, however often the update is
    // started.
    const QString once = QStringLiteral("insert into once_t values (1)");
    // No files and three statements: once, the one under test, and next_t, which must not run
    // after a failure.
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=0\n[sql]\nsqlnumber=3\nsql1=%1\nsql2=%2\n"
                           "sql3=create table next_t (a int)\n")
                .arg(once, statement));
    f.offerUpdate(QStringLiteral("1"), QStringLiteral("merchdesk"), list);
    // The updater's connection is open by the time the list is fetched: the table of the first
    // statement is made then, and for a full disk the database cannot grow by a page.
    f.server().onRequest([&](const QString& path) {
        if (path != QStringLiteral("files/dataupdate.rar"))
            return;
        QSqlQuery q(TDM_Public::database());
        QVERIFY(q.exec(QStringLiteral("create table once_t (a int)")));
        // SQLite keeps max_page_count at the database's current size when asked for less, so any
        // statement needing a new page fails as full.
        if (full)
            QVERIFY(q.exec(QStringLiteral("pragma max_page_count = 1")));
    });
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kStatementFailed});
    const QStringList log = f.log();
    QCOMPARE(log.size(), 2);
    // The statement is logged, then a reason line with the database's message.
    QCOMPARE(log.at(0), QStringLiteral("升级语句执行失败: ") + statement);
    QVERIFY2(log.at(1).startsWith(QStringLiteral("    原因：")) &&
                 log.at(1).contains(QLatin1String(full ? "full" : "later_t")),
             qPrintable(log.at(1)));
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
    QCOMPARE(f.recordedSerial(), 4);
    QSqlQuery probe(TDM_Public::database());
    // next_t was not created, so the run stopped at the failing statement.
    QVERIFY(!probe.exec(QStringLiteral("select count(*) from next_t")));
    QVERIFY(f.startButton()->isEnabled());
    QCOMPARE(f.exitButton()->text(), QStringLiteral("关闭退出"));

    // The cause goes; the same update runs again.
    f.server().onRequest({});
    // 1073741823 raises the page limit again; for the other row the missing table is made.
    QVERIFY(probe.exec(full ? QStringLiteral("pragma max_page_count = 1073741823")
                            : QStringLiteral("create table later_t (a varchar(10))")));
    f.boxes().clear();
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kDone});
    QVERIFY2(probe.exec(check) && probe.next(), qPrintable(probe.lastError().text()));
    QCOMPARE(probe.value(0).toInt(), 1);
    // On the second run the log says once already ran, and once_t holds one row, not two.
    QVERIFY(f.log().contains(QStringLiteral("上次升级已经执行: ") + once));
    QVERIFY(probe.exec(QStringLiteral("select count(*) from once_t")) && probe.next());
    QCOMPARE(probe.value(0).toInt(), 1);
    QVERIFY(probe.exec(QStringLiteral("select count(*) from next_t")));
    QCOMPARE(f.recordedSerial(), 5);
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-12-01"));
}

// What the statements of an update may do to the database. A statement that does not run
// stops the run there: the next one does not run and nothing is recorded.
void PatchrunnerTest::statementRules_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("logged"); // the log line, or empty when it ran
    QTest::addColumn<QString>("check");  // a query giving 1 when the database is as it must be
    QTest::addColumn<bool>("embeddedOnly");
    // Prefix of the log line for a statement the embedded engine refuses.
    const QString refused = QStringLiteral("升级语句被拒绝（不允许的操作），没有执行: ");
    QTest::newRow("two statements in one key")
        << "insert into rule_t values (1); insert into rule_t values (2)"
        << "没有执行（一个键只能有一条语句）: insert into rule_t values (1); insert into rule_t "
           "values (2)"
        << "select case when count(*)=0 then 1 else 0 end from rule_t" << false;
    // Comments hide a ";" on each side, yet the second statement after the real ";" is still
    // found.
    QTest::newRow("second statement after a comment")
        << "insert into rule_t values (1) /* ; */; delete from tab_rz -- ;"
        << "没有执行（一个键只能有一条语句）: insert into rule_t values (1) /* ; */; delete from "
           "tab_rz -- ;"
        << "select case when count(*)=0 then 1 else 0 end from rule_t" << false;
    QTest::newRow("semicolon in quotes, one statement")
        << "insert into rule_t values (';')"
        << ""
        << "select count(*) from rule_t where a=';'" << false;
    // The check returns a row only while tab_rz exists; without the table the whole query fails.
    QTest::newRow("drop the log") << "drop table tab_rz" << refused + "drop table tab_rz"
                                  << "select 1 from tab_rz where 1=0 union all select 1" << true;
    // User 888 must still be in tab_user under its old name.
    QTest::newRow("rename the users") << "alter table tab_user rename to old_user"
                                      << refused + "alter table tab_user rename to old_user"
                                      << "select count(*) from tab_user where 工号='888'" << true;
    QTest::newRow("drop a column of the lines")
        << "alter table Tab_Cgjh drop column 备注"
        << refused + "alter table Tab_Cgjh drop column 备注"
        << "select count(*)+1 from Tab_Cgjh where 备注 is null" << true;
    // Adding a column is allowed on every engine; the check needs the new column to exist.
    QTest::newRow("add a column to the lines")
        << "alter table Tab_xsch add column 新列 varchar(10)"
        << ""
        << "select count(*)+1 from Tab_xsch where 新列 is null" << false;
    // %ROOT% becomes the temporary folder outside the program folder, where no file may appear.
    QTest::newRow("attach") << "attach database '%ROOT%/stolen.db' as stolen"
                            << refused + "attach database '%ROOT%/stolen.db' as stolen"
                            << "select 1" << true;
    QTest::newRow("vacuum into") << "vacuum into '%ROOT%/copy.db'"
                                 << refused + "vacuum into '%ROOT%/copy.db'"
                                 << "select 1" << true;
    QTest::newRow("pragma") << "pragma writable_schema=1" << refused + "pragma writable_schema=1"
                            << "select 1" << true;
}

void PatchrunnerTest::statementRules() {
    QFETCH(QString, statement);
    QFETCH(QString, logged);
    QFETCH(QString, check);
    QFETCH(bool, embeddedOnly);
    if (embeddedOnly && testing::usingSharedServer())
        QSKIP("a rule of the embedded database");
    UpdaterFixture f;
    statement.replace(QStringLiteral("%ROOT%"), f.root());
    logged.replace(QStringLiteral("%ROOT%"), f.root());
    // sql1 makes rule_t, sql2 is the statement under test, and sql3 inserts 'after' to show
    // whether the run went on.
    const QByteArray list = gbk(QStringLiteral("[file]\nfilenumber=0\n[sql]\nsqlnumber=3\n"
                                               "sql1=create table rule_t (a varchar(10))\nsql2=%1\n"
                                               "sql3=insert into rule_t values ('after')\n")
                                    .arg(statement));
    f.offerUpdate(QStringLiteral("1"), QStringLiteral("merchdesk"), list);
    DialogAnswerer dialog(true);
    f.start();
    // An empty expected log line means the statement ran.
    const bool ran = logged.isEmpty();
    QCOMPARE(f.log(), ran ? QStringList{kDone} : QStringList{logged});
    QCOMPARE(f.boxes().texts(), QStringList{ran ? kDone : kStatementFailed});
    QSqlQuery probe(TDM_Public::database());
    QVERIFY2(probe.exec(check) && probe.next(), qPrintable(probe.lastError().text()));
    QCOMPARE(probe.value(0).toInt(), 1);
    // The statement after it ran only when it did; nothing was written outside the program
    // folder; the update is recorded only when every statement ran.
    QVERIFY(probe.exec(QStringLiteral("select count(*) from rule_t where a='after'")) &&
            probe.next());
    QCOMPARE(probe.value(0).toInt(), ran ? 1 : 0);
    // The temporary folder holds only prog, so attach and vacuum into left no file outside.
    QCOMPARE(QDir(f.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("prog")});
    QCOMPARE(f.recordedSerial(), ran ? 5 : 4);
    // Start is enabled again only when the run stopped on a statement.
    QCOMPARE(f.startButton()->isEnabled(), !ran);
}

// Whatever the text looks like, the engine runs one statement of it at most.
void PatchrunnerTest::oneStatementPerRunOnTheEngine() {
    UpdaterFixture f;
    f.offerUpdate(QStringLiteral("0"));
    DialogAnswerer dialog(true);
    f.start(); // opens the updater's connection
    QSqlQuery setup(TDM_Public::database());
    QVERIFY(setup.exec(QStringLiteral("create table twice_t (a integer)")));
    {
        // Statements are run straight on the updater's connection, bypassing the window.
        db::UpdateStatements statements(TDM_Public::database());
        QString message;
        // Two statements in one text fail as a whole, with a message. The following single
        // statement succeeds, and the sum of 3 shows neither 1 nor 2 was inserted.
        QCOMPARE(statements.run(QStringLiteral("insert into twice_t values (1); "
                                               "insert into twice_t values (2)"),
                                &message),
                 db::UpdateStatements::Outcome::Failed);
        QVERIFY(!message.isEmpty());
        QCOMPARE(statements.run(QStringLiteral("insert into twice_t values (3)"), &message),
                 db::UpdateStatements::Outcome::Done);
    }
    QVERIFY(setup.exec(QStringLiteral("select sum(a) from twice_t")) && setup.next());
    QCOMPARE(setup.value(0).toInt(), 3);
}

void PatchrunnerTest::badManifests_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("exeName");
    QTest::addColumn<QString>("message"); // the last message box
    QTest::addColumn<QString>("logged");  // a line the log holds, if any
    // Counts that are not whole numbers, or are negative or absurdly large, make the whole list
    // wrong.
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
    // A count of one with no name fails that file; the log line has an empty name.
    QTest::newRow("name missing") << gbk(QStringLiteral("[file]\nfilenumber=1\n")) << "merchdesk"
                                  << kFilesFailed << "失败更新文件：   ";
    QTest::newRow("hash missing") << gbk(QStringLiteral(
                                         "[file]\nfilenumber=1\nfilenumber1=a.txt\nsize_1=3\n"))
                                  << "merchdesk" << kFilesFailed
                                  << "    原因：清单中没有这个文件的 SHA-256 摘要";
    // Names that point outside the program folder, through .. or an absolute path, or at the
    // database file. Each must fail without writing.
    for (const char* name : {"../evil.exe", "%ROOT%/evil.exe", "data/SMDT.db", "..\\evil.exe"})
        QTest::newRow(name) << gbk(QStringLiteral("[file]\nfilenumber=1\nfilenumber1=") +
                                   QString::fromUtf8(name) + QLatin1Char('\n') +
                                   signedEntry("file", "_1", "EVIL CONTENT"))
                            << "merchdesk" << kFilesFailed
                            << QStringLiteral("失败更新文件：   ") + QString::fromUtf8(name);
    // A program name of ../merchdesk would place the main program outside the program folder.
    QTest::newRow("main program stored outside")
        << gbk(QStringLiteral("[file]\nfilenumber=0\n[exe]\n主程序=merchdesk.exe\n") +
               signedEntry("exe", "", "EVIL CONTENT"))
        << "../merchdesk" << kFilesFailed << "失败更新文件：   merchdesk.exe";
    // 5000 fixed bytes that form no valid list end the run normally with kDone.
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
    f.offerUpdate(QStringLiteral("1"), exeName, list);
    // Every path the server does not hold answers with EVIL CONTENT, so a file written from any
    // fetch would show in the scan below.
    f.server().setFallback(evil);
    DialogAnswerer dialog(true);
    f.start();

    QVERIFY(f.boxes().count() > 0);
    QVERIFY2(f.boxes().texts().last().contains(message), qPrintable(f.boxes().texts().last()));
    if (!logged.isEmpty())
        QVERIFY2(f.log().contains(logged), qPrintable(f.log().join(QLatin1Char('\n'))));
    // For a refused list nothing was recorded and start is enabled again.
    if (message != kDone) {
        // Nothing was fetched or recorded; the user may try again.
        QVERIFY(f.startButton()->isEnabled());
        QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
    }
    QVERIFY(f.manifestsGone());
    // No file anywhere got the server's content, inside the program folder or outside it.
    QCOMPARE(QDir(f.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("prog")});
    // Scans every file, hidden ones and subfolders included, under the temporary folder for the
    // fallback content.
    QDirIterator it(f.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(readAll(path) != evil, qPrintable(path));
    }
}

// A publication made with the real patchsign from an empty folder, installed by the window.
void PatchrunnerTest::patchsignRoundTrip() {
    // MERCHDESK_PROGRAM_DIR names the folder of the built programs.
    const QString patchsign =
        qEnvironmentVariable("MERCHDESK_PROGRAM_DIR") + QStringLiteral("/patchsign");
    QVERIFY2(QFileInfo(patchsign).isExecutable(), qPrintable(patchsign));
    QTemporaryDir work;
    // Returns -1 when patchsign takes longer than 30 s, otherwise its exit code, with both output
    // streams in output.
    const auto run = [&](const QStringList& arguments, QString* output = nullptr) {
        QProcess process;
        process.start(patchsign, arguments);
        if (!process.waitForFinished(30000))
            return -1;
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput() +
                                             process.readAllStandardError());
        return process.exitCode();
    };
    const QString secret = work.filePath(QStringLiteral("release.key"));
    const QString publicKey = work.filePath(QStringLiteral("release.pub"));
    QCOMPARE(run({"keygen", secret, publicKey}), 0);
    // The secret key file must not be readable by group or others.
    QCOMPARE(QFile::permissions(secret) & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    QString output;
    // A second keygen refuses to overwrite the keys and exits with 1.
    QCOMPARE(run({"keygen", secret, publicKey}, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("不会覆盖")), qPrintable(output));

    UpdaterFixture f;
    f.write(QStringLiteral("report.frf"), "old layout");
    f.write(QStringLiteral("merchdesk"), "old program");
    const QString folder = work.filePath(QStringLiteral("publication"));
    QVERIFY(QDir().mkpath(folder));
    const auto put = [&](const QString& name, const QByteArray& content) {
        QFile out(folder + QLatin1Char('/') + name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    };
    // The files URL in change.rar is the local server's base.
    put(QStringLiteral("change.rar"),
        changeIni(QStringLiteral("2027-01-05"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("merchdesk"), f.server().base()));
    put(QStringLiteral("dataupdate.rar"),
        gbk(QStringLiteral(
            "[file]\nfilenumber=1\nfilenumber1=report.frf\n[exe]\n主程序=merchdesk.exe\n"
            "[sql]\nsqlnumber=1\nsql1=create table signed_t (a int)\n")));
    put(QStringLiteral("report.rar"), "signed layout");
    // A listed file missing from the folder: nothing is signed.
    QCOMPARE(run({"sign", secret, folder}, &output), 1);
    QVERIFY2(output.contains(QStringLiteral("merchdesk.rar")), qPrintable(output));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/change.sig")));
    put(QStringLiteral("merchdesk.rar"), "signed program");
    QCOMPARE(run({"sign", secret, folder}, &output), 0);
    // The first signature of a publication carries serial 1.
    QVERIFY2(output.contains(QStringLiteral("版本序号 1")), qPrintable(output));

    // The updater trusts the new public key (as a build with MERCHDESK_RELEASE_KEYS would).
    QFile keyFile(publicKey);
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    // The second line of the public key file holds the encoded key. decode returns empty when it
    // is not a key of PublicKeyBytes bytes.
    const QByteArray publicLine = keyFile.readAll().split('\n').value(1);
    QVERIFY(!update_signature::decode(publicLine, update_signature::PublicKeyBytes).isEmpty());
    update_signature::trustKey(
        update_signature::decode(publicLine, update_signature::PublicKeyBytes));
    // Every file of the publication is served under its own name, change.sig included.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        f.server().put(name, readAll(folder + QLatin1Char('/') + name));
    // Serial 0 in the record, so serial 1 is accepted.
    f.writeRecord(f.server().base(), QStringLiteral("2026-11-01"), 0);
    DialogAnswerer dialog(true);
    f.start();
    QCOMPARE(f.boxes().texts(), QStringList{kDone});
    QCOMPARE(readAll(f.file(QStringLiteral("report.frf"))), QByteArray("signed layout"));
    QCOMPARE(readAll(f.file(QStringLiteral("merchdesk"))), QByteArray("signed program"));
    QSqlQuery probe(TDM_Public::database());
    QVERIFY(probe.exec(QStringLiteral("select count(*) from signed_t")));
    QCOMPARE(f.recordedSerial(), 1);
    QCOMPARE(f.recordedStamp(), QStringLiteral("2027-01-05"));

    // Signed again, the publication carries the next serial.
    QCOMPARE(run({"sign", secret, folder}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("版本序号 2")), qPrintable(output));
}

void PatchrunnerTest::closeBoxStartsNothing() {
    UpdaterFixture f;
    f.writeProgram(QStringLiteral("merchdesk"));
    // A manifest file left in the folder before closing; manifestsGone must be true afterwards.
    f.write(QStringLiteral("change.ini"), "[currensys]\n");
    f.window()->close();
    QVERIFY(!f.window()->isVisible());
    QVERIFY(f.manifestsGone());
    // 300 ms for a launch to show; the marker file must not appear.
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
    // The same test server, speaking TLS with that certificate.
    TestHttpServer secure(tls);
    const QByteArray change =
        changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"), QStringLiteral("0"),
                  QStringLiteral("merchdesk"), secure.base()) +
        signedKeys("[file]\n");
    secure.put(QStringLiteral("change.rar"), change);
    secure.put(QStringLiteral("change.sig"), signatureOf(change));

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
    // A new window is built after the default changes so it picks up the new CA list; the old
    // default is restored straight after the run.
    QSslConfiguration::setDefaultConfiguration(trusting);
    f.closeWindow();
    f.start();
    QSslConfiguration::setDefaultConfiguration(saved);
    // The second run reached the server and found the stamp already recorded.
    QCOMPARE(f.boxes().texts(), (QStringList{kServerFailed, kUpToDate}));
}

void PatchrunnerTest::onlineUpgradeStartsRealUpdater_data() {
    QTest::addColumn<bool>("packaged");
    QTest::newRow("from the program folder") << false;
    QTest::newRow("a packaged installation: beside the programs") << true;
}

void PatchrunnerTest::onlineUpgradeStartsRealUpdater() {
    QFETCH(bool, packaged);
    const QString built =
        qEnvironmentVariable("MERCHDESK_PROGRAM_DIR") + QStringLiteral("/patchrunner");
    QVERIFY2(QFileInfo(built).isExecutable(), qPrintable(built));
    AppFixture app;
    // The package exists only for the packaged row; its mode ends when the optional goes at the
    // end of the slot.
    std::optional<PretendedPackage> package;
    if (packaged)
        package.emplace();
    const QString programs = packaged ? package->path() : app.home();
    // A link to the built patchrunner, in the folder from which the main program starts the
    // updater.
    QVERIFY(QFile::link(built, programs + QStringLiteral("/patchrunner")));
    QVERIFY(app.login(QStringLiteral("888")));
    app.mainWindow()->runCommand(QStringLiteral("在线升级"));
    // The main program ended after starting the updater.
    QVERIFY(app.programEnded());

    // The updater runs as its own process, in this program folder, with "-s".
    const QString target = QFileInfo(built).canonicalFilePath();
    // The environment entry marks the updater started for this home, telling it apart from any
    // other patchrunner process.
    const QByteArray home = "MERCHDESK_HOME=" + app.home().toLocal8Bit();
    qint64 pid = 0;
    QStringList arguments;
    // Scans the numeric entries of /proc for a process running the built program with that
    // environment, and keeps its pid and arguments.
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
    // The updater was started with "-s" as its first argument.
    QCOMPARE(arguments.value(1), QStringLiteral("-s"));
    // Gone, or ended and waiting for its parent to collect it.
    const auto ended = [pid] {
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        // The state field follows the ")" closing the command name and a space. lastIndexOf is
        // used because the name itself may contain ")"; Z is a zombie.
        return stat.isEmpty() || stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
    };
    QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
}

QTEST_MAIN(PatchrunnerTest)
#include "patchrunner_test.moc"
