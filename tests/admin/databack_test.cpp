/*
 * Tests the backup and restore dialog Tfrm_databack, mostly through the main window's commands and
 * partly by calling BackupDatabaseFile, RestoreDatabaseFile and DatabaseFileProblem directly.
 * runCommand polls for the dialog as the active modal widget, runs the test's steps inside it,
 * then cancels the dialog if it is still shown. While the dialog is open the program's connection
 * is closed, and it is reopened afterwards. The tests check that a failed or refused backup or
 * restore leaves the database file byte for byte as it was, and that foreign or altered files are
 * refused with their reason. They also check that snapshots of the replaced database are kept and
 * pruned by age, and that only success is logged. Most tests skip themselves against the shared
 * server.
 */
#include "admin/databack_frm.h"
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/sql_error.h"
#include "platform/sys/file_lock.h"
#include "platform/widgets/file_dialog.h"
#include "shell/login_frm.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "store/database_files.h"
#include "tests/support/app_fixture.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using testing::AppFixture;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file compares equal to an empty
// one.
QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates first, so shorter content fully replaces longer content. A failed QVERIFY here returns
// only from this helper, so the calling test goes on.
void write(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// databaseFolder and every byte comparison of the live database go through this path.
QString databaseFile() {
    return TDM_Public::embeddedDatabaseFile();
}

// The files of a folder, without the lock file that the running program keeps beside the database.
QStringList filesIn(const QString& folder) {
    // Sorted by name, so two listings compare in a fixed order.
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    files.removeAll(QStringLiteral("SMDT.db.lock"));
    return files;
}

// Runs the backup or restore command of the main window; inside runs while the dialog is open.
// Returns whether the dialog opened.
bool runCommand(AppFixture& app, const QString& command,
                const std::function<void(Tfrm_databack*)>& inside) {
    // The command blocks inside the modal dialog, so a 5 ms timer polling activeModalWidget is how
    // the test gets control in it. opened is set and the timer stopped before inside runs, so
    // inside runs at most once even when it spins its own event loop. If the command shows no
    // dialog, for example on a refused right or a No answer, the timer polls until runCommand
    // returns, and the result is false.
    bool opened = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Tfrm_databack*>(QApplication::activeModalWidget());
        if (opened || !dialog || !dialog->isVisible())
            return;
        opened = true;
        watch.stop();
        inside(dialog);
        // When inside already closed the dialog, nothing more is done; otherwise CancelClick
        // closes it so the command can return.
        if (dialog->isVisible())
            dialog->CancelClick();
    });
    watch.start();
    app.mainWindow()->runCommand(command);
    return opened;
}

void choose(Tfrm_databack* dialog, const QString& file) {
    // Queues the path the next file dialog returns, then presses the browse button of the dialog's
    // mode, which puts that path in the path edit.
    FileDialog::setNextAnswer(file);
    if (dialog->mode() == Tfrm_databack::Mode::Backup)
        dialog->BackupBrowseClick();
    else
        dialog->RestoreBrowseClick();
}

// Writes beyond this many bytes fail in this process while it lives, as on a full disk.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process. Only the soft limit changes, and the destructor puts back the whole old pair.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

// Log rows enough to make the database a few hundred kilobytes.
void fillLog(AppFixture& app, int rows) {
    // All inserts share one transaction. Each content is 200 characters plus the row number, so no
    // two rows are alike. 3000 rows make the file pass the 400 KB that
    // backupFailingHalfWayKeepsOldFile requires.
    QSqlDatabase db = TDM_Public::database();
    db.transaction();
    QSqlQuery q(db);
    for (int i = 0; i < rows; ++i)
        q.exec(QStringLiteral("insert into tab_rz(日期,时间,操作内容,性质,工号)values("
                              "'2026-01-01','08:00:00','%1','一般','0001')")
                   .arg(QString(200, QLatin1Char('x')) + QString::number(i)));
    db.commit();
    // At least, not exactly, because the log may already hold rows from the login.
    QVERIFY(app.count(QStringLiteral("tab_rz")) >= rows);
}

const char* const kOnServer = "the shared server's database is backed up on the server";

QString databaseFolder() {
    return QFileInfo(databaseFile()).absolutePath();
}

// Logs in as 888 and closes the screen the login opened, so that the dialogs open straight away;
// the message boxes seen so far are forgotten.
bool loginWithNoWindows(AppFixture& app) {
    if (!app.login(QStringLiteral("888")))
        return false;
    // Clearing the boxes after closing lets tests compare the complete list of boxes the dialog
    // alone shows.
    app.mainWindow()->runCommand(QStringLiteral("关闭所有窗口"));
    app.boxes().clear();
    return true;
}

// The data of a test run once with each command, with one more column.
void commandRows(const char* column, const char* onBackup, const char* onRestore) {
    // The command column holds the main window's command text; the extra column holds the
    // per-command value, decoded from UTF-8.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>(column);
    QTest::newRow("backup") << QStringLiteral("数据备份") << QString::fromUtf8(onBackup);
    QTest::newRow("restore") << QStringLiteral("数据还原") << QString::fromUtf8(onRestore);
}

// How many log lines have exactly this content.
int logLines(AppFixture& app, const QString& content) {
    // The content is put into the filter as it stands, so it must contain no single quote.
    return app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容='%1'").arg(content));
}

// The dialog never opened: the screen the login opened stays, the connection stays, and no
// log line matches the pattern.
void checkNothingDone(AppFixture& app, const QString& logPattern) {
    // The one child screen is the one the login opened. The pattern takes % wildcards, for example
    // one matching any line about a restore.
    QCOMPARE(app.mainWindow()->childScreens().size(), 1);
    QVERIFY(TDM_Public::instance()->isConnected());
    QCOMPARE(
        app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%1'").arg(logPattern)),
        0);
}

// Backs the database up into file through the dialog; returns whether the dialog opened.
bool backupTo(AppFixture& app, const QString& file) {
    // The result says only that the dialog opened. Whether the backup worked is read from the
    // boxes or the file.
    return runCommand(app, QStringLiteral("数据备份"), [&](Tfrm_databack* dialog) {
        choose(dialog, file);
        dialog->BackupClick();
    });
}

// Adds user 0077 after the backup was made and returns the database file's bytes with it.
QByteArray databaseWithUser0077(AppFixture& app) {
    // Tests compare the live file against these bytes after a refused restore, and count user 0077
    // to show the pre-restore data is still what the program serves.
    app.exec(QStringLiteral("insert into tab_user(工号,用户名称)values('0077','还原前')"));
    app.reopenDatabase();
    return contents(databaseFile());
}

// Runs statements on a database file of its own connection (creating the file when missing).
void changeFile(const QString& file, const QStringList& statements) {
    // A connection name of its own leaves the program's connections alone. The inner block ends
    // every QSqlDatabase copy before removeDatabase, which Qt requires to drop the connection.
    const QString name = QStringLiteral("databack-test-change");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString& statement : statements)
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text() + ": " + statement));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The tables of the live database.
QStringList systemTables() {
    // Names starting with sqlite are the engine's own tables and are left out.
    QStringList tables;
    QSqlQuery q(TDM_Public::database());
    q.exec(QStringLiteral("select name from sqlite_master where type='table' and name not like "
                          "'sqlite%'"));
    while (q.next())
        tables << q.value(0).toString();
    return tables;
}

// Whether the file's header says WAL mode.
bool inWalMode(const QString& file) {
    // In the SQLite header, bytes 18 and 19 are the write and read format versions, and 2 means
    // WAL. A file shorter than 20 bytes counts as not in WAL mode.
    const QByteArray head = contents(file).left(20);
    return head.size() == 20 && head.at(18) == 2;
}

