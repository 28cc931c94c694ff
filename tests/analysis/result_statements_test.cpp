// The business result's statements against a real database: the per-user view name for any
// work number, replacing a view on both engines, and the one-row result with its mix of
// all-time and period figures.

#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "store/product_ledger_statements.h"
#include "store/result_statements.h"
#include "store/stock_statements.h"
#include "tests/analysis/support/stock_lines.h"
#include "tests/support/app_fixture.h"

#include <QRegularExpression>
#include <QTest>

using testing::AppFixture;

namespace {

// A purchase or sales line (the kind decides) of one product.
void line(AppFixture& app, const QString& kind, double quantity, double total,
          const QString& date) {
    stock::addLine(app, {.kind = kind,
                         .quantity = quantity,
                         .amount = total,
                         .date = QDate::fromString(date, Qt::ISODate)});
}

void entry(AppFixture& app, const QString& activity, double amount, const QString& date) {
    static int number = 0;
    app.exec(QStringLiteral("insert into Tab_jysy(编号,活动名称,金额,日期)values(") +
             db::quoted(QString::number(++number)) + QLatin1Char(',') + db::quoted(activity) +
             QLatin1Char(',') + db::quoted(QString::number(amount)) + QLatin1Char(',') +
             db::quoted(date) + QLatin1Char(')'));
}

// Builds an extra where-clause condition that starts with " and ", comparing the year of `column`
// with the quoted year through the active dialect's date-part syntax. BusinessResultSql gets one
// of these for purchase dates and one for sales dates.
QString yearPart(const QString& column, const QString& year) {
    return QStringLiteral(" and  ") +
           db::dialect().datePartEquals(db::SqlDialect::DatePart::Year, column, db::quoted(year));
}

} // namespace

// QTest runs these private slots in declaration order, and each `_data` slot supplies the rows for
// the slot of the same name without the suffix.
class ResultStatementsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void viewNames_data();
    void viewNames();
    void viewNamesNeverCollide();
    void replacingOneViewLeavesTheOthers();
    void resultMixesAllTimeAndPeriod();
    void noStockInLeavesProfitEmpty();
    void purchaseCountsAtWhatWasBought_data();
    void purchaseCountsAtWhatWasBought();
};

// The rows fix the naming rule: lower-case letters and digits stay as they are, and every other
// character becomes an underscore plus four lower-case hex digits of its UTF-16 code. For example,
// '.' becomes _002e and 'A' becomes _0041. An empty work number gives the bare prefix "view".
void ResultStatementsTest::viewNames_data() {
    QTest::addColumn<QString>("workNo");
    QTest::addColumn<QString>("name");
    QTest::newRow("digits") << QStringLiteral("888") << QStringLiteral("view888");
    QTest::newRow("point") << QStringLiteral("1.2") << QStringLiteral("view1_002e2");
    QTest::newRow("quote") << QStringLiteral("a'b") << QStringLiteral("viewa_0027b");
    QTest::newRow("upper case") << QStringLiteral("A") << QStringLiteral("view_0041");
    QTest::newRow("underscore") << QStringLiteral("_") << QStringLiteral("view_005f");
    QTest::newRow("chinese") << QStringLiteral("张") << QStringLiteral("view_5f20");
    QTest::newRow("empty") << QString() << QStringLiteral("view");
}

void ResultStatementsTest::viewNames() {
    QFETCH(QString, workNo);
    QFETCH(QString, name);
    QCOMPARE(ResultViewName(workNo), name);
}

