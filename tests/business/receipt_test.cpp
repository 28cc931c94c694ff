/*
 * Drives the customer receipt screen (Tfrm_xshk) and the sales screen (Tfrm_xsch) through a fresh
 * AppFixture database, then checks the rows they leave in Tab_xsch, Tab_xshk, Tab_xshkmx and
 * tab_rz. Most tests first call sellOnCredit to create credit sales, then open the receipt screen
 * and use enter plus clickButton to save a receipt. A receipt spreads its amount over the
 * customer's owed lines, oldest first, and keeps one Tab_xshkmx row per line it paid. Message
 * boxes are captured by app.boxes(), so each test clears them before the click whose messages it
 * compares, and presets answers where it needs to.
 */
#include "business/xsch_frm.h"
#include "business/xshk_frm.h"
#include "db/Public_DM.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "store/settlement.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/pdf_text.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

using testing::AppFixture;
using testing::child;
using testing::clickButton;

namespace {

// Customer of the three sales that sellOnCredit returns. The fourth sale belongs to 李四商店 and must
// stay untouched.
const QString kCustomer = QStringLiteral("张三超市");

// Three sales on credit of the customer, oldest first, owing 10, 20 and 30 of their value 100
// each, and one of another customer.
QStringList sellOnCredit(AppFixture& app) {
    const QDate today = QDate::currentDate();
    QStringList numbers;
    // Each sale is worth 100, so paid (合计) plus owed (欠款金额) is 100 for each. The tests rely on
    // that when they compare pairs such as (90, 10).
    numbers << sales::addSale(app, {.price = 100, .date = today.addDays(-20), .debt = 10});
    numbers << sales::addSale(app, {.price = 100, .date = today.addDays(-10), .debt = 20});
    numbers << sales::addSale(app, {.price = 100, .date = today.addDays(-5), .debt = 30});
    // Its number is not returned, so callers see only kCustomer's three lines. Its 50 owed is what
    // tests check to prove one customer's receipt leaves another's debt alone.
    sales::addSale(app, {.price = 50, .customer = QStringLiteral("李四商店"), .debt = 50});
    return numbers;
}

// Opens the receipt screen signed in as workNo. The default 888 is the user whose name the
// receipts record as 888(系统管理员).
Tfrm_xshk* openReceipts(AppFixture& app, const QString& workNo = QStringLiteral("888")) {
    return testing::openScreen<Tfrm_xshk>(app, QStringLiteral("客户回款"),
                                          QStringLiteral("客户回款"), workNo);
}

void enter(Tfrm_xshk* screen, const QString& customer, const QString& amount) {
    // The customer combo is set before the amount, so the screen knows whose debt the amount is
    // checked against when saving.
    child<QComboBox>(screen, "DBComboBoxEh5")->setEditText(customer);
    auto* box = child<NumberEdit>(screen, "sumdb");
    box->clear();
    // The old text is cleared and then typed key by key, so the value goes through the editor's
    // own input handling. This is why non-numbers such as "abc" reach the save check.
    QTest::keyClicks(box, amount);
}

// 合计 and 欠款金额 of a sales line.
QPair<double, double> paidAndOwed(AppFixture& app, const QString& number) {
    // The number is pasted into the SQL text. If no row matches, rows.value(0) yields an empty
    // map, and both values read as 0.
    const auto rows = app.rows(QStringLiteral("select 合计,欠款金额 from Tab_xsch where 编号='") +
                               number + QLatin1Char('\''));
    return {rows.value(0).value(QStringLiteral("合计")).toDouble(),
            rows.value(0).value(QStringLiteral("欠款金额")).toDouble()};
}

int logRows(AppFixture& app, const QString& text) {
    // Counts log rows whose 操作内容 contains the text anywhere, via LIKE with % on both ends.
    return app.count(QStringLiteral("tab_rz"),
                     QStringLiteral("操作内容 like '%") + text + QStringLiteral("%'"));
}

} // namespace

// Qt Test case for customer receipts. Each slot builds its own AppFixture, so no test sees
// another's data. The _data slots feed table rows to the test of the same name.
class ReceiptTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paysTheOldestLinesFirst_data();
    void paysTheOldestLinesFirst();
    void refusesAmountsItCannotTake_data();
    void refusesAmountsItCannotTake();
    void deletingGivesTheLinesBack();
    void changingAPaidLineKeepsTheReceiptsTrue();
    void deletingAPaidLineIsRefused();
    void sellerPaysOwnLinesOnly();
    void listPrintsAndExports();
    void olderDatabaseGetsTheTables();
};

