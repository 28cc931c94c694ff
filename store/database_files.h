#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

// Copying the embedded database out (backup) and a chosen file back in (restore). Neither ever
// leaves the database or a chosen file half-written, nor a journal file of its own behind:
// copies go to a file beside their place that is renamed into place only when it is complete
// and checked.

class DatabaseFileError : public std::runtime_error {
public:
    enum class Kind {
        CopyFailed,   // reading, writing, checking or renaming failed; nothing was replaced
        NotADatabase, // the chosen file is no sound database of this system
        NoSpace,      // the disk of the database has too little room for a restore
    };

    DatabaseFileError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_message(message) {}

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// The file name the backup's save dialog proposes: "SMDT-<yyyy-MM-dd>.db".
QString BackupFileName(const QDate& day);

// Copies the database to target through the engine's online backup, so that the copy is one
// moment of the database even while other programs write to it. The copy is made beside the
// target, checked (its pages and records, and the schema as a restore checks it) and only then
// renamed over the target (also a read-only one), which keeps its old content when anything
// fails. Refused before anything is written when the target is the database or one of the
// files beside it that the engine and the programs keep (its lock and journal files), by name,
// by identity or through a link. Throws DatabaseFileError.
void BackupDatabaseFile(const QString& database, const QString& target);

// How thoroughly DatabaseFileProblem reads the pages: Full also compares every index with its
// table (the engine's integrity_check, for a file from elsewhere); Quick checks the pages and
// records alone (quick_check, a twentieth of the time on a large shop), enough for a copy the
// engine has just written from the live database; it reads the file through a memory map, so the
// file must be this program's own, which nobody shortens while it is read.
enum class FileCheck { Full, Quick };

// Why a file cannot serve as the database of this system, or the empty text when it can: not a
// SQLite file, damaged, or a schema other than the system's own: a table or column of the system
// missing, a column of the system declared otherwise, constraints that the system's tables do
// not have (also on columns that updates add), tables, views or triggers that the system does not
// make, or an index that is not the system's own as the system or an older version defines it.
// The tables and indexes that start-up adds to older databases may be missing.
QString DatabaseFileProblem(const QString& file, FileCheck check = FileCheck::Full);

// The name under which restore keeps the database it replaces: beside it,
// "<name>.before-restore-<yyyyMMdd-hhmmss>.db".
QString RestoreSnapshotName(const QString& database, const QDateTime& when);

// How many of those snapshots a restore keeps: the newest ones.
constexpr int kKeptRestoreSnapshots = 5;

struct RestoreResult {
    QString snapshot;         // where the replaced database was kept
    int removedSnapshots = 0; // older snapshots removed
};

// Replaces the database file by a copy of chosen. Refused before anything is written when the
// disk holds less than twice the chosen file's size. The copy is made beside the database, given
// the journal mode of the database it replaces and checked; only then is the current database
// (with its journal files) renamed to the snapshot name and the copy renamed into its place,
// and, once that is on the disk, the oldest snapshots (by their file time, only files this
// program names so, never the new one) are removed beyond kKeptRestoreSnapshots. The log file
// "<name>.LOG" of the embedded engine is removed when present. Throws DatabaseFileError, and the
// database is then as it was.
RestoreResult RestoreDatabaseFile(const QString& chosen, const QString& database,
                                  const QDateTime& when = QDateTime::currentDateTime());

// The free bytes of the disk that holds a folder; tests replace it (an empty function restores
// the real one).
void SetFreeSpaceProbe(std::function<qint64(const QString& folder)> probe);
