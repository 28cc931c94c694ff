// What a shop brings when it moves in (opening stock, opening receivables and payables, written
// as the data import writes them) against the same goods bought and sold by hand, on a real
// database (SQLite, or the shared server when the data source is defined).

#include "analysis/kcck_frm.h"
#include "analysis/khdz_frm.h"
#include "analysis/mxz_frm.h"
#include "db/dialect.h"
#include "db/query.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "store/line_statements.h"
#include "store/partner_statements.h"
#include "store/product_ledger_statements.h"
#include "store/product_lookups.h"
#include "store/receivables_sql.h"
#include "store/result_statements.h"
#include "store/sales_chart_sql.h"
#include "store/settlement.h"
#include "store/stock_count_statements.h"
#include "store/stock_statements.h"
#include "tests/analysis/support/stock_lines.h"
#include "tests/support/app_fixture.h"
#include "tests/support/opening_lines.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QTest>

#include <cmath>

using stock::Line;
using testing::AppFixture;
using testing::child;
using testing::clickButton;

namespace {

using stock::kIn;
using stock::kOut;
using stock::kSalesReturn;

// Two products, each with a key and what the shop had of it before the sales: lots of a
// quantity at a cost (bought by hand in one shop, brought in as opening stock in the other).
struct Lot {
    double quantity;
    double price;
    QDate date;
};
struct Product {
    QString category;
    QString name;
    QString spec;
    QString code;
    QList<Lot> lots;
};

const QList<Product>& products() {
    static const QList<Product> list = {
        {QStringLiteral("食品类"),
         QStringLiteral("饼干"),
         QStringLiteral("500g"),
         QStringLiteral("A1"),
         {{10, 3, QDate(2026, 1, 2)}, {5, 6, QDate(2026, 1, 3)}}},
        {QStringLiteral("饮料类"),
         QStringLiteral("可乐"),
         QString(),
         QStringLiteral("B2"),
         {{8, 2.5, QDate(2026, 1, 2)}}},
    };
    return list;
}

// The sales both shops make afterwards: kind, product index, quantity, value, debt.
struct Sale {
    QString kind;
    int product;
    double quantity;
    double amount;
    double debt;
    QDate date;
};
const QList<Sale>& salesAfterwards() {
    static const QList<Sale> list = {
        {kOut, 0, 4, 40, 15, QDate(2026, 2, 1)},
        {kSalesReturn, 0, 1, 10, 0, QDate(2026, 2, 3)},
        {kOut, 1, 8, 32, 0, QDate(2026, 2, 5)},
    };
    return list;
}

Line lineOf(const Product& p, const QString& kind, double quantity, double amount,
            const QDate& date) {
    Line line;
    line.kind = kind;
    line.quantity = quantity;
    line.amount = amount;
    line.date = date;
    line.code = p.code;
    line.name = p.name;
    line.spec = p.spec;
    line.category = p.category;
    return line;
}

// Shop A types its purchases; shop B brings the same goods as opening stock, with an opening
// receivable and payable besides. Both then sell alike.
void buildShop(AppFixture& app, bool movedIn) {
    for (const Product& p : products()) {
        for (const Lot& lot : p.lots) {
            if (movedIn)
                testing::addOpeningStock(
                    app, {p.category, p.name, p.spec, p.code, lot.quantity, lot.price, lot.date});
            else
                stock::addLine(app,
                               lineOf(p, kIn, lot.quantity, lot.quantity * lot.price, lot.date));
        }
    }
    if (movedIn) {
        testing::addOpeningReceivable(app, {QStringLiteral("张三超市"), 300});
        testing::addOpeningPayable(app, {QStringLiteral("甲供应商"), 200});
    }
    for (const Sale& s : salesAfterwards()) {
        Line line = lineOf(products()[s.product], s.kind, s.quantity, s.amount - s.debt, s.date);
        line.debt = s.debt;
        stock::addLine(app, line);
    }
}

double rounded(const QVariant& value) {
    return std::round(value.toDouble() * 1e6) / 1e6;
}

StockQueryParts partsOfYear(const QString& year) {
    StockQueryParts parts;
    if (!year.isEmpty()) {
        parts.purchasePeriod = QStringLiteral(" and ") +
                               db::dialect().datePartEquals(db::SqlDialect::DatePart::Year,
                                                            QStringLiteral("进货日期"), year);
        parts.salesPeriod = QStringLiteral(" and ") +
                            db::dialect().datePartEquals(db::SqlDialect::DatePart::Year,
                                                         QStringLiteral("出货日期"), year);
    }
    parts.purchasePersons = PurchasePersonFilterSql(db::dialect(), QString(), QString());
    parts.salesPersons = SalesPersonFilterSql(db::dialect(), QString(), QString());
    return parts;
}

// The rows of a product statement by product code, with the named columns.
QMap<QString, QVariantMap> byCode(AppFixture& app, const QString& sql) {
    QMap<QString, QVariantMap> rows;
    for (const QVariantMap& row : app.rows(sql))
        rows.insert(row.value(QStringLiteral("商品编码")).toString(), row);
    return rows;
}

// What either shop shows of its products and sales that must not depend on how the goods came
// in: stock, stock value, unit cost and profit, per product, by "<code>.<figure>".
QMap<QString, double> figuresOf(AppFixture& app, const QString& year) {
    QMap<QString, double> figures;
    const StockQueryParts parts = partsOfYear(year);
    const auto stockRows = byCode(app, StockSql(db::dialect(), parts));
    const auto profitRows = byCode(app, ProfitSql(db::dialect(), parts));
    db::Query query(db::sharedConnection());
    for (const Product& p : products()) {
        const QVariantMap stock = stockRows.value(p.code);
        const QVariantMap profit = profitRows.value(p.code);
        const auto put = [&](const char* figure, const QVariant& value) {
            figures.insert(p.code + QLatin1Char('.') + QString::fromUtf8(figure), rounded(value));
        };
        put("库存数量", stock.value(QStringLiteral("库存数量")));
        for (const char* column : {"库存数量", "库存金额", "累计利润", "累计利润1", "销售出货数",
                                   "销售出货数金额", "累计销售金额"})
            put((QStringLiteral("利润.") + QString::fromUtf8(column)).toUtf8().constData(),
                profit.value(QString::fromUtf8(column)));
        // The stock the sales entry shows for the product, and a stock count's book quantity
        // and cost of it.
        put("销售录入库存", ReadProductStock({p.category, p.name, p.spec, p.code}, query));
        const QString row =
            QStringLiteral("(select ") + db::quoted(p.category) + QStringLiteral(" as 商品大类,") +
            db::quoted(p.name) + QStringLiteral(" as 商品名称,") + db::quoted(p.spec) +
            QStringLiteral(" as 规格,") + db::quoted(p.code) + QStringLiteral(" as 商品编码) r");
        put("盘点账面数量", app.scalar(QStringLiteral("select ") +
                                       stock_count::BookQuantitySql(QStringLiteral("r")) +
                                       QStringLiteral(" from ") + row));
        put("盘点单价", app.scalar(QStringLiteral("select ") +
                                   stock_count::UnitCostOfRowSql(QStringLiteral("r")) +
                                   QStringLiteral(" from ") + row));
        // The 明细账's running stock after the product's last line.
        const QList<QVariantMap> ledger = app.rows(
            product_ledger::LinesSql(db::dialect(), {p.category, p.name, p.spec, p.code}, {}));
        put("明细账结存", ledger.isEmpty() ? QVariant() : ledger.last().value("结存数量"));
    }
    return figures;
}

// The business result of a year (the profit view made as the result screen makes it).
QVariantMap resultOf(const QString& year) {
    const StockQueryParts parts = partsOfYear(year);
    db::Query query(db::sharedConnection());
    const QString view = ResultViewName(QStringLiteral("888"));
    ReplaceView(query, view, ProfitSql(db::dialect(), parts));
    query.open(BusinessResultSql(parts.purchasePeriod, parts.salesPeriod, view));
    QVariantMap row;
    for (const char* column : {"进货金额", "进货金额1", "采购进货数金额", "销售出货数金额",
                               "累计利润1", "最终收益", "经营利润", "累计支出"})
        row.insert(QString::fromUtf8(column), rounded(query.value(QString::fromUtf8(column))));
    query.close();
    return row;
}

QStringList columnOf(AppFixture& app, const db::Statement& statement, const char* column) {
    QStringList values;
    for (const QVariantMap& row : app.rows(statement))
        values << row.value(QString::fromUtf8(column)).toString();
    return values;
}

} // namespace

class OpeningLinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stockAndProfitEqualGoodsBoughtByHand_data();
    void stockAndProfitEqualGoodsBoughtByHand();
    void openingStockIsNoPurchase();
    void openingBalancesNameNoProduct();
    void ledgerShowsTheOpeningStock();
    void openingBalancesAreOwedLines_data();
    void openingBalancesAreOwedLines();
};

void OpeningLinesTest::stockAndProfitEqualGoodsBoughtByHand_data() {
    QTest::addColumn<QString>("year");
    QTest::newRow("all time") << QString();
    QTest::newRow("the year of the sales") << QStringLiteral("2026");
    QTest::newRow("a year without lines") << QStringLiteral("2024");
}

void OpeningLinesTest::stockAndProfitEqualGoodsBoughtByHand() {
    QFETCH(QString, year);
    QMap<QString, double> byHand;
    {
        AppFixture app;
        buildShop(app, false);
        byHand = figuresOf(app, year);
    }
    AppFixture app;
    buildShop(app, true);
    const QMap<QString, double> movedIn = figuresOf(app, year);
    QCOMPARE(movedIn, byHand);

    // The figures themselves: 饼干 bought 10 at 3 and 5 at 6 (cost 4), 4 sold for 40 and 1
    // taken back for 10; 可乐 8 at 2.5, all sold for 32.
    QCOMPARE(movedIn.value("A1.库存数量"), 12.0);
    QCOMPARE(movedIn.value("A1.利润.库存金额"), 48.0);
    QCOMPARE(movedIn.value("A1.盘点单价"), 4.0);
    QCOMPARE(movedIn.value("A1.利润.累计利润"), 30 - 3 * 4.0);
    QCOMPARE(movedIn.value("B2.库存数量"), 0.0);
    QCOMPARE(movedIn.value("B2.利润.累计利润"), 32 - 8 * 2.5);
    for (const QString& code : {QStringLiteral("A1"), QStringLiteral("B2")}) {
        QCOMPARE(movedIn.value(code + ".销售录入库存"), movedIn.value(code + ".库存数量"));
        QCOMPARE(movedIn.value(code + ".盘点账面数量"), movedIn.value(code + ".库存数量"));
        QCOMPARE(movedIn.value(code + ".明细账结存"), movedIn.value(code + ".库存数量"));
        QCOMPARE(movedIn.value(code + ".利润.库存数量"), movedIn.value(code + ".库存数量"));
    }
    QCOMPARE(movedIn.value("A1.利润.累计利润1"), year == QStringLiteral("2024") ? 0.0 : 18.0);
}