void ReceiptTest::paysTheOldestLinesFirst_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QList<double>>("owedAfter");
    QTest::addColumn<int>("linesPaid");
    // Debts are 10, 20 and 30, oldest first. Paying exactly 10 clears the first line and leaves
    // the others, so one detail row is written.
    QTest::newRow("the oldest line exactly") << "10" << QList<double>{0, 20, 30} << 1;
    // 4.5 is taken from the oldest line only: 10 - 4.5 leaves 5.5 owed.
    QTest::newRow("a part of the oldest line") << "4.5" << QList<double>{5.5, 20, 30} << 1;
    // 45 clears 10 and 20, and puts the remaining 15 on the third line: 30 - 15 = 15 owed.
    QTest::newRow("three lines, the last in part") << "45" << QList<double>{0, 0, 15} << 3;
    QTest::newRow("everything owed") << "60" << QList<double>{0, 0, 0} << 3;
}

void ReceiptTest::paysTheOldestLinesFirst() {
    QFETCH(QString, amount);
    QFETCH(QList<double>, owedAfter);
    QFETCH(int, linesPaid);
    AppFixture app;
    const QStringList lines = sellOnCredit(app);
    Tfrm_xshk* screen = openReceipts(app);
    QVERIFY(screen);

    // The customer's owed lines, oldest first, and their total.
    child<QComboBox>(screen, "DBComboBoxEh5")->setEditText(kCustomer);
    auto* owedGrid = child<DataGrid>(screen, "DBGridEh2");
    // The owed grid lists only this customer's lines, in the order they were sold, oldest first,
    // matching sellOnCredit's order.
    QCOMPARE(testing::gridColumn(owedGrid, QStringLiteral("编号")), lines);
    // 10 + 20 + 30 = 60. The other customer's 50 is not counted.
    QCOMPARE(child<NumberEdit>(screen, "Qkze")->value(), 60.0);
    // The text check pins the display to two decimals, separately from the numeric value.
    QCOMPARE(child<NumberEdit>(screen, "Qkze")->text(), QStringLiteral("60.00"));

    enter(screen, kCustomer, amount);
    child<QComboBox>(screen, "Skfs")->setEditText(QStringLiteral("微信"));
    child<QPlainTextEdit>(screen, "Memo1")->setPlainText(QStringLiteral("月底结账"));
    // Clearing first makes the save message the first box text. The join in the failure text shows
    // every box if it isn't.
    app.boxes().clear();
    clickButton(screen, "LbButton1");
    QVERIFY2(app.boxes().texts().value(0).startsWith(QStringLiteral("回款保存成功!")),
             qPrintable(app.boxes().texts().join('|')));

    // Each line owes less by what was paid on it, and its paid amount rose by as much.
    double allocated = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const auto [paid, owed] = paidAndOwed(app, lines[i]);
        // The debt each line started with: 10, 20, 30 for i = 0, 1, 2.
        const double original = (i + 1) * 10.0;
        QCOMPARE(owed, owedAfter[i]);
        QCOMPARE(paid + owed, 100.0);
        allocated += original - owed;
    }
    // The amounts taken off the lines add up to the receipt amount, so nothing is lost or counted
    // twice. For 45 the sum is 10 + 20 + 15.
    QCOMPARE(allocated, amount.toDouble());
    // The other customer's debt is untouched.
    QCOMPARE(app.scalar(QStringLiteral("select 欠款金额 from Tab_xsch where 客户='李四商店'"))
                 .toDouble(),
             50.0);

    const auto receipts = app.rows(QStringLiteral("select * from Tab_xshk"));
    QCOMPARE(receipts.size(), 1);
    const QString number = receipts[0].value(QStringLiteral("编号")).toString();
    // Receipt numbers are SK, then today's date as yyyyMMdd, then a 7-digit counter.
    QVERIFY2(QRegularExpression(QStringLiteral("^SK") +
                                QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                QStringLiteral("\\d{7}$"))
                 .match(number)
                 .hasMatch(),
             qPrintable(number));
    QCOMPARE(receipts[0].value(QStringLiteral("客户")).toString(), kCustomer);
    QCOMPARE(receipts[0].value(QStringLiteral("金额")).toDouble(), amount.toDouble());
    QCOMPARE(receipts[0].value(QStringLiteral("收款方式")).toString(), QStringLiteral("微信"));
    // The handler is stored as the work number with the user name in brackets.
    QCOMPARE(receipts[0].value(QStringLiteral("经手人")).toString(),
             QStringLiteral("888(系统管理员)"));
    QCOMPARE(receipts[0].value(QStringLiteral("备注")).toString(), QStringLiteral("月底结账"));
    // One detail row per line the amount reached. That is 1 for the 10 and 4.5 rows, and 3 for the
    // 45 and 60 rows.
    QCOMPARE(app.count(QStringLiteral("Tab_xshkmx"),
                       QStringLiteral("收款编号='") + number + QLatin1Char('\'')),
             linesPaid);
    QCOMPARE(logRows(app, QStringLiteral("增加--客户回款单据成功!回款单号为：") + number), 1);

    // The screen shows the new debt and lists the receipt.
    QCOMPARE(child<NumberEdit>(screen, "Qkze")->value().value_or(0), 60.0 - amount.toDouble());
    auto* list = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(testing::gridColumn(list, QStringLiteral("编号")), QStringList{number});

    // The next receipt of the day takes the next number.
    enter(screen, kCustomer, QStringLiteral("0.01"));
    // After paying 60 nothing is owed, so a 0.01 receipt would be refused. The numbering check
    // runs only when debt remains.
    if (amount != QStringLiteral("60")) {
        clickButton(screen, "LbButton1");
        const QString second =
            app.scalar(QStringLiteral("select max(编号) from Tab_xshk")).toString();
        // left(10) is SK plus the eight date digits. The counter after it goes up by one and is
        // padded back to 7 digits, so ...0000001 becomes ...0000002.
        QCOMPARE(second, number.left(10) + QStringLiteral("%1").arg(number.mid(10).toInt() + 1, 7,
                                                                    10, QLatin1Char('0')));
    }
}

