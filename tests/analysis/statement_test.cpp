/*
 * Tests for the customer and supplier statement screens. A statement lists one partner's lines
 * over a period between an opening-debt row and a closing-debt row, with a one-row aging grid
 * under it; a summary lists what each partner owes, largest first. Each test builds a fresh
 * AppFixture database and inserts sales, purchases and receipts or payments. It then opens the
 * screen as a work number and drives its radio buttons, date edits and combos by object name.
 * Results are read back from grid cells and footers, message boxes, printed PDFs, exported files,
 * log rows and the index catalog.
 */
#include "analysis/gysdz_frm.h"
#include "analysis/khdz_frm.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "store/settlement.h"
#include "tests/business/support/purchase_support.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/pdf_text.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using testing::AppFixture;
using testing::child;
using testing::clickButton;

namespace {

// Opens the customer statement screen through testing::openScreen as the given work number. Tests
// pass "0002" to open it as a user with fewer rights, and each caller checks the result with
// QVERIFY.
Tfrm_khdz* openStatements(AppFixture& app, const QString& workNo = QStringLiteral("888")) {
    return testing::openScreen<Tfrm_khdz>(app, QStringLiteral("客户对账单"),
                                          QStringLiteral("客户对账单"), workNo);
}

// A sale (or return) of a customer on a day, with what is still owed on it.
void sell(AppFixture& app, const QString& customer, const QDate& date, double amount, double debt,
          const QString& kind = QStringLiteral("销售出库"),
          const QString& owner = QStringLiteral("888(系统管理员)")) {
    sales::addSale(app, {.price = amount,
                         .customer = customer,
                         .kind = kind,
                         .date = date,
                         .debt = debt,
                         .owner = owner});
}

// Chooses a range of days in the panel.
void chooseRange(Tfrm_khdz* screen, const QDate& from, const QDate& to) {
    // The range radio is clicked before the two dates are set, so the dates belong to the range
    // mode that showStatement later queries.
    QTest::mouseClick(child<QRadioButton>(screen, "rb4"), Qt::LeftButton);
    child<DateEdit>(screen, "dt1")->setDate(from);
    child<DateEdit>(screen, "dt2")->setDate(to);
}

// Types the customer into the editable combo instead of picking an item. It is true only when
// LbButton9 switched the screen to the Statement view for exactly that customer, so a refused
// query fails the caller's QVERIFY.
bool showStatement(Tfrm_khdz* screen, const QString& customer) {
    child<QComboBox>(screen, "DBComboBoxEh15")->setEditText(customer);
    clickButton(screen, "LbButton9");
    return screen->CurrentView() == Tfrm_khdz::View::Statement &&
           screen->ShownCustomer() == customer;
}

double number(const DataGrid* grid, int row, const char* field) {
    return grid->value(row, QString::fromUtf8(field)).toDouble();
}

// The aging row under the statement: 0-30, 31-60, 61-90, over 90 days, and the sum.
QList<double> aging(QWidget* screen) {
    auto* grid = child<DataGrid>(screen, "DBGridEh2");
    // Any row count other than one gives an empty list, so a comparison against five values fails
    // instead of reading a row that is not there.
    if (grid->rowCount() != 1)
        return {};
    QList<double> values;
    // The order matters: callers compare against lists written in this bucket order, with the sum
    // last.
    for (const char* field :
         {"三十天内", "三十一至六十天", "六十一至九十天", "九十天以上", "欠款合计"})
        values << number(grid, 0, field);
    return values;
}

} // namespace

// Each private slot is one test function that QTEST_MAIN runs in declaration order, each on its
// own AppFixture.
class StatementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void balancesAroundThePeriod();
    void agingBuckets();
    void summaryAgreesWithStatements();
    void receiptsAreRowsOfTheStatement();
    void supplierStatementWithPayments();
    void badInputSaysSo();
    void ownLinesOnlyWithoutTheRightToSeeAll();
    void commandNeedsSalesRight();
    void printedStatementReadBack();
    void printedSummaryReadBack();
    void exportWritesFileAndLog();
    void olderDatabaseGetsTheIndexes();
};