void OpeningLinesTest::openingStockIsNoPurchase() {
    // What differs between the two shops: shop A bought its goods in 2026, shop B had them.
    struct Shop {
        QVariantMap result;
        QMap<QString, QVariantMap> stock;
        QMap<QString, QVariantMap> profit;
        int purchaseList = 0;
    };
    const auto read = [](AppFixture& app) {
        Shop shop;
        shop.result = resultOf(QStringLiteral("2026"));
        const StockQueryParts parts = partsOfYear(QStringLiteral("2026"));
        shop.stock = byCode(app, StockSql(db::dialect(), parts));
        shop.profit = byCode(app, ProfitSql(db::dialect(), parts));
        shop.purchaseList =
            int(app.rows(lines::AllListSql(db::dialect(), PurchaseLines(), kIn, {})).size());
        return shop;
    };
    Shop byHand;
    {
        AppFixture app;
        buildShop(app, false);
        byHand = read(app);
    }
    AppFixture app;
    buildShop(app, true);
    const Shop movedIn = read(app);

    // The purchase list lists shop A's three purchases and none of shop B's opening stock.
    QCOMPARE(byHand.purchaseList, 3);
    QCOMPARE(movedIn.purchaseList, 0);

    // The stock view: shop B's goods are opening stock, not purchases of any period.
    const QVariantMap a = byHand.stock.value(QStringLiteral("A1"));
    const QVariantMap b = movedIn.stock.value(QStringLiteral("A1"));
    QCOMPARE(a.value("进货数量").toDouble(), 15.0);
    QCOMPARE(a.value("采购进货数").toDouble(), 15.0);
    QCOMPARE(a.value("期初数量").toDouble(), 0.0);
    QCOMPARE(b.value("进货数量").toDouble(), 0.0);
    QCOMPARE(b.value("采购进货数").toDouble(), 0.0);
    QCOMPARE(b.value("期初数量").toDouble(), 15.0);
    QCOMPARE(b.value("库存数量").toDouble(), a.value("库存数量").toDouble());

    // Product profit: the opening stock counts in the purchases of all time (the unit cost),
    // not in the period's.
    const QVariantMap pa = byHand.profit.value(QStringLiteral("A1"));
    const QVariantMap pb = movedIn.profit.value(QStringLiteral("A1"));
    for (const char* column : {"进货数量", "进货金额", "累计进货数量", "累计采购进货金额"})
        QCOMPARE(pb.value(column).toDouble(), pa.value(column).toDouble());
    QCOMPARE(pa.value("采购进货数").toDouble(), 15.0);
    QCOMPARE(pa.value("采购进货数金额").toDouble(), 60.0);
    QCOMPARE(pb.value("采购进货数").toDouble(), 0.0);
    QCOMPARE(pb.value("采购进货数金额").toDouble(), 0.0);

    // The business result of 2026: shop A spent 80 on goods, shop B nothing; the sales and the
    // profit at cost are the same.
    QCOMPARE(byHand.result.value("进货金额").toDouble(), 80.0);
    QCOMPARE(byHand.result.value("采购进货数金额").toDouble(), 80.0);
    QCOMPARE(movedIn.result.value("进货金额").toDouble(), 0.0);
    QCOMPARE(movedIn.result.value("采购进货数金额").toDouble(), 0.0);
    QCOMPARE(movedIn.result.value("累计支出").toDouble(),
             byHand.result.value("累计支出").toDouble() - 80);
    QCOMPARE(movedIn.result.value("最终收益").toDouble(),
             byHand.result.value("最终收益").toDouble() + 80);
    for (const char* column : {"销售出货数金额", "累计利润1", "经营利润"})
        QCOMPARE(movedIn.result.value(column), byHand.result.value(column));
    QCOMPARE(movedIn.result.value("累计利润1").toDouble(), 18.0 + 12.0);
}