void ReceiptTest::refusesAmountsItCannotTake_data() {
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("more than owed")
        << kCustomer << "60.01"
        << "回款金额大于欠款总额，不能保存!回款金额：60.01，欠款总额：60.00";
    QTest::newRow("a customer owing nothing")
        << "王五"
        << "1"
        << "回款金额大于欠款总额，不能保存!回款金额：1.00，欠款总额：0.00";
    QTest::newRow("zero") << kCustomer << "0"
                          << "回款金额必须是大于0的数字!";
    QTest::newRow("negative") << kCustomer << "-5"
                              << "回款金额必须是大于0的数字!";
    QTest::newRow("letters") << kCustomer << "abc"
                             << "回款金额必须是大于0的数字!";
    QTest::newRow("empty") << kCustomer << ""
                           << "回款金额必须是大于0的数字!";
    // An empty customer is checked and reported on its own, even with a valid amount.
    QTest::newRow("no customer") << ""
                                 << "5"
                                 << "请选择回款的客户!";
}

void ReceiptTest::refusesAmountsItCannotTake() {
    QFETCH(QString, customer);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    AppFixture app;
    sellOnCredit(app);
    // A sale dated later than the receipt is not paid by it, nor counted as owed for it.
    sales::addSale(app, {.price = 100, .date = QDate::currentDate().addDays(3), .debt = 100});
    Tfrm_xshk* screen = openReceipts(app);
    QVERIFY(screen);
    enter(screen, customer, amount);
    app.boxes().clear();
    clickButton(screen, "LbButton1");
    QCOMPARE(app.boxes().texts(), QStringList{message});
    QCOMPARE(app.count(QStringLiteral("Tab_xshk")), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_xshkmx")), 0);
    // 10 + 20 + 30 from sellOnCredit plus the future sale's 100. The unchanged sum proves the
    // refused receipt moved no debt.
    QCOMPARE(app.scalar(QStringLiteral("select sum(欠款金额) from Tab_xsch where 客户='张三超市'"))
                 .toDouble(),
             160.0);
    // A refused save writes no receipt log row.
    QCOMPARE(logRows(app, QStringLiteral("客户回款")), 0);
}

void ReceiptTest::deletingGivesTheLinesBack() {
    AppFixture app;
    const QStringList lines = sellOnCredit(app);
    QList<QPair<double, double>> before;
    for (const QString& line : lines)
        before << paidAndOwed(app, line);
    Tfrm_xshk* screen = openReceipts(app);
    QVERIFY(screen);
    enter(screen, kCustomer, QStringLiteral("25"));
    clickButton(screen, "LbButton1");
    enter(screen, kCustomer, QStringLiteral("7"));
    clickButton(screen, "LbButton1");
    QCOMPARE(app.count(QStringLiteral("Tab_xshk")), 2);
    QCOMPARE(paidAndOwed(app, lines[1]).second, 0.0);
    QCOMPARE(paidAndOwed(app, lines[2]).second, 28.0);

    // The answer No keeps the receipt.
    auto* list = child<DataGrid>(screen, "DBGridEh1");
    // The receipt in list row 1, which the comment below treats as the first receipt. Its number
    // is kept to check its detail rows and log row after it is gone.
    const QString first = list->value(1, QStringLiteral("编号")).toString();
    testing::clickRow(list, 1);
    // The preset No answers the delete confirmation, so nothing may be deleted.
    app.boxes().answer(QMessageBox::No);
    clickButton(screen, "LbButton2");
    QCOMPARE(app.count(QStringLiteral("Tab_xshk")), 2);

    // Deleting the first receipt gives back exactly what it paid: 10 and 15; the second one's 5
    // and 2 stay paid.
    testing::clickRow(list, 1);
    // Clearing drops the No answer. The next confirmation then lets the delete go through, as the
    // 删除成功! check shows.
    app.boxes().clear();
    clickButton(screen, "LbButton2");
    QCOMPARE(app.boxes().texts().last(), QStringLiteral("删除成功!"));
    QCOMPARE(app.count(QStringLiteral("Tab_xshk")), 1);
    QCOMPARE(app.count(QStringLiteral("Tab_xshkmx"),
                       QStringLiteral("收款编号='") + first + QLatin1Char('\'')),
             0);
    QCOMPARE(paidAndOwed(app, lines[0]), qMakePair(90.0, 10.0));
    QCOMPARE(paidAndOwed(app, lines[1]), qMakePair(85.0, 15.0));
    QCOMPARE(paidAndOwed(app, lines[2]), qMakePair(72.0, 28.0));
    QCOMPARE(logRows(app, QStringLiteral("删除--客户回款单据成功!回款单号为：") + first), 1);
    QCOMPARE(list->rowCount(), 1);

    // Deleting the other one as well restores the lines as they were sold.
    testing::clickRow(list, 0);
    clickButton(screen, "LbButton2");
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(paidAndOwed(app, lines[i]), before[i]);
    QCOMPARE(app.count(QStringLiteral("Tab_xshkmx")), 0);
}

// In the sales screen, a line that a receipt paid on may be changed as long as the receipt
// stays true of it: the same customer, a day not after the receipt's, at least as much paid
// (合计) as the receipt paid. Anything else is refused and changes nothing; an allowed change
// carries the line's new day and owner to what the receipt keeps of it.
// A sales line that a receipt paid on stays, with every other line of the same delete; the
// message names the receipt. Lines no receipt touched go.
void ReceiptTest::deletingAPaidLineIsRefused() {
    AppFixture app;
    const QStringList lines = sellOnCredit(app);
    Tfrm_xshk* receipts = openReceipts(app);
    QVERIFY(receipts);
    enter(receipts, kCustomer, QStringLiteral("5")); // on the oldest line only
    clickButton(receipts, "LbButton1");
    const QString receipt = app.scalar(QStringLiteral("select 编号 from Tab_xshk")).toString();
    QVERIFY(!receipt.isEmpty());

    app.mainWindow()->runCommand(QStringLiteral("销售出货"));
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    // LbButton4 fills the grid so the rows can be found by number.
    clickButton(screen, "LbButton4");
    const QStringList listed = testing::gridColumn(grid, QStringLiteral("编号"));
    const int paid = int(listed.indexOf(lines[0]));
    const int unpaid = int(listed.indexOf(lines[2]));
    QVERIFY(paid >= 0 && unpaid >= 0);
    const int salesLines = app.count(QStringLiteral("Tab_xsch"));

    grid->clearSelection();
    grid->setRowSelected(unpaid, true);
    // A paid line and an unpaid line are selected together.
    grid->setRowSelected(paid, true);
    app.boxes().clear();
    clickButton(screen, "LbButton2");
    // After the two-row confirmation, the refusal names the paid line and its receipt.
    QCOMPARE(app.boxes().texts(),
             (QStringList{QStringLiteral("真的要删除这2行单据吗？"),
                          QStringLiteral("编号为 ") + lines[0] +
                              QStringLiteral(" 的出货单已收回款（回款单：") + receipt +
                              QStringLiteral("），不能删除。如需删除，请先删除相关的回款单。")}));
    // The unpaid line is kept too: the whole delete is refused, and no delete is logged.
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), salesLines);
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%删除--%'")), 0);

    grid->clearSelection();
    grid->setRowSelected(int(testing::gridColumn(grid, QStringLiteral("编号")).indexOf(lines[2])),
                         true);
    app.boxes().clear();
    clickButton(screen, "LbButton2");
    QCOMPARE(app.boxes().texts().last(), QStringLiteral("删除成功!"));
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), salesLines - 1);
    // Deleting an unpaid line leaves the receipt's single detail row in place.
    QCOMPARE(app.count(QStringLiteral("Tab_xshkmx")), 1);
}