// August 2007 by month: opening 100 comes from the unpaid June 10 line (the June 20 line owes 0),
// plus the August 5 sale of 50, closing 150. The 20 return counts −20 in the footer, giving 50 −
// 20 = 30, and owes nothing. The September line and the other customer's 999 stay out.
void StatementTest::balancesAroundThePeriod() {
    AppFixture app;
    const QString customer = QStringLiteral("张三超市");
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型) values('张三超市','客户资料')"));
    sell(app, customer, QDate(2007, 6, 10), 100, 100);
    sell(app, customer, QDate(2007, 6, 20), 40, 0); // paid
    sell(app, customer, QDate(2007, 8, 5), 50, 50);
    sell(app, customer, QDate(2007, 8, 10), 20, 5, QStringLiteral("销售退库"));
    sell(app, customer, QDate(2007, 9, 2), 70, 70); // after the period
    sell(app, QStringLiteral("李四商店"), QDate(2007, 8, 6), 999, 999);

    Tfrm_khdz* screen = openStatements(app);
    QVERIFY(screen);
    // The customer must already be listed in the combo when the screen opens.
    QVERIFY(child<QComboBox>(screen, "DBComboBoxEh15")->findText(customer) >= 0);
    // rb2 with year and month picks a whole month; the aging date is that month's last day.
    QTest::mouseClick(child<QRadioButton>(screen, "rb2"), Qt::LeftButton);
    child<QComboBox>(screen, "cbyear")->setEditText(QStringLiteral("2007"));
    child<QComboBox>(screen, "cbmos")->setEditText(QStringLiteral("08"));
    QVERIFY(showStatement(screen, customer));

    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("摘要")),
             (QStringList{"期初欠款", "销售出库", "销售退库", "期末欠款"}));
    QCOMPARE(number(grid, 0, "欠款金额"), 100.0);
    QCOMPARE(number(grid, 1, "合计"), 50.0);
    // The return is shown with its quantity and amount taken back, and owes nothing.
    QCOMPARE(number(grid, 2, "出货数量"), -1.0);
    QCOMPARE(number(grid, 2, "合计"), -20.0);
    QCOMPARE(number(grid, 2, "欠款金额"), 0.0);
    QCOMPARE(number(grid, 3, "欠款金额"), 150.0);
    QCOMPARE(grid->footerValue(QStringLiteral("合计")).toDouble(), 30.0);
    // On the last day of August the June debt is 82 days old, the August one 26.
    QCOMPARE(aging(screen), (QList<double>{50, 0, 100, 0, 150}));
    QVERIFY(child<QLabel>(screen, "AgingTitle")->text().contains(QStringLiteral("2007-08-31")));
    QVERIFY(app.mainWindow()->statusPanelText(0).startsWith(QStringLiteral("查询时间：")));

    // All time: no opening debt, and the September line is owed too.
    QTest::mouseClick(child<QRadioButton>(screen, "rb5"), Qt::LeftButton);
    QVERIFY(showStatement(screen, customer));
    // All time gives seven rows: the opening row, the customer's five lines and the closing row.
    // The closing 220 is 100 + 50 + 70, since the paid line and the return owe 0.
    QCOMPARE(grid->rowCount(), 7);
    QCOMPARE(number(grid, 0, "欠款金额"), 0.0);
    QCOMPARE(number(grid, 6, "欠款金额"), 220.0);
}

// Bucket limits are inclusive at 30, 60 and 90 days, counted back from the range end.
void StatementTest::agingBuckets() {
    AppFixture app;
    const QString customer = QStringLiteral("王五");
    const QDate end(2020, 3, 31);
    // Each age owes its own power of two, so every bucket's sum names its lines.
    const int ages[] = {0, 30, 31, 60, 61, 90, 91};
    for (int i = 0; i < 7; ++i)
        sell(app, customer, end.addDays(-ages[i]), 1 << i, 1 << i);
    sell(app, customer, end.addDays(1), 500, 500); // after the end: not owed yet

    Tfrm_khdz* screen = openStatements(app);
    QVERIFY(screen);
    // The range starts well before the oldest line, so every line falls inside it.
    chooseRange(screen, QDate(2019, 1, 1), end);
    QVERIFY(showStatement(screen, customer));
    // 0 and 30 days; 31 and 60; 61 and 90; 91.
    QCOMPARE(aging(screen), (QList<double>{1 + 2, 4 + 8, 16 + 32, 64, 127}));
}