void OpeningLinesTest::openingBalancesNameNoProduct() {
    AppFixture app;
    buildShop(app, true);
    // A product with neither category nor spec: the opening balances' empty columns must not
    // pass for it.
    testing::addOpeningStock(app,
                             {QString(), QStringLiteral("散装糖"), QString(), QString(), 3, 1});
    // The newest line of all, an opening payable.
    testing::addOpeningPayable(app, {QStringLiteral("乙供应商"), 50, QDate(2026, 3, 1)});

    QCOMPARE(columnOf(app, ProductCategoriesSql(), "商品大类"),
             (QStringList{QString(), QStringLiteral("食品类"), QStringLiteral("饮料类")}));
    // The empty category, spec and code are those of the one product without them, not those
    // of the opening balances.
    QCOMPARE(columnOf(app, ProductNamesSql(QString()), "商品名称"),
             QStringList{QStringLiteral("散装糖")});
    QCOMPARE(columnOf(app, ProductsOfCodeSql(QString()), "商品名称"),
             QStringList{QStringLiteral("散装糖")});
    QCOMPARE(columnOf(app, NewestCodeOfSpecSql(QString()), "商品编码"),
             QStringList{QStringLiteral("B2")});
    QCOMPARE(columnOf(app, ProductSpecsSql(QString()), "规格"), QStringList());

    // The stock view and product profit list the three products and no empty one.
    const StockQueryParts parts = partsOfYear(QString());
    for (const QString& sql : {StockSql(db::dialect(), parts), ProfitSql(db::dialect(), parts)}) {
        QStringList names;
        for (const QVariantMap& row : app.rows(sql))
            names << row.value(QStringLiteral("商品名称")).toString();
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("可乐"), QStringLiteral("散装糖"),
                                     QStringLiteral("饼干")}));
    }
    // The stock of a product typed in part finds a product, not an opening balance.
    db::Query query(db::sharedConnection());
    query.open(MatchingProductStockSql(db::dialect(), {}));
    QVERIFY(!query.value(QStringLiteral("商品名称")).toString().isEmpty());
    query.close();

    // A stock count of every product counts the three.
    query.exec(stock_count::InsertProductsSql(QStringLiteral("PD1"), nullptr));
    QCOMPARE(app.count(QStringLiteral("Tab_pdmx")), 3);
    QCOMPARE(app.count(QStringLiteral("Tab_pdmx"), QStringLiteral("商品名称=''")), 0);

    // The sales of February are the sales alone; the opening receivable of December is none.
    const auto month = [&app](const char* year, int month) {
        return rounded(app.rows(MonthlySalesSql(db::dialect(), QString::fromUtf8(year), month))
                           .value(0)
                           .value(QStringLiteral("月份金额")));
    };
    QCOMPARE(month("2026", 2), 40.0 + 32 - 10);
    QCOMPARE(month("2025", 12), 0.0);
}