void ReceiptTest::changingAPaidLineKeepsTheReceiptsTrue() {
    AppFixture app;
    const QStringList lines = sellOnCredit(app);
    Tfrm_xshk* receipts = openReceipts(app);
    QVERIFY(receipts);
    enter(receipts, kCustomer, QStringLiteral("25")); // 10 on the oldest line, 15 on the next
    clickButton(receipts, "LbButton1");
    QCOMPARE(app.count(QStringLiteral("Tab_xshkmx")), 2);
    // The second line was sold by a colleague; a change by this user makes it his.
    for (const char* table : {"Tab_xsch set 出货人='0002(张伟)' where 编号=",
                              "Tab_xshkmx set 出货人='0002(张伟)' where 出货编号="})
        app.exec(QStringLiteral("update ") + QString::fromUtf8(table) + db::quoted(lines[1]));

    app.mainWindow()->runCommand(QStringLiteral("销售出货"));
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    clickButton(screen, "LbButton4");
    const int row = int(testing::gridColumn(grid, QStringLiteral("编号")).indexOf(lines[1]));
    QVERIFY(row >= 0);
    const QDate today = QDate::currentDate();
    // Start of the refusal message. It names the 15.00 this line got from receipts, the receipt's
    // customer and the earliest receipt date, which is today.
    const QString refused = QStringLiteral("这条出货已收回款 15.00 元（回款客户：") + kCustomer +
                            QStringLiteral("，最早回款日期：") +
                            today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("）");
    auto line = [&] {
        return app
            .rows(QStringLiteral("select 客户,出货日期,合计,欠款金额,出货人 from Tab_xsch where "
                                 "编号='") +
                  lines[1] + QLatin1Char('\''))
            .value(0);
    };
    // Snapshot of the line's stored fields. Each refusal must leave them equal to this.
    const QVariantMap before = line();

    // Each case changes only one field, so each refusal is tied to the rule it breaks.
    const struct {
        const char* what;
        QString customer;
        QDate date;
        QString total;
    } refusals[] = {
        {"another customer", QStringLiteral("李四商店"), {}, {}},
        {"a day after the receipt's", {}, today.addDays(1), {}},
        {"less paid than the receipt paid", {}, {}, QStringLiteral("14.99")},
    };
    for (const auto& c : refusals) {
        sales::clickRow(grid, row);
        if (!c.customer.isEmpty())
            child<QComboBox>(screen, "DBComboBoxEh5")->setEditText(c.customer);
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
        // The whole stored line is compared, so a refused save may not change even a field it
        // didn't edit.
        QCOMPARE(line(), before);
    }

    // An earlier day (and the user's own name as 出货人): changed, and the receipt's copy
    // follows.
    sales::clickRow(grid, row);
    child<DateEdit>(screen, "DBDateTimeEditEh1")->setDate(today.addDays(-12));
    app.boxes().clear();
    clickButton(screen, "LbButton3");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("修改成功!")});
    const auto kept = app.rows(QStringLiteral("select 出货日期,出货人 from Tab_xshkmx where "
                                              "出货编号='") +
                               lines[1] + QLatin1Char('\''));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].value(QStringLiteral("出货日期")).toDate(), today.addDays(-12));
    // The receipt's copy now names the user who saved the change.
    QCOMPARE(kept[0].value(QStringLiteral("出货人")).toString(), QStringLiteral("888(系统管理员)"));
    QCOMPARE(line().value(QStringLiteral("合计")).toDouble(),
             before.value(QStringLiteral("合计")).toDouble());
    // The oldest line's copy is untouched.
    QCOMPARE(app.scalar(QStringLiteral("select 出货日期 from Tab_xshkmx where 出货编号='") +
                        lines[0] + QLatin1Char('\''))
                 .toDate(),
             today.addDays(-20));
}

