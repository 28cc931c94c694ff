// Business result benchmark over a generated shop, next to the product profit statement:
//
//   generate_shop HOME                          (once; 1,000,000 purchase and sales lines)
//   QT_QPA_PLATFORM=offscreen ledger_bench HOME [runs=3] [entries=3000]
//
// Gives the shop's ledger a few thousand entries of every activity type (once), then times,
// on the same connection: the profit statement into a grid as the profit screen runs it, in
// all time and in last month; opening the income and expense screen (its lists, today's
// entries and the business result); and 刷 新 in all time and in last month. Prints one table:
// operation, engine, median time of the runs and its ratio to the profit statement of the
// same period.

#include "analysis/jysy_frm.h"
#include "bench/business/bench_output.h"
#include "business/period_query_panel.h"
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "shell/grid_query.h"
#include "shell/public_unit.h"
#include "store/stock_statements.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QSqlDatabase>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

double median(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timed(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Entries of the six activity types spread over the last five years, written once.
void addLedgerEntries(int wanted) {
    db::Query query(db::sharedConnection());
    query.open(QStringLiteral("select count(*) as n from Tab_jysy"));
    const int have = query.value(QStringLiteral("n")).toInt();
    query.close();
    if (have >= wanted)
        return;
    const QStringList activities = {
        QStringLiteral("运费(经营支出)"),   QStringLiteral("代销佣金(经营收入)"),
        QStringLiteral("水电费(日常支出)"), QStringLiteral("利息(日常收入)"),
        QStringLiteral("手续费(银行支出)"), QStringLiteral("存款(银行存入)")};
    QSqlDatabase database = TDM_Public::database();
    database.transaction();
    const QDate today = QDate::currentDate();
    for (int i = have; i < wanted; ++i) {
        const QDate date = today.addDays(-(i * 7) % 1825);
        query.exec(QStringLiteral("insert into Tab_jysy(编号,活动名称,金额,经手人,往来单位,日期,"
                                  "备注)values(") +
                   db::quoted(QStringLiteral("B%1").arg(i, 14, 10, QLatin1Char('0'))) +
                   QLatin1Char(',') + db::quoted(activities[i % activities.size()]) +
                   QLatin1Char(',') + db::quoted(QString::number(10 + i % 990)) +
                   QStringLiteral(",'王经理',") + db::quoted(QStringLiteral("往来%1").arg(i % 40)) +
                   QLatin1Char(',') + db::quoted(date.toString(Qt::ISODate)) +
                   QStringLiteral(",'')"));
    }
    database.commit();
}

QString monthPart(const QString& column, const QDate& month) {
    using Part = db::SqlDialect::DatePart;
    const db::SqlDialect& d = db::dialect();
    return QStringLiteral(" and  ") +
           d.datePartEquals(Part::Month, column, db::quoted(month.toString(QStringLiteral("MM")))) +
           QStringLiteral(" and  ") +
           d.datePartEquals(Part::Year, column, db::quoted(QString::number(month.year())));
}

StockQueryParts profitParts(const QString& purchasePeriod, const QString& salesPeriod) {
    StockQueryParts parts;
    parts.purchasePeriod = purchasePeriod;
    parts.salesPeriod = salesPeriod;
    parts.salesPersons = SalesPersonFilterSql(db::dialect(), QString(), QString());
    return parts;
}

// The screen's refresh in a period, as 刷 新 runs it.
void refreshIn(Tfrm_jysy* screen, PeriodQueryPanel::Mode mode, const QDate& month) {
    PeriodQueryPanel* panel = screen->m_periodHost->panel();
    panel->setMode(mode);
    panel->cbyear->setEditText(QString::number(month.year()));
    panel->cbmos->setEditText(month.toString(QStringLiteral("MM")));
    panel->LbButton9->click();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ledger_bench HOME [runs=3] [entries=3000]\n");
        return 2;
    }
    useBenchHome(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int entries = argc > 3 ? std::max(0, std::atoi(argv[3])) : 3000;

    try {
        std::unique_ptr<TDM_Public> dataModule;
        line(QStringLiteral("connect"),
             timed([&] { dataModule = std::make_unique<TDM_Public>(); }));
        line(QStringLiteral("ledger entries"), timed([&] { addLedgerEntries(entries); }));
        const LoginState login = signInAsAdministrator();
        const bool sqlite = db::dialect().engine() == db::SqlDialect::Engine::SQLite;
        const QString engine = sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
        const QDate month = QDate::currentDate().addMonths(-1);

        DataGrid grid;
        GridQuery list(login.Connection, &grid);
        const QString allTimeProfit = ProfitSql(db::dialect(), profitParts({}, {}));
        const QString monthProfit =
            ProfitSql(db::dialect(), profitParts(monthPart(QStringLiteral("进货日期"), month),
                                                 monthPart(QStringLiteral("出货日期"), month)));
        const double profitAll = median(runs, [&] { list.open(allTimeProfit); });
        const double profitMonth = median(runs, [&] { list.open(monthProfit); });

        Tfrm_jysy* screen = nullptr;
        const double open = median(runs, [&] {
            delete screen;
            screen = TMb_Public_Unit::CreateScreen<Tfrm_jysy>(login);
        });
        const double refreshAll =
            median(runs, [&] { refreshIn(screen, PeriodQueryPanel::Mode::AllTime, month); });
        const double refreshMonth =
            median(runs, [&] { refreshIn(screen, PeriodQueryPanel::Mode::Month, month); });
        const bool filled =
            screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"))->rowCount() == 1;
        delete screen;

        std::printf("\n%-34s %-11s %9s %7s\n", "operation", "engine", "time ms", "ratio");
        auto row = [&](const char* what, double ms, double profitMs) {
            std::printf("%-34s %-11s %9.1f %6.2fx\n", what, qPrintable(engine), ms, ms / profitMs);
        };
        row("profit statement, all time", profitAll, profitAll);
        row("profit statement, one month", profitMonth, profitMonth);
        row("open 经营收益 (all time)", open, profitAll);
        row("刷 新, all time", refreshAll, profitAll);
        row("刷 新, one month", refreshMonth, profitMonth);
        if (!filled) {
            std::fprintf(stderr, "the business result stayed empty\n");
            return 1;
        }
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.statement()));
        return 1;
    }
    return 0;
}
