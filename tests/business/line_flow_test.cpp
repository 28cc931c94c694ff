// The one flow of purchase and sales lines on a real database: a line and its log row are
// written together under the number drawn for it, each side's rule refuses what it must, and a
// statement refused half-way leaves neither the line nor its log row.

#include "db/sql_error.h"
#include "store/line_flow.h"
#include "store/login_state.h"
#include "store/opening_lines.h"
#include "store/purchase_statements.h"
#include "store/sales_statements.h"
#include "store/settlement.h"
#include "tests/support/app_fixture.h"

#include <QTest>

using testing::AppFixture;

namespace {

// A side of the business: its table and its rules.
enum class Side { Purchase, Sales };

// The line table of each side.
const LineTable& tableOf(Side side) {
    return side == Side::Purchase ? PurchaseLines() : SalesLines();
}

// Purchases and sales each have their own rules.
lines::LineRules rulesOf(Side side) {
    return side == Side::Purchase ? purchase::Rules() : sales::Rules();
}

// The administrator on the connection testing::loginState() reports.
LoginState admin() {
    LoginState login = UserState(testing::loginState().Connection, QStringLiteral("888"),
                                 QStringLiteral("系统管理员"));
    login.SeesAllDocuments = true;
    return login;
}

// Positional fields: price 10 and quantity 3 (the checks below read these back), then 30.0, today,
// customer, owner, remark 备注一 and debt 0.
lines::Line aLine(const QString& code = QStringLiteral("A1"),
                  const QString& name = QStringLiteral("饼干")) {
    return {QStringLiteral("食品类"),
            name,
            QStringLiteral("500g"),
            code,
            10.0,
            3.0,
            30.0,
            QDate::currentDate(),
            QStringLiteral("甲客户"),
            QStringLiteral("888(系统管理员)"),
            QStringLiteral("备注一"),
            0.0};
}

} // namespace

// Declared so that Side can be a column of the data-driven tests.
Q_DECLARE_METATYPE(Side)

class LineFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row, emptying the tables so counts such as one line in
    // the table hold for every row.
    void cleanup();

    void writesEachLineWithItsLogRow_data();
    void writesEachLineWithItsLogRow();
    void duplicateCodeRefusal_data();
    void duplicateCodeRefusal();
    void receiptRule_data();
    void receiptRule();
    void failureHalfWayWritesNothing_data();
    void failureHalfWayWritesNothing();

private:
    // A fresh flow on each call; every flow shares the test's login and query.
    lines::LineFlow flow(Side side) { return {tableOf(side), rulesOf(side), m_login, m_query}; }
    int logRows(const QString& content) const {
        // Counts log rows with exactly this content and 性质 '重要'.
        return app.count(QStringLiteral("tab_rz"),
                         {QStringLiteral("操作内容=? and 性质='重要'"), {content}});
    }
    // The first row with that number, or an empty map if there is none.
    QVariantMap lineOf(Side side, const QString& number) const {
        return app
            .rows({QStringLiteral("select * from ") + tableOf(side).table +
                       QStringLiteral(" where 编号=?"),
                   {number}})
            .value(0);
    }

    // Members start in declaration order: app opens the database before m_login reads its
    // connection, and m_query uses m_login's connection, so this order must stay.
    AppFixture app;
    LoginState m_login = admin();
    db::Query m_query{m_login.Connection};
};

void LineFlowTest::cleanup() {
    app.exec(QStringLiteral("delete from Tab_Cgjh"));
    app.exec(QStringLiteral("delete from Tab_xsch"));
    app.exec(QStringLiteral("delete from Tab_xshkmx"));
    app.exec(QStringLiteral("delete from Tab_xshk"));
    app.exec(QStringLiteral("delete from tab_rz"));
}

void LineFlowTest::writesEachLineWithItsLogRow_data() {
    QTest::addColumn<Side>("side");
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("addedLog");
    QTest::addColumn<QString>("deletedLog");
    // The sales log texts put a full-width colon before the product name; the purchase ones don't.
    QTest::newRow("purchase") << Side::Purchase << false << QStringLiteral("采购入库")
                              << QStringLiteral(
                                     "工号为：888 增加--采购入库 单据成功!新增的商品名称为饼干")
                              << QStringLiteral("工号为：888 删除--采购进货/退货单据成功!");
    QTest::newRow("purchase return")
        << Side::Purchase << true << QStringLiteral("采购退货")
        << QStringLiteral("工号为：888 增加--采购退货 单据成功!新增的商品名称为饼干")
        << QStringLiteral("工号为：888 删除--采购进货/退货单据成功!");
    QTest::newRow("sale") << Side::Sales << false << QStringLiteral("销售出库")
                          << QStringLiteral(
                                 "工号为：888 增加--销售出库 单据成功!新增的商品名称为：饼干")
                          << QStringLiteral("工号为：888 删除--销售进货/退货单据成功!");
    QTest::newRow("sales return")
        << Side::Sales << true << QStringLiteral("销售退库")
        << QStringLiteral("工号为：888 增加--销售退库 单据成功!新增的商品名称为：饼干")
        << QStringLiteral("工号为：888 删除--销售进货/退货单据成功!");
}

