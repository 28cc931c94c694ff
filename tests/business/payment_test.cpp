/*
 * Drives the supplier payment screen against a fixture database. Helpers seed purchase lines on
 * credit, fill in the supplier and amount, read back a line's paid and owed sums, and count log
 * rows. Each test builds its own AppFixture, opens the screen and clicks its save or delete
 * buttons. It then checks Tab_Cgjh, Tab_cgfk and Tab_cgfkmx, the message boxes the fixture
 * collects, and the screen's own widgets. The data-driven tests make one payment per row; the
 * others cover deletion, edits on the purchase screen, printing, and upgrading an older schema.
 */
#include "business/Cgjh_frm.h"
#include "business/cgfk_frm.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "tests/business/support/purchase_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/pdf_text.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

using testing::AppFixture;
using testing::child;
using testing::clickButton;

namespace {

// The supplier every test pays; buyOnCredit leaves it 60 owed across three lines.
const QString kSupplier = QStringLiteral("甲供应商");

// Three purchases on credit from the supplier, oldest first, each worth 100 and owing 10, 20
// and 30 of it, and one from another supplier.
QStringList buyOnCredit(AppFixture& app) {
    const QDate today = QDate::currentDate();
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        testing::PurchaseLine line;
        line.number = QStringLiteral("P%1").arg(i + 1);
        line.price = 10;
        line.quantity = 10;
        line.debt = 10.0 * (i + 1);
        // 合计 holds the part already paid, so 合计 plus 欠款金额 is 100 on each line, and the payment
        // tests check that this sum stays 100.
        line.total = 100 - line.debt;
        // Dates are 20, 13 and 6 days back, so P1, P2 and P3 are in age order and all come before
        // a payment made today.
        line.date = today.addDays(-20 + 7 * i);
        testing::insertPurchaseLine(app, line);
        numbers << line.number;
    }
    // Owes 50 to another supplier, so a payment that touched this line, or counted it in the total
    // owed, would show in the checks.
    testing::insertPurchaseLine(app, {.number = QStringLiteral("Q1"),
                                      .total = 0,
                                      .supplier = QStringLiteral("乙供应商"),
                                      .debt = 50});
    return numbers;
}

Tfrm_cgfk* openPayments(AppFixture& app) {
    return testing::openScreen<Tfrm_cgfk>(app, QStringLiteral("供应商付款"),
                                          QStringLiteral("供应商付款"));
}

// Clears the amount and types it key by key, so the number edit receives it as typed input rather
// than as text set directly.
void enter(Tfrm_cgfk* screen, const QString& supplier, const QString& amount) {
    child<QComboBox>(screen, "DBComboBoxEh5")->setEditText(supplier);
    auto* box = child<NumberEdit>(screen, "sumdb");
    box->clear();
    QTest::keyClicks(box, amount);
}

// 合计 and 欠款金额 of a purchase line.
QPair<double, double> paidAndOwed(AppFixture& app, const QString& number) {
    // value(0) yields an empty row when the number is unknown, so both values then read as 0.
    const auto row = app.rows(QStringLiteral("select 合计,欠款金额 from Tab_Cgjh where 编号=") +
                              db::quoted(number))
                         .value(0);
    return {row.value(QStringLiteral("合计")).toDouble(),
            row.value(QStringLiteral("欠款金额")).toDouble()};
}

int logRows(AppFixture& app, const QString& text) {
    // Substring match: the text is wrapped in % for a like over the log's 操作内容.
    return app.count(QStringLiteral("tab_rz"),
                     QStringLiteral("操作内容 like ") + db::quoted('%' + text + '%'));
}

} // namespace

// 供应商付款: the suppliers' side of the settlements, on the purchase lines.
class PaymentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paysTheOldestPurchasesFirst_data();
    void paysTheOldestPurchasesFirst();
    void refusesAmountsItCannotTake_data();
    void refusesAmountsItCannotTake();
    void deletingGivesThePurchasesBack();
    void changingAPaidPurchaseKeepsThePaymentTrue();
    void printsThePaymentForm();
    void olderDatabaseGetsTheDebtAndTheTables();
};