// Long work numbers of 70 and 71 digits must still give different names within 63 characters, so
// cutting the name off at a fixed length cannot pass. "a_b" against "a_0020b" checks that the
// escaped underscore cannot be mistaken for an escape sequence.
void ResultStatementsTest::viewNamesNeverCollide() {
    const QStringList workNos = {
        QStringLiteral("a b"),         QStringLiteral("a_b"),
        QStringLiteral("a_0020b"),     QStringLiteral("A"),
        QStringLiteral("a"),           QString(70, QLatin1Char('1')),
        QString(71, QLatin1Char('1')), QString(69, QLatin1Char('1')) + QStringLiteral("'")};
    QStringList names;
    const QRegularExpression plain(QStringLiteral("^view[0-9a-z_]*$"));
    for (const QString& workNo : workNos) {
        const QString name = ResultViewName(workNo);
        QVERIFY2(plain.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(name.size() <= 63, qPrintable(name));
        QVERIFY2(!names.contains(name), qPrintable(name));
        names << name;
    }
}

// One work number carries SQL text, and the last check shows it ran as no statement: tab_user
// still holds a single row.
void ResultStatementsTest::replacingOneViewLeavesTheOthers() {
    AppFixture app;
    db::Query query(db::sharedConnection());
    const QStringList workNos = {QStringLiteral("888"),
                                 QStringLiteral("x'; drop table tab_user;--"),
                                 QStringLiteral("a b"), QStringLiteral("A"), QStringLiteral("a")};
    // The index i gives each first view a different value, 0 to 4, before every one is replaced
    // with 100.
    for (int i = 0; i < workNos.size(); ++i)
        ReplaceView(query, ResultViewName(workNos[i]),
                    QStringLiteral("select ") + QString::number(i) + QStringLiteral(" as n"));
    // Replaced again (the existing view is dropped first) with another select.
    for (const QString& workNo : workNos) {
        ReplaceView(query, ResultViewName(workNo), QStringLiteral("select 100 as n"));
        QCOMPARE(app.scalar(QStringLiteral("select n from ") + ResultViewName(workNo)).toInt(),
                 100);
    }
    // Only "a" is replaced, with 7. "A" must still read 100, so the two case variants are separate
    // views.
    ReplaceView(query, ResultViewName(QStringLiteral("a")), QStringLiteral("select 7 as n"));
    QCOMPARE(
        app.scalar(QStringLiteral("select n from ") + ResultViewName(QStringLiteral("a"))).toInt(),
        7);
    QCOMPARE(
        app.scalar(QStringLiteral("select n from ") + ResultViewName(QStringLiteral("A"))).toInt(),
        100);
    QCOMPARE(app.count(QStringLiteral("tab_user")), 1);
}

// In the result row, names without a suffix cover all years, names ending in 1 cover the filtered
// period, and the 累计 names net the returns out.
void ResultStatementsTest::resultMixesAllTimeAndPeriod() {
    AppFixture app;
    line(app, QStringLiteral("采购入库"), 10, 100, QStringLiteral("2006-03-01"));
    line(app, QStringLiteral("采购入库"), 10, 140, QStringLiteral("2007-03-01"));
    line(app, QStringLiteral("采购退货"), 2, 20, QStringLiteral("2007-04-01"));
    line(app, QStringLiteral("销售出库"), 5, 90, QStringLiteral("2006-05-01"));
    line(app, QStringLiteral("销售出库"), 4, 80, QStringLiteral("2007-05-01"));
    line(app, QStringLiteral("销售退库"), 1, 18, QStringLiteral("2007-06-01"));
    // Only the entries marked 经营收入 and 经营支出 show up in the expected figures. The 1000 of 日常收入 and
    // the 2000 of 银行存入 appear in none of them.
    entry(app, QStringLiteral("房租(经营收入)"), 30, QStringLiteral("2005-01-01"));
    entry(app, QStringLiteral("运费(经营支出)"), 12, QStringLiteral("2007-01-01"));
    entry(app, QStringLiteral("利息(日常收入)"), 1000, QStringLiteral("2007-01-01"));
    entry(app, QStringLiteral("存款(银行存入)"), 2000, QStringLiteral("2007-01-01"));
    db::Query query(db::sharedConnection());
    // A stand-in for the profit view: the period profit of 2007 as one row.
    const QString view = ResultViewName(QStringLiteral("888"));
    // 累计利润1 and the two 盘 columns are read from this view, so 经营利润 is 25.5 − 12 + 30.
    ReplaceView(query, view,
                QStringLiteral("select 25.5 as 累计利润1, 0 as 盘盈金额1, 0 as 盘亏金额1"));

    struct Case {
        const char* year;
        QVariantMap expected;
    };
    // For 2007: 进货数量 is 10 + 10 and 进货金额 is 100 + 140 over both years, while 进货金额1 is only the
    // 2007 line's 140. 采购进货数金额 is 140 − 20 = 120, but 销售出货数金额 keeps the period's gross sales of
    // 80. In 2005, 最终收益 and 累计支出 drop the 2007 purchase return, sales and sales return, yet keep
    // the all-time 240 and the 2005 income.
    const QList<Case> cases = {
        {"2007",
         {{"进货数量", 20},
          {"进货金额", 240},
          {"采购退货数量", 2},
          {"采购退货金额", 20},
          {"销售数量", 9},
          {"销售金额", 170},
          {"销售退货数量", 1},
          {"销售退货金额", 18},
          {"累计进货数量", 18},
          {"累计采购进货金额", 220},
          {"累计销售数量", 8},
          {"累计销售金额", 152},
          {"进货数量1", 10},
          {"进货金额1", 140},
          {"采购退货数量1", 2},
          {"采购退货金额1", 20},
          {"销售数量1", 4},
          {"销售金额1", 80},
          {"销售退货数量1", 1},
          {"销售退货金额1", 18},
          {"采购进货数", 8},
          {"采购进货数金额", 120},
          {"销售出货数", 3},
          {"销售出货数金额", 80},
          {"累计利润1", 25.5},
          {"经营支出", 12},
          {"经营收入", 30},
          // −240 + 20 + 80 − 18 + 30 − 12
          {"最终收益", -140},
          {"累计支出", 240 + 12 + 18},
          {"累计收入", 30 + 20 + 80},
          {"经营利润", 25.5 - 12 + 30}}},
        // No sales in 2005: the period columns are 0, the all-time ones and the ledger stay.
        {"2005",
         {{"进货金额", 240},
          {"销售出货数金额", 0},
          {"销售退货金额1", 0},
          {"采购退货金额1", 0},
          {"经营收入", 30},
          {"经营支出", 12},
          {"最终收益", -240 + 30 - 12},
          {"累计支出", 252},
          {"累计收入", 30}}},
    };
    // Each year's statement must give exactly one row, and every expected column must be present
    // in it.
    for (const Case& c : cases) {
        const QString year = QString::fromLatin1(c.year);
        const auto rows =
            app.rows(BusinessResultSql(yearPart(QStringLiteral("进货日期"), year),
                                       yearPart(QStringLiteral("出货日期"), year), view));
        QCOMPARE(rows.size(), 1);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            const QVariant value = rows[0].value(it.key());
            QVERIFY2(value.isValid(), qPrintable(it.key()));
            // qFuzzyCompare is relative and fails when one side is zero. Adding 1000 to both sides
            // lets expected zeros, and negatives like −140 (compared as 860), be compared.
            QVERIFY2(qFuzzyCompare(value.toDouble() + 1000, it.value().toDouble() + 1000),
                     qPrintable(year + QLatin1Char(' ') + it.key() + QLatin1Char('=') +
                                value.toString()));
        }
    }
    // 累计利润 at the business-wide average net purchase price: 152 − 8 × 220 / 18.
    const auto all = app.rows(BusinessResultSql(QString(), QString(), view));
    // 152 − 8 × 220 / 18 is about 54.22.
    QVERIFY(
        qFuzzyCompare(all[0].value(QStringLiteral("累计利润")).toDouble(), 152 - 8 * 220.0 / 18));
    // With no period filter, this column sums the sales of both years, 90 + 80, with no return
    // subtracted.
    QCOMPARE(all[0].value(QStringLiteral("销售出货数金额")).toDouble(), 170.0);
}

