/*
 * Shared helpers for the benchmark programs: wall time of a piece of work from QElapsedTimer,
 * processor time from getrusage, memory fields from /proc/self/status, and aligned lines of
 * figures printed to stdout. Statements run through execOrThrow, which turns a refusal into a
 * db::SqlError carrying the statement. bareFetch and shellFetch time the same statement twice:
 * once read value by value on the program's own connection, and once by the database's
 * command-line client. The remaining helpers prepare a run: they point the program at a shop
 * folder, sign in the administrator and accept message boxes.
 */
#include "bench/business/bench_output.h"

#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "shell/public_unit.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <cstdio>

#include <sys/resource.h>

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Takes the first token after the key on the first matching line, e.g. "VmHWM:\t  123456 kB"
    // gives 123456. The result is -1 when the file cannot be opened or the key is absent.
    for (const QByteArray& text : f.readAll().split('\n'))
        if (text.startsWith(key))
            return text.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void line(const QString& what, double ms, const QString& note) {
    // The name is padded to 48 columns and the time to 9 with one decimal, so lines up to 48
    // characters stay in columns. The flush makes each line appear at once even when stdout is a
    // pipe.
    std::printf("%-48s %9.1f ms  %s\n", qPrintable(what), ms, qPrintable(note));
    std::fflush(stdout);
}

void memory(const QString& when) {
    // The kB figures are divided by 1024, so a missing field (-1) prints as -0.0 MB.
    std::printf("%-48s %9.1f MB peak (VmHWM), %.1f MB resident, %.1f MB anonymous (RssAnon)\n",
                qPrintable(when), double(statusKb("VmHWM:")) / 1024.0,
                double(statusKb("VmRSS:")) / 1024.0, double(statusKb("RssAnon:")) / 1024.0);
    std::fflush(stdout);
}

namespace {

double cpuMs(int who) {
    rusage usage{};
    getrusage(who, &usage);
    // User plus system time, e.g. 2 s and 500000 µs give 2500 ms.
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace

double processCpuMs() {
    return cpuMs(RUSAGE_SELF);
}

double childrenCpuMs() {
    return cpuMs(RUSAGE_CHILDREN);
}

double timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    // Nanoseconds over 1e6 keep sub-millisecond precision, e.g. 1234567 ns gives 1.234567 ms.
    return double(timer.nsecsElapsed()) / 1e6;
}

void repeated(const QString& what, int runs, const std::function<void()>& work,
              const std::function<QString()>& note) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timed(work));
    std::sort(times.begin(), times.end());
    // After sorting, index size/2 is the median for an odd count. For an even count it is the
    // upper middle value, e.g. runs=4 takes the third smallest.
    line(what + QStringLiteral(" (median of %1)").arg(runs), times[times.size() / 2],
         QStringLiteral("worst %1 ms  %2")
             .arg(times.back(), 0, 'f', 1)
             .arg(note ? note() : QString()));
}

void execOrThrow(QSqlQuery& query, const QString& sql) {
    if (!query.exec(sql))
        throw db::SqlError(query.lastError().text(), sql);
}

long long scalar(const QString& sql) {
    QSqlQuery query(TDM_Public::database());
    execOrThrow(query, sql);
    // An empty result throws instead of yielding 0.
    if (!query.next())
        throw db::SqlError(QStringLiteral("no row"), sql);
    return query.value(0).toLongLong();
}

void answerEveryMessageBox(QTimer& timer) {
    // The timer fires every millisecond while the event loop runs and accepts the active modal
    // widget only if it is a QMessageBox. It must outlive the screens it answers.
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    timer.start(1);
}

void useBenchHome(const char* home) {
    qputenv("MERCHDESK_HOME", QFile::encodeName(QString::fromLocal8Bit(home)));
}

LoginState signInAsAdministrator() {
    LoginState login = UserState(db::Connection::named(db::sharedConnection()),
                                 QStringLiteral("888"), QStringLiteral("系统管理员"));
    // Set after UserState, so these two fields override whatever it produced.
    login.CurComputer = QStringLiteral("当前计算机");
    login.SeesAllDocuments = true;
    return login;
}

double bareFetch(const QString& sql, int* rows) {
    return timed([&] {
        QSqlQuery query(TDM_Public::database());
        // Forward-only lets the driver drop each row once it is read. Reading every column makes
        // the driver convert all values, as a screen would.
        query.setForwardOnly(true);
        execOrThrow(query, sql);
        const int columns = query.record().count();
        int n = 0;
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                (void)query.value(c);
            ++n;
        }
        *rows = n;
    });
}

double shellFetch(const QString& sql) {
    const QSqlDatabase db = TDM_Public::database();
    QProcess client;
    client.setStandardOutputFile(QProcess::nullDevice());
    QString program;
    QStringList arguments;
    // Any driver other than SQLite or PostgreSQL returns -1 before a process is started.
    if (db.driver()->dbmsType() == QSqlDriver::SQLite) {
        program = QStringLiteral("sqlite3");
        arguments << db.databaseName() << sql;
    } else if (db.driver()->dbmsType() == QSqlDriver::PostgreSQL) {
        program = QStringLiteral("psql");
        // Unaligned rows without titles: the client's quickest way of writing them (aligned
        // columns take it several times longer over a large list).
        arguments << QStringLiteral("-X") << QStringLiteral("-q") << QStringLiteral("-A")
                  << QStringLiteral("-t");
        if (!db.hostName().isEmpty())
            arguments << QStringLiteral("-h") << db.hostName();
        if (db.port() > 0)
            arguments << QStringLiteral("-p") << QString::number(db.port());
        if (!db.userName().isEmpty())
            arguments << QStringLiteral("-U") << db.userName();
        arguments << QStringLiteral("-d") << db.databaseName() << QStringLiteral("-c") << sql
                  << QStringLiteral("-o") << QProcess::nullDevice();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // psql takes the password from PGPASSWORD rather than from its arguments.
        if (!db.password().isEmpty())
            environment.insert(QStringLiteral("PGPASSWORD"), db.password());
        client.setProcessEnvironment(environment);
    } else {
        return -1;
    }
    // ms stays -1 unless the client exits normally with code 0. The time returned includes
    // starting the process.
    double ms = -1;
    const double spent = timed([&] {
        client.start(program, arguments);
        if (client.waitForFinished(-1) && client.exitStatus() == QProcess::NormalExit &&
            client.exitCode() == 0)
            ms = 0;
    });
    if (ms < 0)
        std::fprintf(stderr, "%s: %s\n", qPrintable(program),
                     client.readAllStandardError().constData());
    return ms < 0 ? -1 : spent;
}