void LineFlowTest::writesEachLineWithItsLogRow() {
    QFETCH(Side, side);
    QFETCH(bool, returnMode);
    QFETCH(QString, kind);
    QFETCH(QString, addedLog);
    QFETCH(QString, deletedLog);
    const LineTable& t = tableOf(side);
    // The table's return marker selects the return kind; an empty string selects the normal kind.
    const QString docKind = returnMode ? t.returnMarker : QString();
    QCOMPARE(t.kindFor(docKind), kind);
    lines::LineFlow lines = flow(side);

    // Two lines: each under the number drawn for it, the second after the first.
    lines::Line line = aLine();
    line.debt = 5.0;
    const QString first = lines.add(line, kind);
    const QString second = lines.add(aLine(QStringLiteral("B2")), kind);
    // 8 date characters plus 7 more make 15.
    QCOMPARE(first.size(), 15);
    QVERIFY(first.startsWith(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    // Numbers drawn later sort after earlier ones as text.
    QVERIFY(second > first);
    QVariantMap row = lineOf(side, first);
    QCOMPARE(row.value(QStringLiteral("类型")).toString(), kind);
    QCOMPARE(row.value(QStringLiteral("商品编码")).toString(), QStringLiteral("A1"));
    QCOMPARE(row.value(t.partner).toString(), QStringLiteral("甲客户"));
    QCOMPARE(row.value(t.owner).toString(), QStringLiteral("888(系统管理员)"));
    QCOMPARE(row.value(t.quantity).toDouble(), 3.0);
    QCOMPARE(row.value(QStringLiteral("打印标志")).toInt(), 0);
    // Purchases and sales alike carry what is still owed on the line.
    QCOMPARE(row.value(QStringLiteral("欠款金额")).toDouble(), 5.0);
    // Two adds give two log rows with the same text.
    QCOMPARE(logRows(addedLog), 2);

    // A change of the first line leaves the second as it was.
    QVERIFY(lines.knowsCode(QStringLiteral("A1")));
    QVERIFY(!lines.knowsCode(QStringLiteral("Z9")));
    line.price = 12.5;
    // Stored trimmed, as the check two lines down shows.
    line.remark = QStringLiteral("  改过 ");
    QCOMPARE(lines.modify(line, first, kind), QString());
    row = lineOf(side, first);
    QCOMPARE(row.value(t.price).toDouble(), 12.5);
    QCOMPARE(row.value(QStringLiteral("备注")).toString(), QStringLiteral("改过"));
    QCOMPARE(lineOf(side, second).value(t.price).toDouble(), 10.0);
    QCOMPARE(logRows(QStringLiteral("工号为：888 修改--!") + kind +
                     QStringLiteral("单据成功!商品编码为：'A1'")),
             1);

    // The delete of a listed line takes that line only.
    m_query.exec(lines.deleteStatement(QStringLiteral("食品类"), QStringLiteral("饼干"),
                                       QStringLiteral("A1"), first));
    QVERIFY(lineOf(side, first).isEmpty());
    QVERIFY(!lineOf(side, second).isEmpty());
    QCOMPARE(lines.deletedLogText(), deletedLog);
}

void LineFlowTest::duplicateCodeRefusal_data() {
    // A purchase line (饼干, code A1) of the standing kind stands; a new line is entered.
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");
    const QString in = QStringLiteral("采购入库");
    const QString back = QStringLiteral("采购退货");
    // The opening-stock kind counts as a standing line for the code rule, just like a purchase.
    const QString opening = opening::StockKind();
    QTest::newRow("new product, used code")
        << in << QStringLiteral("面包") << QStringLiteral("A1") << in << true;
    QTest::newRow("code used by the other kind")
        << in << QStringLiteral("面包") << QStringLiteral("A1") << back << false;
    QTest::newRow("known product, its code")
        << in << QStringLiteral("饼干") << QStringLiteral("A1") << in << false;
    QTest::newRow("new product, new code")
        << in << QStringLiteral("面包") << QStringLiteral("B2") << in << false;
    QTest::newRow("new product, code of opening stock")
        << opening << QStringLiteral("面包") << QStringLiteral("A1") << in << true;
    QTest::newRow("product of opening stock bought, its code")
        << opening << QStringLiteral("饼干") << QStringLiteral("A1") << in << false;
}

void LineFlowTest::duplicateCodeRefusal() {
    QFETCH(QString, standing);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    lines::LineFlow purchases = flow(Side::Purchase);
    // The standing line is 饼干 with code A1, of the row's standing kind.
    purchases.add(aLine(), standing);
    const lines::Line entered = aLine(code, name);
    // Refused only when a different product would reuse a code that a line of the same kind or of
    // opening stock already holds; the same code under the other kind is let through.
    QCOMPARE(purchases.refusalOfNew(entered, kind),
             refused ? QStringLiteral("编码重复,不能新增!") : QString());
    // The sales side has no such rule.
    lines::LineFlow sales = flow(Side::Sales);
    sales.add(aLine(), QStringLiteral("销售出库"));
    QCOMPARE(sales.refusalOfNew(entered, QStringLiteral("销售出库")), QString());
}

void LineFlowTest::receiptRule_data() {
    // A sale of 100 on credit (60 paid at once, 40 owed), five days ago; a receipt of 40 three
    // days ago pays what it owed. The change:
    QTest::addColumn<QString>("customer");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("refused");
    const QString customer = QStringLiteral("甲客户");
    QTest::newRow("remark only") << customer << 5 << 100.0 << false;
    QTest::newRow("a day still before the receipt") << customer << 4 << 100.0 << false;
    QTest::newRow("another customer") << QStringLiteral("乙客户") << 5 << 100.0 << true;
    QTest::newRow("a day after the receipt") << customer << 2 << 100.0 << true;
    QTest::newRow("less than was paid") << customer << 5 << 30.0 << true;
}

void LineFlowTest::receiptRule() {
    QFETCH(QString, customer);
    QFETCH(int, daysAgo);
    QFETCH(double, total);
    QFETCH(bool, refused);
    const QDate today = QDate::currentDate();
    lines::LineFlow sales = flow(Side::Sales);
    lines::Line line = aLine();
    line.price = 10.0;
    line.quantity = 10.0;
    // A total of 60 was paid at once and 40 is owed, which is the sale of 100 the data rows
    // describe.
    line.total = 60.0;
    line.debt = 40.0;
    line.date = today.addDays(-5);
    const QString number = sales.add(line, QStringLiteral("销售出库"));
    const settlement::SaveResult paid = settlement::Save(
        settlement::Customers(), {QStringLiteral("甲客户"), today.addDays(-3), 40.0},
        SalesOwnerFilter(m_login), m_query, [](const QString&) {});
    QVERIFY(paid.saved);
    // The log is emptied so the count at the end sees only the change's log row.
    app.exec(QStringLiteral("delete from tab_rz"));

    line.partner = customer;
    line.date = today.addDays(-daysAgo);
    // The rows that change the customer, move the date past the receipt or drop the total below 60
    // must be refused.
    line.total = total;
    line.remark = QStringLiteral("改过");
    const QString refusal = sales.modify(line, number, QStringLiteral("销售出库"));
    // A refusal names the 40.00 already received and the customer, leaves the old remark and
    // writes no log row.
    QCOMPARE(refusal.startsWith(QStringLiteral("这条出货已收回款 40.00 元（回款客户：甲客户")),
             refused);
    QCOMPARE(lineOf(Side::Sales, number).value(QStringLiteral("备注")).toString(),
             refused ? QStringLiteral("备注一") : QStringLiteral("改过"));
    QCOMPARE(app.count(QStringLiteral("tab_rz")), refused ? 0 : 1);
}

void LineFlowTest::failureHalfWayWritesNothing_data() {
    QTest::addColumn<Side>("side");
    QTest::addColumn<bool>("add");
    QTest::newRow("purchase add") << Side::Purchase << true;
    QTest::newRow("purchase modify") << Side::Purchase << false;
    QTest::newRow("sales add") << Side::Sales << true;
    QTest::newRow("sales modify") << Side::Sales << false;
}

void LineFlowTest::failureHalfWayWritesNothing() {
    QFETCH(Side, side);
    QFETCH(bool, add);
    const QString kind = tableOf(side).kind;
    lines::LineFlow lines = flow(side);
    const QString number = lines.add(aLine(), kind);
    app.exec(QStringLiteral("delete from tab_rz"));

    // The log row's insert fails: the table it goes to is away.
    app.exec(QStringLiteral("alter table tab_rz rename to tab_rz_away"));
    lines::Line changed = aLine();
    changed.remark = QStringLiteral("改过");
    bool thrown = false;
    try {
        if (add)
            lines.add(changed, kind);
        else
            lines.modify(changed, number, kind);
    } catch (const db::SqlError&) {
        thrown = true;
    }
    // Renamed back before any check, so a failing check that returns early doesn't leave the table
    // away for the next rows.
    app.exec(QStringLiteral("alter table tab_rz_away rename to tab_rz"));
    QVERIFY(thrown);
    // Still one line with its old remark and no log row: the half-done write was undone.
    QCOMPARE(app.count(tableOf(side).table), 1);
    QCOMPARE(lineOf(side, number).value(QStringLiteral("备注")).toString(),
             QStringLiteral("备注一"));
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);
    // The connection goes on: the next line is written with its log row.
    lines.add(changed, kind);
    QCOMPARE(app.count(tableOf(side).table), 2);
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 1);
}

QTEST_MAIN(LineFlowTest)
#include "line_flow_test.moc"