// The view reads tab_cgjh, which these lines leave empty, so it gives no rows, yet the statement
// still returns its single row.
void ResultStatementsTest::noStockInLeavesProfitEmpty() {
    AppFixture app;
    line(app, QStringLiteral("销售出库"), 1, 9, QStringLiteral("2007-05-01"));
    entry(app, QStringLiteral("房租(经营收入)"), 30, QStringLiteral("2007-01-01"));
    db::Query query(db::sharedConnection());
    const QString view = ResultViewName(QStringLiteral("888"));
    // An empty view, as the profit statement gives without stock-in lines.
    ReplaceView(query, view,
                QStringLiteral("select 商品大类, 合计 as 累计利润1, 0 as 盘盈金额1, 0 as 盘亏金额1 "
                               "from tab_cgjh"));
    const auto rows = app.rows(BusinessResultSql(QString(), QString(), view));
    QCOMPARE(rows.size(), 1);
    // With no view row, 累计利润1 is NULL, and 经营利润, which is built from it, stays NULL rather than
    // counting it as 0.
    QVERIFY(rows[0].value(QStringLiteral("累计利润1")).isNull());
    QVERIFY(rows[0].value(QStringLiteral("经营利润")).isNull());
    QCOMPARE(rows[0].value(QStringLiteral("经营收入")).toDouble(), 30.0);
    QCOMPARE(rows[0].value(QStringLiteral("进货金额")).toDouble(), 0.0);
    // 最终收益 treats the missing purchases as 0: the sale of 9 plus the income of 30 gives 39.
    QCOMPARE(rows[0].value(QStringLiteral("最终收益")).toDouble(), 39.0);
}

