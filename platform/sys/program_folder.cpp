#include "platform/sys/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// The programs' folder that pretendPackagedInstallation() gave, when a test did.
QString& pretendedPrograms() {
    static QString folder;
    return folder;
}

// The folder of the programs that this installation starts.
QString programsFolder() {
    const QString pretended = pretendedPrograms();
    return pretended.isEmpty() ? QCoreApplication::applicationDirPath() : pretended;
}

} // namespace

QString packagedProgramFolder(const QString& programs) {
    // Opened without following a link, and checked on the open file itself.
    const QByteArray marker =
        QFile::encodeName(programs + QLatin1Char('/') + QLatin1String(kPackagedFolderMarker));
    const int fd = ::open(marker.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    constexpr off_t kMostBytes = 4096;
    QByteArray text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == 0 &&
        (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && info.st_size <= kMostBytes) {
        text.resize(qsizetype(info.st_size));
        const ssize_t got = ::read(fd, text.data(), size_t(text.size()));
        text.resize(got < 0 ? 0 : qsizetype(got));
    }
    ::close(fd);
    const QString path = QFile::decodeName(text).trimmed();
    if (!QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\n')))
        return {};
    return QDir::cleanPath(path);
}

void pretendPackagedInstallation(const QString& programs) {
    pretendedPrograms() = programs;
}

bool isPackagedInstallation() {
    return !pretendedPrograms().isEmpty() ||
           !packagedProgramFolder(QCoreApplication::applicationDirPath()).isEmpty();
}

QString programFolder() {
    const QString home = qEnvironmentVariable("MERCHDESK_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString programs = QCoreApplication::applicationDirPath();
    const QString packaged = packagedProgramFolder(programs);
    return packaged.isEmpty() ? programs : packaged;
}

QString programFile(const QString& name) {
    return programFolder() + QLatin1Char('/') + name;
}

QString programBinary(const QString& name) {
    if (isPackagedInstallation())
        return programsFolder() + QLatin1Char('/') + name;
    return programFile(name);
}

namespace {

// The mode of a program folder shared through its group, or 0 when it is not shared.
mode_t sharedFolderMode() {
    struct stat folder {};
    if (::stat(QFile::encodeName(programFolder()).constData(), &folder) != 0)
        return 0;
    const bool shared = (folder.st_mode & S_ISGID) != 0 && (folder.st_mode & S_IWGRP) != 0;
    return shared ? folder.st_mode : 0;
}

} // namespace

void shareNewFilesWithFolderGroup() {
    const mode_t folder = sharedFolderMode();
    if (folder == 0)
        return;
    const mode_t mask = ::umask(0);
    // Group-writable; and closed to others when the folder is (the shop's books are read by
    // the group alone).
    mode_t shared = mask & ~mode_t(S_IWGRP);
    if ((folder & S_IRWXO) == 0)
        shared |= S_IRWXO;
    ::umask(shared);
}

void shareFileWithFolderGroup(const QString& file) {
    const mode_t folder = sharedFolderMode();
    if (folder == 0)
        return;
    const QByteArray path = QFile::encodeName(file);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || info.st_uid != ::geteuid())
        return;
    mode_t mode = (info.st_mode & 07777) | S_IRGRP | S_IWGRP;
    if ((folder & S_IRWXO) == 0)
        mode &= ~mode_t(S_IRWXO);
    if (mode != (info.st_mode & 07777))
        ::chmod(path.constData(), mode);
}

} // namespace sys