// The apostrophe in the first name checks that the customer is quoted correctly wherever it goes
// into SQL.
void StatementTest::summaryAgreesWithStatements() {
    AppFixture app;
    const QString quoted = QStringLiteral("老王's 店");
    const QDate today = QDate::currentDate();
    sell(app, quoted, today.addDays(-100), 300, 300);
    sell(app, quoted, today.addDays(-5), 30, 25);
    sell(app, QStringLiteral("甲商店"), today.addDays(-40), 500, 500);
    sell(app, QStringLiteral("乙商店"), today.addDays(-70), 80, 80);
    sell(app, QStringLiteral("乙商店"), today, 80, 0);
    sell(app, QStringLiteral("丙商店"), today, 60, 0); // owes nothing

    Tfrm_khdz* screen = openStatements(app);
    QVERIFY(screen);
    // The screen opens on the summary of everything owed today, largest debt first.
    QCOMPARE(screen->CurrentView(), Tfrm_khdz::View::Summary);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    // Owed today: 甲 500, the quoted customer 300 + 25 = 325, and 乙 80 (its second line is paid). 丙
    // owes 0 and has no row. The footer is 905, and only the 100-day-old 300 is over 90 days.
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("客户")),
             (QStringList{"甲商店", quoted, "乙商店"}));
    QCOMPARE(grid->footerValue(QStringLiteral("欠款合计")).toDouble(), 905.0);
    QCOMPARE(grid->footerValue(QStringLiteral("九十天以上")).toDouble(), 300.0);

    // For each summary row, its five bucket values must reappear as the aging row of that
    // customer's statement. The closing row's debt must equal the row's total.
    for (int row = 0; row < 3; ++row) {
        const QString customer = grid->value(row, QStringLiteral("客户")).toString();
        QList<double> expected;
        for (const char* field :
             {"三十天内", "三十一至六十天", "六十一至九十天", "九十天以上", "欠款合计"})
            expected << number(grid, row, field);

        // A double click opens the customer's statement for the same period.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        // One click first, then the double click on the same cell, as a user selects and then
        // opens a row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(screen->CurrentView(), Tfrm_khdz::View::Statement);
        QCOMPARE(screen->ShownCustomer(), customer);
        QCOMPARE(aging(screen), expected);
        QCOMPARE(number(grid, grid->rowCount() - 1, "欠款金额"), expected.last());

        // Without returning to the summary, the next iteration would read rows of the statement
        // grid instead.
        clickButton(screen, "LbButton10"); // back to the summary
        QCOMPARE(screen->CurrentView(), Tfrm_khdz::View::Summary);
    }
}

// Receipts are taken against the oldest owed lines first. The 120 clears June's 100 and 20 of
// July's 50; September's 10 brings July down to 20.
void StatementTest::receiptsAreRowsOfTheStatement() {
    AppFixture app;
    const QString customer = QStringLiteral("张三超市");
    sell(app, customer, QDate(2007, 6, 10), 100, 100);
    sell(app, customer, QDate(2007, 7, 5), 50, 50);
    sell(app, customer, QDate(2007, 8, 8), 40, 40);
    // July 20 pays the June line and 20 of the July one; September 2 another 10 of it.
    db::Query query(db::sharedConnection());
    for (const auto& [date, amount] :
         {std::pair{QDate(2007, 7, 20), 120.0}, std::pair{QDate(2007, 9, 2), 10.0}})
        QVERIFY(settlement::Save(settlement::Customers(),
                                 {.partner = customer, .date = date, .amount = amount}, QString(),
                                 query, {})
                    .saved);

    Tfrm_khdz* screen = openStatements(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    // A case with an empty aging list skips the aging check.
    struct Case {
        QDate from, to;
        QStringList rows;
        QList<double> owed; // 欠款金额 of each row
        QList<double> aging;
    };
    const Case cases[] = {
        // What the July line owed when sold, and what July's receipt paid; the June line owed
        // 100 on the first of July, and the September receipt is not yet paid at July's end.
        {QDate(2007, 7, 1),
         QDate(2007, 7, 31),
         {"期初欠款", "销售出库", "收款", "期末欠款"},
         {100, 50, -120, 30},
         {30, 0, 0, 0, 30}},
        {QDate(2007, 9, 1),
         QDate(2007, 9, 30),
         {"期初欠款", "收款", "期末欠款"},
         {70, -10, 60},
         {0, 40, 20, 0, 60}},
        {QDate(2007, 1, 1),
         QDate(2007, 12, 31),
         {"期初欠款", "销售出库", "销售出库", "收款", "销售出库", "收款", "期末欠款"},
         {0, 100, 50, -120, 40, -10, 60},
         {}},
    };
    for (const Case& c : cases) {
        chooseRange(screen, c.from, c.to);
        QVERIFY(showStatement(screen, customer));
        QCOMPARE(testing::gridColumn(grid, QStringLiteral("摘要")), c.rows);
        QList<double> owed;
        for (int row = 0; row < grid->rowCount(); ++row)
            owed << number(grid, row, "欠款金额");
        QCOMPARE(owed, c.owed);
        // The receipt rows carry the receipt's number and no sale amount.
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->value(row, QStringLiteral("摘要")).toString() == QStringLiteral("收款")) {
                QVERIFY(grid->value(row, QStringLiteral("编号")).toString().startsWith("SK"));
                QVERIFY(grid->value(row, QStringLiteral("合计")).isNull());
            }
        if (!c.aging.isEmpty())
            QCOMPARE(aging(screen), c.aging);

        // The summary of the same period shows the statement's closing balance.
        clickButton(screen, "LbButton10");
        QCOMPARE(testing::gridColumn(grid, QStringLiteral("客户")), QStringList{customer});
        QCOMPARE(number(grid, 0, "欠款合计"), c.owed.last());
    }
}

