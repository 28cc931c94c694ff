/*
 * Runs whole updates end to end against the local test server and a temporary program folder, with
 * no window. RunFixture connects to every UpdateRun signal, collects what is reported into public
 * lists, and answers each confirmation yes. Each test serves a signed change.rar, its signature
 * and the listed files, then calls start, which reads bdchange.ini and runs against the server's
 * base. It then checks the End value, the requested paths in order, the messages, log lines,
 * files, record and database. initTestCase trusts the test key once for all tests.
 */
#include "db/Public_DM.h"
#include "tests/updater/update_fixture.h"
#include "updater/update_run.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>

namespace {

// A message of the run as "caption|icon|text".
QString messageLine(const QString& text, QMessageBox::Icon icon = QMessageBox::Information,
                    const QString& caption = QStringLiteral("消息")) {
    // Example: messageLine("x") gives "消息|1|x", since QMessageBox::Information is 1.
    return QStringLiteral("%1|%2|%3").arg(caption).arg(int(icon)).arg(text);
}

// A program folder and an update server with an update run over them, no window anywhere:
// what the run reports through its signals is collected, and every confirmation it asks for
// is answered yes.
class RunFixture : public UpdateFolder {
public:
    RunFixture() {
        // A short fetch timeout keeps a failing fetch from holding up a test; stopDuringFetch
        // raises it so that only its stop can end the stalled fetch.
        m_run.setFetchTimeout(1500);
        QObject::connect(&m_run, &UpdateRun::logLine, [this](const QString& line) { log << line; });
        QObject::connect(
            &m_run, &UpdateRun::message,
            [this](const QString& text, QMessageBox::Icon icon, const QString& caption) {
                messages << messageLine(text, icon, caption);
            });
        QObject::connect(&m_run, &UpdateRun::descriptionRead,
                         [this](const QString& text) { descriptions << text; });
        QObject::connect(&m_run, &UpdateRun::stoppableChanged,
                         [this](bool stoppable) { stoppables << stoppable; });
        QObject::connect(&m_run, &UpdateRun::progressRange,
                         [this](int maximum) { progressMaximum = maximum; });
        QObject::connect(&m_run, &UpdateRun::progressValue,
                         [this](int value) { progress << value; });
        // Each description asked about is recorded and always agreed to, so a run never waits for
        // an answer.
        m_run.setConfirmation([this](const QString& description) {
            asked << description;
            return true;
        });
    }

    UpdateRun& run() { return m_run; }
    UpdateRun::End start() {
        // The record is read first, so the run compares the offer against the bdchange.ini that
        // the test wrote.
        m_run.readRecord();
        return m_run.run(server().base());
    }

    QStringList log;
    QStringList messages;
    QStringList descriptions;
    QStringList asked;
    QList<bool> stoppables;
    int progressMaximum = -1;
    QList<int> progress;

private:
    UpdateRun m_run;
};

} // namespace

class UpdateRunTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wholeUpdate();
    void refusedSignature_data();
    void refusedSignature();
    void stopDuringFetch();
    void failedStatementKeepsTheRecord();
};

void UpdateRunTest::initTestCase() {
    // Only the test key is trusted; strangerKey never is, and refusedSignature relies on that.
    update_signature::trustKey(testKey().publicKey);
}

