// Reading benchmark: a sheet of products with opening stock (8 columns) as an .xlsx workbook
// (written with WriteWorkbook, shared strings as the spreadsheets write them) and as a UTF-8
// and a GBK CSV file, each read into a table several times. Prints the best and median time of
// each and the peak resident memory (VmHWM) of a process that only reads that file.
//
//   sheet_bench [rows=20000] [folder=/tmp] [rounds=5]
//
// SHEET_BENCH_KEEP=1 keeps the files in the folder.

#include "platform/sheets/sheet_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>

#include <algorithm>
#include <cstdio>
#include <iconv.h>
#include <vector>

namespace {

long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

QByteArray toGbk(const QByteArray& utf8) {
    const iconv_t converter = iconv_open("GBK", "UTF-8");
    QByteArray out(utf8.size() + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    out.truncate(outPtr - out.constData());
    return out;
}

qint64 median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

// Reads one file `rounds` times and prints the best and median time and the peak memory.
int readFile(const QString& path, int rounds, const QString& what) {
    const long startKb = statusKb("VmRSS:");
    std::vector<qint64> ms;
    size_t rows = 0;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        clock.start();
        const sheets::ReadResult result = sheets::ReadSheet(path);
        ms.push_back(clock.elapsed());
        if (!result.ok) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(result.error));
            return 1;
        }
        rows = result.table.rows.size();
    }
    std::printf("reading %-12s %6zu rows: best %5lld ms, median %5lld ms, peak %.1f MB "
                "(%.1f MB at start)\n",
                qPrintable(what), rows,
                static_cast<long long>(*std::min_element(ms.begin(), ms.end())),
                static_cast<long long>(median(ms)), double(statusKb("VmHWM:")) / 1024.0,
                double(startKb) / 1024.0);
    std::fflush(stdout);
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"--read")
        return readFile(args[2], args[3].toInt(), args[4]);
    const int rows = args.size() > 1 ? args[1].toInt() : 20000;
    const QString folder = args.size() > 2 ? args[2] : QStringLiteral("/tmp");
    const int rounds = args.size() > 3 ? args[3].toInt() : 5;

    const QStringList headers{"商品大类", "商品名称", "规格", "商品编码",
                              "数量",     "单价",     "日期", "供货商"};
    std::vector<QStringList> data;
    data.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r)
        data.push_back({QStringLiteral("饮料类%1").arg(r % 40), QStringLiteral("测试商品%1").arg(r),
                        QStringLiteral("%1ml×%2").arg(250 + r % 7 * 50).arg(6 + r % 4 * 6),
                        QStringLiteral("69%1").arg(1000000000LL + r, 11, 10, QLatin1Char('0')),
                        QString::number(r % 500 + 1), QString::number(1.5 + (r % 997) / 100.0),
                        QStringLiteral("2026-01-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0')),
                        QStringLiteral("供货商%1").arg(r % 300)});

    const QString xlsx = QDir(folder).filePath(QStringLiteral("sheet_bench.xlsx"));
    const QString csv = QDir(folder).filePath(QStringLiteral("sheet_bench.csv"));
    const QString gbk = QDir(folder).filePath(QStringLiteral("sheet_bench_gbk.csv"));
    QElapsedTimer clock;
    clock.start();
    QString error;
    if (!sheets::WriteWorkbook(xlsx, QStringLiteral("商品"), headers, data, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%-34s %7lld ms\n", "writing the .xlsx (WriteWorkbook)",
                static_cast<long long>(clock.elapsed()));
    QByteArray text = headers.join(u',').toUtf8() + "\r\n";
    for (const QStringList& row : data)
        text += row.join(u',').toUtf8() + "\r\n";
    for (const auto& [path, bytes] : {std::pair{csv, text}, std::pair{gbk, toGbk(text)}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    data = {};
    std::printf("files: .xlsx %lld kB, CSV %lld kB; %d rows of 8 columns, %d rounds\n",
                static_cast<long long>(QFile(xlsx).size() / 1024),
                static_cast<long long>(QFile(csv).size() / 1024), rows, rounds);
    std::fflush(stdout);

    const std::vector<std::pair<const char*, QString>> files{
        {".xlsx", xlsx}, {"CSV, UTF-8", csv}, {"CSV, GBK", gbk}};
    for (const auto& [what, path] : files) {
        // Each file is read by a process of its own, so that its peak memory is the reading's.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--read"), path, QString::number(rounds), QString::fromUtf8(what)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    if (qEnvironmentVariableIsEmpty("SHEET_BENCH_KEEP"))
        for (const QString& path : {xlsx, csv, gbk})
            QFile::remove(path);
    return 0;
}
