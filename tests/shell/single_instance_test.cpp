#include "platform/sys/single_instance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

class SingleInstanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondCopyIsRefusedAndWakesTheFirst();
    void lockIsFreedWhenTheFirstCopyEnds();
    void secondProgramOpensNoDatabase();
    void guardLivesWhereOnlyTheUserWrites_data();
    void guardLivesWhereOnlyTheUserWrites();
    void locksPlantedByOthersAreIgnored();
};

namespace {

// Points the guard's folders at scratch folders of the test for as long as it lives.
struct GuardFolders {
    QTemporaryDir temp;
    QTemporaryDir runtime;
    QByteArray oldTemp = qgetenv("TMPDIR");
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");

    GuardFolders() {
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    ~GuardFolders() {
        qputenv("TMPDIR", oldTemp);
        if (hadRuntime)
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString ownTempFolder() const {
        return temp.filePath(QStringLiteral("merchdesk-%1").arg(::geteuid()));
    }
};

QString uniqueName() {
    return QStringLiteral("merchdesk-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

void SingleInstanceTest::secondCopyIsRefusedAndWakesTheFirst() {
    const QString name = uniqueName();
    sys::SingleInstanceGuard first(name);
    QVERIFY(!first.anotherCopyRuns());
    QSignalSpy woken(&first, &sys::SingleInstanceGuard::activationRequested);
    sys::SingleInstanceGuard second(name);
    QVERIFY(second.anotherCopyRuns());
    QTRY_COMPARE(woken.count(), 1);
}

void SingleInstanceTest::lockIsFreedWhenTheFirstCopyEnds() {
    const QString name = uniqueName();
    {
        sys::SingleInstanceGuard first(name);
        QVERIFY(!first.anotherCopyRuns());
    }
    sys::SingleInstanceGuard next(name);
    QVERIFY(!next.anotherCopyRuns());
}

// The real program started while a copy runs: it wakes the running copy and never reaches
// the database.
void SingleInstanceTest::secondProgramOpensNoDatabase() {
    const QString program =
        qEnvironmentVariable("MERCHDESK_PROGRAM_DIR") + QStringLiteral("/merchdesk");
    if (!QFileInfo::exists(program))
        QSKIP("the merchdesk program is not built");
    QTemporaryDir home;
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    sys::SingleInstanceGuard running(QStringLiteral("merchdesk"));
    qunsetenv("TMPDIR");
    QVERIFY(!running.anotherCopyRuns());
    QSignalSpy woken(&running, &sys::SingleInstanceGuard::activationRequested);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("MERCHDESK_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(program, {});
    QVERIFY(second.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(woken.count(), 1, 10000);
    // It now shows its message box; give it a moment to prove it opens no database.
    QTest::qWait(300);
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/data/SMDT.db")));
    second.kill();
    second.waitForFinished();
}

// The runtime folder holds the guard when it is the user's own and closed to others; else a
// 0700 folder of the user's in the temporary folder does.
void SingleInstanceTest::guardLivesWhereOnlyTheUserWrites_data() {
    QTest::addColumn<int>("runtimeMode");
    QTest::addColumn<bool>("inRuntime");
    QTest::newRow("private runtime folder") << 0700 << true;
    QTest::newRow("runtime folder open to all") << 0777 << false;
}

void SingleInstanceTest::guardLivesWhereOnlyTheUserWrites() {
    QFETCH(int, runtimeMode);
    QFETCH(bool, inRuntime);
    GuardFolders folders;
    QVERIFY(::chmod(QFile::encodeName(folders.runtime.path()).constData(), mode_t(runtimeMode)) ==
            0);
    const QString name = uniqueName();
    sys::SingleInstanceGuard first(name);
    QVERIFY(!first.anotherCopyRuns());
    const QString lock = name + QStringLiteral(".lock");
    QCOMPARE(QFileInfo::exists(folders.runtime.filePath(lock)), inRuntime);
    QCOMPARE(QFileInfo::exists(folders.ownTempFolder() + QLatin1Char('/') + lock), !inRuntime);
    if (!inRuntime)
        QCOMPARE(QFileInfo(folders.ownTempFolder()).permissions() & 0x0077, 0);
    sys::SingleInstanceGuard second(name);
    QVERIFY(second.anotherCopyRuns());
}

// Another local user, with no group in common, plants locks where the guard used to look and
// where it looks now: the user's program still starts.
void SingleInstanceTest::locksPlantedByOthersAreIgnored() {
    GuardFolders folders;
    qunsetenv("XDG_RUNTIME_DIR");
    const QString name = uniqueName();
    // The old place: the shared temporary folder, by the user's name.
    const QString user = qEnvironmentVariable("USER", QStringLiteral("user"));
    QFile old(folders.temp.filePath(name + QLatin1Char('-') + user + QStringLiteral(".lock")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("x"); // not even a lock file's content: never taken for stale
    old.close();
    {
        sys::SingleInstanceGuard guard(name);
        QVERIFY(!guard.anotherCopyRuns());
    }
    if (::geteuid() != 0)
        QSKIP("planting files of another user needs root");
    const uid_t other = 65534; // nobody
    // A lock of another user inside the user's own folder.
    const QString planted =
        folders.ownTempFolder() + QLatin1Char('/') + name + QStringLiteral(".lock");
    QVERIFY(QFile::copy(old.fileName(), planted));
    QVERIFY(::chown(QFile::encodeName(planted).constData(), other, other) == 0);
    {
        sys::SingleInstanceGuard guard(name);
        QVERIFY(!guard.anotherCopyRuns());
    }
    // The user's folder itself taken by another user before the first start.
    QVERIFY(QDir(folders.ownTempFolder()).removeRecursively());
    QVERIFY(QDir().mkpath(folders.ownTempFolder() + QStringLiteral("/x")));
    QVERIFY(QFile::copy(old.fileName(), folders.ownTempFolder() + QLatin1Char('/') + name +
                                            QStringLiteral(".lock")));
    QVERIFY(::chown(QFile::encodeName(folders.ownTempFolder()).constData(), other, other) == 0);
    sys::SingleInstanceGuard guard(name);
    QVERIFY(!guard.anotherCopyRuns());
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