void PaymentTest::paysTheOldestPurchasesFirst_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QList<double>>("owedAfter");
    QTest::addColumn<int>("linesPaid");
    QTest::newRow("the oldest line exactly") << "10" << QList<double>{0, 20, 30} << 1;
    // 4.5 leaves 10 - 4.5 = 5.5 owing on P1 and touches nothing else.
    QTest::newRow("a part of the oldest line") << "4.5" << QList<double>{5.5, 20, 30} << 1;
    // 45 pays 10 and 20 in full and 15 of the 30, leaving 15 on the newest line.
    QTest::newRow("three lines, the last in part") << "45" << QList<double>{0, 0, 15} << 3;
    QTest::newRow("everything owed") << "60" << QList<double>{0, 0, 0} << 3;
}

void PaymentTest::paysTheOldestPurchasesFirst() {
    QFETCH(QString, amount);
    QFETCH(QList<double>, owedAfter);
    QFETCH(int, linesPaid);
    AppFixture app;
    const QStringList lines = buyOnCredit(app);
    Tfrm_cgfk* screen = openPayments(app);
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("供应商付款"));

    child<QComboBox>(screen, "DBComboBoxEh5")->setEditText(kSupplier);
    // Before paying, the grid of owing lines for the supplier lists P1 to P3 in age order and
    // leaves out Q1.
    QCOMPARE(testing::gridColumn(child<DataGrid>(screen, "DBGridEh2"), QStringLiteral("编号")),
             lines);
    // Total owed is 10 + 20 + 30.
    QCOMPARE(child<NumberEdit>(screen, "Qkze")->text(), QStringLiteral("60.00"));

    enter(screen, kSupplier, amount);
    child<QComboBox>(screen, "Skfs")->setEditText(QStringLiteral("银行转账"));
    child<QPlainTextEdit>(screen, "Memo1")->setPlainText(QStringLiteral("月底付款"));
    // Clearing the boxes makes the first text checked the save message, not anything raised while
    // the screen opened.
    app.boxes().clear();
    clickButton(screen, "LbButton1");
    QVERIFY2(app.boxes().texts().value(0).startsWith(QStringLiteral("付款保存成功!")),
             qPrintable(app.boxes().texts().join('|')));

    for (int i = 0; i < lines.size(); ++i) {
        const auto [paid, owed] = paidAndOwed(app, lines[i]);
        QCOMPARE(owed, owedAfter[i]);
        // A payment moves money from owed to paid without changing the line's total of 100.
        QCOMPARE(paid + owed, 100.0);
    }
    QCOMPARE(paidAndOwed(app, QStringLiteral("Q1")).second, 50.0);

    const auto payments = app.rows(QStringLiteral("select * from Tab_cgfk"));
    QCOMPARE(payments.size(), 1);
    const QString number = payments[0].value(QStringLiteral("编号")).toString();
    // The payment number is FK, then today's date as yyyyMMdd, then seven digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^FK") +
                                QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                QStringLiteral("\\d{7}$"))
                 .match(number)
                 .hasMatch(),
             qPrintable(number));
    QCOMPARE(payments[0].value(QStringLiteral("供货商")).toString(), kSupplier);
    QCOMPARE(payments[0].value(QStringLiteral("金额")).toDouble(), amount.toDouble());
    QCOMPARE(payments[0].value(QStringLiteral("付款方式")).toString(), QStringLiteral("银行转账"));
    QCOMPARE(payments[0].value(QStringLiteral("备注")).toString(), QStringLiteral("月底付款"));
    QCOMPARE(
        app.count(QStringLiteral("Tab_cgfkmx"), QStringLiteral("付款编号=") + db::quoted(number)),
        linesPaid);
    // The detail rows add up to exactly the amount paid, however many lines it was split over.
    QCOMPARE(app.scalar(QStringLiteral("select sum(金额) from Tab_cgfkmx")).toDouble(),
             amount.toDouble());
    QCOMPARE(logRows(app, QStringLiteral("增加--供应商付款单据成功!付款单号为：") + number), 1);
    // Receipts are another side: untouched.
    QCOMPARE(app.count(QStringLiteral("Tab_xshk")), 0);

    // The owed total on screen drops by the amount, e.g. 60 - 45 = 15, and the list of payments
    // shows only the new one.
    QCOMPARE(child<NumberEdit>(screen, "Qkze")->value().value_or(0), 60.0 - amount.toDouble());
    QCOMPARE(testing::gridColumn(child<DataGrid>(screen, "DBGridEh1"), QStringLiteral("编号")),
             QStringList{number});
}

