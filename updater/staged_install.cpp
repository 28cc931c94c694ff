/*
 * Implements StagedInstall. The constructor makes a private mkdtemp folder inside the program
 * folder, fetched files are written to stagedPath(n), and install moves them into place with
 * rename. Each replaced file is kept as "<i>.old" in the staging folder, so rollBack can move it
 * back. The destructor removes the staging folder and, with it, every backup, so the old files are
 * gone once install has succeeded. replaceFileInFolder forwards to sys::replaceFile.
 */
#include "updater/staged_install.h"

#include "platform/sys/replace_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// lstat() of the path: 0 when it exists, -1 when not (errno tells why).
int entryOf(const QString& path, struct stat* st) {
    return ::lstat(native(path).constData(), st);
}

} // namespace

StagedInstall::StagedInstall(const QString& folder)
    : m_folder(folder) {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable buffer. On failure
    // m_staging stays empty, and isValid reports false.
    QByteArray pattern = native(folder + QStringLiteral("/.update-XXXXXX"));
    if (::mkdtemp(pattern.data()))
        m_staging = QFile::decodeName(pattern);
    else
        m_error = QStringLiteral("无法在程序目录中建立临时目录：%1").arg(systemError());
}

StagedInstall::~StagedInstall() {
    if (!m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
}

QString StagedInstall::stagedPath(int number) const {
    return m_staging + QStringLiteral("/%1.new").arg(number);
}

QString StagedInstall::targetRefusal(const QString& folder, const QString& name) {
    struct stat st {};
    // lstat inspects a link itself, not its target. ENOENT means the name is absent, which is
    // allowed; any other error refuses.
    if (entryOf(folder + QLatin1Char('/') + name, &st) != 0)
        return errno == ENOENT
                   ? QString()
                   : QStringLiteral("无法检查程序目录中的 %1：%2").arg(name, systemError());
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("程序目录中的 %1 是符号链接，已拒绝").arg(name);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("程序目录中的 %1 不是普通文件，已拒绝").arg(name);
    return {};
}

bool StagedInstall::install(const QList<File>& files, QString* failedName, QString* reason) {
    struct Moved {
        QString target;
        QString backup; // where the old file went, empty when there was none
    };
    QList<Moved> moved;
    // Undoes the completed steps in reverse order. A step with a backup gets the old file renamed
    // back; a step without one has its new file unlinked.
    const auto rollBack = [&] {
        for (qsizetype i = moved.size() - 1; i >= 0; --i) {
            const Moved& m = moved.at(i);
            if (m.backup.isEmpty())
                ::unlink(native(m.target).constData());
            else
                ::rename(native(m.backup).constData(), native(m.target).constData());
        }
    };

    for (qsizetype i = 0; i < files.size(); ++i) {
        const File& file = files.at(i);
        const QString target = m_folder + QLatin1Char('/') + file.name;
        *failedName = file.name;
        if (const QString refusal = targetRefusal(m_folder, file.name); !refusal.isEmpty()) {
            *reason = refusal;
            rollBack();
            return false;
        }
        struct stat old {};
        const bool hadOld = entryOf(target, &old) == 0;
        // Only the permission bits (07777) carry over. A new name takes the staged file's bits, or
        // 0644 when the staged file cannot be read.
        mode_t mode = hadOld ? (old.st_mode & 07777) : 0;
        if (!hadOld) {
            struct stat fresh {};
            mode = entryOf(file.staged, &fresh) == 0 ? (fresh.st_mode & 07777) : 0644;
        }
        // Execute is added only where read is set. For example, 0640 becomes 0750, and 0644
        // becomes 0755.
        if (file.executable) {
            mode |= S_IXUSR;
            if (mode & S_IRGRP)
                mode |= S_IXGRP;
            if (mode & S_IROTH)
                mode |= S_IXOTH;
        }
        if (::chmod(native(file.staged).constData(), mode) != 0) {
            *reason = QStringLiteral("无法设置文件权限：%1").arg(systemError());
            rollBack();
            return false;
        }
        Moved step{target, QString()};
        if (hadOld) {
            step.backup = m_staging + QStringLiteral("/%1.old").arg(i);
            if (::rename(native(target).constData(), native(step.backup).constData()) != 0) {
                *reason = QStringLiteral("无法移开旧文件：%1").arg(systemError());
                rollBack();
                return false;
            }
        }
        // The current step is not yet in moved, so its own backup is restored here before rollBack
        // undoes the earlier steps.
        if (::rename(native(file.staged).constData(), native(target).constData()) != 0) {
            *reason = QStringLiteral("无法放入新文件：%1").arg(systemError());
            if (hadOld)
                ::rename(native(step.backup).constData(), native(target).constData());
            rollBack();
            return false;
        }
        moved << step;
    }
    // failedName held each file's name in turn; it is cleared only on success.
    failedName->clear();
    return true;
}

bool replaceFileInFolder(const QString& path, const QByteArray& content, QString* reason) {
    return sys::replaceFile(path, content, reason);
}