// The engine's journal files and the restore's working file in the database folder.
QStringList workingFiles() {
    // After a finished or refused restore, this must be empty.
    QStringList found;
    for (const QString& name : filesIn(databaseFolder()))
        if (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")) ||
            name.endsWith(QLatin1String("-journal")) || name.contains(QLatin1String("restoring")))
            found << name;
    return found;
}

// Restores file through the dialog; returns the message boxes' texts.
QStringList restoreFrom(AppFixture& app, const QString& file) {
    // Cleared first so the returned texts belong to this restore alone.
    app.boxes().clear();
    runCommand(app, QStringLiteral("数据还原"), [&](Tfrm_databack* dialog) {
        choose(dialog, file);
        dialog->RestoreClick();
    });
    return app.boxes().texts();
}

// The indexes of the live database by name, with their definitions as the engine keeps them.
QMap<QString, QString> indexDefinitions() {
    // Keyed by name, so two maps compare in name order regardless of the order of sqlite_master.
    QMap<QString, QString> found;
    QSqlQuery q(TDM_Public::database());
    q.exec(QStringLiteral("select name,sql from sqlite_master where type='index'"));
    while (q.next())
        found.insert(q.value(0).toString(), q.value(1).toString());
    return found;
}

// The same of a database just made by the program.
QMap<QString, QString> systemIndexDefinitions() {
    // An in-memory database given the program's own schema through ensureSchema is the reference
    // that a restored database's indexes must equal. A failed open gives an empty map.
    const QString name = QStringLiteral("databack-test-fresh");
    QMap<QString, QString> found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            db::ensureSchema(db, db::SqlDialect::forEngine(db::SqlDialect::Engine::SQLite));
            QSqlQuery q(db);
            q.exec(QStringLiteral("select name,sql from sqlite_master where type='index'"));
            while (q.next())
                found.insert(q.value(0).toString(), q.value(1).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

// The CREATE statement of a table in a database file.
QString createStatement(const QString& file, const QString& table) {
    // Gives an empty string when the file cannot be opened or has no such object. The name is
    // spliced into the query, so it must contain no quote.
    const QString name = QStringLiteral("databack-test-read");
    QString sql;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select sql from sqlite_master where name='%1'").arg(table));
            if (q.next())
                sql = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return sql;
}

// The file's modification time.
void setModified(const QString& file, const QDateTime& when) {
    // setFileTime works on an open file, hence read-write; the contents are not touched.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class DatabackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row. Answers that choose queued but no dialog
    // consumed would otherwise go to the next test's file dialog.
    void init() { FileDialog::clearAnswers(); }

    void bothModesHoldTheConnectionClosed_data();
    void bothModesHoldTheConnectionClosed();
    void backupReplacesReadOnlyFile();
    void backupWithEmptyPathStaysOpen();
    void backupFailingHalfWayKeepsOldFile();
    void backupOfLargeDatabaseCopiesEveryPageInPlace();
    void restoreOfGoodBackupThroughReopenedConnection();
    void restoreRefusesForeignFiles_data();
    void restoreRefusesForeignFiles();
    void restoreFailingHalfWayKeepsDatabase();
    void restoreWithEmptyPathCloses();
    void missingDatabaseFile_data();
    void missingDatabaseFile();
    void refusedRightOpensNothing();
    void noQuestionAnsweredNoKeepsWindows();
    void lateLoginLookupHarmless();
    void serverBackupNamesServerTool_data();
    void serverBackupNamesServerTool();
    void backupsStayWholeWhileAnotherConnectionWrites();
    void restoreAcceptsOwnFiles_data();
    void restoreAcceptsOwnFiles();
    void restoreRefusedWhileAnotherProgramHoldsTheDatabase();
    void restoreKeepsTheNewestSnapshots();
    void restoreRefusedWithoutRoom();
    void restoreRefusesPlantedSchema_data();
    void restoreRefusesPlantedSchema();
    void restoreKeepsItsNewSnapshotAmongPlantedOnes();
    void backupRefusesTheDatabaseAndItsFiles_data();
    void backupRefusesTheDatabaseAndItsFiles();
    void restoreRefusedWhenTheLockFileWasReplaced();
    void successAloneIsLogged_data();
    void successAloneIsLogged();
};

// For each command: the dialog's title, its labels, and the pattern of its success log line, used
// afterwards to show that cancelling logged nothing.
void DatabackTest::bothModesHoldTheConnectionClosed_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pathLabel");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("logged");
    QTest::newRow("backup") << "数据备份"
                            << "Torvek软件数据库备份系统"
                            << "数据备份目的路径"
                            << "注意：在备份数据库之前请关闭所有的程序窗口"
                            << "%备份数据成功!";
    QTest::newRow("restore") << "数据还原"
                             << "Torvek软件数据库还原系统"
                             << "数据还原路径"
                             << "注意：在还原数据库之前请关闭所有的程序窗口"
                             << "%还原数据成功!";
}

// The login's screen is still open here, so the command first asks once whether to close all
// windows, then closes them and opens the dialog.
void DatabackTest::bothModesHoldTheConnectionClosed() {
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, pathLabel);
    QFETCH(QString, note);
    QFETCH(QString, logged);
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    // The purchase screen that the login opened must be closed first.
    QCOMPARE(app.mainWindow()->childScreens().size(), 1);
    app.boxes().clear();
    const bool backup = command == QStringLiteral("数据备份");
    QVERIFY(runCommand(app, command, [&](Tfrm_databack* dialog) {
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("pathLabel"))->text(), pathLabel);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("noteLabel"))->text(), note);
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("backupButton"))->isVisible(),
                 backup);
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("restoreButton"))->isVisible(),
                 !backup);
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("backupBrowseButton"))->isVisible(),
                 backup);
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->isReadOnly());
        // The clock moves on while the dialog is open.
        auto* clock = dialog->findChild<QLabel*>(QStringLiteral("clockLabel"));
        QVERIFY(clock->text().startsWith(QStringLiteral("操作时间：") +
                                         QDate::currentDate().toString(Qt::ISODate) +
                                         QLatin1Char(' ')));
        const QString before = clock->text();
        // Waits up to 2.5 s for the label's text to change, showing the clock is updated while the
        // dialog is open.
        QTRY_VERIFY_WITH_TIMEOUT(clock->text() != before, 2500);

        // Nothing in the program holds the database while the dialog is open.
        QVERIFY(!TDM_Public::instance()->isConnected());
        // Both the shared query and a UserState rights lookup must throw db::SqlError while the
        // dialog holds the connection closed.
        db::Query query(db::sharedConnection());
        QVERIFY_THROWS_EXCEPTION(db::SqlError,
                                 query.open(QStringLiteral("select * from tab_user")));
        QVERIFY_THROWS_EXCEPTION(
            db::SqlError, UserState(testing::loginState().Connection, QStringLiteral("888"), {})
                              .hasRight(QStringLiteral("用户管理")));
        // A browse that is cancelled leaves the path as it was.
        FileDialog::setNextCancel();
        // Browse runs while the path is still empty, so an empty path afterwards shows the cancel
        // kept it.
        backup ? dialog->BackupBrowseClick() : dialog->RestoreBrowseClick();
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->text().isEmpty());
    }));
    QCOMPARE(app.boxes().texts().first(),
             backup
                 ? QStringLiteral("备份数据库之前必须关闭所有业务录入窗口,现在是否关闭所有窗口？")
                 : QStringLiteral("还原数据库之前必须关闭所有业务录入窗口,现在是否关闭所有窗口？"));
    QCOMPARE(app.boxes().count(), 1);
    // QTRY, because the screens may close only after the command returns.
    QTRY_COMPARE(app.mainWindow()->childScreens().size(), 0);
    // Cancelled: the new connection serves the shared query, and no success is logged.
    QVERIFY(TDM_Public::instance()->isConnected());
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%1'").arg(logged)),
             0);
    // The same rights lookup that threw inside the dialog succeeds once it is closed.
    QVERIFY(UserState(testing::loginState().Connection, QStringLiteral("888"), {})
                .hasRight(QStringLiteral("用户管理")));
}

