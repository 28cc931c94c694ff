// Customer statement benchmark on the real screen over a generated shop:
//
//   generate_shop HOME 20000 1000000 1000000 4000     (once; 2,000 customers)
//   QT_QPA_PLATFORM=offscreen statement_bench HOME [runs=7]
//
// Times opening the statement screen (it opens on the receivables summary of all time), the
// summary again, the summary at the end of a past month, and the statement with its aging of
// the customer that owes most, for the whole time and for one year.

#include "analysis/khdz_frm.h"
#include "bench/business/bench_output.h"
#include "business/period_query_panel.h"
#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"
#include "shell/public_unit.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: statement_bench HOME [runs]\n");
        return 2;
    }
    useBenchHome(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    // Every box the screen shows is answered at once.
    QTimer answer;
    answerEveryMessageBox(answer);

    try {
        TDM_Public dataModule;
        const LoginState login = signInAsAdministrator();
        std::printf("%lld sales lines, %lld customers with lines, %lld lines owing\n",
                    scalar(QStringLiteral("select count(*) from Tab_xsch")),
                    scalar(QStringLiteral("select count(distinct 客户) from Tab_xsch")),
                    scalar(QStringLiteral("select count(*) from Tab_xsch where 类型='销售出库' "
                                          "and 欠款金额<>0")));

        Tfrm_khdz* screen = nullptr;
        line(QStringLiteral("open the statement screen (summary of all time)"), timed([&] {
                 screen = TMb_Public_Unit::CreateScreen<Tfrm_khdz>(login);
                 screen->resize(1280, 800);
                 screen->show();
                 QApplication::processEvents();
             }));
        auto* grid = screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
        auto rows = [grid] { return QStringLiteral("%1 rows").arg(grid->rowCount()); };

        repeated(
            QStringLiteral("应收账款汇总, all time"), runs, [&] { screen->LbButton4Click(); },
            rows);
        const QString top = grid->rowCount() > 0 ? grid->value(0, QStringLiteral("客户")).toString()
                                                 : QStringLiteral("客户00001");

        auto* panel = screen->findChild<PeriodQueryPanel*>(QStringLiteral("Panel4"));
        const QDate lastMonth = QDate::currentDate().addMonths(-1);
        panel->setMode(PeriodQueryPanel::Mode::Month);
        panel->cbyear->setEditText(lastMonth.toString(QStringLiteral("yyyy")));
        panel->cbmos->setEditText(lastMonth.toString(QStringLiteral("M")));
        repeated(
            QStringLiteral("应收账款汇总, end of last month"), runs,
            [&] { screen->LbButton4Click(); }, rows);

        panel->setMode(PeriodQueryPanel::Mode::AllTime);
        repeated(
            QStringLiteral("statement and aging of ") + top + QStringLiteral(", all time"), runs,
            [&] { screen->ShowStatement(top); }, rows);
        panel->setMode(PeriodQueryPanel::Mode::Year);
        panel->cbyear->setEditText(lastMonth.toString(QStringLiteral("yyyy")));
        repeated(
            QStringLiteral("statement and aging of ") + top + QStringLiteral(", one year"), runs,
            [&] { screen->ShowStatement(top); }, rows);
        memory(QStringLiteral("after the runs"));
        delete screen;
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "statement_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
