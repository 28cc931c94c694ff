// Stock count benchmark: a shop of 20,000 products (one purchase and one sale each), counted
// whole and posted, then 1,000 codes scanned into a count on the real screen.
//
//   QT_QPA_PLATFORM=offscreen stock_count_bench HOME
//
// HOME is a program folder whose database holds no purchase line yet (with the data source
// "korvane" defined, the shared server's database, which must be empty of lines too). Prints:
// starting the count of every product, storing a counted quantity for each, posting it (the
// book quantities and unit costs taken and 20,000 adjustment lines written in one
// transaction), reading the stock view afterwards; and the scanning of 1,000 codes of 20
// characters, each sent as a scanner types it (key presses 1 ms apart by their time stamps),
// against the time such a scanner takes to type them (21 ms a code).

#include "analysis/kcpd_frm.h"
#include "bench/business/bench_output.h"
#include "db/Public_DM.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/transaction.h"
#include "store/stock_count.h"
#include "store/stock_statements.h"
#include "tests/support/scanner_keys.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kProducts = 20000;
constexpr int kScans = 1000;

QString codeOf(int i) {
    return QStringLiteral("69%1").arg(i, 18, 10, QLatin1Char('0'));
}

void addProducts(db::Query& query) {
    db::Transaction transaction(query.connection());
    for (int i = 0; i < kProducts; ++i) {
        const QString category = QStringLiteral("类%1").arg(i % 40);
        const QString name = QStringLiteral("商品%1").arg(i);
        query.exec({QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,"
                                   "进货单价,进货数量,合计,进货日期,类型,打印标志) "
                                   "values(?,?,?,'500g',?,2.5,20,50,'2026-01-05','采购入库',0)"),
                    {QStringLiteral("20260105%1").arg(i, 7, 10, QLatin1Char('0')), category, name,
                     codeOf(i)}});
        query.exec({QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,"
                                   "出货单价,出货数量,合计,出货日期,类型,欠款金额,打印标志) "
                                   "values(?,?,?,'500g',?,4,7,28,'2026-01-06','销售出库',0,0)"),
                    {QStringLiteral("20260106%1").arg(i, 7, 10, QLatin1Char('0')), category, name,
                     codeOf(i)}});
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stock_count_bench HOME\n");
        return 2;
    }
    qputenv("MERCHDESK_HOME", argv[1]);
    try {
        TDM_Public module;
        db::Query query(db::sharedConnection());
        if (query.exists(QStringLiteral("select 编号 from Tab_Cgjh limit 1"))) {
            std::fprintf(stderr, "stock_count_bench: the database already holds purchase lines\n");
            return 2;
        }
        const LoginState login =
            UserState(query.connection(), QStringLiteral("888"), QStringLiteral("系统管理员"));
        line(QStringLiteral("20,000 products written (1 purchase, 1 sale each)"),
             timed([&] { addProducts(query); }));

        QString number;
        line(QStringLiteral("count of every product started"),
             timed([&] { number = stock_count::StartCount(login, {}, false, query); }));
        // A third counted more than the books, a third fewer, a third as many (13 each).
        line(QStringLiteral("a counted quantity stored for each"), timed([&] {
                 query.exec({QStringLiteral("update Tab_pdmx set 盘点数量=case when 序号%3=0 "
                                            "then 15 when 序号%3=1 then 10 else 13 end where "
                                            "盘点编号=?"),
                             {number}});
             }));
        stock_count::PostResult result;
        const double posting =
            timed([&] { result = stock_count::PostCount(login, number, query); });
        line(QStringLiteral("count of 20,000 products posted"), posting,
             QStringLiteral("盘盈 %1 lines, 盘亏 %2 lines; goal under 3000 ms")
                 .arg(result.gains)
                 .arg(result.losses));
        line(QStringLiteral("stock view read after posting"), timed([&] {
                 StockQueryParts parts;
                 QSqlQuery rows(TDM_Public::database());
                 rows.setForwardOnly(true);
                 execOrThrow(rows, StockSql(query.dialect(), parts));
                 while (rows.next()) {
                 }
             }));

        // Scanning into a new count of every product, on the screen.
        Tfrm_kcpd* screen = TMb_Public_Unit::CreateScreen<Tfrm_kcpd>(login);
        screen->resize(1000, 700);
        screen->show();
        screen->StartAllClick();
        auto* box = screen->findChild<QLineEdit*>(QStringLiteral("ScanEdit"));
        ulong at = ulong(QDateTime::currentMSecsSinceEpoch());
        const double scanning = timed([&] {
            for (int i = 0; i < kScans; ++i)
                testing::scanCode(box, codeOf((i * 7919) % kProducts), at);
            screen->ShowLinesNow();
        });
        line(QStringLiteral("1,000 codes scanned in one burst, then written"), scanning,
             QStringLiteral("%1 ms a code; a scanner types one in 21 ms")
                 .arg(scanning / kScans, 0, 'f', 2));

        // As a scanner types them: a code every 21 ms, the program's timers (writing the scans,
        // showing the list) running between codes. How far behind the scanner the screen is
        // when it has handled the last code.
        QElapsedTimer clock;
        clock.start();
        double worstLag = 0;
        for (int i = 0; i < kScans; ++i) {
            const double due = 21.0 * i;
            while (double(clock.elapsed()) < due)
                QCoreApplication::processEvents(QEventLoop::AllEvents,
                                                int(due - double(clock.elapsed())) + 1);
            worstLag = std::max(worstLag, double(clock.elapsed()) - due);
            testing::scanCode(box, codeOf((i * 104729) % kProducts), at);
        }
        const double paced = double(clock.elapsed());
        screen->ShowLinesNow();
        line(QStringLiteral("1,000 codes at a scanner's pace (one each 21 ms)"), paced,
             QStringLiteral("the scanner takes %1 ms; the worst lag behind it %2 ms")
                 .arg(21.0 * (kScans - 1), 0, 'f', 0)
                 .arg(worstLag, 0, 'f', 1));
        memory(QStringLiteral("after scanning"));
        delete screen;
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "stock_count_bench: %s (%s)\n", qPrintable(e.message()),
                     qPrintable(e.statement()));
        return 1;
    }
    return 0;
}
