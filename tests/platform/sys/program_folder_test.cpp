#include "platform/sys/file_lock.h"
#include "platform/sys/program_folder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

bool createFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

// Files of a program folder that several desktop users share through a group must stay writable
// for the group, whoever of them created the file.
class ProgramFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void filesAreSharedOnlyInASharedFolder_data();
    void filesAreSharedOnlyInASharedFolder();

private:
    mode_t m_savedMask = 0;
};

void ProgramFolderTest::init() {
    m_savedMask = ::umask(022);
}

void ProgramFolderTest::cleanup() {
    ::umask(m_savedMask);
    qunsetenv("MERCHDESK_HOME");
}

void ProgramFolderTest::filesAreSharedOnlyInASharedFolder_data() {
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::newRow("group-writable with set-group-ID") << 02775 << 0664;
    QTest::newRow("shared, closed to others") << 02770 << 0660;
    QTest::newRow("group-writable without set-group-ID") << 0775 << 0644;
    QTest::newRow("set-group-ID, read-only for the group") << 02755 << 0644;
    QTest::newRow("private") << 0700 << 0644;
}

void ProgramFolderTest::filesAreSharedOnlyInASharedFolder() {
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), mode_t(folderMode)) == 0);
    qputenv("MERCHDESK_HOME", folder.path().toLocal8Bit());

    // A file created before, with the narrow mode SQLite gives its database.
    const QString database = folder.filePath(QStringLiteral("SMDT.db"));
    QVERIFY(createFile(database));
    QVERIFY(::chmod(QFile::encodeName(database).constData(), 0644) == 0);

    sys::shareNewFilesWithFolderGroup();
    sys::shareFileWithFolderGroup(database);
    const QString created = folder.filePath(QStringLiteral("bdchange.ini"));
    QVERIFY(createFile(created));

    // The lock file every running program holds beside the database.
    sys::FileLock lock(sys::databaseLockFile());
    QVERIFY(lock.tryLock(sys::FileLock::Mode::Shared));

    QCOMPARE(modeOf(created), mode_t(fileMode));
    QCOMPARE(modeOf(sys::databaseLockFile()), mode_t(fileMode));
    QCOMPARE(modeOf(database), mode_t(fileMode));
}

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "program_folder_test.moc"
