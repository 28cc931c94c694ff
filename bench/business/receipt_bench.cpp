// Customer receipts benchmark over a generated shop:
//
//   generate_shop HOME 20000 1000000 1000000 4000     (once)
//   QT_QPA_PLATFORM=offscreen receipt_bench HOME [runs=7]
//
// Gives a customer of its own 5,000 owed sales lines (once; each worth 10.00 and owing 4.00),
// then times:
//   - saving a receipt that pays 50 of them (200.00), `runs` times, each paying the next 50;
//   - the customer statement with its aging, all time and one year, without receipts and with
//     60 receipts (3,000 lines paid), for that customer and for the customer that owes most;
//   - the receivables summary at the end of last month, without and with the receipts;
//   - deleting the receipts again, which leaves the shop as it was, and the statements once
//     more without receipts.
// The ratios of the statements with receipts to those without are printed.

#include "analysis/khdz_frm.h"
#include "bench/business/bench_output.h"
#include "business/period_query_panel.h"
#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "db/transaction.h"
#include "platform/grid/data_grid.h"
#include "shell/public_unit.h"
#include "store/settlement.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// The customer's name also appears literally in the SQL of addOwedLines and in the owed-lines
// count in main, so those strings must change along with it.
const QString kCustomer = QStringLiteral("回款测试客户");
// Each receipt of 200.00 pays 50 lines owing 4.00 each, so these lines cover 100 receipts; the 60
// receipts measured pay 3,000 of them.
constexpr int kOwedLines = 5000;

