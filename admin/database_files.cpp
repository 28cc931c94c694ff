/*
 * File-level work on the database: copying it out, checking that a file is a sound database of
 * this system, and swapping a checked copy into its place. All copying goes through copyComplete,
 * which writes through QSaveFile so the target changes only on commit. Copy and rename failures
 * become DatabaseFileError through fail(), while the check returns its reason as text. A restore
 * copies into a '.restoring' file beside the database and checks it. It then moves the old
 * database and its journal files to a snapshot name and renames the copy into place.
 */
#include "admin/database_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

using Kind = DatabaseFileError::Kind;

// The objects every database of this system holds.
const char* const kRequiredObjects[] = {"tab_user", "tab_rz",           "tab_cgjh",
                                        "tab_xsch", "tab_khgl",         "tab_jysy",
                                        "tab_hdlb", "tab_company_info", "权限密码"};

// The files SQLite keeps beside a database while it works on it.
const char* const kSideSuffixes[] = {"-journal", "-wal", "-shm"};

[[noreturn]] void fail(const QString& message) {
    throw DatabaseFileError(Kind::CopyFailed, message);
}

// Copies source to target through a temporary file beside target that is renamed into place
// once it is complete and on disk.
void copyComplete(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("不能读取文件 %1：%2").arg(source, in.errorString()));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("不能写入文件 %1：%2").arg(target, out.errorString()));
    QByteArray block;
    while (!in.atEnd()) {
        // Reads at most 1 MiB (1 << 20 = 1,048,576 bytes) per pass. An empty block with an error
        // set is a read failure; a short final block is normal.
        block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            fail(QStringLiteral("读取文件 %1 时出错：%2").arg(source, in.errorString()));
        if (out.write(block) != block.size()) {
            // The reason is taken before cancelWriting, which replaces the error string.
            // Cancelling makes the save discard its temporary file, so the target keeps its old
            // content.
            const QString reason = out.errorString();
            out.cancelWriting();
            fail(QStringLiteral("写入文件 %1 时出错：%2").arg(target, reason));
        }
    }
    if (!out.commit())
        fail(QStringLiteral("写入文件 %1 时出错：%2").arg(target, out.errorString()));
    if (QFileInfo(target).size() != QFileInfo(source).size())
        fail(QStringLiteral("复制后的文件 %1 不完整").arg(target));
}

void makeWritable(const QString& file) {
    QFile f(file);
    // The result of setPermissions is ignored. A file that stays read-only makes the later open or
    // rename fail instead.
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// Renames the database's journal files along with it, so a moved database stays whole and no
// stale journal is applied to the file that takes its place.
bool renameWithSideFiles(const QString& from, const QString& to) {
    // If the database itself cannot be moved, its side files are left where they are. Side-file
    // renames that fail are not reported.
    if (!QFile::rename(from, to))
        return false;
    for (const char* suffix : kSideSuffixes) {
        const QString side = from + QLatin1String(suffix);
        if (QFileInfo::exists(side))
            QFile::rename(side, to + QLatin1String(suffix));
    }
    return true;
}

} // namespace

void BackupDatabaseFile(const QString& database, const QString& target) {
    // QSaveFile refuses to open over an existing file that is not writable, so a read-only target
    // is made writable first.
    if (QFileInfo::exists(target))
        makeWritable(target);
    copyComplete(database, target);
}

QString DatabaseFileProblem(const QString& file) {
    // Each check gets a fresh connection name, so it never collides with a name still registered
    // by an earlier check.
    static int serial = 0;
    const QString connection = QStringLiteral("merchdesk-check-%1").arg(++serial);
    QString problem;
    {
        // The database and query handles live only inside this block, so none still uses the
        // connection when removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = QStringLiteral("文件不能作为数据库打开：") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
                problem = QStringLiteral("不是 SQLite 数据库文件（") + q.lastError().text() +
                          QStringLiteral("）");
            } else if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
                problem = QStringLiteral("数据库文件已经损坏");
            } else {
                QSet<QString> names;
                // If listing the objects fails, names stays empty and every required object is
                // reported missing.
                if (q.exec(QStringLiteral("select name from sqlite_master where type in "
                                          "('table','view')"))) {
                    while (q.next())
                        names.insert(q.value(0).toString().toLower());
                }
                QStringList missing;
                for (const char* name : kRequiredObjects)
                    if (!names.contains(QString::fromUtf8(name)))
                        missing << QString::fromUtf8(name);
                if (!missing.isEmpty())
                    problem = QStringLiteral("不是本系统的数据库，缺少数据表 ") +
                              missing.join(QStringLiteral("、"));
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

QString RestoreSnapshotName(const QString& database, const QDateTime& when) {
    const QFileInfo info(database);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
           QStringLiteral(".before-restore-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".db");
}

QString RestoreDatabaseFile(const QString& chosen, const QString& database, const QDateTime& when) {
    const QString incoming = database + QStringLiteral(".restoring");
    QFile::remove(incoming);
    copyComplete(chosen, incoming);

    const QString problem = DatabaseFileProblem(incoming);
    if (!problem.isEmpty()) {
        QFile::remove(incoming);
        throw DatabaseFileError(Kind::NotADatabase, problem);
    }

    // Two restores within one second keep both snapshots.
    QString snapshot = RestoreSnapshotName(database, when);
    // chopped(3) drops ".db", so a second snapshot within one second becomes "<stem>-2.db", then
    // "-3.db", and so on.
    const QString stem = snapshot.chopped(3);
    for (int n = 2; QFileInfo::exists(snapshot); ++n)
        snapshot = stem + QStringLiteral("-%1.db").arg(n);
    if (QFileInfo::exists(database)) {
        makeWritable(database);
        if (!renameWithSideFiles(database, snapshot)) {
            QFile::remove(incoming);
            fail(QStringLiteral("不能把当前数据库 %1 改名保存").arg(database));
        }
    }
    // QFile::rename does not overwrite an existing file, which is why the old database is moved
    // away before this rename.
    if (!QFile::rename(incoming, database)) {
        // Put the old database back where it was.
        renameWithSideFiles(snapshot, database);
        QFile::remove(incoming);
        fail(QStringLiteral("不能把还原的数据库放到 %1").arg(database));
    }

    const QFileInfo info(database);
    // For a database "/d/shop.db" this removes "/d/shop.LOG"; a missing log file is not an error.
    QFile::remove(info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                  QStringLiteral(".LOG"));
    return snapshot;
}
