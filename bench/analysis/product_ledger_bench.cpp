// 明细账 benchmark: one product with 5,000 lines on a generated shop.
//
//   generate_shop HOME                          (once; 1,000,000 purchase and sales lines)
//   QT_QPA_PLATFORM=offscreen product_ledger_bench HOME [runs=5]
//
// The first run adds the product 明细账样品 (code MXZ000001) to the shop: 2,500 purchase and
// 2,500 sales lines of the four types, spread over the shop's days, in one transaction; later
// runs find them. Times the real screen from the request (a double click on a stock row) to
// the filled grid and totals, for all time and for one year, and the statement alone; prints
// the medians, the worst run and the rows, and the statement's plan.

#include "analysis/mxz_frm.h"
#include "bench/business/bench_output.h"
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "db/transaction.h"
#include "platform/grid/data_grid.h"
#include "store/product_ledger_statements.h"

#include <QApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kCode = QStringLiteral("MXZ000001");
const int kLines = 5000;

ProductLedgerRequest benchRequest() {
    return {QStringLiteral("食品类"), QStringLiteral("明细账样品"), QStringLiteral("500g"), kCode};
}

void addLines() {
    const long long have =
        scalar(QStringLiteral("select count(*) from tab_cgjh where 商品编码='MXZ000001'")) +
        scalar(QStringLiteral("select count(*) from tab_xsch where 商品编码='MXZ000001'"));
    if (have >= kLines)
        return;
    const ProductLedgerRequest p = benchRequest();
    const QDate first = QDate::currentDate().addYears(-5);
    db::Transaction transaction(db::sharedConnection());
    QSqlQuery purchase(TDM_Public::database());
    QSqlQuery sale(TDM_Public::database());
    purchase.prepare(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,"
                                    "进货单价,进货数量,合计,进货日期,供货商,进货人,备注,类型,"
                                    "打印标志)values(?,?,?,?,?,?,?,?,?,?,?,'',?,0)"));
    sale.prepare(QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,"
                                "出货单价,出货数量,合计,出货日期,客户,出货人,备注,类型,欠款金额,"
                                "打印标志,客户地址电话)values(?,?,?,?,?,?,?,?,?,?,?,'',?,0,0,'')"));
    for (int i = 0; i < kLines; ++i) {
        const bool isPurchase = i % 2 == 0;
        const QDate day = first.addDays(i * 5 * 365 / kLines);
        // The running number starts high so that it meets no number of the shop, nor those of
        // sales_bench's busy product (9… and 8…) when both run on one shop.
        const QString number =
            day.toString(QStringLiteral("yyyyMMdd")) + QString::number(7000000 + i);
        const double quantity = 1 + i % 7;
        QString type;
        if (isPurchase)
            type = i % 10 == 0 ? QStringLiteral("采购退货") : QStringLiteral("采购入库");
        else
            type = i % 10 == 1 ? QStringLiteral("销售退库") : QStringLiteral("销售出库");
        QSqlQuery& q = isPurchase ? purchase : sale;
        for (const QVariant& v :
             QVariantList{number, p.category, p.name, p.spec, p.code, 10.0, quantity, quantity * 10,
                          day.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("样品商店"),
                          QStringLiteral("888(系统管理员)"), type})
            q.addBindValue(v);
        if (!q.exec())
            throw db::SqlError(q.lastError().text(), q.lastQuery());
    }
    transaction.commit();
}

void printPlan(const db::Statement& statement) {
    const bool sqlite = db::dialect().engine() == db::SqlDialect::Engine::SQLite;
    // The server explains no prepared statement: the values go into the text for the plan.
    QString sql = statement.sql;
    for (const QVariant& v : statement.values)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, db::quoted(v.toString()));
    QSqlQuery query(TDM_Public::database());
    if (!query.exec((sqlite ? QStringLiteral("explain query plan ") : QStringLiteral("explain ")) +
                    sql))
        throw db::SqlError(query.lastError().text(), sql);
    while (query.next())
        std::printf("    %s\n", qPrintable(query.value(sqlite ? 3 : 0).toString()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: product_ledger_bench HOME [runs=5]\n");
        return 2;
    }
    useBenchHome(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    try {
        std::unique_ptr<TDM_Public> dataModule;
        line(QStringLiteral("connect (adds missing indexes)"),
             timed([&] { dataModule = std::make_unique<TDM_Public>(); }));
        line(QStringLiteral("the product's 5,000 lines in place"), timed(addLines));
        const LoginState login = signInAsAdministrator();

        auto* screen = TMb_Public_Unit::CreateScreen<Tfrm_mxz>(login);
        screen->resize(1280, 800);
        screen->show();
        QApplication::processEvents();
        auto* grid = screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));

        ProductLedgerRequest allTime = benchRequest();
        ProductLedgerRequest oneYear = benchRequest();
        oneYear.period.mode = PeriodMode::Year;
        oneYear.period.year = QString::number(QDate::currentDate().year() - 2);
        for (const auto& [name, request] :
             {std::pair{QStringLiteral("明细账, all time"), allTime},
              std::pair{QStringLiteral("明细账, one year"), oneYear}}) {
            repeated(
                name, runs,
                [&] {
                    screen->ShowLedger(request);
                    QApplication::processEvents();
                },
                [&] { return QString::number(grid->rowCount()) + QStringLiteral(" rows"); });
            const db::Statement statement = product_ledger::LinesSql(
                db::dialect(), {request.category, request.name, request.spec, request.code},
                {request.period, {}, {}, request.persons});
            repeated(name + QStringLiteral(" (statement alone)"), runs, [&] {
                QSqlQuery query(TDM_Public::database());
                query.setForwardOnly(true);
                query.prepare(statement.sql);
                for (const QVariant& v : statement.values)
                    query.addBindValue(v);
                if (!query.exec())
                    throw db::SqlError(query.lastError().text(), statement.sql);
                while (query.next()) {
                }
            });
        }
        std::printf("plan (all time):\n");
        printPlan(product_ledger::LinesSql(
            db::dialect(), {allTime.category, allTime.name, allTime.spec, allTime.code}, {}));
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.statement()));
        return 1;
    }
    return 0;
}