// A purchase is worth what was bought: what was paid and what is still owed, in product
// profit (its cost, the stock's value), the business result and the 明细账; a purchase return
// counts what was paid back.
void ResultStatementsTest::purchaseCountsAtWhatWasBought_data() {
    // Worked case: the first 100 plus a second stock-in worth paid + owed = 100 gives bought = 200
    // for all three stock-in rows. The return row buys nothing more, and `returned` is its 30 paid
    // back.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("owed");
    QTest::addColumn<double>("bought");   // 进货金额: every stock-in's value
    QTest::addColumn<double>("returned"); // 采购退货金额
    // A first stock-in of 10 pieces for 100, paid in cash, under each case.
    QTest::newRow("cash") << "采购入库" << 100.0 << 0.0 << 200.0 << 0.0;
    QTest::newRow("part paid") << "采购入库" << 60.0 << 40.0 << 200.0 << 0.0;
    QTest::newRow("all owed") << "采购入库" << 0.0 << 100.0 << 200.0 << 0.0;
    QTest::newRow("return") << "采购退货" << 30.0 << 0.0 << 100.0 << 30.0;
}

void ResultStatementsTest::purchaseCountsAtWhatWasBought() {
    QFETCH(QString, kind);
    QFETCH(double, paid);
    QFETCH(double, owed);
    QFETCH(double, bought);
    QFETCH(double, returned);
    AppFixture app;
    const QDate day(2007, 3, 1);
    // The fixed first line, 10 pieces for 100 with no debt, that every row builds on.
    stock::addLine(
        app, {.kind = QStringLiteral("采购入库"), .quantity = 10, .amount = 100, .date = day});
    // The row's line comes one day later: 10 pieces for a stock-in, 3 pieces for a return. Its
    // amount is the paid part, and the owed part goes in as debt.
    stock::addLine(app, {.kind = kind,
                         .quantity = kind == QStringLiteral("采购入库") ? 10.0 : 3.0,
                         .amount = paid,
                         .date = day.addDays(1),
                         .debt = owed});
    // Five pieces sold at 30 each.
    stock::addLine(
        app,
        {.kind = QStringLiteral("销售出库"), .quantity = 5, .amount = 150, .date = day.addDays(2)});

    // Unit cost is (bought − returned) / net pieces: 200 / 20 = 10 for stock-in, and (100 − 30) /
    // 7 = 10 for the return. Every row therefore expects a profit of 150 − 5 × 10 = 100.
    const double netQuantity = kind == QStringLiteral("采购入库") ? 20 : 7;
    const double unitCost = (bought - returned) / netQuantity;
    // A default StockQueryParts applies no filter. value(0) gives an empty map if no row comes
    // back, so the comparisons below would then see 0.
    const QVariantMap profit = app.rows(ProfitSql(db::dialect(), StockQueryParts{})).value(0);
    QCOMPARE(profit.value(QStringLiteral("进货金额")).toDouble(), bought);
    QCOMPARE(profit.value(QStringLiteral("采购退货金额")).toDouble(), returned);
    QCOMPARE(profit.value(QStringLiteral("累计采购进货金额")).toDouble(), bought - returned);
    QCOMPARE(profit.value(QStringLiteral("累计利润")).toDouble(), 150 - 5 * unitCost);

    db::Query query(db::sharedConnection());
    const QString view = ResultViewName(QStringLiteral("888"));
    // A zero stub view, so the business result's own 累计利润 is checked apart from the profit view.
    ReplaceView(query, view,
                QStringLiteral("select 0 as 累计利润1, 0 as 盘盈金额1, 0 as 盘亏金额1"));
    const QVariantMap result = app.rows(BusinessResultSql(QString(), QString(), view)).value(0);
    QCOMPARE(result.value(QStringLiteral("进货金额")).toDouble(), bought);
    QCOMPARE(result.value(QStringLiteral("累计采购进货金额")).toDouble(), bought - returned);
    QCOMPARE(result.value(QStringLiteral("累计利润")).toDouble(), 150 - 5 * unitCost);

    // The 明细账's amount of the line, and its totals agree with the profit row.
    const auto lines =
        app.rows(product_ledger::LinesSql(db::dialect(),
                                          {QStringLiteral("食品类"), QStringLiteral("饼干"),
                                           QStringLiteral("500g"), QStringLiteral("A1")},
                                          {}));
    // The ledger lists the three lines in date order, so index 1 is the row's line, valued at paid
    // + owed.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1].value(QStringLiteral("金额")).toDouble(), paid + owed);
    // Adding the rows one by one into Totals must come to the same net purchase amount as the
    // profit row: 200 for stock-in, 70 for the return.
    product_ledger::Totals totals;
    for (const QVariantMap& row : lines)
        product_ledger::AddLine(totals, row.value(QStringLiteral("类型")).toString(),
                                row.value(QStringLiteral("入库数量")).toDouble(),
                                row.value(QStringLiteral("出库数量")).toDouble(),
                                row.value(QStringLiteral("金额")).toDouble());
    QCOMPARE(totals.purchaseAmount, bought - returned);
}

QTEST_MAIN(ResultStatementsTest)
#include "result_statements_test.moc"