// Returns at once when the customer already has enough lines, so later runs on the same home reuse
// them; otherwise every insert runs inside one transaction, and commit is reached only after all
// of them have succeeded.
void addOwedLines() {
    if (scalar(QStringLiteral("select count(*) from Tab_xsch where 客户='回款测试客户'")) >=
        kOwedLines)
        return;
    db::Transaction transaction(db::sharedConnection());
    QSqlQuery insert(TDM_Public::database());
    insert.prepare(QStringLiteral(
        "insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货单价,出货数量,合计,"
        "出货日期,客户,出货人,备注,类型,欠款金额,打印标志,客户地址电话)values(?,'食品类','饼干',"
        "'500g','HK0001',10,1,6,?,'回款测试客户','888(系统管理员)','','销售出库',4,0,'')"));
    // The first line falls three years of 365 days before today, and the lines then spread forward
    // from there.
    const QDate first = QDate::currentDate().addDays(-3 * 365);
    for (int i = 0; i < kOwedLines; ++i) {
        // The number is HK followed by eight zero-padded digits, for example HK00000042 for i =
        // 42.
        insert.addBindValue(QStringLiteral("HK%1").arg(i, 8, 10, QLatin1Char('0')));
        // The offset uses integer arithmetic: i = 2500 gives 2500 * 1095 / 5000 = 547 days, and
        // the last line, i = 4999, lands 1094 days after the first, which is yesterday.
        insert.addBindValue(first.addDays(i * 3 * 365 / kOwedLines));
        if (!insert.exec())
            throw db::SqlError(insert.lastError());
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: receipt_bench HOME [runs]\n");
        return 2;
    }
    useBenchHome(argv[1]);
    // A runs argument that atoi reads as 0 or a negative number still gives one run.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    QTimer answer;
    answerEveryMessageBox(answer);

    try {
        TDM_Public dataModule;
        const LoginState login = signInAsAdministrator();
        // The lines must exist before the screen opens so that every statement counts them.
        addOwedLines();
        std::printf("%lld sales lines, %lld owed lines of %s, %lld receipts\n",
                    scalar(QStringLiteral("select count(*) from Tab_xsch")),
                    scalar(QStringLiteral("select count(*) from Tab_xsch where 客户='回款测试客户' "
                                          "and 欠款金额<>0")),
                    qPrintable(kCustomer), scalar(QStringLiteral("select count(*) from Tab_xshk")));

        Tfrm_khdz* screen = TMb_Public_Unit::CreateScreen<Tfrm_khdz>(login);
        screen->resize(1280, 800);
        screen->show();
        QApplication::processEvents();
        auto* grid = screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
        auto* panel = screen->findChild<PeriodQueryPanel*>(QStringLiteral("Panel4"));
        // Takes the 客户 of the first row of the list the screen opens on. If that list is empty, it
        // falls back to a generated customer name.
        const QString top = grid->rowCount() > 0 ? grid->value(0, QStringLiteral("客户")).toString()
                                                 : QStringLiteral("客户00001");
        // The one-year and month periods both come from this date, so in January they select
        // December of the previous year.
        const QDate lastMonth = QDate::currentDate().addMonths(-1);

        // The statements measured, by name: their medians.
        auto statements = [&](const QString& when) {
            // The figures are keyed by the label without `when`, so the three maps share keys and
            // at() can pair them at the end.
            std::map<QString, double> figures;
            auto measure = [&](const QString& what, const std::function<void()>& work) {
                std::vector<double> times;
                for (int i = 0; i < runs; ++i)
                    times.push_back(timed(work));
                std::sort(times.begin(), times.end());
                // After sorting, the middle element is the median: index 3 of 7 runs. With an even
                // count, this is the upper of the two middle times.
                const double median = times[times.size() / 2];
                // The row count printed is the one after the last run.
                line(what + QStringLiteral(", ") + when, median,
                     QStringLiteral("%1 rows").arg(grid->rowCount()));
                figures[what] = median;
            };
            for (const QString& customer : {kCustomer, top}) {
                panel->setMode(PeriodQueryPanel::Mode::AllTime);
                measure(QStringLiteral("statement of ") + customer + QStringLiteral(", all time"),
                        [&] { screen->ShowStatement(customer); });
                panel->setMode(PeriodQueryPanel::Mode::Year);
                panel->cbyear->setEditText(lastMonth.toString(QStringLiteral("yyyy")));
                measure(QStringLiteral("statement of ") + customer + QStringLiteral(", one year"),
                        [&] { screen->ShowStatement(customer); });
            }
            panel->setMode(PeriodQueryPanel::Mode::Month);
            panel->cbyear->setEditText(lastMonth.toString(QStringLiteral("yyyy")));
            // The "M" format has no leading zero, for example 3 for March.
            panel->cbmos->setEditText(lastMonth.toString(QStringLiteral("M")));
            measure(QStringLiteral("应收账款汇总, end of last month"),
                    [&] { screen->LbButton4Click(); });
            return figures;
        };

        // Must be measured before any receipt is saved.
        const std::map<QString, double> without = statements(QStringLiteral("no receipts"));

        // This one query, on the login's connection, is used for saving, for deleting and for the
        // final log cleanup.
        db::Query query(login.Connection);
        QStringList numbers;
        auto save = [&] {
            const settlement::SaveResult result =
                settlement::Save(settlement::Customers(),
                                 {.partner = kCustomer,
                                  .date = QDate::currentDate(),
                                  .amount = 200,
                                  .method = QStringLiteral("现金"),
                                  .handler = QStringLiteral("888(系统管理员)")},
                                 SalesOwnerFilter(login), query, [&](const QString& number) {
                                     // The log text starts with the prefix that the closing delete
                                     // matches with like.
                                     AddOperationLog(login, QStringLiteral("回款测试 ") + number,
                                                     QStringLiteral("重要"), query);
                                 });
            // Anything other than exactly 50 paid lines (200.00 / 4.00) throws, so a run cannot go
            // on after the owed lines are used up.
            if (!result.saved || result.lines != 50)
                throw db::SqlError(QStringLiteral("the receipt did not pay 50 lines"));
            numbers << result.number;
        };
        // The timed saves come first. The loop then only tops up to 60 receipts, and it adds none
        // when runs is already 60 or more.
        repeated(QStringLiteral("save a receipt paying 50 of 5,000 owed lines"), runs, save);
        while (numbers.size() < 60)
            save();

        const std::map<QString, double> with = statements(QStringLiteral("60 receipts"));

        // All deletes are timed as one block and the time is divided by the receipt count: 600 ms
        // over 60 receipts prints 10 ms each.
        const double deleting = timed([&] {
            for (const QString& number : numbers)
                settlement::Delete(settlement::Customers(), number, query, {});
        });
        line(QStringLiteral("delete the 60 receipts (each gives back 50 lines)"),
             deleting / numbers.size(), QStringLiteral("per receipt"));
        // Once more without receipts, the caches as warm as for the runs with them.
        const std::map<QString, double> after = statements(QStringLiteral("receipts deleted"));
        // Each statement with receipts is divided by the same statement before the receipts and
        // after their deletion.
        for (const auto& [what, ms] : with)
            std::printf("%-60s with receipts / without: %.2f (before them), %.2f (after)\n",
                        qPrintable(what), ms / without.at(what), ms / after.at(what));
        // Removes only the log lines that the saves added.
        query.exec(QStringLiteral("delete from tab_rz where 操作内容 like '回款测试 %'"));
        memory(QStringLiteral("after the runs"));
        delete screen;
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "receipt_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
