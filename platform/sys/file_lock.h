#pragma once

#include <QString>

namespace sys {

// An advisory lock (flock) on a file, held by whole programs across desktop users: every
// program that has the shop's database open holds it shared; whoever must have the database
// or the program folder to itself (a restore, an update replacing the programs) takes it
// exclusive. The lock file is created group-writable where the folder is shared, so every
// operator can lock it. The lock is released when the object goes or the process ends.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock in the given mode without waiting; false when another program holds it in
    // a conflicting mode or the file cannot be opened (errorString() says which). A lock held
    // already is converted; when an exclusive conversion fails, the shared lock is taken again.
    bool tryLock(Mode mode);
    void unlock();

    // Whether the file this lock is on is still the one at its path (a regular file, not a link):
    // a lock file replaced meanwhile means that programs started since lock another file. When
    // not, errorString() says so.
    bool holdsFileAtPath();

    bool isLocked() const { return m_held; }
    Mode mode() const { return m_mode; }
    const QString& path() const { return m_path; }
    const QString& errorString() const { return m_error; }

private:
    bool open();

    QString m_path;
    QString m_error;
    int m_fd = -1;
    bool m_held = false;
    Mode m_mode = Mode::Shared;
};

// The lock file of the embedded database of this program folder: data/SMDT.db.lock. Both
// programs hold it shared while they run; restore and the updater's replacing of files take it
// exclusive.
QString databaseLockFile();

} // namespace sys