void PaymentTest::refusesAmountsItCannotTake_data() {
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    // 60.01 is one cent over the 60 owed; the 100 on the future-dated line is not counted toward
    // what may be paid.
    QTest::newRow("more than owed")
        << kSupplier << "60.01"
        << "付款金额大于欠款总额，不能保存!付款金额：60.01，欠款总额：60.00";
    // 丙's only line is a return owing 9, yet the message reports its total owed as 0.00.
    QTest::newRow("a return owes nothing")
        << "丙供应商"
        << "1"
        << "付款金额大于欠款总额，不能保存!付款金额：1.00，欠款总额：0.00";
    QTest::newRow("zero") << kSupplier << "0"
                          << "付款金额必须是大于0的数字!";
    QTest::newRow("negative") << kSupplier << "-5"
                              << "付款金额必须是大于0的数字!";
    QTest::newRow("letters") << kSupplier << "abc"
                             << "付款金额必须是大于0的数字!";
    // An empty supplier is refused even with a valid amount.
    QTest::newRow("no supplier") << ""
                                 << "5"
                                 << "请选择付款的供应商!";
}

void PaymentTest::refusesAmountsItCannotTake() {
    QFETCH(QString, supplier);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    AppFixture app;
    buyOnCredit(app);
    // A purchase dated later than the payment is not paid by it; a return is never owed.
    testing::insertPurchaseLine(app,
                                {.total = 0, .date = QDate::currentDate().addDays(3), .debt = 100});
    testing::insertPurchaseLine(
        app,
        {.supplier = QStringLiteral("丙供应商"), .kind = QStringLiteral("采购退货"), .debt = 9});
    Tfrm_cgfk* screen = openPayments(app);
    QVERIFY(screen);
    enter(screen, supplier, amount);
    app.boxes().clear();
    clickButton(screen, "LbButton1");
    // Exactly one box, the refusal; no payment, no detail row, no change to debts and no log row
    // follow it.
    QCOMPARE(app.boxes().texts(), QStringList{message});
    QCOMPARE(app.count(QStringLiteral("Tab_cgfk")), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_cgfkmx")), 0);
    QCOMPARE(app.scalar(QStringLiteral("select sum(欠款金额) from Tab_Cgjh where 供货商=") +
                        db::quoted(kSupplier))
                 .toDouble(),
             160.0);
    QCOMPARE(logRows(app, QStringLiteral("供应商付款")), 0);
}

void PaymentTest::deletingGivesThePurchasesBack() {
    AppFixture app;
    const QStringList lines = buyOnCredit(app);
    Tfrm_cgfk* screen = openPayments(app);
    QVERIFY(screen);
    // 25 pays P1's 10 and 15 of P2's 20; the next payment of 7 then takes P2's remaining 5 and 2
    // of P3.
    enter(screen, kSupplier, QStringLiteral("25"));
    clickButton(screen, "LbButton1");
    enter(screen, kSupplier, QStringLiteral("7"));
    clickButton(screen, "LbButton1");
    QCOMPARE(app.count(QStringLiteral("Tab_cgfk")), 2);

    // Deleting the first payment gives back exactly what it paid (10 and 15); the second one's
    // 5 and 2 stay paid.
    auto* list = child<DataGrid>(screen, "DBGridEh1");
    // The checks below hold only if row 1 is the 25 payment, so the list must show the later
    // payment at row 0.
    const QString first = list->value(1, QStringLiteral("编号")).toString();
    testing::clickRow(list, 1);
    app.boxes().clear();
    clickButton(screen, "LbButton2");
    // The first box asks for confirmation and names the payment; the last box reports the result.
    QCOMPARE(app.boxes().texts().first(),
             QStringLiteral("真的要删除付款单") + first +
                 QStringLiteral("吗？它付过的进货单将恢复原来的欠款。"));
    QCOMPARE(app.boxes().texts().last(), QStringLiteral("删除成功!"));
    QCOMPARE(paidAndOwed(app, lines[0]), qMakePair(90.0, 10.0));
    QCOMPARE(paidAndOwed(app, lines[1]), qMakePair(85.0, 15.0));
    // P3 keeps the 2 paid by the surviving payment: 30 - 2 = 28 owed, 72 paid.
    QCOMPARE(paidAndOwed(app, lines[2]), qMakePair(72.0, 28.0));
    QCOMPARE(
        app.count(QStringLiteral("Tab_cgfkmx"), QStringLiteral("付款编号=") + db::quoted(first)),
        0);
    QCOMPARE(logRows(app, QStringLiteral("删除--供应商付款单据成功!付款单号为：") + first), 1);
}

// In the purchase screen, a line a payment paid on may be changed only as the payment stays
// true of it (the same supplier, a day not after the payment's, at least as much paid); an
// allowed change carries the line's new day to what the payment keeps of it.
void PaymentTest::changingAPaidPurchaseKeepsThePaymentTrue() {
    AppFixture app;
    const QStringList lines = buyOnCredit(app);
    Tfrm_cgfk* payments = openPayments(app);
    QVERIFY(payments);
    enter(payments, kSupplier, QStringLiteral("25")); // 10 on the oldest line, 15 on the next
    clickButton(payments, "LbButton1");

    TFrm_Cgjh* screen = testing::openPurchaseScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    clickButton(screen, "LbButton4");
    // Row of P2, the line the first payment paid 15 on.
    const int row = int(testing::gridColumn(grid, QStringLiteral("编号")).indexOf(lines[1]));
    QVERIFY(row >= 0);
    const QDate today = QDate::currentDate();
    // The refusal names what the payment paid on this line, plus the supplier and day of the
    // earliest payment, here today.
    const QString refused = QStringLiteral("这条进货已付款 15.00 元（付款供应商：") + kSupplier +
                            QStringLiteral("，最早付款日期：") +
                            today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("）");
    auto line = [&] {
        return app
            .rows(QStringLiteral("select 供货商,进货日期,合计,欠款金额 from Tab_Cgjh where 编号=") +
                  db::quoted(lines[1]))
            .value(0);
    };
    const QVariantMap before = line();
    // Each case changes one field; an empty string or an invalid date leaves that field as loaded.
    const struct {
        const char* what;
        QString supplier;
        QDate date;
        QString total;
    } refusals[] = {
        {"another supplier", QStringLiteral("乙供应商"), {}, {}},
        {"a day after the payment's", {}, today.addDays(1), {}},
        {"less paid than the payment paid", {}, {}, QStringLiteral("14.99")},
    };
    for (const auto& c : refusals) {
        // The row is clicked again for each case, so edits start from the stored line rather than
        // from the last refused change.
        testing::clickRow(grid, row);
        if (!c.supplier.isEmpty())
            child<QComboBox>(screen, "DBComboBoxEh5")->setEditText(c.supplier);
        if (c.date.isValid())
            child<DateEdit>(screen, "DBDateTimeEditEh1")->setDate(c.date);
        if (!c.total.isEmpty()) {
            auto* total = child<NumberEdit>(screen, "sumdb");
            total->clear();
            QTest::keyClicks(total, c.total);
        }
        app.boxes().clear();
        clickButton(screen, "LbButton3");
        QVERIFY2(app.boxes().count() == 1 && app.boxes().texts().first().startsWith(refused),
                 qPrintable(QString::fromUtf8(c.what) + QStringLiteral(": ") +
                            app.boxes().texts().join(QStringLiteral(" | "))));
        // A refused change leaves the supplier, day, paid and owed exactly as they were.
        QCOMPARE(line(), before);
    }

    // An earlier day: changed, the debt kept as the row had it, and the payment's copy follows.
    testing::clickRow(grid, row);
    // P2 owed 20 and the payment took 15, so the row shows 5 owed.
    QCOMPARE(child<NumberEdit>(screen, "Qkje")->value(), 5.0);
    // 15 days back is before both the payment's day and P2's own day 13 days back.
    child<DateEdit>(screen, "DBDateTimeEditEh1")->setDate(today.addDays(-15));
    app.boxes().clear();
    clickButton(screen, "LbButton3");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("修改成功!")});
    QCOMPARE(line().value(QStringLiteral("欠款金额")).toDouble(), 5.0);
    // The detail row's copy of the purchase day follows the edit.
    QCOMPARE(app.scalar(QStringLiteral("select 进货日期 from Tab_cgfkmx where 进货编号=") +
                        db::quoted(lines[1]))
                 .toDate(),
             today.addDays(-15));
}