// The suppliers' side of the same screen: the purchases on credit, the returns and the payments
// to a supplier over three periods, each statement's closing balance equal to the payables
// summary of the period.
void StatementTest::supplierStatementWithPayments() {
    AppFixture app;
    const QString supplier = QStringLiteral("大发批发部");
    // The counter gives each purchase line its own number, G1 to G4, in insertion order.
    int running = 0;
    auto buy = [&](const QDate& date, double amount, double owed, const char* kind) {
        // The total field is the paid part, amount minus owed. The return line therefore totals 20
        // and owes 0, and it appears as −20 on the statement.
        testing::insertPurchaseLine(app, {.number = QStringLiteral("G%1").arg(++running),
                                          .price = amount,
                                          .quantity = 1,
                                          .total = amount - owed,
                                          .date = date,
                                          .supplier = supplier,
                                          .kind = QString::fromUtf8(kind),
                                          .debt = owed});
    };
    buy(QDate(2007, 6, 10), 100, 100, "采购入库");
    buy(QDate(2007, 7, 5), 50, 50, "采购入库");
    buy(QDate(2007, 8, 8), 40, 40, "采购入库");
    buy(QDate(2007, 8, 10), 20, 0, "采购退货");
    // A customer of the same name owes the shop: not on the supplier's statement.
    sell(app, supplier, QDate(2007, 7, 1), 999, 999);
    db::Query query(db::sharedConnection());
    for (const auto& [date, amount] :
         {std::pair{QDate(2007, 7, 20), 120.0}, std::pair{QDate(2007, 9, 2), 10.0}})
        QVERIFY(settlement::Save(settlement::Suppliers(),
                                 {.partner = supplier, .date = date, .amount = amount}, QString(),
                                 query, {})
                    .saved);

    auto* screen = testing::openScreen<Tfrm_gysdz>(app, QStringLiteral("供应商对账单"),
                                                   QStringLiteral("供应商对账单"));
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("供货商")), QStringList{supplier});
    // At opening time the summary owes 100 + 50 + 40 − 120 − 10 = 60; the return adds nothing
    // because it owed 0.
    QCOMPARE(number(grid, 0, "欠款合计"), 60.0);
    const struct {
        QDate from, to;
        QStringList rows;
        QList<double> owed;
    } cases[] = {
        {QDate(2007, 7, 1),
         QDate(2007, 7, 31),
         {"期初欠款", "采购入库", "付款", "期末欠款"},
         {100, 50, -120, 30}},
        {QDate(2007, 9, 1), QDate(2007, 9, 30), {"期初欠款", "付款", "期末欠款"}, {70, -10, 60}},
        {QDate(2007, 1, 1),
         QDate(2007, 12, 31),
         {"期初欠款", "采购入库", "采购入库", "付款", "采购入库", "采购退货", "付款", "期末欠款"},
         {0, 100, 50, -120, 40, 0, -10, 60}},
    };
    for (const auto& c : cases) {
        chooseRange(screen, c.from, c.to);
        QVERIFY(showStatement(screen, supplier));
        QCOMPARE(testing::gridColumn(grid, QStringLiteral("摘要")), c.rows);
        QList<double> owed;
        for (int row = 0; row < grid->rowCount(); ++row) {
            owed << number(grid, row, "欠款金额");
            if (grid->value(row, QStringLiteral("摘要")).toString() == QStringLiteral("付款"))
                QVERIFY(grid->value(row, QStringLiteral("编号")).toString().startsWith("FK"));
            if (grid->value(row, QStringLiteral("摘要")).toString() == QStringLiteral("采购退货"))
                QCOMPARE(number(grid, row, "合计"), -20.0);
        }
        QCOMPARE(owed, c.owed);
        // The supplier check compares only the aging sum, which must match each period's closing
        // balance.
        QCOMPARE(aging(screen).last(), c.owed.last());

        clickButton(screen, "LbButton10");
        QCOMPARE(testing::gridColumn(grid, QStringLiteral("供货商")), QStringList{supplier});
        QCOMPARE(number(grid, 0, "欠款合计"), c.owed.last());
    }
}

