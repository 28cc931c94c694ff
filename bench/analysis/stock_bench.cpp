// Stock view and product profit benchmark over a generated shop:
//
//   generate_shop HOME                          (once; 1,000,000 purchase and sales lines)
//   QT_QPA_PLATFORM=offscreen stock_bench HOME [runs=3]
//   stock_bench HOME --sql                      (prints the statements and their plans)
//
// Times the statements as the screens run them, from the query to the filled grid, next to
// the floor: one GROUP BY pass over each line table summing quantity and amount per product and
// line type, on the same connection. Prints one table: operation, engine, median time of the
// runs, and its ratio to the floor.

#include "analysis/stock_statements.h"
#include "bench/business/bench_output.h"
#include "business/grid_query.h"
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Result {
    QString operation;
    double ms = 0;
    int rows = 0;
};

double median(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timed(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Reads every row of a statement, as a list does, and returns how many there were.
int readAll(const QString& sql) {
    QSqlQuery query(TDM_Public::database());
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw db::SqlError(query.lastError().text(), sql);
    int rows = 0;
    while (query.next())
        ++rows;
    return rows;
}

QString floorSql(const char* table, const char* quantity) {
    return QStringLiteral("select 商品大类,商品名称,规格,商品编码,类型,sum(") +
           QString::fromUtf8(quantity) + QStringLiteral(") as 数量,sum(合计) as 金额 from ") +
           QString::fromUtf8(table) +
           QStringLiteral(" group by 商品大类,商品名称,规格,商品编码,类型");
}

StockQueryParts partsFor(const QString& purchaseDatePart, const QString& salesDatePart,
                         const QString& code = QString()) {
    StockQueryParts parts;
    parts.purchaseIn = MovementCondition(QStringLiteral("采购入库"), purchaseDatePart);
    parts.purchaseReturn = MovementCondition(QStringLiteral("采购退货"), purchaseDatePart);
    parts.salesOut = MovementCondition(QStringLiteral("销售出库"), salesDatePart);
    parts.salesReturn = MovementCondition(QStringLiteral("销售退库"), salesDatePart);
    parts.purchasePersons = PurchasePersonFilterSql(QString(), QString());
    parts.salesPersons = SalesPersonFilterSql(QString(), QString());
    parts.products = ProductFilterSql(QString(), QString(), QString(), code);
    return parts;
}

QString monthPart(const QString& column, const QDate& month) {
    using Part = db::SqlDialect::DatePart;
    const db::SqlDialect& d = db::dialect();
    return QStringLiteral(" and  ") +
           d.datePartEquals(Part::Month, column, db::quoted(month.toString(QStringLiteral("MM")))) +
           QStringLiteral(" and  ") +
           d.datePartEquals(Part::Year, column, db::quoted(QString::number(month.year())));
}

void printPlan(const QString& sql) {
    const bool sqlite = db::dialect().engine() == db::SqlDialect::Engine::SQLite;
    QSqlQuery query(TDM_Public::database());
    if (!query.exec((sqlite ? QStringLiteral("explain query plan ") : QStringLiteral("explain ")) +
                    sql))
        throw db::SqlError(query.lastError().text(), sql);
    while (query.next()) {
        const int column = sqlite ? 3 : 0;
        std::printf("    %s\n", qPrintable(query.value(column).toString()));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stock_bench HOME [runs=3] [--sql]\n");
        return 2;
    }
    qputenv("MERCHDESK_HOME", QFile::encodeName(QString::fromLocal8Bit(argv[1])));
    int runs = 3;
    bool printSql = false;
    for (int i = 2; i < argc; ++i) {
        if (qstrcmp(argv[i], "--sql") == 0)
            printSql = true;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }

    try {
        std::unique_ptr<TDM_Public> dataModule;
        line(QStringLiteral("connect (adds missing indexes)"),
             timed([&] { dataModule = std::make_unique<TDM_Public>(); }));
        const bool sqlite = db::dialect().engine() == db::SqlDialect::Engine::SQLite;
        const QString engine = sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
        const QDate month = QDate::currentDate().addMonths(-1);
        const QString bought = QStringLiteral("进货日期");
        const QString sold = QStringLiteral("出货日期");

        struct Operation {
            QString name;
            QString sql;
        };
        const std::vector<Operation> operations = {
            {QStringLiteral("stock, all time"), StockSql(partsFor({}, {}))},
            {QStringLiteral("stock, one month"),
             StockSql(partsFor(monthPart(bought, month), monthPart(sold, month)))},
            {QStringLiteral("profit, all time"), ProfitSql(partsFor({}, {}))},
            {QStringLiteral("profit, one month"),
             ProfitSql(partsFor(monthPart(bought, month), monthPart(sold, month)))},
            {QStringLiteral("stock, one product code"),
             StockSql(partsFor({}, {}, QStringLiteral("SP012345")))},
        };
        const QString floorPurchase = floorSql("tab_cgjh", "进货数量");
        const QString floorSales = floorSql("tab_xsch", "出货数量");

        if (printSql) {
            for (const QString& sql : {floorPurchase, floorSales}) {
                std::printf("floor:\n%s\n", qPrintable(sql));
                printPlan(sql);
            }
            for (const Operation& op : operations) {
                std::printf("%s:\n%s\n", qPrintable(op.name), qPrintable(op.sql));
                printPlan(op.sql);
            }
            return 0;
        }

        std::vector<Result> results;
        int floorRows = 0;
        const double floorMs = median(runs, [&] {
            floorRows = readAll(floorPurchase);
            floorRows += readAll(floorSales);
        });
        results.push_back(
            {QStringLiteral("floor: GROUP BY over both line tables"), floorMs, floorRows});

        DataGrid grid;
        GridQuery list(&grid);
        for (const Operation& op : operations) {
            int rows = 0;
            const double ms = median(runs, [&] { rows = list.open(op.sql); });
            results.push_back({op.name, ms, rows});
        }

        std::printf("\n%-40s %-11s %10s %7s %8s\n", "operation", "engine", "time ms", "ratio",
                    "rows");
        for (const Result& r : results)
            std::printf("%-40s %-11s %10.1f %6.2fx %8d\n", qPrintable(r.operation),
                        qPrintable(engine), r.ms, r.ms / floorMs, r.rows);
        std::printf("%-40s %-11s %7.1f MB resident, %.1f MB peak\n", "memory", qPrintable(engine),
                    double(statusKb("VmRSS:")) / 1024.0, double(statusKb("VmHWM:")) / 1024.0);
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.statement()));
        return 1;
    }
    return 0;
}