void OpeningLinesTest::ledgerShowsTheOpeningStock() {
    AppFixture app;
    buildShop(app, true);
    auto* stock =
        testing::openScreen<Tfrm_kcck>(app, QStringLiteral("库存查看"), QStringLiteral("库存查看"));
    QVERIFY(stock);
    clickButton(stock, "LbButton11");
    auto* grid = child<DataGrid>(stock, "DBGridEh1");
    int row = -1;
    for (int i = 0; i < grid->rowCount(); ++i)
        if (grid->value(i, QStringLiteral("商品编码")).toString() == QStringLiteral("A1"))
            row = i;
    QVERIFY(row >= 0);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->column(QStringLiteral("期初数量"))->title, QStringLiteral("期初库存数"));
    QCOMPARE(grid->value(row, QStringLiteral("期初数量")).toDouble(), 15.0);
    QCOMPARE(grid->value(row, QStringLiteral("库存数量")).toDouble(), 12.0);
    QCOMPARE(grid->footerValue(QStringLiteral("期初数量")).toDouble(), 23.0);

    // The row's ledger: the two opening lots as "期初", then the sales; the totals count no
    // purchase, the closing stock counts the opening stock.
    const QModelIndex index = grid->model()->index(row, grid->visibleColumns().front());
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    auto* ledger = qobject_cast<Tfrm_mxz*>(app.mainWindow()->openScreen(CommandId::ProductLedger));
    QVERIFY(ledger);
    QCOMPARE(ledger->ShownProduct().code, QStringLiteral("A1"));
    auto* lines = child<DataGrid>(ledger, "DBGridEh1");
    QCOMPARE(testing::gridColumn(lines, QStringLiteral("类型")),
             (QStringList{QStringLiteral("期初"), QStringLiteral("期初"), kOut, kSalesReturn}));
    QList<double> in;
    for (int i = 0; i < lines->rowCount(); ++i)
        in << lines->value(i, QStringLiteral("入库数量")).toDouble();
    QCOMPARE(in, (QList<double>{10, 5, 0, 1}));
    QCOMPARE(lines->value(1, QStringLiteral("金额")).toDouble(), 30.0);
    QCOMPARE(lines->value(3, QStringLiteral("结存数量")).toDouble(), 12.0);
    const product_ledger::Totals& totals = ledger->ShownTotals();
    QCOMPARE(totals.purchasedIn, 0.0);
    QCOMPARE(totals.purchaseAmount, 0.0);
    QCOMPARE(totals.soldOut, 4.0);
    // 定位 on an opening line opens no line list.
    lines->setCurrentIndex(lines->model()->index(0, lines->visibleColumns().front()));
    clickButton(ledger, "LbButton12");
    QCOMPARE(app.mainWindow()->findChildren<QWidget*>(QStringLiteral("frm_cgjh")).size(), 0);
}

