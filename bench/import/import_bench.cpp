// Import benchmark: a shop moving in with its products and their opening stock.
//
//   import_bench [rows=20000]
//
// Builds a sheet of `rows` products (texts, numbers and date serials, the headers a shop
// writes), writes it as the .xlsx a shop would bring and times reading that file back, matching
// its headers, checking it and importing it into a fresh database (the embedded one in a temporary
// folder, or the shared server when the data source "korvane" is defined), and undoing the batch;
// prints the peak memory of the process.

#include "bench/business/bench_output.h"
#include "db/Public_DM.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "platform/sheets/sheet_reader.h"
#include "store/import_engine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// The sheet of a shop: categories, names, specs, codes (unique within the run), quantities,
// costs with a comma now and then, dates as serials and a supplier on some rows.
sheets::Table productSheet(int rows, const QString& tag) {
    sheets::Table t;
    t.headers = {QStringLiteral("分类"), QStringLiteral("品名"),  QStringLiteral("规格"),
                 QStringLiteral("条码"), QStringLiteral("库存"),  QStringLiteral("进价"),
                 QStringLiteral("日期"), QStringLiteral("供应商")};
    t.rows.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        std::vector<sheets::Cell> r;
        r.reserve(8);
        r.push_back(sheets::Cell::ofText(QStringLiteral("类别%1").arg(i % 40)));
        r.push_back(sheets::Cell::ofText(QStringLiteral("商品%1-%2").arg(tag).arg(i)));
        r.push_back(sheets::Cell::ofText(i % 3 ? QStringLiteral("500g") : QString()));
        r.push_back(sheets::Cell::ofText(
            QStringLiteral("69%1%2").arg(tag).arg(i, 6, 10, QLatin1Char('0'))));
        r.push_back(sheets::Cell::ofNumber(1 + i % 97));
        r.push_back(i % 10 ? sheets::Cell::ofNumber(0.5 + (i % 300) / 4.0)
                           : sheets::Cell::ofText(QStringLiteral("1,%1.50").arg(i % 900 + 100)));
        r.push_back(sheets::Cell::ofDate(46023 + i % 5));
        r.push_back(
            sheets::Cell::ofText(i % 4 ? QString() : QStringLiteral("供应商%1").arg(i % 7)));
        t.rows.push_back(std::move(r));
    }
    return t;
}

// The sheet as a workbook of texts (dates as yyyy-MM-dd), as a shop may type them.
bool writeWorkbook(const sheets::Table& t, const QString& path) {
    std::vector<QStringList> rows;
    rows.reserve(t.rows.size());
    for (const auto& r : t.rows) {
        QStringList texts;
        for (const sheets::Cell& c : r)
            texts << sheets::cellText(c);
        rows.push_back(texts);
    }
    QString error;
    if (!sheets::WriteWorkbook(path, QStringLiteral("商品"), t.headers, rows, &error)) {
        std::fprintf(stderr, "import_bench: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir home;
    qputenv("MERCHDESK_HOME", home.path().toLocal8Bit());
    try {
        TDM_Public module;
        std::printf("engine: %s\n", qPrintable(TDM_Public::database().driverName()));
        const db::Connection connection = db::Connection::named(db::sharedConnection());
        const QString tag = QString::number(QDateTime::currentSecsSinceEpoch() % 100000);
        const QString file = QDir(home.path()).filePath(QStringLiteral("期初库存.xlsx"));
        if (!writeWorkbook(productSheet(rows, tag), file))
            return 1;
        std::printf("workbook: %lld kB\n", static_cast<long long>(QFileInfo(file).size() / 1024));
        memory(QStringLiteral("before reading"));
        sheets::Table table;
        const double readMs = timed([&] {
            sheets::ReadResult read = sheets::ReadSheet(file, {});
            if (!read.ok)
                std::fprintf(stderr, "import_bench: %s\n", qPrintable(read.error));
            table = std::move(read.table);
        });
        line(QStringLiteral("read the .xlsx"), readMs,
             QStringLiteral("%1 rows").arg(table.rows.size()));
        memory(QStringLiteral("sheet in memory"));

        import::Mapping mapping;
        line(QStringLiteral("match headers"), timed([&] {
                 mapping = import::MatchColumns(table.headers, import::ImportKind::Products);
             }));
        db::Query query(connection);
        std::vector<import::Problem> problems;
        const double checkMs = timed(
            [&] { problems = import::Check(table, import::ImportKind::Products, mapping, query); });
        line(QStringLiteral("check"), checkMs, QStringLiteral("%1 problems").arg(problems.size()));

        import::ImportRequest request;
        request.kind = import::ImportKind::Products;
        request.table = &table;
        request.mapping = mapping;
        request.fileName = QFileInfo(file).fileName();
        request.fileHash = import::FileHash(file);
        request.importer = {QStringLiteral("888"), QStringLiteral("系统管理员"),
                            QStringLiteral("当前计算机")};
        int calls = 0;
        import::ImportResult result;
        const double importMs = timed([&] {
            result = import::Import(request, connection, [&calls](int, int) {
                ++calls;
                return true;
            });
        });
        line(QStringLiteral("import (checks again inside)"), importMs,
             QStringLiteral("%1 rows, %2 new products, %3 progress calls")
                 .arg(result.rows)
                 .arg(result.newProducts)
                 .arg(calls));
        line(QStringLiteral("read + check + import"), readMs + checkMs + importMs,
             result.done ? QStringLiteral("done") : QStringLiteral("NOT DONE"));
        memory(QStringLiteral("after the import"));
        std::printf("opening stock lines: %lld\n",
                    scalar(QStringLiteral("select count(*) from Tab_Cgjh where 类型='期初库存'")));

        import::UndoResult undone;
        const double undoMs =
            timed([&] { undone = import::Undo(result.batchNo, connection, request.importer); });
        line(QStringLiteral("undo the batch"), undoMs,
             QStringLiteral("%1 rows removed").arg(undone.rows));
        std::printf("opening stock lines left: %lld\n",
                    scalar(QStringLiteral("select count(*) from Tab_Cgjh where 类型='期初库存'")));
        memory(QStringLiteral("end"));
        return result.done && undone.done ? 0 : 1;
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "import_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
}