void UpdateRunTest::wholeUpdate() {
    RunFixture f;
    f.write(QStringLiteral("a.txt"), "old a");
    f.write(QStringLiteral("merchdesk"), "old program");
    const QByteArray program("#!/bin/sh\nexit 0\n");
    // The list names one file, a main program under [exe] with a .exe name, and two statements.
    // signedEntry adds the size and hash of each served content, and the run checks the fetched
    // bytes against them.
    const QByteArray list =
        gbk(QStringLiteral("[file]\r\nfilenumber=1\r\nfilenumber1=a.txt\r\n"
                           "[exe]\r\n主程序=merchdesk.exe\r\n"
                           "[sql]\r\nsqlnumber=2\r\nsql1=create table run_t (a int)\r\n"
                           "sql2=insert into run_t values (7)\r\n") +
            signedEntry("file", "_1", "new a") + signedEntry("exe", "", program));
    f.offerUpdate(QStringLiteral("1"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("a.txt"), "new a");
    // serve maps merchdesk.exe to files/merchdesk.rar; the checks below find the program under the
    // name merchdesk.
    f.serve(QStringLiteral("merchdesk.exe"), program);

    QCOMPARE(f.start(), UpdateRun::End::Finished);
    // Manifest, signature, file list, then each file, with the main program last.
    QCOMPARE(f.server().requests(), (QStringList{"change.rar", "change.sig", "files/dataupdate.rar",
                                                 "files/a.rar", "files/merchdesk.rar"}));
    QCOMPARE(f.descriptions, QStringList{QStringLiteral("修正了打印")});
    QCOMPARE(f.asked, QStringList{QStringLiteral("本次软件主要做了如下的改动：\n修正了打印")});
    QCOMPARE(f.log, (QStringList{QStringLiteral("成功更新文件：   a.txt"),
                                 QStringLiteral("成功更新文件：   merchdesk")}));
    QCOMPARE(f.messages, QStringList());
    // One step per listed file and statement; the main program's step comes once all files
    // are fetched, and it can no longer be stopped once they are being put in place.
    QCOMPARE(f.progressMaximum, 3);
    QCOMPARE(f.progress, (QList<int>{1, 2, 3, 3, 3}));
    QCOMPARE(f.stoppables, (QList<bool>{true, false, false}));

    QCOMPARE(readAll(f.file(QStringLiteral("a.txt"))), QByteArray("new a"));
    QCOMPARE(readAll(f.file(QStringLiteral("merchdesk"))), program);
    QSqlQuery rows(TDM_Public::database());
    QVERIFY(rows.exec(QStringLiteral("select a from run_t")) && rows.next());
    QCOMPARE(rows.value(0).toInt(), 7);
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-12-01"));
    QCOMPARE(f.recordedSerial(), 5);
    // After a full success no executed-statement marker is left for a later run.
    QCOMPARE(f.record().value(QStringLiteral("currensys"), QStringLiteral("已执行语句")),
             QString());
    QCOMPARE(f.run().InstalledUpdateTime(), QStringLiteral("2026-12-01"));
    QCOMPARE(f.run().ManifestExeName(), QStringLiteral("merchdesk"));
    // The manifests stay until whoever shows the run removes them; no staging folder stays.
    QCOMPARE(f.entries(),
             (QStringList{"a.txt", "bdchange.ini", "change.ini", "dataupdate.ini", "merchdesk"}));
    UpdateRun::RemoveTempManifests();
    QVERIFY(f.manifestsGone());
}

void UpdateRunTest::refusedSignature_data() {
    QTest::addColumn<bool>("strangerSigned");
    QTest::newRow("unknown key") << true;
    QTest::newRow("manifest changed after signing") << false;
}

void UpdateRunTest::refusedSignature() {
    QFETCH(bool, strangerSigned);
    RunFixture f;
    f.write(QStringLiteral("a.txt"), "old a");
    const QByteArray list = gbk(QStringLiteral("[file]\r\nfilenumber=1\r\nfilenumber1=a.txt\r\n") +
                                signedEntry("file", "_1", "new a"));
    f.offerUpdate(QStringLiteral("1"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("a.txt"), "new a");
    const QByteArray change =
        changeIni(QStringLiteral("2026-12-01"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("merchdesk"), f.files()) +
        signedKeys(list);
    // One row signs the true manifest with a key the updater does not trust. The other signs it
    // with the trusted key but serves a copy with one date changed, so the signature no longer
    // matches the bytes.
    if (strangerSigned)
        f.serveChange(change, signatureOf(change, strangerKey()));
    else
        f.serveChange(QByteArray(change).replace("2026-12-01", "2026-12-02"), signatureOf(change));
    // These snapshots let the checks prove that the refusal changed nothing on disk.
    const QStringList before = f.entries();
    const QByteArray record = readAll(f.file(QStringLiteral("bdchange.ini")));

    QCOMPARE(f.start(), UpdateRun::End::Idle);
    // The refusal comes right after the signature: neither the file list nor any file is
    // requested.
    QCOMPARE(f.server().requests(), (QStringList{"change.rar", "change.sig"}));
    QCOMPARE(f.messages, QStringList{messageLine(kBadSignature)});
    QCOMPARE(f.log.size(), 1);
    QVERIFY2(f.log.at(0).startsWith(QStringLiteral("已拒绝本次升级：")), qPrintable(f.log.at(0)));
    QCOMPARE(f.asked, QStringList());
    QCOMPARE(f.descriptions, QStringList());
    QCOMPARE(f.entries(), before);
    QCOMPARE(readAll(f.file(QStringLiteral("a.txt"))), QByteArray("old a"));
    QCOMPARE(readAll(f.file(QStringLiteral("bdchange.ini"))), record);
}

void UpdateRunTest::stopDuringFetch() {
    RunFixture f;
    f.write(QStringLiteral("a.txt"), "old a");
    // Served with Stall, half of the 300,000 bytes arrive and the connection stays open. The fetch
    // can then end only by the stop or by the 20 s timeout.
    const QByteArray big(300000, 'b');
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=2\nfilenumber1=a.txt\nfilenumber2=b.txt\n") +
            signedEntry("file", "_1", "new a") + signedEntry("file", "_2", big));
    f.offerUpdate(QStringLiteral("0"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("a.txt"), "new a");
    f.serve(QStringLiteral("b.txt"), big, TestHttpServer::Delivery::Stall);
    f.run().setFetchTimeout(20000);
    // A stop while nothing runs is no stop of the next run.
    f.run().stop();
    // The hook fires when the server reads the request for b.rar, and the stop comes 200 ms later,
    // while the run waits on the stalled body.
    f.server().onRequest([&](const QString& path) {
        if (path == QStringLiteral("files/b.rar"))
            QTimer::singleShot(200, &f.run(), &UpdateRun::stop);
    });
    QElapsedTimer took;
    took.start();
    QCOMPARE(f.start(), UpdateRun::End::Idle);
    // Far below the 20 s fetch timeout, so the stop, not the timeout, ended the fetch.
    QVERIFY(took.elapsed() < 5000);
    // A stop reports only the kStopped log line and shows no message.
    QCOMPARE(f.log, QStringList{kStopped});
    QCOMPARE(f.messages, QStringList());
    QCOMPARE(f.stoppables, (QList<bool>{true, false}));
    QCOMPARE(readAll(f.file(QStringLiteral("a.txt"))), QByteArray("old a"));
    // Only the manifests are new: no staging folder, no file fetched before the stop.
    QCOMPARE(f.entries(), (QStringList{"a.txt", "bdchange.ini", "change.ini", "dataupdate.ini"}));
    // The serial stays at 4, the one writeRecord put down.
    QCOMPARE(f.recordedSerial(), 4);
    QVERIFY(!f.run().running());
}

void UpdateRunTest::failedStatementKeepsTheRecord() {
    RunFixture f;
    f.write(QStringLiteral("a.txt"), "old a");
    const QString failing = QStringLiteral("insert into missing_t values (1)");
    // Statement 2 inserts into a table that no statement creates, so it fails after statement 1
    // has run, and statement 3 should never run.
    const QByteArray list =
        gbk(QStringLiteral("[file]\nfilenumber=1\nfilenumber1=a.txt\n[sql]\nsqlnumber=3\n"
                           "sql1=create table first_t (a int)\nsql2=%1\n"
                           "sql3=create table after_t (a int)\n")
                .arg(failing) +
            signedEntry("file", "_1", "new a"));
    f.offerUpdate(QStringLiteral("1"), QStringLiteral("merchdesk"), list);
    f.serve(QStringLiteral("a.txt"), "new a");

    QCOMPARE(f.start(), UpdateRun::End::Idle);
    QCOMPARE(f.messages, QStringList{messageLine(kStatementFailed, QMessageBox::Warning)});
    QCOMPARE(f.log.size(), 3);
    QCOMPARE(f.log.at(0), QStringLiteral("成功更新文件：   a.txt"));
    QCOMPARE(f.log.at(1), QStringLiteral("升级语句执行失败: ") + failing);
    QVERIFY2(f.log.at(2).startsWith(QStringLiteral("    原因：")) &&
                 f.log.at(2).contains(QStringLiteral("missing_t")),
             qPrintable(f.log.at(2)));
    // The files were in place before the statements ran; the update is not recorded, but the
    // statement that ran is, so that the next run goes on after it.
    QCOMPARE(readAll(f.file(QStringLiteral("a.txt"))), QByteArray("new a"));
    QCOMPARE(f.recordedStamp(), QStringLiteral("2026-11-01"));
    QCOMPARE(f.recordedSerial(), 4);
    QCOMPARE(f.record().value(QStringLiteral("currensys"), QStringLiteral("已执行语句")),
             QStringLiteral("5:1"));
    QSqlQuery probe(TDM_Public::database());
    // first_t still exists, so statement 1 was not undone by the later failure.
    QVERIFY(probe.exec(QStringLiteral("select count(*) from first_t")));
    // after_t is missing, so the run stopped at the failing statement instead of going on to sql3.
    QVERIFY(!probe.exec(QStringLiteral("select count(*) from after_t")));
}

QTEST_GUILESS_MAIN(UpdateRunTest)
#include "update_run_test.moc"
