#include "platform/sys/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace sys {

QString programFolder() {
    const QString home = qEnvironmentVariable("MERCHDESK_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString programFile(const QString& name) {
    return programFolder() + QLatin1Char('/') + name;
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
