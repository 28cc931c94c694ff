#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace db {

// The statements of a published update, run one at a time on a connection of their own
// program, each as exactly one statement: the engines themselves refuse a text holding more
// (SQLite through Qt's driver, PostgreSQL through the extended query protocol). While the
// object lives, the embedded database refuses ATTACH, DETACH, VACUUM, pragmas, and dropping,
// renaming or dropping columns of the operation log, the users and the line tables; a
// statement waits up to busyTimeout for another program's write lock (SQLite) or row and
// table locks (PostgreSQL's lock_timeout) before it fails.
class UpdateStatements {
public:
    enum class Outcome {
        Done,
        // The change is in the database already: what a CREATE or ALTER … ADD makes exists,
        // or what a DROP or ALTER … DROP removes is gone.
        AlreadyApplied,
        // The database rejected the statement for any other reason (full, read-only, I/O,
        // damaged, a constraint, the syntax, more than one statement…).
        Failed,
        // An operation the embedded database does not allow updates here; nothing ran.
        GuardRefused,
        // Busy, locked, or the connection broke: worth running again later.
        Interrupted,
    };

    explicit UpdateStatements(QSqlDatabase db, int busyTimeoutMs = 10000);
    ~UpdateStatements();
    UpdateStatements(const UpdateStatements&) = delete;
    UpdateStatements& operator=(const UpdateStatements&) = delete;

    // Runs the statement; the database's message when it did not succeed.
    Outcome run(const QString& sql, QString* message);

    // The tables whose removal the embedded database refuses here.
    static const QStringList& protectedTables();

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

} // namespace db
