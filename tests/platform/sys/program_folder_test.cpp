#include "platform/sys/file_lock.h"
#include "platform/sys/program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

bool createFile(const QString& path, const QByteArray& content = {}) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Ends a pretended packaged installation however the test ends.
struct PretendedPackage {
    explicit PretendedPackage(const QString& programs) {
        sys::pretendPackagedInstallation(programs);
    }
    ~PretendedPackage() { sys::pretendPackagedInstallation(QString()); }
};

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
    void packagedFolderMarker_data();
    void packagedFolderMarker();
    void programsOfAPackagedInstallation();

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

// How the marker beside the programs of a packaged installation is written, and the program
// folder it gives ("" when it is not trusted). Only root can make a marker of root: other users
// see the refusals alone.
void ProgramFolderTest::packagedFolderMarker_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ofRoot");
    QTest::addColumn<QString>("folder");
    const QByteArray shared = "/var/lib/vantrel\n";
    QTest::newRow("root's, read-only for others")
        << "file" << shared << 0644 << true << "/var/lib/vantrel";
    QTest::newRow("blanks around the path")
        << "file" << QByteArray("  /srv/shop/./books/ \n") << 0444 << true << "/srv/shop/books";
    QTest::newRow("group-writable") << "file" << shared << 0664 << true << "";
    QTest::newRow("writable by others") << "file" << shared << 0646 << true << "";
    QTest::newRow("another user's") << "file" << shared << 0644 << false << "";
    QTest::newRow("a link to root's marker") << "link" << shared << 0644 << true << "";
    QTest::newRow("a folder of that name") << "folder" << shared << 0755 << true << "";
    QTest::newRow("no marker") << "none" << shared << 0644 << true << "";
    QTest::newRow("relative path")
        << "file" << QByteArray("var/lib/vantrel\n") << 0644 << true << "";
    QTest::newRow("two paths") << "file" << QByteArray("/var/lib/vantrel\n/tmp\n") << 0644 << true
                               << "";
    QTest::newRow("empty") << "file" << QByteArray() << 0644 << true << "";
    QTest::newRow("too long") << "file" << (QByteArray("/") + QByteArray(5000, 'a')) << 0644 << true
                              << "";
}

void ProgramFolderTest::packagedFolderMarker() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(bool, ofRoot);
    QFETCH(QString, folder);
    const bool root = ::geteuid() == 0;
    if (!folder.isEmpty() && !root)
        QSKIP("only root can make a marker that root owns");
    QTemporaryDir programs;
    QVERIFY(programs.isValid());
    const QString marker = programs.filePath(QLatin1String(sys::kPackagedFolderMarker));
    // The real marker elsewhere, for the link to lead to.
    const QString target = programs.filePath(QStringLiteral("trusted"));
    const QString written = kind == QStringLiteral("link") ? target : marker;
    if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir().mkdir(marker));
    } else if (kind != QStringLiteral("none")) {
        QVERIFY(createFile(written, content));
        QVERIFY(::chmod(QFile::encodeName(written).constData(), mode_t(mode)) == 0);
        if (root && !ofRoot)
            QVERIFY(::chown(QFile::encodeName(written).constData(), 65534, 65534) == 0);
        if (kind == QStringLiteral("link"))
            QVERIFY(QFile::link(target, marker));
    }
    QCOMPARE(sys::packagedProgramFolder(programs.path()), folder);
}

// The programs of a packaged installation are started from beside the running executable, the
// others from the program folder where the updater puts them; the program folder itself stays.
void ProgramFolderTest::programsOfAPackagedInstallation() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("MERCHDESK_HOME", home.path().toLocal8Bit());
    const QString folder = QDir(home.path()).absolutePath();
    QVERIFY(!sys::isPackagedInstallation());
    QCOMPARE(sys::programBinary(QStringLiteral("patchrunner")),
             folder + QStringLiteral("/patchrunner"));

    QTemporaryDir programs;
    const PretendedPackage packaged(programs.path());
    QVERIFY(sys::isPackagedInstallation());
    QCOMPARE(sys::programBinary(QStringLiteral("patchrunner")),
             programs.path() + QStringLiteral("/patchrunner"));
    QCOMPARE(sys::programFolder(), folder);
    QCOMPARE(sys::programFile(QStringLiteral("bdchange.ini")),
             folder + QStringLiteral("/bdchange.ini"));
}

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "program_folder_test.moc"
