/*
 * Replaces a file by writing a randomly named hidden file beside it and renaming it over the
 * target, so readers see either the old content or the new. isSymbolicLink checks a path without
 * following it.
 */
#include "platform/sys/replace_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& content, QString* reason) {
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(path);
    // Example: "/a/conf.ini" is written first as "/a/.conf.ini.<random base-36 number>"; the same
    // folder keeps the rename within one file system.
    const QByteArray temporary = QFile::encodeName(
        info.absolutePath() +
        QStringLiteral("/.%1.%2").arg(
            info.fileName(), QString::number(QRandomGenerator::system()->generate64(), 36)));
    struct stat old {};
    // lstat, so a link's target never lends its mode; without a regular old file the new one keeps
    // 0666 less the umask.
    const bool hadOld = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (reason)
            *reason = systemError();
        return false;
    }
    qint64 written = 0;
    while (written < content.size()) {
        const ssize_t n =
            ::write(fd, content.constData() + written, size_t(content.size() - written));
        // An interrupted write is retried; zero or another error stops the loop, and the short
        // count then fails ok.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool ok = written == content.size() &&
                    (!hadOld || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    // The reason is taken before close, which may change errno.
    const QString error = ok ? QString() : systemError();
    ::close(fd);
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        if (reason)
            *reason = ok ? systemError() : error;
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

bool isSymbolicLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace sys