void ReceiptTest::sellerPaysOwnLinesOnly() {
    AppFixture app;
    // The seller gets only these two rights, so it is not a user who may see every line.
    app.addUser(QStringLiteral("0002"), QStringLiteral("李销售"), QString(),
                {QStringLiteral("销售出货"), QStringLiteral("新增单据")});
    const QDate today = QDate::currentDate();
    // Sold by the default user, owing 10. The seller must neither see nor pay it.
    const QString others =
        sales::addSale(app, {.price = 100, .date = today.addDays(-9), .debt = 10});
    const QString own = sales::addSale(
        app, {.price = 100, .date = today.addDays(-1), .debt = 20, .owner = "0002(李销售)"});

    // A seller who may not see every line sees and pays its own only.
    Tfrm_xshk* screen = openReceipts(app, QStringLiteral("0002"));
    QVERIFY(screen);
    child<QComboBox>(screen, "DBComboBoxEh5")->setEditText(kCustomer);
    QCOMPARE(testing::gridColumn(child<DataGrid>(screen, "DBGridEh2"), QStringLiteral("编号")),
             QStringList{own});
    // 25 is more than the seller's own 20 owed, so the save is refused and no receipt is written.
    enter(screen, kCustomer, QStringLiteral("25"));
    clickButton(screen, "LbButton1");
    QCOMPARE(app.count(QStringLiteral("Tab_xshk")), 0);
    enter(screen, kCustomer, QStringLiteral("15"));
    clickButton(screen, "LbButton1");
    // 15 comes off the seller's own line only: owed 20 - 15 = 5, and the other line stays at 10.
    QCOMPARE(paidAndOwed(app, own), qMakePair(95.0, 5.0));
    QCOMPARE(paidAndOwed(app, others), qMakePair(90.0, 10.0));
    QCOMPARE(app.scalar(QStringLiteral("select 经手人 from Tab_xshk")).toString(),
             QStringLiteral("0002(李销售)"));

    // Another handler's receipt is not in the seller's list, neither all nor queried, so the
    // seller cannot delete it either.
    app.exec(QStringLiteral("insert into Tab_xshk(编号,客户,收款日期,金额,收款方式,经手人) values"
                            "('SK-OTHER','") +
             kCustomer + QStringLiteral("','") + today.toString(Qt::ISODate) +
             QStringLiteral("',5,'现金','888(系统管理员)')"));
    auto* list = child<DataGrid>(screen, "DBGridEh1");
    clickButton(screen, "LbButton4");
    QCOMPARE(list->rowCount(), 1);
    // LbButton6 then LbButton9 runs the period query. It must also return only the seller's
    // receipt.
    clickButton(screen, "LbButton6");
    clickButton(screen, "LbButton9");
    QCOMPARE(testing::gridColumn(list, QStringLiteral("经手人")),
             QStringList{QStringLiteral("0002(李销售)")});
}

