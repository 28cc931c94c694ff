#include "store/database_files.h"

#include "db/dialect.h"
#include "db/schema.h"
#include "db/sql_error.h"
#include "store/gathering_vfs.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = DatabaseFileError::Kind;

// The files SQLite keeps beside a database while it works on it.
const char* const kSideSuffixes[] = {"-journal", "-wal", "-shm"};

[[noreturn]] void fail(const QString& message) {
    throw DatabaseFileError(Kind::CopyFailed, message);
}

std::function<qint64(const QString&)> g_freeSpaceProbe;

qint64 freeSpace(const QString& folder) {
    if (g_freeSpaceProbe)
        return g_freeSpaceProbe(folder);
    return QStorageInfo(folder).bytesAvailable();
}

QString megabytes(qint64 bytes) {
    return QLocale::system().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) +
           QStringLiteral(" MB");
}

void removeSideFiles(const QString& file) {
    for (const char* suffix : kSideSuffixes)
        QFile::remove(file + QLatin1String(suffix));
}

void removeWithSideFiles(const QString& file) {
    QFile::remove(file);
    removeSideFiles(file);
}

// Removes a working file and its journal files when it goes, whatever happened.
class ScratchFile {
public:
    explicit ScratchFile(QString file)
        : m_file(std::move(file)) {
        removeWithSideFiles(m_file);
    }
    ~ScratchFile() { removeWithSideFiles(m_file); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const QString& name() const { return m_file; }

private:
    QString m_file;
};

// A connection of the engine's own interface, closed when it goes.
class SqliteFile {
public:
    SqliteFile(const QString& file, int flags, const char* vfs = nullptr) {
        const QByteArray name = QFile::encodeName(file);
        m_rc = sqlite3_open_v2(name.constData(), &m_handle, flags, vfs);
        if (m_handle)
            sqlite3_busy_timeout(m_handle, 10000);
    }
    ~SqliteFile() {
        if (m_handle)
            sqlite3_close_v2(m_handle);
    }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3* handle() const { return m_handle; }
    QString error() const {
        return m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                        : QString::fromUtf8(sqlite3_errstr(m_rc));
    }