// Invalid input shows a message box and leaves the grids as they were.
void StatementTest::badInputSaysSo() {
    AppFixture app;
    sell(app, QStringLiteral("张三超市"), QDate::currentDate(), 10, 10);
    Tfrm_khdz* screen = openStatements(app);
    QVERIFY(screen);

    app.boxes().clear();
    // With the customer combo empty, the screen refuses and stays on the Summary view.
    clickButton(screen, "LbButton9"); // no customer chosen
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("请选择或输入客户名称!")});
    QCOMPARE(screen->CurrentView(), Tfrm_khdz::View::Summary);

    app.boxes().clear();
    QTest::mouseClick(child<QRadioButton>(screen, "rb1"), Qt::LeftButton);
    child<QComboBox>(screen, "cbyear")->setEditText(QStringLiteral("abc"));
    child<QComboBox>(screen, "DBComboBoxEh15")->setEditText(QStringLiteral("张三超市"));
    // Both the statement button and the summary button reject the non-numeric year with the same
    // text. That is why two identical messages are expected and neither grid is filled.
    clickButton(screen, "LbButton9");
    clickButton(screen, "LbButton10");
    const QString error = QStringLiteral("查询资料格式输入有误!比如年月份只能输入[数字]请检查!");
    QCOMPARE(app.boxes().texts(), (QStringList{error, error}));
    QVERIFY(!child<DataGrid>(screen, "DBGridEh1")->isOpen());
    QCOMPARE(child<DataGrid>(screen, "DBGridEh2")->rowCount(), 0);

    // A range that ends before it starts is refused as well.
    app.boxes().clear();
    // The range runs from May to April, so it ends before it starts.
    chooseRange(screen, QDate(2020, 5, 1), QDate(2020, 4, 1));
    clickButton(screen, "LbButton9");
    QCOMPARE(app.boxes().texts(), QStringList{error});
}

void StatementTest::ownLinesOnlyWithoutTheRightToSeeAll() {
    AppFixture app;
    // The 0002 user holds only the 销售出货 right, so it sees only lines whose owner is 0002.
    app.addUser(QStringLiteral("0002"), QStringLiteral("李销售"), QString(),
                {QStringLiteral("销售出货")});
    const QDate today = QDate::currentDate();
    sell(app, QStringLiteral("张三超市"), today, 10, 10, QStringLiteral("销售出库"),
         QStringLiteral("0002(李销售)"));
    sell(app, QStringLiteral("张三超市"), today, 30, 30);

    // A seller who may not see all lines gets the statement and the summary of its own.
    Tfrm_khdz* screen = openStatements(app, QStringLiteral("0002"));
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    // Only the 10 owed on its own line counts; the admin's 30 for the same customer is excluded
    // from both summary and statement.
    QCOMPARE(grid->footerValue(QStringLiteral("欠款合计")).toDouble(), 10.0);
    QVERIFY(showStatement(screen, QStringLiteral("张三超市")));
    // Three rows: opening, the single own line, and closing.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(aging(screen).last(), 10.0);
}

void StatementTest::commandNeedsSalesRight() {
    AppFixture app;
    // A user holding only the stock-view right runs the statement command.
    app.addUser(QStringLiteral("0003"), QStringLiteral("赵仓管"), QString(),
                {QStringLiteral("库存查看")});
    QVERIFY(app.login(QStringLiteral("0003")));
    app.boxes().clear();
    app.mainWindow()->runCommand(QStringLiteral("客户对账单"));
    // The command opens no screen and shows exactly one message box.
    QVERIFY(app.mainWindow()->childScreens().isEmpty());
    QCOMPARE(app.boxes().count(), 1);
}

