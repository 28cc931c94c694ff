// Backup benchmark over a large embedded shop (generate_shop HOME first):
//
//   backup_bench HOME [runs=3] [quick] [cold]
//
// Times, each as the best and the median of `runs`, into a folder beside the database (the same
// disk), every copy into a file that does not exist yet (as a backup under a new day's name is):
//   cp          a plain copy of data/SMDT.db with cp, and with cp and sync (on disk, as the
//               backup's copy is);
//   backup      BackupDatabaseFile (the engine's online backup and the check of the copy), with
//               nobody writing; the backup's check alone, run again on the copy right after, and
//               the backup less that check; and the full integrity check that a restore makes,
//               once, for comparison (left out with `quick`: it takes a minute);
//   backup+w    the same while another connection saves pairs of log rows that belong together,
//               one pair per transaction every few milliseconds; each copy is then searched for
//               half a pair.
// The pairs are removed from the shop afterwards.
//
// `cold` empties the system's page cache before each timed cp and each timed backup (writes
// /proc/sys/vm/drop_caches, so it needs root): the database is then read from the disk, as by
// the first backup after the computer was started. Without it, every contender finds the file
// in the page cache.

#include "store/database_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QString kPairDay = QStringLiteral("1999-09-09");

// Writes the dirty pages out and empties the page cache; false when the system does not let us.
bool dropPageCache() {
    QProcess::execute(QStringLiteral("sync"), {});
    QFile control(QStringLiteral("/proc/sys/vm/drop_caches"));
    return control.open(QIODevice::WriteOnly) && control.write("3\n") == 2;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double best(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

template <typename F> double timed(F&& f) {
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs a statement on a connection of its own; returns the first value.
QVariant scalar(const QString& file, const QString& sql) {
    const QString name = QStringLiteral("backup-bench-scalar");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
            else if (q.lastError().isValid())
                std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// Saves pairs of log rows, one pair per transaction, until stopped.
class PairWriter {
public:
    PairWriter(const QString& database, int runNumber)
        : m_run(runNumber)
        , m_thread(QThread::create([this, database] { run(database); })) {
        m_thread->start();
    }
    ~PairWriter() {
        m_stop = true;
        m_thread->wait();
    }
    int pairs() const { return m_pairs; }

private:
    void run(const QString& database) {
        const QString name = QStringLiteral("backup-bench-writer");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(database);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
            if (db.open()) {
                QSqlQuery q(db);
                for (int pair = 0; !m_stop; ++pair) {
                    db.transaction();
                    for (int half = 0; half < 2; ++half)
                        q.exec(QStringLiteral("insert into tab_rz(日期,时间,操作内容,工号)values("
                                              "'%1','00:00:00','pair %2 %3','%4')")
                                   .arg(kPairDay)
                                   .arg(m_run)
                                   .arg(pair)
                                   .arg(half));
                    if (db.commit())
                        ++m_pairs;
                    QThread::msleep(5);
                }
                q.finish();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    int m_run;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_pairs{0};
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: backup_bench HOME [runs=3] [quick] [cold]\n");
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    bool withFullCheck = true;
    bool cold = false;
    for (int i = 3; i < argc; ++i) {
        if (qstrcmp(argv[i], "quick") == 0)
            withFullCheck = false;
        else if (qstrcmp(argv[i], "cold") == 0)
            cold = true;
    }
    if (cold && !dropPageCache()) {
        std::fprintf(stderr, "backup_bench: cannot empty the page cache (cold needs root)\n");
        return 2;
    }
    // Before each timed contender: the file read from the disk (cold) or from the cache.
    auto prepare = [cold] {
        if (cold)
            dropPageCache();
    };
    const QString database = home + QStringLiteral("/data/SMDT.db");
    if (!QFileInfo::exists(database)) {
        std::fprintf(stderr, "backup_bench: no %s (generate_shop %s first)\n", qPrintable(database),
                     qPrintable(home));
        return 2;
    }
    const QString out = home + QStringLiteral("/backup-bench");
    QDir().mkpath(out);
    const QString target = out + QStringLiteral("/SMDT-backup.db");
    std::printf("database %s: %.1f MB, %lld purchase and %lld sales lines\n", qPrintable(database),
                double(QFileInfo(database).size()) / 1048576.0,
                scalar(database, QStringLiteral("select count(*) from Tab_Cgjh")).toLongLong(),
                scalar(database, QStringLiteral("select count(*) from Tab_xsch")).toLongLong());

    auto copyWithCp = [&] {
        if (QProcess::execute(QStringLiteral("cp"), {database, out + QStringLiteral("/cp.db")}) !=
            0)
            std::fprintf(stderr, "cp failed\n");
    };
    copyWithCp(); // the file in the page cache for every contender alike

    std::vector<double> cp, cpSync, backup, check, beyondCheck, fullCheck, backupWriting;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(out + QStringLiteral("/cp.db"));
        prepare();
        cp.push_back(timed(copyWithCp));
        QFile::remove(out + QStringLiteral("/cp.db"));
        prepare();
        cpSync.push_back(timed([&] {
            copyWithCp();
            QProcess::execute(QStringLiteral("sync"), {out + QStringLiteral("/cp.db")});
        }));
    }
    QFile::remove(out + QStringLiteral("/cp.db"));
    try {
        for (int i = 0; i < runs; ++i) {
            QFile::remove(target);
            prepare();
            backup.push_back(timed([&] { BackupDatabaseFile(database, target); }));
            check.push_back(timed([&] {
                const QString problem = DatabaseFileProblem(target, FileCheck::Quick);
                if (!problem.isEmpty())
                    std::fprintf(stderr, "check: %s\n", qPrintable(problem));
            }));
            beyondCheck.push_back(backup.back() - check.back());
        }
        if (withFullCheck)
            fullCheck.push_back(timed([&] { DatabaseFileProblem(target, FileCheck::Full); }));
        int halves = 0;
        int pairsDuring = 0;
        for (int i = 0; i < runs; ++i) {
            double ms = 0;
            QFile::remove(target);
            prepare();
            {
                PairWriter writer(database, i);
                QThread::msleep(200);
                const int before = writer.pairs();
                ms = timed([&] { BackupDatabaseFile(database, target); });
                pairsDuring += writer.pairs() - before;
            }
            backupWriting.push_back(ms);
            halves += scalar(target, QStringLiteral("select count(*) from (select 操作内容 from "
                                                    "tab_rz where 日期='%1' group by 操作内容 "
                                                    "having count(*)<>2)")
                                         .arg(kPairDay))
                          .toInt();
        }
        // A backup is on the disk when it is reported, so it is compared with cp and sync as
        // well as with cp alone (the medians of both).
        const double c = median(cp);
        const double cs = median(cpSync);
        auto row = [&](const char* what, const std::vector<double>& ms) {
            std::printf("%-34s %8.0f %8.0f %8.2f %10.2f\n", what, best(ms), median(ms),
                        median(ms) / c, median(ms) / cs);
        };
        std::printf("\n%s\n", cold ? "the page cache emptied before each timed copy (cold)"
                                   : "the database in the page cache (warm)");
        std::printf("%-34s %8s %8s %8s %10s\n", "ms", "best", "median", "x cp", "x cp+sync");
        row("cp of the file", cp);
        row("cp and sync", cpSync);
        row("backup (copy and check)", backup);
        row("  the check of the copy, again", check);
        row("  the backup less that check", beyondCheck);
        row("backup while another one writes", backupWriting);
        if (withFullCheck)
            row("restore's full check (once)", fullCheck);
        std::printf("\npairs saved by the writer during the timed backups: %d\n", pairsDuring);
        std::printf("copies holding half a pair: %d of %d\n", halves, runs);
    } catch (const DatabaseFileError& e) {
        std::fprintf(stderr, "backup_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    scalar(database, QStringLiteral("delete from tab_rz where 日期='%1'").arg(kPairDay));
    QFile::remove(target);
    QDir().rmdir(out);
    return 0;
}