// An older backup made read-only must still be replaced, and the new file is writable. Only the
// backup is left in the folder, so the copy leaves no side file behind. The dialog asks with a
// preset name of SMDT plus today's ISO date.
void DatabackTest::backupReplacesReadOnlyFile() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("备份.db"));
    write(target, "an older backup");
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    app.boxes().clear();
    QByteArray original;
    QVERIFY(runCommand(app, QStringLiteral("数据备份"), [&](Tfrm_databack* dialog) {
        // Read inside the dialog, where the program holds no connection, so the bytes are those of
        // the file at rest.
        original = contents(databaseFile());
        choose(dialog, target);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->text(), target);
        QCOMPARE(FileDialog::lastRequest().caption, QStringLiteral("数据库备份"));
        QCOMPARE(FileDialog::lastRequest().filters, QStringLiteral("*.db|*.db"));
        QCOMPARE(FileDialog::lastRequest().presetName,
                 QStringLiteral("SMDT-%1.db").arg(QDate::currentDate().toString(Qt::ISODate)));
        dialog->BackupClick();
        QVERIFY(!dialog->isVisible());
    }));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("数据备份成功!")});
    QVERIFY(!original.isEmpty());
    // The engine's copy of an unchanged database holds the same rows, page for page.
    QCOMPARE(contents(target).size(), original.size());
    QVERIFY(QFileInfo(target).isWritable());
    QCOMPARE(filesIn(out.path()), QStringList{QStringLiteral("备份.db")});
    // DatabaseFileProblem gives an empty string for a file it accepts as this system's database.
    QCOMPARE(DatabaseFileProblem(target), QString());
    // The database itself is no target: the copy would be renamed over it.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseFileError,
        BackupDatabaseFile(databaseFile(), databaseFolder() + QStringLiteral("/./SMDT.db")));
    // Still one user, 888, so the backup changed nothing in the live data.
    QCOMPARE(app.count(QStringLiteral("tab_user")), 1);
}

// No path chosen: one critical box and the dialog stays open. runCommand then cancels it, and the
// connection is back afterwards.
void DatabackTest::backupWithEmptyPathStaysOpen() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QVERIFY(runCommand(app, QStringLiteral("数据备份"), [&](Tfrm_databack* dialog) {
        dialog->BackupClick();
        QVERIFY(dialog->isVisible());
        QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("请选择正确的备份路径!")});
        QCOMPARE(app.boxes().icons().first(), QMessageBox::Critical);
    }));
    QVERIFY(TDM_Public::instance()->isConnected());
}

// With the size limit at half the database, both backups fail partway, one over an existing file
// and one to a new name. The existing file keeps its exact bytes and no file of the new name
// appears, so the copy only takes the target's name once it is complete.
void DatabackTest::backupFailingHalfWayKeepsOldFile() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    fillLog(app, 3000);
    QTemporaryDir out;
    const QString kept = out.filePath(QStringLiteral("kept.db"));
    const QString fresh = out.filePath(QStringLiteral("fresh.db"));
    write(kept, "an older backup");
    app.boxes().clear();
    QVERIFY(runCommand(app, QStringLiteral("数据备份"), [&](Tfrm_databack* dialog) {
        const qint64 size = QFileInfo(databaseFile()).size();
        QVERIFY(size > 400 * 1024);
        {
            // Scoped so the limit is lifted before the dialog is checked and cancelled.
            FileSizeLimit full(size / 2);
            choose(dialog, kept);
            dialog->BackupClick();
            choose(dialog, fresh);
            dialog->BackupClick();
        }
        QVERIFY(dialog->isVisible());
    }));
    QCOMPARE(app.boxes().texts(), QStringList(2, QStringLiteral("数据备份失败!")));
    QCOMPARE(contents(kept), QByteArray("an older backup"));
    QCOMPARE(filesIn(out.path()), QStringList{QStringLiteral("kept.db")});
}

// A database larger than the copy's page cache: the engine writes the copy's pages out of order
// (those the cache lets go first, the first page again at the end), which the backup gathers
// into large writes. Every page lands in its place.
void DatabackTest::backupOfLargeDatabaseCopiesEveryPageInPlace() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    // No login: BackupDatabaseFile is called directly. 12000 rows pass the 3 MB that the next
    // check asks for.
    fillLog(app, 12000);
    const QByteArray database = contents(databaseFile());
    QVERIFY(database.size() > 3 * 1024 * 1024);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("large.db"));
    try {
        BackupDatabaseFile(databaseFile(), target);
    } catch (const DatabaseFileError& e) {
        QFAIL(qPrintable(e.message()));
    }
    const QByteArray copy = contents(target);
    QCOMPARE(copy.size(), database.size());
    // The header (the first 100 bytes) counts the changes and the schema's versions; its bytes
    // 16 and 17 hold the page size.
    const qsizetype header = 100;
    // The page size is stored big-endian, so bytes 0x10 0x00 give 4096. The stored value 1
    // (meaning 65536) would fail the check below.
    const qsizetype page = (uchar(database.at(16)) << 8) | uchar(database.at(17));
    QVERIFY(page >= 512);
    // Each page is compared past the header only. With 4096-byte pages, page 1 compares bytes 100
    // to 4095, so header counters may differ, and page 2 compares bytes 4096 to 8191.
    for (qsizetype offset = 0; offset < copy.size(); offset += page) {
        const qsizetype from = std::max(offset, header);
        if (copy.mid(from, offset + page - from) != database.mid(from, offset + page - from))
            QFAIL(qPrintable(QStringLiteral("page %1 differs").arg(offset / page + 1)));
    }
    QCOMPARE(DatabaseFileProblem(target), QString());
}

// User 0001 is in the backup and 0002 only in the live database, so the counts afterwards show
// which data the reopened connection serves.
void DatabackTest::restoreOfGoodBackupThroughReopenedConnection() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    app.addUser(QStringLiteral("0001"), QStringLiteral("备份前"), QString(), {});
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("shop.db"));
    QVERIFY(backupTo(app, backup));
    app.addUser(QStringLiteral("0002"), QStringLiteral("备份后"), QString(), {});
    // chopped(3) drops .db, so SMDT.db gives SMDT.LOG beside it. The restore must remove that
    // file.
    const QString log = TDM_Public::embeddedDatabaseFile().chopped(3) + QStringLiteral(".LOG");
    write(log, "engine log");
    app.boxes().clear();

    QString snapshot;
    QVERIFY(runCommand(app, QStringLiteral("数据还原"), [&](Tfrm_databack* dialog) {
        choose(dialog, backup);
        dialog->RestoreClick();
        QVERIFY(!dialog->isVisible());
    }));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("数据还原成功!")});
    QVERIFY(!QFileInfo::exists(log));
    // The reopened connection sees the restored data.
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0001'")), 1);
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0002'")), 0);
    QCOMPARE(logLines(app, QStringLiteral("工号为：888还原数据成功!")), 1);

    // The replaced database was kept and restores like any backup.
    const QStringList snapshots =
        QDir(databaseFolder()).entryList({QStringLiteral("SMDT.before-restore-*.db")});
    QCOMPARE(snapshots.size(), 1);
    // The name carries the restore's date and time as yyyyMMdd-HHmmss.
    QVERIFY(QRegularExpression(QStringLiteral("^SMDT\\.before-restore-\\d{8}-\\d{6}\\.db$"))
                .match(snapshots.first())
                .hasMatch());
    snapshot = databaseFolder() + QLatin1Char('/') + snapshots.first();
    // Restoring the snapshot brings user 0002 back and leaves no working file beside the database.
    QVERIFY(runCommand(app, QStringLiteral("数据还原"), [&](Tfrm_databack* dialog) {
        choose(dialog, snapshot);
        dialog->RestoreClick();
    }));
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0002'")), 1);
    QVERIFY(!filesIn(databaseFolder()).contains(QStringLiteral("SMDT.db.restoring")));
}

