// Supplier payments benchmark:
//
//   QT_QPA_PLATFORM=offscreen payment_bench HOME [runs=7]
//
// HOME is a shop folder (a generated shop, generate_shop, or an empty folder, which gets a new
// database). Gives a supplier of its own 5,000 owed purchase lines and a customer of its own
// 5,000 owed sales lines of the same shape (once; each worth 10.00 and owing 4.00), then times
// saving a payment that pays 50 of the supplier's lines (200.00), `runs` times, each paying the
// next 50, and a receipt of the customer the same way, for comparison; then, with those
// documents saved, the supplier's statement (供应商对账单) against the customer's statement of the
// same size, all time and one year, and the ratio of the two. The documents are deleted again at
// the end, which leaves the shop as it was.

#include "analysis/gysdz_frm.h"
#include "bench/business/bench_output.h"
#include "business/period_query_panel.h"
#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "db/transaction.h"
#include "shell/public_unit.h"
#include "store/settlement.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QString kPartner = QStringLiteral("付款测试单位");
constexpr int kOwedLines = 5000;

// The side's owed lines of the partner, each worth 10.00 and owing 4.00, spread over 3 years.
void addOwedLines(const settlement::Side& side) {
    const LineTable& t = side.lines;
    if (scalar(QStringLiteral("select count(*) from %1 where %2='%3'")
                   .arg(t.table, t.partner, kPartner)) >= kOwedLines)
        return;
    db::Transaction transaction(db::sharedConnection());
    QSqlQuery insert(TDM_Public::database());
    insert.prepare(
        QStringLiteral("insert into %1(编号,商品大类,商品名称,规格,商品编码,%2,%3,合计,"
                       "%4,%5,%6,备注,类型,欠款金额,打印标志)values(?,'食品类','饼干',"
                       "'500g','FK0001',10,1,6,?,'%7','888(系统管理员)','','%8',4,0)")
            .arg(t.table, t.price, t.quantity, t.date, t.partner, t.owner, kPartner, t.kind));
    const QDate first = QDate::currentDate().addDays(-3 * 365);
    for (int i = 0; i < kOwedLines; ++i) {
        insert.addBindValue(side.prefix + QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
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
        std::fprintf(stderr, "usage: payment_bench HOME [runs]\n");
        return 2;
    }
    useBenchHome(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    QTimer answer;
    answerEveryMessageBox(answer);

    try {
        TDM_Public dataModule;
        const LoginState login = signInAsAdministrator();
        db::Query query(login.Connection);
        const QList<const settlement::Side*> sides = {&settlement::Suppliers(),
                                                      &settlement::Customers()};
        QMap<const settlement::Side*, QStringList> saved;
        for (const settlement::Side* side : sides) {
            addOwedLines(*side);
            std::printf("%lld lines in %s, %lld owed by %s\n",
                        scalar(QStringLiteral("select count(*) from ") + side->lines.table),
                        qPrintable(side->lines.table),
                        scalar(QStringLiteral("select count(*) from %1 where %2='%3' and "
                                              "欠款金额<>0")
                                   .arg(side->lines.table, side->lines.partner, kPartner)),
                        qPrintable(kPartner));
            QStringList& numbers = saved[side];
            repeated(QStringLiteral("save a ") + side->words.document +
                         QStringLiteral(" paying 50 of 5,000 owed lines"),
                     runs, [&] {
                         const settlement::SaveResult result = settlement::Save(
                             *side,
                             {.partner = kPartner,
                              .date = QDate::currentDate(),
                              .amount = 200,
                              .method = QStringLiteral("现金"),
                              .handler = QStringLiteral("888(系统管理员)")},
                             QString(), query, [&](const QString& number) {
                                 AddOperationLog(login, QStringLiteral("付款测试 ") + number,
                                                 QStringLiteral("重要"), query);
                             });
                         if (!result.saved || result.lines != 50)
                             throw db::SqlError(
                                 QStringLiteral("the document did not pay 50 lines"));
                         numbers << result.number;
                     });
        }

        // The two statements of the partner, each on its own screen, medians of `runs`.
        auto median = [&](Tfrm_khdz* screen, PeriodQueryPanel::Mode mode) {
            auto* panel = screen->findChild<PeriodQueryPanel*>(QStringLiteral("Panel4"));
            panel->setMode(mode);
            panel->cbyear->setEditText(
                QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyy")));
            std::vector<double> times;
            for (int i = 0; i < runs; ++i)
                times.push_back(timed([&] { screen->ShowStatement(kPartner); }));
            std::sort(times.begin(), times.end());
            return times[times.size() / 2];
        };
        Tfrm_khdz* customers = TMb_Public_Unit::CreateScreen<Tfrm_khdz>(login);
        Tfrm_khdz* suppliers = TMb_Public_Unit::CreateScreen<Tfrm_gysdz>(login);
        for (Tfrm_khdz* screen : {customers, suppliers}) {
            screen->resize(1280, 800);
            screen->show();
        }
        QApplication::processEvents();
        for (const auto& [mode, name] : {std::pair{PeriodQueryPanel::Mode::AllTime, "all time"},
                                         std::pair{PeriodQueryPanel::Mode::Year, "one year"}}) {
            const double customer = median(customers, mode);
            const double supplier = median(suppliers, mode);
            line(QStringLiteral("customer statement, 5,000 lines, %1").arg(QLatin1String(name)),
                 customer);
            line(QStringLiteral("supplier statement, 5,000 lines, %1").arg(QLatin1String(name)),
                 supplier,
                 QStringLiteral("%1 × the customer's").arg(supplier / customer, 0, 'f', 2));
        }
        customers->close();
        suppliers->close();

        for (const settlement::Side* side : sides)
            for (const QString& number : saved[side])
                settlement::Delete(*side, number, query, {});
        QSqlQuery log(TDM_Public::database());
        log.exec(QStringLiteral("delete from tab_rz where 操作内容 like '付款测试 %'"));
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "payment_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
