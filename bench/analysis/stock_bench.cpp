// Stock view and product profit benchmark over a generated shop:
//
//   generate_shop HOME                          (once; 1,000,000 purchase and sales lines)
//   QT_QPA_PLATFORM=offscreen stock_bench HOME [runs=3]
//   stock_bench HOME --sql                      (prints the statements and their plans)
//
// Times the real screens, from the click on 查询 to the filled grid: the stock view and product
// profit in 所有时间 and in last month, and the stock of one product code, of the hundred codes
// holding a part of it and of the most codes holding "1". Next to each, in the
// same run and on the same connection, its floor: one GROUP BY pass by product over each line
// table with the same sums as the screen shows (per line type, all dates and the period's lines
// that pass the person filter), and the plain floor: per product and line type the sums of
// quantity and amount. Prints one table: operation, engine, median time of the runs, floors
// and ratios, the time of the whole statement alone on one connection, the number of parts the
// click read side by side (two halves by product on a large embedded shop), and the memory of
// the filled screens.

#include "analysis/kcck_frm.h"
#include "analysis/splr_frm.h"
#include "bench/business/bench_output.h"
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "shell/public_unit.h"
#include "store/stock_statements.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Wall-clock and process CPU milliseconds of a piece of work, medians of the runs. On a busy
// machine the CPU time of the process is what the embedded database really spent; the shared
// server's work is not in it.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Timing median(int runs, const std::function<void()>& work) {
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        const double cpuBefore = cpuMs();
        walls.push_back(timed(work));
        cpus.push_back(cpuMs() - cpuBefore);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

// Reads every row of a statement, as a list does, and returns how many there were.
int readAll(const QString& sql) {
    QSqlQuery query(TDM_Public::database());
    query.setForwardOnly(true);
    execOrThrow(query, sql);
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
    useBenchHome(argv[1]);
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

        const LoginState login = signInAsAdministrator();
        auto* stock = TMb_Public_Unit::CreateScreen<Tfrm_kcck>(login);
        auto* profit = TMb_Public_Unit::CreateScreen<Tfrm_splr>(login);
        for (QWidget* screen : {static_cast<QWidget*>(stock), static_cast<QWidget*>(profit)}) {
            screen->resize(1280, 800);
            screen->show();
        }
        QApplication::processEvents();

        // An operation: the query panel set as the user sets it, then 查询.
        struct Operation {
            QString name;
            Tfrm_kcck* screen;
            const char* mode;
            QString code;
        };
        const QString year = QString::number(month.year());
        const QString monthText = month.toString(QStringLiteral("MM"));
        const std::vector<Operation> operations = {
            {QStringLiteral("stock, all time"), stock, "rb5", {}},
            {QStringLiteral("stock, one month"), stock, "rb2", {}},
            {QStringLiteral("profit, all time"), profit, "rb5", {}},
            {QStringLiteral("profit, one month"), profit, "rb2", {}},
            {QStringLiteral("stock, one product code"), stock, "rb5", QStringLiteral("SP012345")},
            // A hundred codes hold "SP0123": looked up and read by value.
            {QStringLiteral("stock, code part (100)"), stock, "rb5", QStringLiteral("SP0123")},
            // Most codes hold "1": too many to look up, matched on every line.
            {QStringLiteral("stock, code part (most)"), stock, "rb5", QStringLiteral("1")},
        };
        auto prepare = [&](const Operation& op) {
            op.screen->findChild<QRadioButton*>(QLatin1String(op.mode))->setChecked(true);
            op.screen->findChild<QComboBox*>(QStringLiteral("cbyear"))->setEditText(year);
            op.screen->findChild<QComboBox*>(QStringLiteral("cbmos"))->setEditText(monthText);
            op.screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh14"))
                ->setEditText(op.code);
        };
        const QStringList plainFloor = {plainPass("tab_cgjh", "进货数量"),
                                        plainPass("tab_xsch", "出货数量")};

        if (printSql) {
            for (const QString& sql : plainFloor) {
                std::printf("plain floor:\n%s\n", qPrintable(sql));
                printPlan(sql);
            }
            for (const Operation& op : operations) {
                prepare(op);
                if (!op.code.isEmpty()) {
                    const QString lookUp = MatchingProductValuesSql(
                        db::dialect(), QStringLiteral("商品编码"), op.code);
                    std::printf("%s, its codes looked up:\n%s\n", qPrintable(op.name),
                                qPrintable(lookUp));
                    printPlan(lookUp);
                }
                const QString sql = db::inlined(op.screen->QueryListSql());
                std::printf("%s:\n%s\n", qPrintable(op.name), qPrintable(sql));
                printPlan(sql);
                std::printf("its floor:\n%s\n",
                            qPrintable(floorOf(op.screen->QueryParts(), op.screen == profit)
                                           .join(QLatin1Char('\n'))));
                const std::vector<StockQueryParts> halves = SplitByProduct(
                    db::Connection::named(db::sharedConnection()), op.screen->QueryParts());
                std::printf("read in %d part(s)%s\n", int(halves.size()),
                            halves.size() > 1
                                ? qPrintable(QStringLiteral(", at ") + halves[1].products.keyRange)
                                : "");
            }
            return 0;
        }

        auto readFloor = [&](const QStringList& statements) {
            return median(runs, [&] {
                for (const QString& sql : statements)
                    readAll(sql);
            });
        };
        std::printf("\n%-26s %-10s %9s %9s %7s %8s %8s %7s %6s %8s %5s\n", "operation", "engine",
                    "time ms", "floor ms", "ratio", "cpu ms", "cpu flr", "ratio", "rows", "stmt ms",
                    "parts");
        const Timing plain = readFloor(plainFloor);
        std::printf("%-26s %-10s %9.1f %9s %7s %8.1f\n", "plain GROUP BY (type)",
                    qPrintable(engine), plain.wall, "", "", plain.cpu);
        for (const Operation& op : operations) {
            prepare(op);
            auto* grid = op.screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
            auto* button = op.screen->findChild<LbButton*>(QStringLiteral("LbButton9"));
            // From the click to the filled and drawn grid.
            const Timing t = median(runs, [&] {
                button->click();
                QApplication::processEvents();
            });
            const Timing floor = readFloor(floorOf(op.screen->QueryParts(), op.screen == profit));
            // The screen's statement alone, whole and on one connection, its rows read and
            // dropped (the click reads a large embedded shop in two halves side by side).
            const Timing statement = readFloor({db::inlined(op.screen->QueryListSql())});
            std::printf("%-26s %-10s %9.1f %9.1f %6.2fx %8.1f %8.1f %6.2fx %6d %8.1f %5d\n",
                        qPrintable(op.name), qPrintable(engine), t.wall, floor.wall,
                        t.wall / floor.wall, t.cpu, floor.cpu, t.cpu / std::max(floor.cpu, 0.1),
                        grid->rowCount(), statement.wall, int(op.screen->QueryListParts().size()));
            std::fflush(stdout);
        }
        // Both screens hold their last list: the profit of one month and the stock of one
        // product; fill them with everything before measuring.
        for (const Operation& op : {operations[0], operations[2]}) {
            prepare(op);
            op.screen->findChild<LbButton*>(QStringLiteral("LbButton9"))->click();
        }
        QApplication::processEvents();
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