void DatabackTest::restoreRefusesForeignFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("truncated backup") << "truncated";
    QTest::newRow("damaged backup") << "damaged";
    QTest::newRow("database of another program") << "foreign";
    QTest::newRow("backup with a planted trigger") << "trigger";
    QTest::newRow("views named like the tables") << "views";
    QTest::newRow("backup with an extra table") << "extra table";
    QTest::newRow("backup lacking a column") << "column";
}

// Every kind builds a file the restore must refuse with the same critical box. The live file's
// bytes, user 0077 and the folder's SMDT database files must stay as they were, so no snapshot is
// made for a refused file.
void DatabackTest::restoreRefusesForeignFiles() {
    QFETCH(QString, kind);
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    fillLog(app, 2000);
    QTemporaryDir out;
    const QString chosen = out.filePath(QStringLiteral("chosen.db"));
    if (kind == QStringLiteral("text")) {
        write(chosen, "这不是数据库\n");
    } else if (kind == QStringLiteral("empty")) {
        write(chosen, QByteArray());
    } else if (kind == QStringLiteral("foreign")) {
        // A real SQLite file with a table of the right name but not the system's columns, plus a
        // table the system lacks.
        changeFile(chosen, {QStringLiteral("create table tab_user(工号 text, 用户名称 text)"),
                            QStringLiteral("create table notes(body text)")});
    } else if (kind == QStringLiteral("views")) {
        // Every table name exists, but as a view, plus one more view under a name the system does
        // not have as a table.
        QStringList views;
        for (const QString& table : systemTables())
            views << QStringLiteral("create view %1 as select 1 as 工号").arg(table);
        views << QStringLiteral("create view 权限密码 as select 1 as 工号");
        changeFile(chosen, views);
    } else if (kind == QStringLiteral("trigger") || kind == QStringLiteral("extra table") ||
               kind == QStringLiteral("column")) {
        // Starts from a real backup and makes one change: a trigger, a dropped column or an extra
        // table.
        QVERIFY(backupTo(app, chosen));
        changeFile(chosen,
                   {kind == QStringLiteral("trigger")
                        ? QStringLiteral("create trigger planted after insert on tab_rz begin "
                                         "insert into Tab_Cgjh(编号) values('planted'); end")
                    : kind == QStringLiteral("column")
                        ? QStringLiteral("alter table Tab_jysy drop column 往来单位")
                        : QStringLiteral("create table notes(body text)")});
    } else {
        // The live file is read with the connection closed, and the damage is done only to the
        // copy.
        TDM_Public::instance()->closeConnection();
        QByteArray bytes = contents(databaseFile());
        TDM_Public::instance()->reopenConnection();
        if (kind == QStringLiteral("truncated")) {
            bytes.truncate(bytes.size() / 2);
        } else {
            // Overwrite pages in the middle of the file with noise.
            for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 16384; ++i)
                bytes[i] = char(i * 7919 % 251);
        }
        write(chosen, bytes);
    }
    const QByteArray before = databaseWithUser0077(app);
    app.boxes().clear();

    QVERIFY(runCommand(app, QStringLiteral("数据还原"), [&](Tfrm_databack* dialog) {
        choose(dialog, chosen);
        dialog->RestoreClick();
        QVERIFY(dialog->isVisible());
        QCOMPARE(contents(databaseFile()), before);
    }));
    QCOMPARE(app.boxes().count(), 1);
    QCOMPARE(app.boxes().texts().first(),
             QStringLiteral("所选文件不是本系统的数据库文件，或者已经损坏，不能用来还原!"));
    QCOMPARE(app.boxes().icons().first(), QMessageBox::Critical);
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0077'")), 1);
    const QString folder = databaseFolder();
    // The substring filters also catch snapshots and the restore's working file, so only the
    // database itself may remain.
    QCOMPARE(filesIn(folder).filter(QStringLiteral("SMDT.")).filter(QStringLiteral(".db")),
             QStringList{QStringLiteral("SMDT.db")});
    // The live database has no trigger of the file, nor anything it planted.
    app.exec(QStringLiteral("insert into tab_rz(日期,操作内容)values('2026-01-01','x')"));
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh")), 0);
}

// The backup holds 3000 log rows, while the live log is emptied afterwards, so a half-written
// restore would show. A limit of half the backup's size makes the copy fail midway. No working
// copy or snapshot may remain.
void DatabackTest::restoreFailingHalfWayKeepsDatabase() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    fillLog(app, 3000);
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("big.db"));
    QVERIFY(backupTo(app, backup));
    app.exec(QStringLiteral("delete from tab_rz"));
    const QByteArray before = databaseWithUser0077(app);
    app.boxes().clear();
    QVERIFY(runCommand(app, QStringLiteral("数据还原"), [&](Tfrm_databack* dialog) {
        choose(dialog, backup);
        {
            FileSizeLimit full(QFileInfo(backup).size() / 2);
            dialog->RestoreClick();
        }
        QVERIFY(dialog->isVisible());
        QCOMPARE(contents(databaseFile()), before);
    }));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("数据还原失败!")});
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0077'")), 1);
    QCOMPARE(filesIn(databaseFolder()), QStringList{QStringLiteral("SMDT.db")});
}

// Unlike backup, an empty restore path closes the dialog with the missing-file message and logs no
// success.
void DatabackTest::restoreWithEmptyPathCloses() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QVERIFY(runCommand(app, QStringLiteral("数据还原"), [&](Tfrm_databack* dialog) {
        dialog->RestoreClick();
        QVERIFY(!dialog->isVisible());
    }));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("数据库文件不存在！文件恢复失败!")});
    QCOMPARE(logLines(app, QStringLiteral("工号为：888还原数据成功!")), 0);
}

void DatabackTest::missingDatabaseFile_data() {
    commandRows("message", "原数据库文件不存在！文件备份失败!",
                "请确保本程序目录下面有数据库文件！文件恢复失败!");
}

// Inside the dialog, with the connection closed, the database is copied away and deleted. The copy
// serves as the backup target or the restore source, and each mode shows its own message and
// closes.
void DatabackTest::missingDatabaseFile() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QTemporaryDir out;
    const QString chosen = out.filePath(QStringLiteral("chosen.db"));
    app.boxes().clear();
    QVERIFY(runCommand(app, command, [&](Tfrm_databack* dialog) {
        QVERIFY(QFile::copy(databaseFile(), chosen));
        QVERIFY(QFile::remove(databaseFile()));
        choose(dialog, chosen);
        dialog->mode() == Tfrm_databack::Mode::Backup ? dialog->BackupClick()
                                                      : dialog->RestoreClick();
        QVERIFY(!dialog->isVisible());
    }));
    QCOMPARE(app.boxes().texts(), QStringList{message});
}

// User 0001 has only the restore right, so the backup command shows one box with the notice
// caption, opens no dialog and logs nothing about backups.
void DatabackTest::refusedRightOpensNothing() {
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(),
                {QStringLiteral("数据还原")});
    QVERIFY(app.login(QStringLiteral("0001")));
    app.boxes().clear();
    QVERIFY(!runCommand(app, QStringLiteral("数据备份"), [](Tfrm_databack*) {}));
    QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("操作提示")});
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%备份%'")), 0);
}