    // Runs a statement; returns the first column of its first row, or the error through ok.
    QString exec(const char* sql, bool* ok) const {
        sqlite3_stmt* stmt = nullptr;
        QString value;
        int rc = sqlite3_prepare_v2(m_handle, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (value.isNull())
                    value = QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
        *ok = rc == SQLITE_DONE || rc == SQLITE_OK;
        return value;
    }

private:
    sqlite3* m_handle = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Renames over an existing file in one step.
bool replaceFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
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
        block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            fail(QStringLiteral("读取文件 %1 时出错：%2").arg(source, in.errorString()));
        if (out.write(block) != block.size()) {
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

// Renames the database's journal files along with it, so a moved database stays whole and no
// stale journal is applied to the file that takes its place.
bool renameWithSideFiles(const QString& from, const QString& to) {
    if (!QFile::rename(from, to))
        return false;
    for (const char* suffix : kSideSuffixes) {
        const QString side = from + QLatin1String(suffix);
        if (QFileInfo::exists(side))
            QFile::rename(side, to + QLatin1String(suffix));
    }
    return true;
}

// ---- the system's schema -----------------------------------------------------------------------

struct SchemaObject {
    QString type;
    QString name;
    QString sql;
};

QString simplifiedSql(const QString& sql) {
    return sql.simplified().toLower();
}

QString sqlText(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// A column as the engine declares it.
struct ColumnDeclaration {
    QString type;
    bool notNull = false;
    QString defaultValue;
    int primaryKey = 0;
    int hidden = 0; // 2 and 3: generated

    bool operator==(const ColumnDeclaration&) const = default;
    bool constrained() const { return notNull || primaryKey != 0 || hidden != 0; }
};

using Columns = QHash<QString, ColumnDeclaration>; // lower-case name

// The words of a CREATE TABLE statement that add a constraint or an option the pragmas on
// columns do not show: a CHECK, a COLLATE, a generated column, a named constraint, a conflict
// clause, a table option. UNIQUE, foreign keys, primary keys, NOT NULL and defaults are read from
// the pragmas.
const QSet<QString>& constraintWords() {
    static const QSet<QString> words = {
        QStringLiteral("check"),   QStringLiteral("collate"),       QStringLiteral("generated"),
        QStringLiteral("as"),      QStringLiteral("constraint"),    QStringLiteral("conflict"),
        QStringLiteral("without"), QStringLiteral("autoincrement"), QStringLiteral("strict")};
    return words;
}

QHash<QString, int> constraintWordsOf(const QString& createTable) {
    QHash<QString, int> found;
    for (const db::SqlToken& t : db::sqlTokens(createTable))
        if (t.kind == db::SqlToken::Word && constraintWords().contains(t.text))
            ++found[t.text];
    return found;
}

// The schema a new database gets, made by the code that creates new databases, in a scratch
// database in memory: tables with their columns and constraints, views with their definitions,
// and the indexes with their definitions (and those older versions made under the same names).
struct SystemSchema {
    QHash<QString, Columns> tables;                      // lower-case names
    QHash<QString, QHash<QString, int>> tableConstraint; // lower-case name -> constraint words
    QHash<QString, QString> views;                       // lower-case name -> simplified definition
    QHash<QString, QSet<QString>> indexes; // lower-case name -> normalised definitions
};

Columns columnsOf(QSqlDatabase& db, const QString& table) {
    Columns columns;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select name,type,\"notnull\",dflt_value,pk,hidden from "
                              "pragma_table_xinfo(%1)")
                   .arg(sqlText(table))))
        while (q.next())
            columns.insert(q.value(0).toString().toLower(),
                           {q.value(1).toString().simplified().toLower(), q.value(2).toInt() != 0,
                            q.value(3).isNull() ? QString() : simplifiedSql(q.value(3).toString()),
                            q.value(4).toInt(), q.value(5).toInt()});
    return columns;
}

// The first value of each row of a query on a table's pragma.
QStringList pragmaRows(QSqlDatabase& db, const QString& query, const QString& table) {
    QStringList rows;
    QSqlQuery q(db);
    if (q.exec(query.arg(sqlText(table))))
        while (q.next())
            rows << q.value(0).toString();
    return rows;
}

QList<SchemaObject> schemaObjects(QSqlDatabase& db, bool* ok) {
    QList<SchemaObject> objects;
    QSqlQuery q(db);
    *ok = q.exec(QStringLiteral("select type,name,sql from sqlite_master"));
    while (*ok && q.next())
        objects.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return objects;
}

const SystemSchema& systemSchema() {
    static const SystemSchema schema = [] {
        SystemSchema s;
        const QString name = QStringLiteral("merchdesk-system-schema");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (!db.open())
                throw db::SqlError(db.lastError());
            db::ensureSchema(db, db::SqlDialect::forEngine(db::SqlDialect::Engine::SQLite));
            bool ok = false;
            for (const SchemaObject& o : schemaObjects(db, &ok)) {
                const QString lower = o.name.toLower();
                if (o.type == QLatin1String("table")) {
                    s.tables.insert(lower, columnsOf(db, o.name));
                    s.tableConstraint.insert(lower, constraintWordsOf(o.sql));
                } else if (o.type == QLatin1String("view")) {
                    s.views.insert(lower, simplifiedSql(o.sql));
                } else if (o.type == QLatin1String("index") && !o.sql.isEmpty()) {
                    s.indexes[lower].insert(db::normalisedIndexDefinition(o.sql));
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        for (const QString& older : db::olderIndexDefinitions()) {
            const QList<db::SqlToken> tokens = db::sqlTokens(older);
            const auto on = std::find_if(tokens.begin(), tokens.end(), [](const db::SqlToken& t) {
                return t.text == QLatin1String("on");
            });
            if (on != tokens.begin())
                s.indexes[(on - 1)->text].insert(db::normalisedIndexDefinition(older));
        }
        return s;
    }();
    return schema;
}

// The per-user views of the business result screen: "view" and the work number, dropped and
// made again before each use.
bool isPerUserView(const SchemaObject& o) {
    static const QRegularExpression name(QStringLiteral("^view[0-9A-Za-z_]*$"));
    return name.match(o.name).hasMatch() &&
           simplifiedSql(o.sql).startsWith(QStringLiteral("create view ") + o.name.toLower() +
                                           QStringLiteral(" as select "));
}

// What a table of the system holds beyond the system's own: columns declared otherwise,
// constraints, and added columns with constraints. Columns that updates add are allowed when
// they constrain nothing.
void tableProblems(QSqlDatabase& db, const SchemaObject& table, const Columns& own,
                   const QHash<QString, int>& ownConstraints, QStringList& problems) {
    const QString name = table.name.toLower();
    const Columns present = columnsOf(db, table.name);
    QStringList missing;
    for (auto it = own.constBegin(); it != own.constEnd(); ++it) {
        const auto found = present.constFind(it.key());
        if (found == present.constEnd())
            missing << it.key();
        else if (!(*found == *it))
            problems
                << QStringLiteral("数据表 %1 的字段 %2 与本系统的定义不同").arg(name, it.key());
    }
    std::sort(missing.begin(), missing.end());
    if (!missing.isEmpty())
        problems << QStringLiteral("数据表 %1 缺少字段 %2")
                        .arg(name, missing.join(QStringLiteral("、")));
    for (auto it = present.constBegin(); it != present.constEnd(); ++it)
        if (!own.contains(it.key()) && it->constrained())
            problems << QStringLiteral("数据表 %1 的字段 %2 带有约束").arg(name, it.key());

    QStringList words;
    const QHash<QString, int> found = constraintWordsOf(table.sql);
    for (auto it = found.constBegin(); it != found.constEnd(); ++it)
        if (it.value() > ownConstraints.value(it.key()))
            words << it.key().toUpper();
    std::sort(words.begin(), words.end());
    if (!words.isEmpty())
        problems << QStringLiteral("数据表 %1 有本系统没有的约束（%2）")
                        .arg(name, words.join(QStringLiteral("、")));
    if (!pragmaRows(db, QStringLiteral("select name from pragma_index_list(%1) where origin='u'"),
                    table.name)
             .isEmpty())
        problems << QStringLiteral("数据表 %1 有本系统没有的唯一约束").arg(name);
    if (!pragmaRows(db, QStringLiteral("select \"table\" from pragma_foreign_key_list(%1)"),
                    table.name)
             .isEmpty())
        problems << QStringLiteral("数据表 %1 有本系统没有的外键").arg(name);
}

QString schemaProblem(QSqlDatabase& db) {
    const SystemSchema& system = systemSchema();
    bool ok = false;
    const QList<SchemaObject> objects = schemaObjects(db, &ok);
    if (!ok)
        return QStringLiteral("不能读取数据库的结构");
    QStringList problems;
    QSet<QString> tables;
    QSet<QString> views;
    for (const SchemaObject& o : objects) {
        const QString lower = o.name.toLower();
        if (o.type == QLatin1String("index")) {
            // The engine's own indexes of UNIQUE and PRIMARY KEY constraints: the table's
            // constraints are checked with the table.
            if (lower.startsWith(QLatin1String("sqlite_autoindex_")) && o.sql.isEmpty())
                continue;
            const auto own = system.indexes.constFind(lower);
            if (own == system.indexes.constEnd())
                problems << QStringLiteral("多余的索引 %1").arg(o.name);
            else if (!own->contains(db::normalisedIndexDefinition(o.sql)))
                problems << QStringLiteral("索引 %1 的定义与本系统的不同").arg(o.name);
            continue;
        }
        // The engine's own tables (sequences, statistics).
        if (o.type == QLatin1String("table") && lower.startsWith(QLatin1String("sqlite_")))
            continue;
        if (o.type == QLatin1String("table")) {
            const auto own = system.tables.constFind(lower);
            if (own == system.tables.constEnd() ||
                simplifiedSql(o.sql).startsWith(QLatin1String("create virtual"))) {
                problems << QStringLiteral("多余的数据表 %1").arg(o.name);
            } else {
                tables.insert(lower);
                tableProblems(db, o, *own, system.tableConstraint.value(lower), problems);
            }
        } else if (o.type == QLatin1String("view")) {
            const auto own = system.views.constFind(lower);
            if (own != system.views.constEnd() ? *own == simplifiedSql(o.sql) : isPerUserView(o))
                views.insert(lower);
            else
                problems << QStringLiteral("多余的视图 %1").arg(o.name);
        } else if (o.type == QLatin1String("trigger")) {
            problems << QStringLiteral("多余的触发器 %1").arg(o.name);
        } else {
            problems << QStringLiteral("不认识的数据库对象 %1").arg(o.name);
        }
    }
    QSet<QString> addedLater;
    for (const QString& t : db::tablesAddedToOlderDatabases())
        addedLater.insert(t.toLower());
    for (auto it = system.tables.constBegin(); it != system.tables.constEnd(); ++it)
        if (!tables.contains(it.key()) && !addedLater.contains(it.key()))
            problems << QStringLiteral("缺少数据表 %1").arg(it.key());
    for (auto it = system.views.constBegin(); it != system.views.constEnd(); ++it)
        if (!views.contains(it.key()))
            problems << QStringLiteral("缺少视图 %1").arg(it.key());
    std::sort(problems.begin(), problems.end());
    return problems.join(QStringLiteral("；"));
}

// The journal mode of a database file from its header (bytes 18 and 19 are 2 in WAL mode).
bool usesWal(const QString& database) {
    QFile f(database);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(20);
    return head.size() == 20 && head.at(18) == 2 && head.at(19) == 2;
}

// Gives a copy the journal mode of the database it is to replace; a copy in WAL mode is written
// back into its file first.
void setJournalMode(const QString& file, bool wal) {
    SqliteFile db(file, SQLITE_OPEN_READWRITE);
    if (!db.ok())
        throw DatabaseFileError(Kind::NotADatabase,
                                QStringLiteral("文件不能作为数据库打开：") + db.error());
    bool ok = false;
    const QString mode =
        db.exec(wal ? "pragma journal_mode=wal" : "pragma journal_mode=delete", &ok);
    if (!ok || mode.toLower() != QLatin1String(wal ? "wal" : "delete"))
        throw DatabaseFileError(Kind::NotADatabase, QStringLiteral("不是 SQLite 数据库文件（") +
                                                        db.error() + QStringLiteral("）"));
}

// The identity of a file on its disk.
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileId(const QString& file, bool followLink) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(file);
    if ((followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

struct Snapshot {
    QString file;
    qint64 modified; // nanoseconds
};

// The restore snapshots beside the database that this program made (regular files named as it
// names them, not links), oldest first by their file time; except is never among them.
QList<Snapshot> restoreSnapshots(const QString& database, const QString& except) {
    const QFileInfo info(database);
    const QRegularExpression pattern(
        QStringLiteral("^") + QRegularExpression::escape(info.completeBaseName()) +
        QStringLiteral("\\.before-restore-(\\d{8}-\\d{6})(?:-(\\d+))?\\.db$"));
    const std::optional<FileId> exceptId = fileId(except, false);
    QList<Snapshot> snapshots;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch() ||
            !QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss")).isValid())
            continue;
        const QString file = folder.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (file == except || (exceptId && *exceptId == FileId{st.st_dev, st.st_ino}))
            continue;
        snapshots.append({file, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const Snapshot& a, const Snapshot& b) {
        return a.modified != b.modified ? a.modified < b.modified : a.file < b.file;
    });
    return snapshots;
}

// Removes the oldest snapshots so that the newest one, kept always, and the newest others make
// kKeptRestoreSnapshots.
int pruneSnapshots(const QString& database, const QString& newest) {
    const QList<Snapshot> snapshots = restoreSnapshots(database, newest);
    int removed = 0;
    for (qsizetype i = 0; i + kKeptRestoreSnapshots - 1 < snapshots.size(); ++i) {
        if (QFile::remove(snapshots[i].file)) {
            removeSideFiles(snapshots[i].file);
            ++removed;
        }
    }
    return removed;
}

// Puts the names of a folder's files on the disk (after renames); returns 0 or the error number.
int syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Whether target names the database or one of the files the engine and the programs keep beside
// it: by name in the database's folder (the target's folder resolved), by identity where the
// file exists, and through a link.
bool isDatabaseOrItsFile(const QString& database, const QString& target) {
    const QFileInfo db(database);
    const QString dbFolder = db.absoluteDir().canonicalPath();
    QStringList names = {db.fileName(), db.fileName() + QStringLiteral(".lock")};
    for (const char* suffix : kSideSuffixes)
        names << db.fileName() + QLatin1String(suffix);
    QList<FileId> ids;
    for (const QString& name : names)
        if (const auto id = fileId(db.absoluteDir().filePath(name), false))
            ids << *id;
    auto protectedPath = [&](const QString& path) {
        const QFileInfo info(path);
        const QString folder = info.absoluteDir().canonicalPath();
        if (!folder.isEmpty() && folder == dbFolder && names.contains(info.fileName()))
            return true;
        for (bool follow : {false, true})
            if (const auto id = fileId(path, follow); id && ids.contains(*id))
                return true;
        return false;
    };
    if (protectedPath(target))
        return true;
    // A link, also a dangling one, to one of those names.
    const QFileInfo link(target);
    if (link.isSymLink()) {
        QString to = link.symLinkTarget();
        for (int hops = 0; !to.isEmpty() && hops < 40; ++hops) {
            if (protectedPath(to))
                return true;
            const QFileInfo next(to);
            if (!next.isSymLink())
                break;
            to = next.symLinkTarget();
        }
    }
    return false;
}

// Puts a file's contents on the disk; returns 0 or the error number.
int syncFile(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

void SetFreeSpaceProbe(std::function<qint64(const QString&)> probe) {
    g_freeSpaceProbe = std::move(probe);
}

QString BackupFileName(const QDate& day) {
    return QStringLiteral("SMDT-") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".db");
}

void BackupDatabaseFile(const QString& database, const QString& target) {
    // Renaming a copy over the database, its lock or its journal files would take them from
    // under every program that has the database open.
    if (isDatabaseOrItsFile(database, target))
        fail(QStringLiteral("不能把备份保存为数据库本身或它的锁文件、日志文件，请选择其他位置。"));
    const ScratchFile copy(target + QStringLiteral(".part"));
    {
        SqliteFile source(database, SQLITE_OPEN_READONLY);
        if (!source.ok())
            fail(QStringLiteral("不能读取数据库 %1：%2").arg(database, source.error()));
        sqlite3_exec(source.handle(), db::kSqliteMapAllPages, nullptr, nullptr, nullptr);
        // The copy is written in large blocks (see GatheringVfsName).
        SqliteFile out(copy.name(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, GatheringVfsName());
        if (!out.ok())
            fail(QStringLiteral("不能写入文件 %1：%2").arg(copy.name(), out.error()));
        // The copy is new and checked before it is used: no journal and no syncing per write;
        // one sync of the whole file at the end.
        sqlite3_exec(out.handle(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr,
                     nullptr, nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(out.handle(), "main", source.handle(), "main");
        if (!backup)
            fail(QStringLiteral("不能开始备份：%1").arg(out.error()));
        // All pages in one step: the copy is one moment of the database. A writer that holds
        // the database at this moment is waited for.
        int rc;
        for (int attempt = 0;; ++attempt) {
            rc = sqlite3_backup_step(backup, -1);
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt >= 300)
                break;
            QThread::msleep(100);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("备份时出错：%1").arg(out.error()));
    }
    // The copy goes to the disk while it is checked (the disk waits, the check computes); it
    // replaces the target only when both are done.
    std::future<int> synced =
        std::async(std::launch::async, [file = copy.name()] { return syncFile(file); });
    const QString problem = DatabaseFileProblem(copy.name(), FileCheck::Quick);
    if (const int error = synced.get(); error != 0)
        fail(QStringLiteral("不能写入文件 %1：%2")
                 .arg(copy.name(), QString::fromLocal8Bit(std::strerror(error))));
    if (!problem.isEmpty())
        fail(QStringLiteral("备份的文件没有通过检查：") + problem);
    removeSideFiles(copy.name());
    if (!replaceFile(copy.name(), target))
        fail(QStringLiteral("不能把备份写到 %1：%2")
                 .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
}

QString DatabaseFileProblem(const QString& file, FileCheck check) {
    static int serial = 0;
    const QString connection = QStringLiteral("merchdesk-check-%1").arg(++serial);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = QStringLiteral("文件不能作为数据库打开：") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            // A quick check is of a copy this program has just written, in the page cache and
            // no one else's to shorten: reading it through a memory map is safe and faster.
            // A file from elsewhere may be on a medium that goes away under the map.
            if (check == FileCheck::Quick)
                q.exec(QString::fromLatin1(db::kSqliteMapAllPages));
            if (!q.exec(check == FileCheck::Full ? QStringLiteral("PRAGMA integrity_check")
                                                 : QStringLiteral("PRAGMA quick_check"))) {
                problem = QStringLiteral("不是 SQLite 数据库文件（") + q.lastError().text() +
                          QStringLiteral("）");
            } else if (!q.next() || q.value(0).toString() != QLatin1String("ok")) {
                problem = QStringLiteral("数据库文件已经损坏");
            } else {
                q.finish();
                problem = schemaProblem(db);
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

RestoreResult RestoreDatabaseFile(const QString& chosen, const QString& database,
                                  const QDateTime& when) {
    const QString folder = QFileInfo(database).absolutePath();
    const qint64 needed = 2 * QFileInfo(chosen).size();
    const qint64 available = freeSpace(folder);
    if (available >= 0 && available < needed)
        throw DatabaseFileError(Kind::NoSpace,
                                QStringLiteral("磁盘空间不足：还原需要 %1（所选文件的两倍），"
                                               "数据库所在的磁盘只剩 %2")
                                    .arg(megabytes(needed), megabytes(available)));

    const ScratchFile incoming(database + QStringLiteral(".restoring"));
    copyComplete(chosen, incoming.name());
    setJournalMode(incoming.name(), usesWal(database));
    const QString problem = DatabaseFileProblem(incoming.name());
    if (!problem.isEmpty())
        throw DatabaseFileError(Kind::NotADatabase, problem);
    removeSideFiles(incoming.name());

    // Two restores within one second keep both snapshots.
    RestoreResult result;
    result.snapshot = RestoreSnapshotName(database, when);
    const QString stem = result.snapshot.chopped(3);
    for (int n = 2; QFileInfo::exists(result.snapshot); ++n)
        result.snapshot = stem + QStringLiteral("-%1.db").arg(n);
    if (QFileInfo::exists(database)) {
        QFile f(database);
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        if (!renameWithSideFiles(database, result.snapshot))
            fail(QStringLiteral("不能把当前数据库 %1 改名保存").arg(database));
    }
    if (!QFile::rename(incoming.name(), database)) {
        // Put the old database back where it was.
        renameWithSideFiles(result.snapshot, database);
        fail(QStringLiteral("不能把还原的数据库放到 %1").arg(database));
    }

    const QFileInfo info(database);
    QFile::remove(info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                  QStringLiteral(".LOG"));
    // Older snapshots go only once the new one and the restored database are on the disk by
    // their names.
    if (syncFolder(info.absolutePath()) == 0)
        result.removedSnapshots = pruneSnapshots(database, result.snapshot);
    return result;
}
