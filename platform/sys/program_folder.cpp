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

bool programFolderIsShared() {
    struct stat folder {};
    if (::stat(QFile::encodeName(programFolder()).constData(), &folder) != 0)
        return false;
    return (folder.st_mode & S_ISGID) != 0 && (folder.st_mode & S_IWGRP) != 0;
}

} // namespace

void shareNewFilesWithFolderGroup() {
    if (!programFolderIsShared())
        return;
    const mode_t mask = ::umask(0);
    ::umask(mask & ~mode_t(S_IWGRP));
}

void shareFileWithFolderGroup(const QString& file) {
    if (!programFolderIsShared())
        return;
    const QByteArray path = QFile::encodeName(file);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || info.st_uid != ::geteuid())
        return;
    if ((info.st_mode & S_IWGRP) == 0)
        ::chmod(path.constData(), (info.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

} // namespace sys