void OpeningLinesTest::openingBalancesAreOwedLines_data() {
    QTest::addColumn<bool>("customers");
    QTest::newRow("opening receivable, receipt") << true;
    QTest::newRow("opening payable, payment") << false;
}

void OpeningLinesTest::openingBalancesAreOwedLines() {
    QFETCH(bool, customers);
    AppFixture app;
    const settlement::Side& side = customers ? settlement::Customers() : settlement::Suppliers();
    const QString partner = customers ? QStringLiteral("张三超市") : QStringLiteral("甲供应商");
    const QString kind = customers ? kOut : kIn;
    const QDate today = QDate::currentDate();
    const testing::OpeningBalance balance{partner, 500, today.addDays(-100),
                                          QStringLiteral("旧账")};
    const QString openingNumber = customers ? testing::addOpeningReceivable(app, balance)
                                            : testing::addOpeningPayable(app, balance);
    // A line on credit owing 200 of its 260, and an opening balance of another partner.
    Line credit;
    credit.kind = kind;
    credit.quantity = 2;
    credit.amount = 60;
    credit.debt = 200;
    credit.date = today.addDays(-10);
    credit.partner = partner;
    stock::addLine(app, credit);
    const testing::OpeningBalance other{QStringLiteral("其他单位"), 70, today.addDays(-100)};
    customers ? testing::addOpeningReceivable(app, other) : testing::addOpeningPayable(app, other);

    // The statement of all time: the opening balance as "期初", owing 500.
    const QString ownerFilter;
    const auto statement = [&](const StatementPeriod& period) {
        return app.rows(StatementSql(side, db::dialect(), partner, period, ownerFilter));
    };
    auto all = statement({});
    QStringList summaries;
    for (const QVariantMap& row : all)
        summaries << row.value(QStringLiteral("摘要")).toString();
    QCOMPARE(summaries, (QStringList{QStringLiteral("期初欠款"), QStringLiteral("期初"), kind,
                                     QStringLiteral("期末欠款")}));
    QCOMPARE(all[1].value(QStringLiteral("编号")).toString(), openingNumber);
    QCOMPARE(all[1].value(QStringLiteral("欠款金额")).toDouble(), 500.0);
    QCOMPARE(all.last().value(QStringLiteral("欠款金额")).toDouble(), 700.0);
    // From after the opening day it is the balance brought forward.
    auto later = statement({today.addDays(-50), today});
    QCOMPARE(later.first().value(QStringLiteral("欠款金额")).toDouble(), 500.0);
    QCOMPARE(later.last().value(QStringLiteral("欠款金额")).toDouble(), 700.0);

    // The statement screen shows it so; a double click on it opens no 明细账 (it names no
    // product), one on the line on credit opens that line's.
    {
        auto* statements = qobject_cast<Tfrm_khdz*>(testing::openScreenAs(
            app, customers ? QStringLiteral("客户对账单") : QStringLiteral("供应商对账单"),
            customers ? QStringLiteral("客户对账单") : QStringLiteral("供应商对账单"),
            QStringLiteral("888")));
        QVERIFY(statements);
        QVERIFY(statements->ShowStatement(partner));
        auto* grid = child<DataGrid>(statements, "DBGridEh1");
        QCOMPARE(testing::gridColumn(grid, QStringLiteral("摘要")), summaries);
        const auto doubleClick = [&](int row) {
            grid->setCurrentIndex(grid->model()->index(row, grid->visibleColumns().front()));
            statements->DBGridEh1DblClick();
            return app.mainWindow()->findChild<Tfrm_mxz*>();
        };
        QVERIFY(!doubleClick(1));
        Tfrm_mxz* ledger = doubleClick(2);
        QVERIFY(ledger);
        QCOMPARE(ledger->ShownProduct().code, QStringLiteral("A1"));
    }

    // The summary (aged over 90 days) and the partner list.
    const auto summary =
        app.rows(ReceivablesSummarySql(side, db::dialect(), {}, today, ownerFilter));
    QCOMPARE(summary.size(), 2);
    QCOMPARE(summary[0].value(side.partner()).toString(), partner);
    QCOMPARE(summary[0].value(QStringLiteral("欠款合计")).toDouble(), 700.0);
    QCOMPARE(summary[0].value(QStringLiteral("九十天以上")).toDouble(), 500.0);
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型) values(") + db::quoted(partner) +
             (customers ? QStringLiteral(",'客户资料')") : QStringLiteral(",'供商资料')")));
    const auto partners = app.rows(partners::PartnerListSql(
        customers ? QStringLiteral("客户资料") : QStringLiteral("供商资料")));
    QCOMPARE(partners.size(), 1);
    QCOMPARE(
        partners[0].value(customers ? QStringLiteral("应收") : QStringLiteral("应付")).toDouble(),
        700.0);
    QCOMPARE(
        partners[0].value(customers ? QStringLiteral("应付") : QStringLiteral("应收")).toDouble(),
        0.0);

    // The receipt (payment) screen offers the opening balance first and pays it first.
    QWidget* screen =
        testing::openScreenAs(app, side.words.module, side.words.module, QStringLiteral("888"));
    QVERIFY(screen);
    child<QComboBox>(screen, "DBComboBoxEh5")->setEditText(partner);
    auto* owedGrid = child<DataGrid>(screen, "DBGridEh2");
    QCOMPARE(owedGrid->rowCount(), 2);
    QCOMPARE(owedGrid->value(0, QStringLiteral("编号")).toString(), openingNumber);
    QCOMPARE(owedGrid->value(0, QStringLiteral("商品名称")).toString(), QStringLiteral("期初"));
    QCOMPARE(child<NumberEdit>(screen, "Qkze")->value(), 700.0);
    auto* amount = child<NumberEdit>(screen, "sumdb");
    amount->clear();
    QTest::keyClicks(amount, QStringLiteral("600"));
    app.boxes().clear();
    clickButton(screen, "LbButton1");
    QVERIFY2(app.boxes().texts().value(0).contains(QStringLiteral("保存成功")),
             qPrintable(app.boxes().texts().join('|')));
    const QString table = side.lines.table;
    QCOMPARE(rounded(app.scalar(QStringLiteral("select 欠款金额 from ") + table +
                                QStringLiteral(" where 编号=") + db::quoted(openingNumber))),
             0.0);
    QCOMPARE(rounded(app.scalar(QStringLiteral("select 合计 from ") + table +
                                QStringLiteral(" where 编号=") + db::quoted(openingNumber))),
             500.0);
    QCOMPARE(rounded(app.scalar(QStringLiteral("select sum(欠款金额) from ") + table +
                                QStringLiteral(" where ") + side.partner() + QLatin1Char('=') +
                                db::quoted(partner))),
             100.0);
    // The statement shows the payment; what the opening line owed when written stays 500.
    all = statement({});
    QCOMPARE(all[1].value(QStringLiteral("欠款金额")).toDouble(), 500.0);
    QCOMPARE(all.last().value(QStringLiteral("欠款金额")).toDouble(), 100.0);

    // No sales, purchase, stock or profit figure counts the balances.
    const StockQueryParts parts = partsOfYear(QString());
    QCOMPARE(app.rows(StockSql(db::dialect(), parts)).size(), customers ? 0 : 1);
    QCOMPARE(app.rows(ProfitSql(db::dialect(), parts)).size(), customers ? 0 : 1);
    const QVariantMap result = resultOf(QString());
    QCOMPARE(result.value("进货金额").toDouble(), customers ? 0.0 : 260.0);
    QCOMPARE(result.value("销售出货数金额").toDouble(), customers ? 260.0 : 0.0);
    const QDate opened = balance.date;
    QCOMPARE(rounded(app.scalar(
                 MonthlySalesSql(db::dialect(), QString::number(opened.year()), opened.month()))),
             customers && opened.month() == credit.date.month() &&
                     opened.year() == credit.date.year()
                 ? 260.0
                 : 0.0);
}

QTEST_MAIN(OpeningLinesTest)
#include "opening_lines_test.moc"