void PaymentTest::printsThePaymentForm() {
    AppFixture app;
    // The layout the screen prints from is copied into the fixture before anything is printed.
    testing::copyLayout(app, Tfrm_cgfk::PaymentLayoutFile());
    app.exec(QStringLiteral("insert into tab_company_info(公司名,销售电话,传真,地址) "
                            "values('华联贸易','0571-1','0571-2','杭州')"));
    buyOnCredit(app);
    Tfrm_cgfk* screen = openPayments(app);
    QVERIFY(screen);
    // 35.5 pays P1's 10 and P2's 20, and 5.5 of P3's 30.
    enter(screen, kSupplier, QStringLiteral("35.5"));
    clickButton(screen, "LbButton1");
    auto* list = child<DataGrid>(screen, "DBGridEh1");
    testing::clickRow(list, 0);
    const QString pdf = app.home() + QStringLiteral("/payment.pdf");
    // The print button's output is captured into the PDF file at pdf.
    QVERIFY(testing::printToPdf(pdf, [&] { clickButton(screen, "LbButton5"); }));
    // The skip comes only after printing, so the print path still runs where the text tool is
    // absent.
    if (!testing::havePdfToText())
        QSKIP("pdftotext is not installed");
    QString text = testing::pdfText(pdf);
    // With whitespace removed, a line's cells run together: total 100.00, paid 5.50 and left 24.50
    // read as 100.005.5024.50.
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString& expected :
         {QStringLiteral("华联贸易"), QStringLiteral("付款单"), kSupplier,
          QStringLiteral("叁拾伍圆伍角"), QStringLiteral("35.50"),
          QStringLiteral("100.0010.000.00"), QStringLiteral("100.0020.000.00"),
          QStringLiteral("100.005.5024.50")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
}

// A database made before purchases on credit: its purchase lines have no 欠款金额 and there are
// no payment tables. Start-up adds them, every existing line owing 0, and payments work.
void PaymentTest::olderDatabaseGetsTheDebtAndTheTables() {
    AppFixture app;
    // The payment tables and both indexes go first, then the debt column, and the stock index is
    // rebuilt without 欠款金额, so the table matches an older layout.
    app.exec(QStringLiteral("drop table Tab_cgfkmx"));
    app.exec(QStringLiteral("drop table Tab_cgfk"));
    app.exec(QStringLiteral("drop index ix_cgjh_owed_kinds"));
    app.exec(QStringLiteral("drop index ix_cgjh_stock"));
    app.exec(QStringLiteral("alter table Tab_Cgjh drop column 欠款金额"));
    app.exec(QStringLiteral("create index ix_cgjh_stock on Tab_Cgjh(商品大类,商品名称,规格,"
                            "商品编码,类型,进货日期,进货数量,合计,供货商,进货人)"));
    // OLD is an ordinary line for kSupplier, inserted without any debt column to fill.
    app.exec(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                            "进货数量,合计,进货日期,供货商,进货人,类型,打印标志)values('OLD',"
                            "'食品类','饼干','500g','P001',2,5,10,'2007-01-02','甲供应商',"
                            "'888(系统管理员)','采购入库',0)"));
    // Reopening runs the start-up upgrade against this older layout.
    app.reopenDatabase();
    QCOMPARE(
        app.scalar(QStringLiteral("select 欠款金额 from Tab_Cgjh where 编号='OLD'")).toDouble(),
        0.0);
    // The upgrade stores a real 0 rather than leaving the value null.
    QVERIFY(!app.scalar(QStringLiteral("select 欠款金额 from Tab_Cgjh where 编号='OLD'")).isNull());
    // Once more: nothing to add, nothing changed.
    app.reopenDatabase();
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh")), 1);

    buyOnCredit(app);
    Tfrm_cgfk* screen = openPayments(app);
    QVERIFY(screen);
    // 12 pays P1's 10 and 2 of P2. OLD owes 0, so it gets no detail row, which gives 2 detail
    // rows.
    enter(screen, kSupplier, QStringLiteral("12"));
    clickButton(screen, "LbButton1");
    QCOMPARE(app.count(QStringLiteral("Tab_cgfk")), 1);
    QCOMPARE(app.count(QStringLiteral("Tab_cgfkmx")), 2);
}

QTEST_MAIN(PaymentTest)
#include "payment_test.moc"