void ReceiptTest::listPrintsAndExports() {
    AppFixture app;
    sales::copyLayoutFile(app, Tfrm_xshk::ReceiptLayoutFile());
    {
        // The shipped layout is in the form the designer saves.
        QFile file(app.home() + QLatin1Char('/') + Tfrm_xshk::ReceiptLayoutFile());
        // The layout is read back and written out again. Byte-equal output means loading and
        // saving keeps the shipped file as it is.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray shipped = file.readAll();
        report::ReportLayout layout;
        QString error;
        QVERIFY2(layout.fromXml(shipped, file.fileName(), &error), qPrintable(error));
        QCOMPARE(layout.toXml(), shipped);
    }
    // The company name must appear on the printed 收款单.
    app.exec(QStringLiteral("insert into tab_company_info(公司名,销售电话,传真,地址) "
                            "values('华联贸易','0571-1','0571-2','杭州')"));
    sellOnCredit(app);
    Tfrm_xshk* screen = openReceipts(app);
    QVERIFY(screen);
    // 1005 is more than the 60 owed. The refused save must not add a row to the list.
    enter(screen, kCustomer, QStringLiteral("1005"));
    clickButton(screen, "LbButton1"); // refused: more than owed
    // 35.5 pays 10 and 20 and puts 5.5 on the third line, which then owes 24.5.
    enter(screen, kCustomer, QStringLiteral("35.5"));
    clickButton(screen, "LbButton1");
    enter(screen, QStringLiteral("李四商店"), QStringLiteral("50"));
    clickButton(screen, "LbButton1");
    auto* list = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(list->rowCount(), 2);

    // The period panel finds the receipts of a customer.
    clickButton(screen, "LbButton6");
    // The query finds 李四商店 from the partial name 李四.
    child<QComboBox>(screen, "DBComboBoxEh15")->setEditText(QStringLiteral("李四"));
    clickButton(screen, "LbButton9");
    QCOMPARE(testing::gridColumn(list, QStringLiteral("客户")),
             QStringList{QStringLiteral("李四商店")});
    clickButton(screen, "LbButton4");
    QCOMPARE(list->rowCount(), 2);

    // The 收款单 of the first customer's receipt: heading, customer, amount in capitals and the
    // lines it paid.
    testing::clickRow(list, 1);
    const QString pdf = app.home() + QStringLiteral("/receipt.pdf");
    // printToPdf runs the print click and captures its output into the file.
    QVERIFY(testing::printToPdf(pdf, [&] { clickButton(screen, "LbButton5"); }));
    if (!testing::havePdfToText())
        QSKIP("pdftotext is not installed");
    QString text = testing::pdfText(pdf);
    // All whitespace is removed, so each paid line reads as its value, the amount this receipt
    // paid, and what it still owes, run together: 100.00, 5.50, 24.50 becomes 100.005.5024.50.
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString& expected :
         {QStringLiteral("华联贸易"), QStringLiteral("收款单"), kCustomer,
          QStringLiteral("叁拾伍圆伍角"), QStringLiteral("35.50"),
          QStringLiteral("100.0010.000.00"), QStringLiteral("100.0020.000.00"),
          QStringLiteral("100.005.5024.50")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));

    // Export writes the selected receipt and its log row.
    const QString csv = app.home() + QStringLiteral("/receipts.csv");
    // Presets the path the next file dialog returns, so the export writes to a known file.
    FileDialog::setNextAnswer(csv, 3);
    clickButton(screen, "LbButton7");
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(written.readAll());
    // No payment method was chosen, so the exported row carries 现金.
    QVERIFY2(exported.contains(QStringLiteral(",张三超市,35.50,现金,")), qPrintable(exported));
    QCOMPARE(logRows(app, QStringLiteral("导出的模块为--客户回款")), 1);
}

void ReceiptTest::olderDatabaseGetsTheTables() {
    AppFixture app;
    // The detail table is dropped before Tab_xshk.
    app.exec(QStringLiteral("drop table Tab_xshkmx"));
    app.exec(QStringLiteral("drop table Tab_xshk"));
    // Reopening must create both tables again, empty, before any receipt is saved.
    app.reopenDatabase();
    QCOMPARE(app.count(QStringLiteral("Tab_xshk")), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_xshkmx")), 0);
    sellOnCredit(app);
    Tfrm_xshk* screen = openReceipts(app);
    QVERIFY(screen);
    enter(screen, kCustomer, QStringLiteral("12"));
    clickButton(screen, "LbButton1");
    QCOMPARE(app.count(QStringLiteral("Tab_xshkmx")), 2);
}

QTEST_MAIN(ReceiptTest)
#include "receipt_test.moc"
