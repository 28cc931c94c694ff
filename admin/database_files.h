#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

// Copying the embedded database file out (backup) and back in (restore) while no connection
// holds it. Neither ever leaves the database or a chosen file half-written: copies go to a
// temporary file that is renamed into place only when it is complete.

class DatabaseFileError : public std::runtime_error {
public:
    enum class Kind {
        CopyFailed,   // reading, writing or renaming failed; nothing was replaced
        NotADatabase, // the chosen file is no sound database of this system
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

// Copies the database file to target. An existing target is replaced, also when it is
// read-only; it keeps its old content when the copy fails. Throws DatabaseFileError.
void BackupDatabaseFile(const QString& database, const QString& target);

// Why a file cannot serve as the database of this system (not a SQLite file, damaged, tables
// missing), or the empty text when it can.
QString DatabaseFileProblem(const QString& file);

// The name under which restore keeps the database it replaces: beside it,
// "<name>.before-restore-<yyyyMMdd-hhmmss>.db".
QString RestoreSnapshotName(const QString& database, const QDateTime& when);

// Replaces the database file by a copy of chosen. The copy is made beside the database and
// checked first; only then is the current database (with its journal files) renamed to the
// snapshot name and the copy renamed into its place. The log file "<name>.LOG" of the
// embedded engine is removed when present. Returns the snapshot's file name. Throws
// DatabaseFileError, and the database is then as it was.
QString RestoreDatabaseFile(const QString& chosen, const QString& database,
                            const QDateTime& when = QDateTime::currentDateTime());
