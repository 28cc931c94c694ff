// Grid benchmark: loads N rows of a sales-like list from an in-memory SQLite database, sorts
// them by a number and a text column, and exports them to every format (for 100,000 rows the
// .xls, .txt, .csv, .htm and .rtf files each under 0.5 s, the .xlsx workbook within 3 times
// the .xls one's time).
//
//   QT_QPA_PLATFORM=offscreen grid_bench [rows=100000] [output folder=/tmp] [rounds=1]
//
// With several rounds every format is exported once per round (formats alternate, so each
// sees the same load of a shared machine) and the best and median of each are reported, with
// the resident memory the export added at its peak (the exporters stream the rows: no copy
// of the list).
// GRID_BENCH_FORMATS=xls,xlsx limits the export to the formats named; GRID_BENCH_KEEP=1 keeps
// the exported files in the output folder.

#include "platform/grid/data_grid.h"
#include "platform/grid/grid_export.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Starts the peak resident memory (VmHWM) again from the present one.
void resetHighWater() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write("5");
    }
}

// The peak resident memory since the last resetHighWater().
long highWaterKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

void report(const char* what, qint64 ms) {
    std::printf("%-28s %7lld ms\n", what, static_cast<long long>(ms));
}

// Wall and processor times of one format's exports, in milliseconds.
struct Timings {
    std::vector<long long> wall;
    std::vector<long long> cpu;
};

