#include "platform/sys/file_lock.h"

#include "platform/sys/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

FileLock::FileLock(const QString& path)
    : m_path(path) {}

FileLock::~FileLock() {
    unlock();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileLock::open() {
    if (m_fd >= 0)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray name = QFile::encodeName(m_path);
    // O_NOFOLLOW refuses a symbolic link as the lock file itself, O_CLOEXEC keeps the descriptor
    // out of started programs, and 0666 is reduced by the umask.
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (m_fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    shareFileWithFolderGroup(m_path);
    return true;
}

bool FileLock::tryLock(Mode mode) {
    m_error.clear();
    if (!open())
        return false;
    // When the same mode is held already, this returns without a system call; a different mode
    // goes through flock as a conversion.
    if (m_held && m_mode == mode)
        return true;
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int rc;
    // A flock interrupted by a signal is retried.
    do {
        rc = ::flock(m_fd, operation);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_held = true;
        m_mode = mode;
        return true;
    }
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    // A failed conversion may have dropped the lock this program held: take it again.
    if (m_held) {
        const int back = (m_mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
        // m_held ends up true only if the earlier mode was taken again.
        m_held = ::flock(m_fd, back) == 0;
    }
    return false;
}

void FileLock::unlock() {
    if (m_held && m_fd >= 0)
        ::flock(m_fd, LOCK_UN);
    m_held = false;
}

bool FileLock::holdsFileAtPath() {
    m_error.clear();
    if (!open())
        return false;
    struct stat held {};
    struct stat named {};
    // lstat looks at the path without following a link. A match needs a regular file with the same
    // device and inode as the open descriptor.
    if (::fstat(m_fd, &held) == 0 && ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 &&
        S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return true;
    m_error = QStringLiteral("锁文件 %1 已被替换").arg(m_path);
    return false;
}

QString databaseLockFile() {
    return programFile(QStringLiteral("data/SMDT.db.lock"));
}

} // namespace sys