// Answering No to the close-all-windows question ends the command before any dialog.
void DatabackTest::noQuestionAnsweredNoKeepsWindows() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    QCOMPARE(app.mainWindow()->childScreens().size(), 1);
    app.boxes().answer(QMessageBox::No);
    QVERIFY(!runCommand(app, QStringLiteral("数据还原"), [](Tfrm_databack*) {}));
    checkNothingDone(app, QStringLiteral("%还原%"));
}

// A focus-in on the password box queues a lookup, and the login finishes before it runs. The
// backup dialog then opens at once, and its qWait lets the queued lookup run while the connection
// is closed. It must show no box and must not change who is logged in.
void DatabackTest::lateLoginLookupHarmless() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(),
                {QStringLiteral("数据备份")});
    bool backupOpened = false;
    testing::whenModal("Tfrm_login", [&](QWidget* widget) {
        auto* login = static_cast<Tfrm_login*>(widget);
        login->findChild<QComboBox*>(QStringLiteral("workNoBox"))
            ->setEditText(QStringLiteral("0001"));
        // Entering the password box queues the lookup; the login is done before its turn.
        auto* password = login->findChild<QLineEdit*>(QStringLiteral("passwordBox"));
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(password, &focusIn);
        login->LoginClick();
        QVERIFY(!login->isVisible());
        // A backup right away, before the queued lookup had its turn.
        backupOpened =
            runCommand(app, QStringLiteral("数据备份"), [&](Tfrm_databack*) { QTest::qWait(50); });
    });
    // The login dialog that whenModal handles comes up once the main window is shown; QTRY waits
    // for the steps run there.
    app.mainWindow()->show();
    QTRY_VERIFY(backupOpened);
    QCOMPARE(app.boxes().texts(), QStringList());
    QCOMPARE(app.mainWindow()->loginState().CurUserNo, QStringLiteral("0001"));
    // The dialog was cancelled: nothing to log.
    QCOMPARE(logLines(app, QStringLiteral("工号为：0001备份数据成功!")), 0);
}

void DatabackTest::serverBackupNamesServerTool_data() {
    commandRows("tool", "pg_dump", "pg_restore");
}

// Against the shared server each command shows one box, captioned with the command and naming that
// command's tool, and opens no dialog.
void DatabackTest::serverBackupNamesServerTool() {
    QFETCH(QString, command);
    QFETCH(QString, tool);
    if (!testing::usingSharedServer())
        QSKIP("only the shared server leaves backups to its own tools");
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    QCOMPARE(app.mainWindow()->childScreens().size(), 1);
    app.boxes().clear();
    QVERIFY(!runCommand(app, command, [](Tfrm_databack*) {}));
    QCOMPARE(app.boxes().count(), 1);
    QVERIFY(app.boxes().texts().first().contains(tool));
    QCOMPARE(app.boxes().captions().first(), command);
    // Nothing else happened: the windows stay, the connection stays, nothing is logged.
    checkNothingDone(app, QStringLiteral("%数据成功%"));
}

// A second connection on its own thread commits pairs of log rows while 100 backups are taken one
// after another. Each copy must hold whole pairs only, so each backup is one consistent moment of
// the database. The copies' differing row counts show the writer kept running in between.
void DatabackTest::backupsStayWholeWhileAnotherConnectionWrites() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    fillLog(app, 500);
    const QString database = databaseFile();
    // Another program saves pairs of log rows that belong together, one pair per transaction.
    std::atomic<bool> stop{false};
    std::atomic<int> pairs{0};
    QThread* writer = QThread::create([&] {
        const QString name = QStringLiteral("databack-test-writer");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(database);
            // The 20 s busy timeout lets the writer wait on a lock instead of failing at once.
            // Only committed pairs are counted.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
            if (db.open()) {
                QSqlQuery q(db);
                for (int pair = 0; !stop; ++pair) {
                    db.transaction();
                    for (int half = 0; half < 2; ++half)
                        q.exec(QStringLiteral("insert into tab_rz(日期,操作内容,工号)values("
                                              "'2026-02-02','pair %1','%2')")
                                   .arg(pair)
                                   .arg(half));
                    if (db.commit())
                        ++pairs;
                    // A save every few milliseconds, as a busy shop's programs make them.
                    QThread::msleep(2);
                }
                q.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
    writer->start();
    QTemporaryDir out;
    QStringList problems;
    QSet<int> counts;
    for (int i = 0; i < 100; ++i) {
        // Four names in turn, so most backups replace an earlier file: b0.db receives backups 0,
        // 4, 8 and so on.
        const QString target = out.filePath(QStringLiteral("b%1.db").arg(i % 4));
        try {
            BackupDatabaseFile(database, target);
        } catch (const DatabaseFileError& e) {
            problems << e.message();
            continue;
        }
        const QString name = QStringLiteral("databack-test-copy");
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            copy.setDatabaseName(target);
            QVERIFY(copy.open());
            QSqlQuery q(copy);
            // Counts the pair contents seen other than twice. Any nonzero result means a backup
            // held part of a transaction.
            QVERIFY(
                q.exec(QStringLiteral("select count(*) from (select 操作内容 from tab_rz where "
                                      "日期='2026-02-02' group by 操作内容 having count(*)<>2)")));
            QVERIFY(q.next());
            if (q.value(0).toInt() != 0)
                problems << QStringLiteral("backup %1 holds half a pair").arg(i);
            QVERIFY(q.exec(QStringLiteral("select count(*) from tab_rz")));
            QVERIFY(q.next());
            counts.insert(q.value(0).toInt());
            q.finish();
            copy.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    stop = true;
    // The writer is stopped and joined before the checks, so its connection is gone before the
    // fixture ends.
    writer->wait();
    delete writer;
    QCOMPARE(problems, QStringList());
    // The writer kept saving between the backups.
    QVERIFY(pairs > 10);
    QVERIFY(counts.size() > 10);
    // No file with .part in its name may remain after any of the 100 backups.
    QCOMPARE(filesIn(out.path()).filter(QStringLiteral(".part")), QStringList());
}

void DatabackTest::restoreAcceptsOwnFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a backup of this database") << "current";
    QTest::newRow("a backup in WAL mode") << "wal";
    QTest::newRow("a database of an older version") << "older";
    QTest::newRow("a database without some system indexes") << "indexes missing";
    QTest::newRow("indexes an older version defined") << "older indexes";
    QTest::newRow("a column an update added") << "added column";
}

// Each kind alters a real backup in a way the restore must still accept. Afterwards the indexes
// must equal a fresh schema's, a duplicate number must be refused, the dropped tables must exist
// again empty, and the live file must stay out of WAL mode with no working files left.
void DatabackTest::restoreAcceptsOwnFiles() {
    QFETCH(QString, kind);
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    app.addUser(QStringLiteral("0001"), QStringLiteral("备份前"), QString(), {});
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("shop.db"));
    QVERIFY(backupTo(app, backup));
    if (kind == QStringLiteral("wal")) {
        // The backup is switched to WAL and given user 0003, which must be present after the
        // restore.
        changeFile(backup,
                   {QStringLiteral("pragma journal_mode=wal"),
                    QStringLiteral("insert into tab_user(工号,用户名称)values('0003','日志中')")});
        QVERIFY(inWalMode(backup));
    } else if (kind == QStringLiteral("older")) {
        changeFile(backup, {QStringLiteral("drop table Tab_kcyj"),
                            QStringLiteral("drop index ix_cgjh_stock"),
                            QStringLiteral("drop table Tab_xshkmx"),
                            QStringLiteral("drop table Tab_xshk")});
    } else if (kind == QStringLiteral("indexes missing")) {
        changeFile(backup, {QStringLiteral("drop index ux_xsch_bh"),
                            QStringLiteral("drop index ix_rz_date")});
    } else if (kind == QStringLiteral("older indexes")) {
        changeFile(backup,
                   {QStringLiteral("create index ix_xsch_stock on Tab_xsch(商品大类,商品名称,规格,"
                                   "商品编码,类型,出货日期,出货数量,合计,客户,出货人)"),
                    QStringLiteral("CREATE INDEX \"ix_xsch_owed\" ON [Tab_xsch] (客户, 出货日期, "
                                   "欠款金额) WHERE 类型 = '销售出库' AND 欠款金额 <> 0"),
                    QStringLiteral("drop index ix_xshkmx_line"),
                    QStringLiteral("create index ix_xshkmx_line on Tab_xshkmx(出货编号,金额)")});
    } else if (kind == QStringLiteral("added column")) {
        changeFile(backup, {QStringLiteral("alter table Tab_xsch add column 新列 varchar(10)"),
                            QStringLiteral("alter table tab_user add column 新权限 integer "
                                           "default 0")});
    }
    app.addUser(QStringLiteral("0002"), QStringLiteral("备份后"), QString(), {});

    // 0002 was added after the backup, so its absence shows the backup's data replaced the live
    // data.
    QCOMPARE(restoreFrom(app, backup), QStringList{QStringLiteral("数据还原成功!")});
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0001'")), 1);
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0002'")), 0);
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0003'")),
             kind == QStringLiteral("wal") ? 1 : 0);
    // Start-up brought an older database up to date, its indexes the system's own.
    QCOMPARE(indexDefinitions(), systemIndexDefinitions());
    // The second identical number must throw, which needs the unique number index in place on the
    // restored table, including for the kind that dropped it.
    app.exec(QStringLiteral("insert into Tab_xsch(编号)values('x-1')"));
    QVERIFY_THROWS_EXCEPTION(db::SqlError,
                             app.exec(QStringLiteral("insert into Tab_xsch(编号)values('x-1')")));
    QCOMPARE(app.count(QStringLiteral("Tab_kcyj")), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_xshk")), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_xshkmx")), 0);
    QCOMPARE(logLines(app, QStringLiteral("工号为：888还原数据成功!")), 1);
    // The live database keeps its journal mode, and nothing of the restore's work is left.
    QVERIFY(!inWalMode(databaseFile()));
    QCOMPARE(workingFiles(), QStringList());
}

