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
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "shell/grid_query.h"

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

// The plain floor: per product and line type, the sums of quantity and amount.
QString plainPass(const char* table, const char* quantity) {
    return QStringLiteral("select 商品大类,商品名称,规格,商品编码,类型,sum(") +
           QString::fromUtf8(quantity) + QStringLiteral(") as 数量,sum(合计) as 金额 from ") +
           QString::fromUtf8(table) +
           QStringLiteral(" group by 商品大类,商品名称,规格,商品编码,类型");
}

// The floor of a screen: one GROUP BY pass by product over a line table with the sums the
// screen shows: per line type the quantity (and the amount), over all dates and over the
// lines of the period that pass the person filter. No product list, join or derived column.
QString sameSumsPass(const char* table, const char* quantity, const QStringList& types,
                     const QString& period, bool amounts) {
    QStringList sums;
    for (const QString& type : types) {
        const QString kind = QStringLiteral("类型=") + db::quoted(type);
        QStringList columns = {QString::fromUtf8(quantity)};
        if (amounts)
            columns << QStringLiteral("合计");
        for (const QString& column : columns) {
            sums << QStringLiteral("sum(case when ") + kind + QStringLiteral(" then ") + column +
                        QStringLiteral(" end)");
            sums << QStringLiteral("sum(case when ") + kind + period + QStringLiteral(" then ") +
                        column + QStringLiteral(" end)");
        }
    }
    return QStringLiteral("select 商品大类,商品名称,规格,商品编码,") + sums.join(QLatin1Char(',')) +
           QStringLiteral(" from ") + QString::fromUtf8(table) +
           QStringLiteral(" group by 商品大类,商品名称,规格,商品编码");
}

QStringList floorOf(const StockQueryParts& parts, bool profit) {
    const QStringList purchaseTypes = {QStringLiteral("采购入库"), QStringLiteral("采购退货")};
    const QStringList salesTypes = {QStringLiteral("销售出库"), QStringLiteral("销售退库")};
    return {sameSumsPass("tab_cgjh", "进货数量", purchaseTypes,
                         parts.purchasePeriod + (profit ? QString() : parts.purchasePersons),
                         profit),
            sameSumsPass("tab_xsch", "出货数量", salesTypes, parts.salesPeriod + parts.salesPersons,
                         profit)};
}

StockQueryParts partsFor(const QString& purchasePeriod, const QString& salesPeriod,
                         const QString& code = QString()) {
    StockQueryParts parts;
    parts.purchasePeriod = purchasePeriod;
    parts.salesPeriod = salesPeriod;
    parts.purchasePersons = PurchasePersonFilterSql(QString(), QString());
    parts.salesPersons = SalesPersonFilterSql(QString(), QString());
    parts.products.code = code;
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
            QStringList floor;
        };
        auto stock = [](const QString& name, const StockQueryParts& parts) {
            return Operation{name, StockSql(parts), floorOf(parts, false)};
        };
        auto profit = [](const QString& name, const StockQueryParts& parts) {
            return Operation{name, ProfitSql(parts), floorOf(parts, true)};
        };
        const StockQueryParts allTime = partsFor({}, {});
        const StockQueryParts oneMonth = partsFor(monthPart(bought, month), monthPart(sold, month));
        const std::vector<Operation> operations = {
            stock(QStringLiteral("stock, all time"), allTime),
            stock(QStringLiteral("stock, one month"), oneMonth),
            profit(QStringLiteral("profit, all time"), allTime),
            profit(QStringLiteral("profit, one month"), oneMonth),
            stock(QStringLiteral("stock, one product code"),
                  partsFor({}, {}, QStringLiteral("SP012345"))),
        };
        const QStringList plainFloor = {plainPass("tab_cgjh", "进货数量"),
                                        plainPass("tab_xsch", "出货数量")};

        if (printSql) {
            for (const QString& sql : plainFloor) {
                std::printf("plain floor:\n%s\n", qPrintable(sql));
                printPlan(sql);
            }
            for (const Operation& op : operations) {
                std::printf("%s:\n%s\n", qPrintable(op.name), qPrintable(op.sql));
                printPlan(op.sql);
                std::printf("its floor:\n%s\n", qPrintable(op.floor.join(QLatin1Char('\n'))));
            }
            return 0;
        }

        auto readFloor = [&](const QStringList& statements) {
            return median(runs, [&] {
                for (const QString& sql : statements)
                    readAll(sql);
            });
        };
        std::printf("\n%-28s %-11s %9s %9s %7s %9s %7s %7s\n", "operation", "engine", "time ms",
                    "floor ms", "ratio", "plain ms", "ratio", "rows");
        const double plainMs = readFloor(plainFloor);
        DataGrid grid;
        GridQuery list(&grid);
        for (const Operation& op : operations) {
            int rows = 0;
            const double ms = median(runs, [&] { rows = list.open(op.sql); });
            const double floorMs = readFloor(op.floor);
            std::printf("%-28s %-11s %9.1f %9.1f %6.2fx %9.1f %6.2fx %7d\n", qPrintable(op.name),
                        qPrintable(engine), ms, floorMs, ms / floorMs, plainMs, ms / plainMs, rows);
            std::fflush(stdout);
        }
        // Mapped database pages count as resident too (RssFile); the screens' own memory is
        // the anonymous part.
        std::printf("%-28s %-11s %.1f MB own (RssAnon), %.1f MB mapped files (RssFile), "
                    "%.1f MB peak resident\n",
                    "memory", qPrintable(engine), double(statusKb("RssAnon:")) / 1024.0,
                    double(statusKb("RssFile:")) / 1024.0, double(statusKb("VmHWM:")) / 1024.0);
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.statement()));
        return 1;
    }
    return 0;
}