void StatementTest::printedStatementReadBack() {
    AppFixture app;
    // Both layout files are copied into the fixture home, where the screen and the round-trip
    // check below read them.
    sales::copyLayoutFile(app, Tfrm_khdz::StatementLayoutFile());
    sales::copyLayoutFile(app, Tfrm_khdz::SummaryLayoutFile());
    // The shipped layouts are in the form the designer saves.
    for (const QString& layoutFile :
         {Tfrm_khdz::StatementLayoutFile(), Tfrm_khdz::SummaryLayoutFile()}) {
        QFile file(app.home() + QLatin1Char('/') + layoutFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray shipped = file.readAll();
        report::ReportLayout layout;
        QString error;
        // Loading then saving must give back the same bytes; any difference in the writer's output
        // fails this comparison.
        QVERIFY2(layout.fromXml(shipped, file.fileName(), &error), qPrintable(error));
        QCOMPARE(layout.toXml(), shipped);
    }
    app.exec(QStringLiteral("insert into tab_company_info(公司名,销售电话,传真,地址) "
                            "values('华联贸易','0571-1','0571-2','杭州')"));
    const QString customer = QStringLiteral("老王's店");
    // The doubled quote in the SQL literal stores the customer name with a single apostrophe.
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型,通讯地址) "
                            "values('老王''s店','客户资料','西湖路1号')"));
    const QDate today = QDate::currentDate();
    sell(app, customer, today.addDays(-120), 1000, 1000);
    sell(app, customer, today.addDays(-3), 234.5, 234.5);

    Tfrm_khdz* screen = openStatements(app);
    QVERIFY(screen);
    // The last 30 days put the 120-day-old 1000 into the opening row. The 3-day-old 234.5 is the
    // only line in the period.
    chooseRange(screen, today.addDays(-30), today);
    QVERIFY(showStatement(screen, customer));
    // The grid shows the same two decimals and keeps the exact value.
    auto* grid = screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    QVERIFY(grid);
    const int price = grid->columnOf(QStringLiteral("出货单价"));
    // The cell text is formatted to two decimals, while the model value stays exactly 234.5.
    QCOMPARE(grid->gridModel()->cellText(1, price), QStringLiteral("234.50"));
    QCOMPARE(grid->value(1, QStringLiteral("出货单价")).toDouble(), 234.5);
    QCOMPARE(grid->gridModel()->cellText(0, grid->columnOf(QStringLiteral("欠款金额"))),
             QStringLiteral("1000.00"));

    const QString pdf = app.home() + QStringLiteral("/statement.pdf");
    QVERIFY(testing::printToPdf(pdf, [&] { clickButton(screen, "LbButton5"); }));

    QString text = testing::pdfText(pdf);
    QVERIFY(!text.isEmpty());
    // Whitespace is stripped from the PDF text, so every expected string has its spaces removed
    // before matching.
    text.remove(QRegularExpression(QStringLiteral("\\s+"))); // pdftotext drops some blanks
    // The opening row, the line and the closing row in order, then the aging and the total.
    // Money in two decimals, as on the screen; the quantity as it is.
    const QString line = QStringLiteral("销售出库饼干500g1234.50234.50234.50");
    for (const QString& expected :
         {QStringLiteral("华联贸易"), QStringLiteral("客户对账单"), customer,
          QStringLiteral("西湖路1号"),
          QStringLiteral("期初欠款1000.00") +
              today.addDays(-3).toString(QStringLiteral("yyyy-MM-dd")),
          line + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("期末欠款1234.50"),
          QStringLiteral("234.500.000.001000.001234.50"), MoneyToChinese(1234.5)})
        QVERIFY2(text.contains(QString(expected).remove(QLatin1Char(' '))),
                 qPrintable(expected + QStringLiteral(" not in ") + text));
}