// A separate process holds a shared flock on the lock file, as any other running copy of the
// program does. The restore must be refused with the database unchanged, while this program keeps
// its shared lock. Once the process ends, the same restore succeeds.
void DatabackTest::restoreRefusedWhileAnotherProgramHoldsTheDatabase() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("shop.db"));
    QVERIFY(backupTo(app, backup));
    const QByteArray before = databaseWithUser0077(app);

    // Another program on the database: one process that holds the lock shared, as every
    // running one does.
    QProcess other;
    other.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                            QStringLiteral("import fcntl, sys, time\n"
                                                           "f = open(sys.argv[1], 'a')\n"
                                                           "fcntl.flock(f, fcntl.LOCK_SH)\n"
                                                           "print('locked', flush=True)\n"
                                                           "time.sleep(60)\n"),
                                            sys::databaseLockFile()});
    // The restore starts only after the process reports the lock taken.
    QVERIFY(other.waitForReadyRead(10000));
    QCOMPARE(other.readAll().trimmed(), QByteArray("locked"));
    QCOMPARE(restoreFrom(app, backup),
             QStringList{
                 QStringLiteral("还有其他用户正在使用本数据库，请让他们先退出程序，再进行还原。")});
    QCOMPARE(contents(databaseFile()), before);
    QCOMPARE(logLines(app, QStringLiteral("工号为：888还原数据成功!")), 0);
    // This program still holds its shared lock.
    QVERIFY(TDM_Public::instance()->databaseLock()->isLocked());
    QCOMPARE(TDM_Public::instance()->databaseLock()->mode(), sys::FileLock::Mode::Shared);

    // The other program ends.
    other.kill();
    other.waitForFinished(10000);
    QCOMPARE(other.state(), QProcess::NotRunning);
    QCOMPARE(restoreFrom(app, backup), QStringList{QStringLiteral("数据还原成功!")});
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0077'")), 0);
    QCOMPARE(TDM_Public::instance()->databaseLock()->mode(), sys::FileLock::Mode::Shared);
}

// Calls RestoreDatabaseFile seven times with fixed clock times, with the connection closed around
// them. After five restores nothing is removed. The sixth removes the 09:00:00 snapshot, and the
// seventh the first 09:00:01 one, whose second in that same second was named with -2.
void DatabackTest::restoreKeepsTheNewestSnapshots() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("shop.db"));
    TDM_Public::instance()->closeConnection();
    BackupDatabaseFile(databaseFile(), backup);
    const QDateTime first(QDate(2026, 3, 1), QTime(9, 0, 0));
    // Seven restores, two of them within one second.
    const QList<int> seconds = {0, 1, 1, 2, 60, 3600, 86400};
    QList<RestoreResult> results;
    for (int s : seconds)
        results << RestoreDatabaseFile(backup, databaseFile(), first.addSecs(s));
    TDM_Public::instance()->reopenConnection();
    QCOMPARE(results[4].removedSnapshots, 0);
    QCOMPARE(results[5].removedSnapshots, 1);
    QCOMPARE(results[6].removedSnapshots, 1);
    QCOMPARE(QDir(databaseFolder()).entryList({QStringLiteral("SMDT.before-restore-*")}),
             (QStringList{QStringLiteral("SMDT.before-restore-20260301-090001-2.db"),
                          QStringLiteral("SMDT.before-restore-20260301-090002.db"),
                          QStringLiteral("SMDT.before-restore-20260301-090100.db"),
                          QStringLiteral("SMDT.before-restore-20260301-100000.db"),
                          QStringLiteral("SMDT.before-restore-20260302-090000.db")}));
    // The backup came from the fixture's database, so user 888 is in the restored data.
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='888'")), 1);
}

// The probe reports one byte less than twice the backup's size, for example 2097151 bytes for a 1
// MiB backup. The restore is refused with the database's bytes unchanged and no working files.
void DatabackTest::restoreRefusedWithoutRoom() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("shop.db"));
    QVERIFY(backupTo(app, backup));
    const QByteArray before = databaseWithUser0077(app);
    const qint64 size = QFileInfo(backup).size();
    SetFreeSpaceProbe([size](const QString&) { return 2 * size - 1; });
    const QStringList boxes = restoreFrom(app, backup);
    SetFreeSpaceProbe({});
    QCOMPARE(boxes, QStringList{QStringLiteral("数据还原失败!")});
    QCOMPARE(contents(databaseFile()), before);
    QCOMPARE(workingFiles(), QStringList());
    // The figures: what it needs and what is left.
    try {
        SetFreeSpaceProbe([size](const QString&) { return size; });
        RestoreDatabaseFile(backup, out.filePath(QStringLiteral("elsewhere.db")));
        // The probe is reset on both paths so it cannot affect later tests.
        SetFreeSpaceProbe({});
        QFAIL("a restore without room went ahead");
    } catch (const DatabaseFileError& e) {
        SetFreeSpaceProbe({});
        QCOMPARE(e.kind(), DatabaseFileError::Kind::NoSpace);
        const auto mb = [](qint64 bytes) {
            return QLocale::system().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) +
                   QStringLiteral(" MB");
        };
        QVERIFY2(e.message().contains(mb(2 * size)) && e.message().contains(mb(size)),
                 qPrintable(e.message()));
    }
}

