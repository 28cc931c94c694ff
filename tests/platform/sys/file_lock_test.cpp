/*
 * Tests sys::FileLock through Qt Test: shared locks coexist, an exclusive lock is refused while
 * any other holder remains, and a failed upgrade from shared to exclusive leaves the shared lock
 * in place. It also checks holdsFileAtPath after the locked path is replaced, turned into a link
 * or removed. Each case locks a path inside its own QTemporaryDir, so nothing outlives the case.
 */
#include "platform/sys/file_lock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using sys::FileLock;

// Separate FileLock objects open the file separately, so within one process they conflict as
// two programs would.
class FileLockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sharedLocksCoexistAndBlockExclusive() {
        QTemporaryDir dir;
        // The data folder does not exist yet, so the locks below succeed only if tryLock creates
        // it.
        const QString path = dir.filePath(QStringLiteral("data/SMDT.db.lock"));
        FileLock first(path), second(path), restorer(path);
        QVERIFY(first.tryLock(FileLock::Mode::Shared));
        QVERIFY(second.tryLock(FileLock::Mode::Shared));
        QVERIFY(!restorer.tryLock(FileLock::Mode::Exclusive));
        QVERIFY(!restorer.errorString().isEmpty());
        first.unlock();
        second.unlock();
        QVERIFY(restorer.tryLock(FileLock::Mode::Exclusive));
        // An exclusive holder refuses shared requests as well, not only exclusive ones.
        QVERIFY(!first.tryLock(FileLock::Mode::Shared));
    }

    void failedConversionKeepsTheSharedLock() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.lock"));
        FileLock mine(path), other(path), third(path);
        QVERIFY(mine.tryLock(FileLock::Mode::Shared));
        QVERIFY(other.tryLock(FileLock::Mode::Shared));
        // The upgrade fails because other still holds the file shared.
        QVERIFY(!mine.tryLock(FileLock::Mode::Exclusive));
        QVERIFY(mine.isLocked());
        QCOMPARE(mine.mode(), FileLock::Mode::Shared);
        other.unlock();
        // Still held shared by mine: nobody else gets it exclusive.
        QVERIFY(!third.tryLock(FileLock::Mode::Exclusive));
        // With other released, mine is the only holder, so the same upgrade now succeeds.
        QVERIFY(mine.tryLock(FileLock::Mode::Exclusive));
    }

    // change names what is done to the path after locking; same is the expected holdsFileAtPath
    // result and whether errorString stays empty.
    void heldFileComparedWithThePath_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("unchanged") << "" << true;
        QTest::newRow("replaced by a new file") << "new file" << false;
        // The link leads to the held file, yet the expected result is false, so the comparison
        // does not follow links.
        QTest::newRow("replaced by a link to the held file") << "link" << false;
        QTest::newRow("removed") << "removed" << false;
    }

    void heldFileComparedWithThePath() {
        QFETCH(QString, change);
        QFETCH(bool, same);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SMDT.db.lock"));
        FileLock lock(path);
        QVERIFY(lock.tryLock(FileLock::Mode::Exclusive));
        if (change == QStringLiteral("new file")) {
            QFile next(dir.filePath(QStringLiteral("next")));
            QVERIFY(next.open(QIODevice::WriteOnly));
            next.close();
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(next.fileName(), path));
        } else if (change == QStringLiteral("link")) {
            const QString moved = dir.filePath(QStringLiteral("moved.lock"));
            QVERIFY(QFile::rename(path, moved));
            QVERIFY(QFile::link(moved, path));
        } else if (change == QStringLiteral("removed")) {
            QVERIFY(QFile::remove(path));
        }
        QCOMPARE(lock.holdsFileAtPath(), same);
        // A mismatch must also leave a message in errorString.
        QCOMPARE(lock.errorString().isEmpty(), same);
        // A program started now does not lock through a link.
        if (change == QStringLiteral("link"))
            QVERIFY(!FileLock(path).tryLock(FileLock::Mode::Shared));
    }

    void unopenableFileIsAnError() {
        // No folder can be created under /proc, so the file cannot be opened.
        FileLock lock(QStringLiteral("/proc/no-such-dir/x.lock"));
        QVERIFY(!lock.tryLock(FileLock::Mode::Shared));
        QVERIFY(!lock.errorString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(FileLockTest)
#include "file_lock_test.moc"