long long best(std::vector<long long> v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

long long median(std::vector<long long> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double ratio(long long a, long long b) {
    return b > 0 ? double(a) / double(b) : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp");
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    const QStringList only =
        qEnvironmentVariable("GRID_BENCH_FORMATS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool keep = qEnvironmentVariableIsSet("GRID_BENCH_KEEP");

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    q.exec(
        QStringLiteral("create table Tab_xsch(编号 text, 商品大类 text, 商品名称 text, 规格 text, "
                       "商品编码 text, 出货人 text, 出货日期 text, 出货单价 real, "
                       "出货数量 real, 合计 real, 客户 text, 备注 text, 欠款金额 real)"));
    db.transaction();
    q.prepare(QStringLiteral("insert into Tab_xsch values (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(QStringLiteral("20070815%1").arg(i, 7, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("类别%1").arg(i % 6));
        q.addBindValue(QStringLiteral("商品名称%1").arg(i % 500));
        q.addBindValue(QStringLiteral("规格%1").arg(i % 20));
        q.addBindValue(QStringLiteral("P%1").arg(i % 500, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("888(系统管理员)"));
        q.addBindValue(QStringLiteral("2007-%1-%2")
                           .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                           .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue((i % 1000) / 10.0 + 0.25);
        q.addBindValue(double(i % 37));
        q.addBindValue((i % 1000) / 10.0 * (i % 37));
        q.addBindValue(QStringLiteral("客户%1").arg(i % 300));
        q.addBindValue(QStringLiteral("备注 %1").arg(i));
        q.addBindValue(i % 5 == 0 ? QVariant(12.5) : QVariant(QMetaType(QMetaType::Double)));
        q.exec();
    }
    db.commit();
    const long baseKb = residentKb();

    DataGrid grid;
    grid.resize(1000, 600);
    std::vector<GridColumn> columns;
    for (const char* field : {"商品大类", "商品名称", "规格", "商品编码", "出货人", "出货日期",
                              "出货单价", "出货数量", "合计", "客户", "备注", "欠款金额"}) {
        columns.emplace_back(QString::fromUtf8(field));
    }
    columns[0].withFooterText(QStringLiteral("合计："));
    columns[7].withFooterSum();
    columns[8].withFooterSum();
    columns.emplace_back(QStringLiteral("编号"));
    columns.back().hidden();
    grid.setColumns(columns);

    QElapsedTimer t;
    t.start();
    QSqlQuery list(db);
    list.setForwardOnly(true);
    if (!list.exec(QStringLiteral("select * from Tab_xsch order by 编号 desc"))) {
        std::fprintf(stderr, "%s\n", qPrintable(list.lastError().text()));
        return 1;
    }
    report("query", t.elapsed());
    t.restart();
    grid.load(list);
    report("load", t.elapsed());
    if (qEnvironmentVariableIsSet("GRID_BENCH_LOAD_ONLY")) {
        return 0;
    }
    t.restart();
    grid.show();
    QApplication::processEvents();
    report("show", t.elapsed());
    std::printf("%-28s %7d\n", "rows", grid.rowCount());
    std::printf("%-28s %7ld KiB\n", "memory of the loaded rows", residentKb() - baseKb);

    t.restart();
    grid.sortBy(QStringLiteral("合计"), true);
    report("sort by number", t.elapsed());
    t.restart();
    grid.sortBy(QStringLiteral("备注"), false);
    report("sort by text", t.elapsed());
    t.restart();
    grid.sortBy(QStringLiteral("欠款金额"), false);
    report("sort by number with nulls", t.elapsed());

    const struct {
        ExportFormat format;
        const char* name;
    } formats[] = {{ExportFormat::Excel, "xls"}, {ExportFormat::Text, "txt"},
                   {ExportFormat::Csv, "csv"},   {ExportFormat::Html, "htm"},
                   {ExportFormat::Rtf, "rtf"},   {ExportFormat::Xlsx, "xlsx"}};
    // On a shared machine the processor time is the steadier figure.
    std::vector<Timings> timings(std::size(formats));
    long peakKb = 0;
    for (int round = 0; round < rounds; ++round) {
        if (rounds > 1) {
            std::printf("round %d\n", round + 1);
        }
        for (size_t i = 0; i < std::size(formats); ++i) {
            const auto& f = formats[i];
            if (!only.isEmpty() && !only.contains(QLatin1String(f.name))) {
                continue;
            }
            const QString file = folder + QStringLiteral("/grid_bench.") + QLatin1String(f.name);
            resetHighWater();
            const long beforeKb = residentKb();
            t.restart();
            const std::clock_t cpuStart = std::clock();
            exportGrid(grid, file, f.format, ExportScope::AllRows);
            const qint64 ms = t.elapsed();
            const auto cpuMs =
                static_cast<long long>((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
            peakKb = std::max(peakKb, highWaterKb() - beforeKb);
            std::printf("%-28s %7lld ms  %lld KiB  (%lld ms of processor time)\n",
                        qPrintable(QStringLiteral("export ") + QLatin1String(f.name)),
                        static_cast<long long>(ms),
                        static_cast<long long>(QFile(file).size() / 1024), cpuMs);
            if (!keep) {
                QFile::remove(file);
            }
            timings[i].wall.push_back(ms);
            timings[i].cpu.push_back(cpuMs);
        }
    }
    for (size_t i = 0; i < std::size(formats); ++i) {
        const Timings& t = timings[i];
        if (t.wall.empty()) {
            continue;
        }
        std::printf("%-28s best %lld ms, median %lld ms  (processor time best %lld, median "
                    "%lld ms)\n",
                    qPrintable(QStringLiteral("export ") + QLatin1String(formats[i].name)),
                    best(t.wall), median(t.wall), best(t.cpu), median(t.cpu));
    }
    std::printf("%-28s %7ld KiB over the resident memory before it\n", "export peak memory",
                peakKb);
    const Timings& xls = timings[0];
    const Timings& xlsx = timings[std::size(formats) - 1];
    if (xls.wall.empty() || xlsx.wall.empty()) {
        return 0;
    }
    std::printf("%-28s best %.2f, median %.2f  (processor time best %.2f, median %.2f; "
                "target at most 3)\n",
                "xlsx time / xls time", ratio(best(xlsx.wall), best(xls.wall)),
                ratio(median(xlsx.wall), median(xls.wall)), ratio(best(xlsx.cpu), best(xls.cpu)),
                ratio(median(xlsx.cpu), median(xls.cpu)));
    return 0;
}