// Each row changes a backup either by running statements or by rewriting tab_rz's CREATE text. The
// reason column is what the refusal's details must show, with several faults joined by a
// full-width semicolon.
void DatabackTest::restoreRefusesPlantedSchema_data() {
    QTest::addColumn<QStringList>("statements");
    // A change of the log table's CREATE text: the text replaced and what replaces it.
    QTest::addColumn<QStringList>("logTable");
    QTest::addColumn<QString>("reason");
    // The end of tab_rz's column list in its CREATE text, which the constraint rows extend.
    const QString last = QStringLiteral("工号 varchar(255))");
    QTest::newRow("unique index on the log's kind")
        << QStringList{"delete from tab_rz", "create unique index ux_planted on tab_rz(性质)"}
        << QStringList() << "多余的索引 ux_planted";
    QTest::newRow("plain extra index") << QStringList{"create index ix_planted on Tab_xsch(备注)"}
                                       << QStringList() << "多余的索引 ix_planted";
    QTest::newRow("unique number index made plain")
        << QStringList{"drop index ux_xsch_bh", "create index ux_xsch_bh on Tab_xsch(编号)"}
        << QStringList() << "索引 ux_xsch_bh 的定义与本系统的不同";
    QTest::newRow("partial index made whole")
        << QStringList{"drop index ix_xsch_owed_kinds",
                       "create index ix_xsch_owed_kinds on Tab_xsch(客户,出货日期,欠款金额,出货人)"}
        << QStringList() << "索引 ix_xsch_owed_kinds 的定义与本系统的不同";
    QTest::newRow("CHECK on the log")
        << QStringList() << QStringList{last, "工号 varchar(255),check(length(性质)<100))"}
        << "数据表 tab_rz 有本系统没有的约束（CHECK）";
    // A quoted column name containing a closing parenthesis must not hide the constraint after it;
    // the reason names both keywords found.
    QTest::newRow("CHECK hidden behind a quoted name")
        << QStringList()
        << QStringList{last, "工号 varchar(255),\"x)\" text,constraint c check(\"x)\" is null))"}
        << "数据表 tab_rz 有本系统没有的约束（CHECK、CONSTRAINT）";
    QTest::newRow("UNIQUE constraint on the log")
        << QStringList() << QStringList{last, "工号 varchar(255),unique(性质))"}
        << "数据表 tab_rz 有本系统没有的唯一约束";
    QTest::newRow("foreign key on the log")
        << QStringList() << QStringList{last, "工号 varchar(255) references tab_user(工号))"}
        << "数据表 tab_rz 有本系统没有的外键";
    QTest::newRow("log column declared NOT NULL")
        << QStringList() << QStringList{"性质 varchar(255)", "性质 varchar(255) not null"}
        << "数据表 tab_rz 的字段 性质 与本系统的定义不同";
    QTest::newRow("log column of another type")
        << QStringList() << QStringList{"性质 varchar(255)", "性质 integer"}
        << "数据表 tab_rz 的字段 性质 与本系统的定义不同";
    QTest::newRow("added column with NOT NULL")
        << QStringList{"alter table tab_rz add column 新列 text not null default ''"}
        << QStringList() << "数据表 tab_rz 的字段 新列 带有约束";
    QTest::newRow("two faults, both named")
        << QStringList{"create index ix_planted on Tab_xsch(备注)", "drop index ux_xsch_bh",
                       "create index ux_xsch_bh on Tab_xsch(编号)"}
        << QStringList() << "多余的索引 ix_planted；索引 ux_xsch_bh 的定义与本系统的不同";
}

void DatabackTest::restoreRefusesPlantedSchema() {
    QFETCH(QStringList, statements);
    QFETCH(QStringList, logTable);
    QFETCH(QString, reason);
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("shop.db"));
    QVERIFY(backupTo(app, backup));
    // The table is dropped and recreated from its own text with one piece replaced, and its date
    // index is made again, since dropping a table also drops its indexes.
    if (!logTable.isEmpty()) {
        const QString own = createStatement(backup, QStringLiteral("tab_rz"));
        // Fails when the CREATE text no longer contains the piece to replace.
        QVERIFY2(own.contains(logTable[0]), qPrintable(own));
        statements << QStringLiteral("drop table tab_rz")
                   << QString(own).replace(logTable[0], logTable[1])
                   << QStringLiteral("create index ix_rz_date on tab_rz(日期,时间)");
    }
    changeFile(backup, statements);
    const QByteArray before = databaseWithUser0077(app);

    QCOMPARE(
        restoreFrom(app, backup),
        QStringList{QStringLiteral("所选文件不是本系统的数据库文件，或者已经损坏，不能用来还原!")});
    // The details give the reason and add that the current database is unchanged.
    QCOMPARE(app.boxes().details(),
             QStringList{reason + QStringLiteral("。当前的数据库没有任何改动。")});
    QCOMPARE(contents(databaseFile()), before);
    // Whoever logs in is logged as before.
    QCOMPARE(logLines(app, QStringLiteral("工号为：888还原数据成功!")), 0);
    // Two rows of the same kind must both go in, so no unique constraint from the file reached the
    // live log.
    app.exec(
        QStringLiteral("insert into tab_rz(日期,操作内容,性质)values('2026-01-01','x','一般')"));
    app.exec(
        QStringLiteral("insert into tab_rz(日期,操作内容,性质)values('2026-01-01','y','一般')"));
}

// Five planted files carry later dates in their names than any real snapshot but older file times,
// the day-5 file the oldest. A symbolic link also carries a snapshot-like name. The restore keeps
// the five newest by file time, not by name. It removes only the day-5 file, keeps its own new
// snapshot, and leaves the link and its target alone.
void DatabackTest::restoreKeepsItsNewSnapshotAmongPlantedOnes() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("shop.db"));
    QVERIFY(backupTo(app, backup));
    // Five files named like snapshots of 2099, the name's date running against the file time,
    // and a link named so to a file elsewhere.
    const QDir folder(databaseFolder());
    QStringList planted;
    for (int day = 1; day <= 5; ++day) {
        const QString name = QStringLiteral("SMDT.before-restore-209901%1-120000.db")
                                 .arg(day, 2, 10, QLatin1Char('0'));
        write(folder.filePath(name), "planted");
        setModified(folder.filePath(name),
                    QDateTime(QDate(2025, 1, 1), QTime(12, 0)).addDays(10 - day));
        planted << name;
    }
    const QString elsewhere = out.filePath(QStringLiteral("keep.txt"));
    write(elsewhere, "not a snapshot");
    const QString link = folder.filePath(QStringLiteral("SMDT.before-restore-20000101-000000.db"));
    QVERIFY(QFile::link(elsewhere, link));

    QCOMPARE(restoreFrom(app, backup), QStringList{QStringLiteral("数据还原成功!")});
    // NoSymLinks leaves out the link, so once the planted names are removed only the new snapshot
    // is left.
    QStringList snapshots = folder.entryList({QStringLiteral("SMDT.before-restore-*.db")},
                                             QDir::Files | QDir::NoSymLinks);
    for (const QString& name : planted)
        snapshots.removeAll(name);
    QCOMPARE(snapshots.size(), 1);
    const QString snapshot = folder.filePath(snapshots.first());
    QCOMPARE(app.boxes().details(),
             QStringList{QStringLiteral("原来的数据库已保存为 %1，需要时可以用它还原。较早的 1 "
                                        "个还原前保存的数据库已经删除，只保留最近的 5 个。")
                             .arg(snapshot)});
    // The new snapshot is whole, the planted file with the oldest time went, the link and what
    // it points to stay.
    QCOMPARE(DatabaseFileProblem(snapshot), QString());
    QVERIFY(!QFileInfo::exists(folder.filePath(planted.last())));
    for (const QString& name : planted.first(4))
        QVERIFY(QFileInfo::exists(folder.filePath(name)));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(elsewhere), QByteArray("not a snapshot"));
}