// Only the summary layout is copied, because the screen opens on the summary and prints it with
// LbButton5.
void StatementTest::printedSummaryReadBack() {
    AppFixture app;
    sales::copyLayoutFile(app, Tfrm_khdz::SummaryLayoutFile());
    const QDate today = QDate::currentDate();
    sell(app, QStringLiteral("联华超市"), today.addDays(-120), 1000, 1000);
    sell(app, QStringLiteral("联华超市"), today.addDays(-3), 20, 20);
    sell(app, QStringLiteral("城西副食店"), today, 3.5, 3.5);
    sell(app, QStringLiteral("付清的店"), today, 15, 0);

    Tfrm_khdz* screen = openStatements(app);
    QVERIFY(screen);
    QCOMPARE(screen->CurrentView(), Tfrm_khdz::View::Summary);
    auto* print = child<LbButton>(screen, "LbButton5");
    QVERIFY(print->isVisible() && print->isEnabled());

    const QString pdf = app.home() + QStringLiteral("/receivables.pdf");
    QVERIFY(testing::printToPdf(pdf, [&] { clickButton(screen, "LbButton5"); }));

    QString text = testing::pdfText(pdf);
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    // Largest debt first: 客户, 欠款合计, then 0-30, 31-60, 61-90 and over 90 days; the sums.
    for (const QString& expected :
         {QStringLiteral("应收账款汇总"), QStringLiteral("对账期间：所有时间"),
          QStringLiteral("账龄截止日期：") + today.toString(QStringLiteral("yyyy-MM-dd")),
          QStringLiteral("1联华超市1020.0020.000.000.001000.00"),
          QStringLiteral("2城西副食店3.503.500.000.000.00"),
          QStringLiteral("合计（2户）1023.5023.500.000.001000.00"), MoneyToChinese(1023.5)})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + text));
    // A customer whose lines are all paid is left out of the printed summary as well.
    QVERIFY(!text.contains(QStringLiteral("付清的店")));
}

void StatementTest::exportWritesFileAndLog() {
    AppFixture app;
    const QString customer = QStringLiteral("张三超市");
    sell(app, customer, QDate::currentDate(), 10, 10);
    Tfrm_khdz* screen = openStatements(app);
    QVERIFY(screen);
    QVERIFY(showStatement(screen, customer));

    const QString csv = app.home() + QStringLiteral("/statement.csv");
    // The next file dialog is answered in advance with the CSV path, so the export runs without
    // user input.
    FileDialog::setNextAnswer(csv, 3);
    clickButton(screen, "LbButton7");
    // The dialog's preset file name is the screen title.
    QCOMPARE(FileDialog::lastRequest().presetName, QStringLiteral("客户对账单"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    QVERIFY2(written.contains(QStringLiteral("期初欠款")) &&
                 written.contains(QStringLiteral("期末欠款")),
             qPrintable(written));
    // Exactly one log row records the export, naming work number 888, the module and the customer.
    // The inner quotes are doubled for the SQL literal.
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888导出表格数据成功!导出的模块为--"
                                      "客户对账单''张三超市'''")),
             1);
}

// A database made before the statements, and one made before opening balances: start-up makes
// the indexes of the owed lines of both kinds and drops those of sales and purchases alone.
void StatementTest::olderDatabaseGetsTheIndexes() {
    AppFixture app;
    // The catalog differs by backend: pg_indexes on the shared server, sqlite_master otherwise.
    // The index name is quoted with db::quoted, and the index must appear exactly once.
    const auto present = [&app](const char* name) {
        const QString catalog =
            testing::usingSharedServer()
                ? QStringLiteral("select count(*) from pg_indexes where indexname=")
                : QStringLiteral("select count(*) from sqlite_master where type='index' and name=");
        return app.scalar(catalog + db::quoted(QString::fromUtf8(name))).toInt() == 1;
    };
    const char* const current[] = {"ix_xsch_customer", "ix_xsch_owed_kinds", "ix_cgjh_owed_kinds"};
    for (const char* name : current)
        QVERIFY2(present(name), name);
    for (const char* name : current)
        app.exec(QStringLiteral("drop index ") + QString::fromUtf8(name));
    app.exec(QStringLiteral("create index ix_xsch_owed on Tab_xsch(客户,出货日期,欠款金额,出货人) "
                            "where 类型='销售出库' and 欠款金额<>0"));
    app.exec(
        QStringLiteral("create index ix_cgjh_owed on Tab_Cgjh(供货商,进货日期,欠款金额,进货人) "
                       "where 类型='采购入库' and 欠款金额<>0"));
    // Reopening runs the start-up work that must recreate all three current indexes and remove
    // both older ones.
    app.reopenDatabase();
    for (const char* name : current)
        QVERIFY2(present(name), name);
    QVERIFY(!present("ix_xsch_owed"));
    QVERIFY(!present("ix_cgjh_owed"));
}

// The moc output is included because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(StatementTest)
#include "statement_test.moc"