void DatabackTest::backupRefusesTheDatabaseAndItsFiles_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("the database") << "SMDT.db";
    QTest::newRow("the lock file") << "SMDT.db.lock";
    QTest::newRow("the rollback journal") << "SMDT.db-journal";
    QTest::newRow("the WAL file") << "SMDT.db-wal";
    QTest::newRow("the shared-memory file") << "SMDT.db-shm";
    // This names the lock file only while the database folder is itself named data.
    QTest::newRow("the lock file by a winding path") << "../data/./SMDT.db.lock";
    QTest::newRow("a link to the database") << "link to database";
    QTest::newRow("a link to the data folder's lock file") << "link to folder";
    QTest::newRow("a second name of the lock file") << "hard link to lock";
}

// Each target names the database, its lock file or an engine journal: directly, by a path with ..
// and ., or through a symbolic or hard link. The backup must fail with the explanation and write
// nothing. Afterwards the program's lock must still cover the file at its path, so another
// FileLock cannot take it exclusively.
void DatabackTest::backupRefusesTheDatabaseAndItsFiles() {
    QFETCH(QString, target);
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    const QString folder = databaseFolder();
    const QString lockFile = sys::databaseLockFile();
    QTemporaryDir out;
    QString path = QDir(folder).filePath(target);
    if (target == QStringLiteral("link to database")) {
        path = out.filePath(QStringLiteral("shop.db"));
        QVERIFY(QFile::link(databaseFile(), path));
    } else if (target == QStringLiteral("link to folder")) {
        QVERIFY(QFile::link(folder, out.filePath(QStringLiteral("data"))));
        path = out.filePath(QStringLiteral("data/SMDT.db.lock"));
    } else if (target == QStringLiteral("hard link to lock")) {
        path = out.filePath(QStringLiteral("shop.db"));
        // A hard link shares no path with the lock file; only the file's identity ties the two
        // together.
        QVERIFY(::link(QFile::encodeName(lockFile).constData(),
                       QFile::encodeName(path).constData()) == 0);
    }
    TDM_Public::instance()->closeConnection();
    const QByteArray database = contents(databaseFile());
    TDM_Public::instance()->reopenConnection();
    // QDir::System also lists special files and broken links, so any leftover shows.
    const QStringList folderFiles = QDir(folder).entryList(QDir::Files | QDir::System);
    const QStringList outFiles = QDir(out.path()).entryList(QDir::Files | QDir::System);
    app.boxes().clear();

    QVERIFY(backupTo(app, path));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("数据备份失败!")});
    QCOMPARE(app.boxes().details(),
             QStringList{QStringLiteral(
                 "不能把备份保存为数据库本身或它的锁文件、日志文件，请选择其他位置。")});
    // Nothing written: the folders hold what they held, the database is as it was.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System), folderFiles);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::System), outFiles);
    TDM_Public::instance()->closeConnection();
    QCOMPARE(contents(databaseFile()), database);
    TDM_Public::instance()->reopenConnection();
    // The lock still keeps another program from having the database to itself.
    sys::FileLock* lock = TDM_Public::instance()->databaseLock();
    QVERIFY(lock->isLocked());
    QVERIFY(lock->holdsFileAtPath());
    sys::FileLock other(lockFile);
    QVERIFY(!other.tryLock(sys::FileLock::Mode::Exclusive));
}

// The lock file is replaced by a new file of the same name, which this program's lock does not
// cover, and another FileLock takes it shared. The restore must refuse, leaving the database, user
// 0077 and this program's shared lock as they were.
void DatabackTest::restoreRefusedWhenTheLockFileWasReplaced() {
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("shop.db"));
    QVERIFY(backupTo(app, backup));
    const QByteArray before = databaseWithUser0077(app);
    // A new file takes the lock file's name; a colleague's program started since locks it.
    const QString lockFile = sys::databaseLockFile();
    const QString replacement = lockFile + QStringLiteral(".new");
    write(replacement, QByteArray());
    QVERIFY(QFile::remove(lockFile));
    QVERIFY(QFile::rename(replacement, lockFile));
    sys::FileLock colleague(lockFile);
    QVERIFY(colleague.tryLock(sys::FileLock::Mode::Shared));

    QCOMPARE(restoreFrom(app, backup),
             QStringList{QStringLiteral("数据库的锁文件已被替换，不能确认其他用户都已退出程序。"
                                        "请让所有用户退出程序后再进行还原。")});
    QCOMPARE(contents(databaseFile()), before);
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0077'")), 1);
    QCOMPARE(TDM_Public::instance()->databaseLock()->mode(), sys::FileLock::Mode::Shared);
    QVERIFY(TDM_Public::instance()->databaseLock()->isLocked());
}

// Eight rows: each command cancelled, with an empty path, failing, or succeeding. Only success
// expects one log line.
void DatabackTest::successAloneIsLogged_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("logged");
    for (const char* command : {"数据备份", "数据还原"}) {
        for (const auto& [how, logged] :
             {std::pair{"cancelled", 0}, {"empty path", 0}, {"failed", 0}, {"succeeded", 1}})
            QTest::newRow(
                qPrintable(QString::fromUtf8(command) + QLatin1Char(' ') + QLatin1String(how)))
                << QString::fromUtf8(command) << QString::fromLatin1(how) << logged;
    }
}

// The log is emptied after the preparing backup, so that backup's success line is not counted. A
// failed backup aims into a folder that does not exist, and a failed restore at a text file.
void DatabackTest::successAloneIsLogged() {
    QFETCH(QString, command);
    QFETCH(QString, how);
    QFETCH(int, logged);
    if (testing::usingSharedServer())
        QSKIP(kOnServer);
    AppFixture app;
    QVERIFY(loginWithNoWindows(app));
    QTemporaryDir out;
    const QString good = out.filePath(QStringLiteral("good.db"));
    QVERIFY(backupTo(app, good));
    app.exec(QStringLiteral("delete from tab_rz"));
    const QString bad = out.filePath(QStringLiteral("bad.db"));
    write(bad, "not a database");
    const bool backup = command == QStringLiteral("数据备份");
    QVERIFY(runCommand(app, command, [&](Tfrm_databack* dialog) {
        // For cancelled, none of the branches runs, and runCommand cancels the dialog.
        if (how == QLatin1String("empty path")) {
            backup ? dialog->BackupClick() : dialog->RestoreClick();
        } else if (how == QLatin1String("failed")) {
            choose(dialog, backup ? out.filePath(QStringLiteral("missing/folder/x.db")) : bad);
            backup ? dialog->BackupClick() : dialog->RestoreClick();
        } else if (how == QLatin1String("succeeded")) {
            choose(dialog, backup ? out.filePath(QStringLiteral("new.db")) : good);
            backup ? dialog->BackupClick() : dialog->RestoreClick();
        }
    }));
    const QString line = QStringLiteral("工号为：888") + (backup ? QStringLiteral("备份数据成功!")
                                                                 : QStringLiteral("还原数据成功!"));
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%数据成功!'")),
             logged);
    // The success line must also be of the important kind.
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='%1' and 性质='重要'").arg(line)),
             logged);
}

QTEST_MAIN(DatabackTest)
#include "databack_test.moc"
