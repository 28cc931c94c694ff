// The income and expense screen on the real screen, opened by the main window's command: the
// period panel and the business result with its formulas, the per-user view for any work
// number, and the ledger's add, change, delete, row click, entry query and export.

#include "analysis/hdgl_frm.h"
#include "analysis/jysy_frm.h"
#include "business/period_query_panel.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "store/result_statements.h"
#include "tests/analysis/support/stock_lines.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using testing::AppFixture;
using testing::child;
using testing::clickRow;

namespace {

// Logs in (the administrator unless another work number is given) and opens the screen by the
// main window's command.
Tfrm_jysy* openScreen(AppFixture& app, const QString& workNo = QStringLiteral("888")) {
    // Opens Tfrm_jysy through the shared helper with the two captions and the work number. Callers
    // QVERIFY the pointer before using it.
    return testing::openScreen<Tfrm_jysy>(app, QStringLiteral("经营收营"),
                                          QStringLiteral("经营收益"), workNo);
}

// Writes a ledger row straight into Tab_jysy. The date defaults to today in yyyy-MM-dd, which the
// screen's opening query picks up as today's entries. The amount is stored as the quoted text of
// QString::number, so 5.5 goes in as '5.5', and the remark is always written empty.
void addEntry(AppFixture& app, const QString& number, const QString& activity, double amount,
              const QString& date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
              const QString& counterparty = QStringLiteral("甲公司"),
              const QString& handler = QStringLiteral("李四")) {
    app.exec(QStringLiteral("insert into Tab_jysy(编号,活动名称,金额,经手人,往来单位,日期,备注)"
                            "values(") +
             db::quoted(number) + QLatin1Char(',') + db::quoted(activity) + QLatin1Char(',') +
             db::quoted(QString::number(amount)) + QLatin1Char(',') + db::quoted(handler) +
             QLatin1Char(',') + db::quoted(counterparty) + QLatin1Char(',') + db::quoted(date) +
             QStringLiteral(",'')"));
}

DataGrid* resultGrid(QWidget* screen) {
    return child<DataGrid>(screen, "DBGridEh1");
}

void click(QWidget* screen, const char* button) {
    child<LbButton>(screen, button)->click();
}

QVariant result(QWidget* screen, const char* field) {
    // The result grid holds a single row, so each figure is read from row 0.
    return resultGrid(screen)->value(0, QString::fromUtf8(field));
}

// A field's values over the grid's rows, sorted.
QStringList column(const DataGrid* grid, const char* field) {
    QStringList values = testing::gridColumn(grid, QString::fromUtf8(field));
    values.sort();
    return values;
}

// Runs the entry query with the panel as a test set it.
void queryEntries(Tfrm_jysy* screen, const std::function<void()>& set) {
    // LbButton6 shows the entry query panel, the callback sets its controls, and the panel's
    // LbButton9 runs the query. A query that succeeds hides the panel again, while a failed one
    // leaves it open.
    click(screen, "LbButton6");
    set();
    screen->Panel5->LbButton9->click();
}

// A year of sales and purchases of one product, in 2007, and the sales returns in it.
void stockTheShop(AppFixture& app) {
    using stock::Line;
    // The purchases total 100 + 140 = 240 over 20 units, and the 2007 purchase return of 2 units
    // for 20 leaves 220 over 18. This gives the unit cost of 220 / 18 used in the expected
    // profits.
    stock::addLine(app, Line{QStringLiteral("采购入库"), 10, 100, QDate(2006, 3, 1)});
    stock::addLine(app, Line{QStringLiteral("采购入库"), 10, 140, QDate(2007, 3, 1)});
    stock::addLine(app, Line{QStringLiteral("采购退货"), 2, 20, QDate(2007, 4, 1)});
    stock::addLine(app, Line{QStringLiteral("销售出库"), 4, 80, QDate(2007, 5, 1)});
    stock::addLine(app, Line{QStringLiteral("销售退库"), 1, 18, QDate(2007, 6, 1)});
}

} // namespace

// Every slot opens the real screen from the main window with its own AppFixture. It checks the
// result grid's figures against amounts worked out from the rows added.
class BusinessResultTest : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void opensWithPeriodPanelResultAndTodaysEntries();
    void businessIncomeCountsInEveryPeriod_data();
    void businessIncomeCountsInEveryPeriod();
    void withoutStockInTheProfitIsEmpty();
    void saleCountsAtItsFullValue();
    void viewCountsPersonsOnlyOnReturns();
    void anyWorkNumberRefreshesItsOwnView_data();
    void anyWorkNumberRefreshesItsOwnView();
    void addEntryRefreshesResultAndLists();
    void changeAndDeleteEntries();
    void refusedQueryLeavesNoStatementBehind();
    void deleteFailingHalfWayKeepsEveryEntry();
    void groupedModeRefusesAndSums();
    void entryQueryClasses();
    void rowClickCopiesEntryAndPickerHandsActivity();
    void exportProposesName();
};

void BusinessResultTest::opensWithPeriodPanelResultAndTodaysEntries() {
    AppFixture app;
    addEntry(app, QStringLiteral("1"), QStringLiteral("房租(经营收入)"), 50);
    addEntry(app, QStringLiteral("2"), QStringLiteral("运费(经营支出)"), 20,
             QStringLiteral("2007-01-01"));
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("经营收益"));
    // Opening the screen writes exactly one ordinary log row naming the work number.
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888执行经营收益操作!' and 性质='一般'")),
             1);

    // Only the period group of the shared panel is built: the refresh button is present, the two
    // other buttons and the product and persons boxes are null, and rb5 starts checked.
    PeriodQueryPanel* panel = screen->m_periodHost->panel();
    QVERIFY(panel->isVisible());
    QVERIFY(panel->rb5->isChecked());
    QCOMPARE(panel->LbButton9->text(), QStringLiteral("刷 新"));
    QVERIFY(!panel->LbButton10);
    QVERIFY(!panel->LbButton8);
    // Only the period group: the product and persons groups are not built.
    QVERIFY(!panel->categoryBox);
    QVERIFY(!panel->partnerBox);
    QVERIFY(!panel->ownerBox);
    QVERIFY(!screen->findChild<LbButton*>(QStringLiteral("LbButton5")));
    QVERIFY(!screen->Panel5->isVisible());
    // LbButton6 toggles the entry query panel, so a second click hides it.
    click(screen, "LbButton6");
    QVERIFY(screen->Panel5->isVisible());
    QVERIFY(screen->Panel5->rb1->isVisible());
    QVERIFY(!screen->ComboBox8->isVisible());
    // The entry query panel's controls under their own names and captions, apart from the
    // stock view's panel.
    QCOMPARE(child<QLabel>(screen->Panel5, "Panel5Title")->text(), QStringLiteral("收益查询窗"));
    QCOMPARE(child<QRadioButton>(screen->Panel5, "rbb4")->text(),
             QStringLiteral("按任意时间段查询"));
    QVERIFY(child<QComboBox>(screen->Panel5, "ComboBox5")->isHidden());
    QVERIFY(child<DateEdit>(screen->Panel5, "dp2")->isHidden());
    QCOMPARE(child<LbButton>(screen->Panel5, "LbButton14")->text(), QStringLiteral("查询"));
    QCOMPARE(child<LbButton>(screen->Panel5, "LbButton15")->text(), QStringLiteral("所有记录"));
    QCOMPARE(child<LbButton>(screen->Panel5, "LbButton13")->text(), QStringLiteral("关闭"));
    // The member rb1 exists, yet no radio button on Panel5 has the object name rb1. As rbb4 above
    // shows, this panel names its controls apart from the stock view's panel.
    QVERIFY(!screen->Panel5->findChild<QRadioButton*>(QStringLiteral("rb1")));
    click(screen, "LbButton6");
    QVERIFY(!screen->Panel5->isVisible());

    QStringList titles;
    for (const GridColumn& c : resultGrid(screen)->columns())
        titles << c.title;
    // The result grid has thirteen columns, titled in this order.
    QCOMPARE(titles, (QStringList{"经营收入", "经营支出", "进货金额", "采购退货", "销售出货",
                                  "销售退货", "商品利润", "经营利润", "累计收入", "累计支出",
                                  "最终收益", "盘盈", "盘亏"}));
    QCOMPARE(resultGrid(screen)->rowCount(), 1);
    QCOMPARE(result(screen, "经营收入").toDouble(), 50.0);
    // The 2007 expense counts in 经营支出 although the screen opens on today's entries.
    QCOMPARE(result(screen, "经营支出").toDouble(), 20.0);
    // Today's entries only, with their timing in the status bar.
    QCOMPARE(column(screen->DBGridEh2, "编号"), QStringList{QStringLiteral("1")});
    QVERIFY(app.mainWindow()->statusPanelText(0).endsWith(QStringLiteral("共查询到 1 条记录")));
    QVERIFY(!screen->DBGridEh2->column(QStringLiteral("编号"))->visible);
    // The first record (an odd record number) on grey, the next on white.
    addEntry(app, QStringLiteral("3"), QStringLiteral("利息(日常收入)"), 1);
    // LbButton16 reloads the entries, so the new one is shown. Row 0 is grey and row 1 white.
    click(screen, "LbButton16");
    const QAbstractItemModel* model = screen->DBGridEh2->model();
    QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(242, 242, 242));
    QCOMPARE(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // The view stays in the database.
    QVERIFY(app.rows(QStringLiteral("select * from view888")).isEmpty());
}

// With 80 in sales and 18 in sales returns, 3 units net are sold at 220 / 18 each. That gives 62 −
// 3 × 220 / 18 ≈ 25.33 for all time and for 2007. 2005 has no sales, so it gives zeros.
void BusinessResultTest::businessIncomeCountsInEveryPeriod_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("year");
    QTest::addColumn<double>("sales");
    QTest::addColumn<double>("salesReturns");
    QTest::addColumn<double>("goodsProfit");
    // Unit cost 220 / 18; 2007: 4 sold for 80, 1 returned for 18.
    QTest::newRow("all time") << int(PeriodQueryPanel::Mode::AllTime) << QString() << 80.0 << 18.0
                              << 62 - 3 * 220.0 / 18;
    QTest::newRow("2007") << int(PeriodQueryPanel::Mode::Year) << QStringLiteral("2007") << 80.0
                          << 18.0 << 62 - 3 * 220.0 / 18;
    QTest::newRow("2005, no sales")
        << int(PeriodQueryPanel::Mode::Year) << QStringLiteral("2005") << 0.0 << 0.0 << 0.0;
}

void BusinessResultTest::businessIncomeCountsInEveryPeriod() {
    QFETCH(int, mode);
    QFETCH(QString, year);
    QFETCH(double, sales);
    QFETCH(double, salesReturns);
    QFETCH(double, goodsProfit);
    AppFixture app;
    stockTheShop(app);
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    PeriodQueryPanel* panel = screen->m_periodHost->panel();
    panel->setMode(PeriodQueryPanel::Mode(mode));
    panel->cbyear->setEditText(year);
    panel->LbButton9->click();
    QCOMPARE(result(screen, "经营收入").toDouble(), 0.0);
    const double profit = result(screen, "经营利润").toDouble();
    // qFuzzyCompare cannot compare against zero, so both sides are shifted by 1 for the 2005 row,
    // whose goods profit is 0.
    QVERIFY(qFuzzyCompare(result(screen, "累计利润1").toDouble() + 1, goodsProfit + 1));
    QCOMPARE(result(screen, "销售出货数金额").toDouble(), sales);
    QCOMPARE(result(screen, "销售退货金额1").toDouble(), salesReturns);
    // Purchases count 240 in every mode, 2005 included, so the period does not narrow them.
    QCOMPARE(result(screen, "进货金额").toDouble(), 240.0);

    // Daily income and bank deposits change nothing; business income and expense count in
    // every period, whatever their date.
    addEntry(app, QStringLiteral("1"), QStringLiteral("利息(日常收入)"), 1000);
    addEntry(app, QStringLiteral("2"), QStringLiteral("存款(银行存入)"), 2000);
    // 杂费 has no type in brackets. Like the daily income and the bank deposit, it leaves 经营利润
    // unchanged.
    addEntry(app, QStringLiteral("3"), QStringLiteral("杂费"), 3000);
    panel->LbButton9->click();
    QCOMPARE(result(screen, "经营利润").toDouble(), profit);
    // 累计收入 adds the 2007 purchase return of 20 to the sales, except in 2005, where both are 0.
    QCOMPARE(result(screen, "累计收入").toDouble(), sales + (year == "2005" ? 0 : 20));
    // Business income dated 2001 still counts when the period is 2005 or 2007. The profit rises by
    // 35 − 5 = 30.
    addEntry(app, QStringLiteral("4"), QStringLiteral("房租(经营收入)"), 35,
             QStringLiteral("2001-01-01"));
    addEntry(app, QStringLiteral("5"), QStringLiteral("运费(经营支出)"), 5);
    panel->LbButton9->click();
    QCOMPARE(result(screen, "经营收入").toDouble(), 35.0);
    QCOMPARE(result(screen, "经营支出").toDouble(), 5.0);
    QVERIFY(qFuzzyCompare(result(screen, "经营利润").toDouble(), profit + 30));
    const double purchaseReturns = year == "2005" ? 0 : 20;
    // For 2007 this gives −240 + 20 + 80 − 18 + 35 − 5 = −128, and for 2005 −240 + 35 − 5 = −210.
    QVERIFY(qFuzzyCompare(result(screen, "最终收益").toDouble() + 1000,
                          -240 + purchaseReturns + sales - salesReturns + 35 - 5 + 1000));
    // For 2007 this gives 240 + 5 + 18 = 263.
    QCOMPARE(result(screen, "累计支出").toDouble(), 240 + 5 + salesReturns);
    QCOMPARE(result(screen, "累计收入").toDouble(), 35 + purchaseReturns + sales);
    // Amounts show with their decimals.
    const int column = resultGrid(screen)->columnOf(QStringLiteral("累计利润1"));
    if (goodsProfit != 0)
        QVERIFY(resultGrid(screen)->model()->index(0, column).data().toString().contains(
            QLatin1Char('.')));
}

// There is a sale but no purchase. Both profit figures are null rather than 0, while the final
// result still adds the 30 of rent to the 9 of sales, giving 39.
void BusinessResultTest::withoutStockInTheProfitIsEmpty() {
    AppFixture app;
    stock::addLine(app, stock::Line{QStringLiteral("销售出库"), 1, 9});
    addEntry(app, QStringLiteral("1"), QStringLiteral("房租(经营收入)"), 30);
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    QVERIFY(result(screen, "累计利润1").isNull());
    QVERIFY(result(screen, "经营利润").isNull());
    QCOMPARE(result(screen, "经营收入").toDouble(), 30.0);
    QCOMPARE(result(screen, "销售出货数金额").toDouble(), 9.0);
    QCOMPARE(result(screen, "最终收益").toDouble(), 39.0);
}

// Ten cans bought at 2.50 and sold at 3.50, 20 paid and 15 owed: the result counts the sale's
// value, 35, and its profit, 10.
void BusinessResultTest::saleCountsAtItsFullValue() {
    AppFixture app;
    stock::Line bought{QStringLiteral("采购入库"), 10, 25, QDate::currentDate()};
    stock::addLine(app, bought);
    stock::Line sold{QStringLiteral("销售出库"), 10, 20, QDate::currentDate()};
    // The 15 still owed is added to the 20 paid, giving the full value of 35. Against a cost of
    // 25, that leaves 10 of profit.
    sold.debt = 15;
    stock::addLine(app, sold);
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    QCOMPARE(result(screen, "销售出货数金额").toDouble(), 35.0);
    QCOMPARE(result(screen, "累计利润1").toDouble(), 10.0);
}

void BusinessResultTest::viewCountsPersonsOnlyOnReturns() {
    AppFixture app;
    using stock::Line;
    stock::addLine(app, Line{QStringLiteral("采购入库"), 10, 100});
    Line sale{QStringLiteral("销售出库"), 2, 40};
    // Clearing the partner stores the sale without a customer. The return is stored the same way
    // below.
    sale.partner.reset();
    stock::addLine(app, sale);
    Line saleReturn{QStringLiteral("销售退库"), 1, 20};
    saleReturn.partner.reset();
    stock::addLine(app, saleReturn);
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    // The sale without customer counts (40 − 2 × 10), its return does not.
    QCOMPARE(app.scalar(QStringLiteral("select 销售数量1 from ") + screen->ViewName()).toDouble(),
             2.0);
    QCOMPARE(
        app.scalar(QStringLiteral("select 销售退货数量1 from ") + screen->ViewName()).toDouble(),
        0.0);
    QCOMPARE(result(screen, "累计利润1").toDouble(), 20.0);
}

// Work numbers with a quote, a blank, and a semicolon followed by a statement. Each must still let
// the user's own view be built and read.
void BusinessResultTest::anyWorkNumberRefreshesItsOwnView_data() {
    QTest::addColumn<QString>("workNo");
    QTest::newRow("quote") << QStringLiteral("7'7");
    QTest::newRow("blank") << QStringLiteral("7 7");
    QTest::newRow("semicolon") << QStringLiteral("7;drop table tab_user");
}

void BusinessResultTest::anyWorkNumberRefreshesItsOwnView() {
    QFETCH(QString, workNo);
    AppFixture app;
    stock::addLine(app, stock::Line{QStringLiteral("采购入库"), 10, 100});
    stock::addLine(app, stock::Line{QStringLiteral("销售出库"), 1, 30});
    // Another user's view, which must stay as it is.
    app.exec(QStringLiteral("create view view888 as select 1 as 累计利润1"));
    app.addUser(workNo, QStringLiteral("张三"), QString(), AppFixture::allRights());
    Tfrm_jysy* screen = openScreen(app, workNo);
    QVERIFY(screen);
    QCOMPARE(screen->Login.CurUserNo, workNo);
    // One unit sold for 30 against a unit cost of 10 gives 20, both on opening and after a
    // refresh.
    QCOMPARE(result(screen, "累计利润1").toDouble(), 20.0);
    screen->m_periodHost->panel()->LbButton9->click();
    QCOMPARE(result(screen, "累计利润1").toDouble(), 20.0);
    QCOMPARE(app.scalar(QStringLiteral("select 累计利润1 from view888")).toInt(), 1);
    // tab_user still holds two rows: the one the fixture had plus the user added above.
    QCOMPARE(app.count(QStringLiteral("tab_user")), 2);
}

void BusinessResultTest::addEntryRefreshesResultAndLists() {
    AppFixture app;
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    // Without an activity nothing happens.
    screen->DBNumberEditEh1->setValue(12.5);
    click(screen, "LbButton1");
    QCOMPARE(app.count(QStringLiteral("Tab_jysy")), 0);
    QCOMPARE(app.boxes().count(), 0);

    // The activity and the remark are trimmed before storing, while the handler keeps its leading
    // blank.
    screen->ComboBox1->setEditText(QStringLiteral(" 房租(经营收入) "));
    screen->ComboBox3->setEditText(QStringLiteral(" 李四"));
    screen->ComboBox2->setEditText(QStringLiteral("乙公司"));
    screen->Memo2->setPlainText(QStringLiteral(" 三月 "));
    click(screen, "LbButton1");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("新增成功!")});
    const auto rows = app.rows(QStringLiteral("select * from Tab_jysy"));
    QCOMPARE(rows.size(), 1);
    const QString number = rows[0].value(QStringLiteral("编号")).toString();
    // The number has 15 characters and starts with today's date as yyyyMMdd.
    QCOMPARE(number.size(), 15);
    QVERIFY(number.startsWith(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    QCOMPARE(rows[0].value(QStringLiteral("活动名称")).toString(),
             QStringLiteral("房租(经营收入)"));
    QCOMPARE(rows[0].value(QStringLiteral("金额")).toDouble(), 12.5);
    QCOMPARE(rows[0].value(QStringLiteral("经手人")).toString(), QStringLiteral(" 李四"));
    QCOMPARE(rows[0].value(QStringLiteral("备注")).toString(), QStringLiteral("三月"));
    QCOMPARE(column(screen->DBGridEh2, "编号"), QStringList{number});
    QCOMPARE(result(screen, "经营收入").toDouble(), 12.5);
    // A new counterparty goes to index 0 of both the entry box and the query box.
    QCOMPARE(screen->ComboBox2->findText(QStringLiteral("乙公司")), 0);
    QCOMPARE(screen->ComboBox6->findText(QStringLiteral("乙公司")), 0);

    // A number drawn at the same time by another computer: the next one is taken.
    const QString next = QString::number(number.toLongLong() + 1);
    // Another entry holds the number one above the last, and the last is deleted. The next add
    // must neither fail on the taken number nor overwrite that entry, so the test checks two rows
    // and the other entry's amount of 1.
    addEntry(app, next, QStringLiteral("别人的(经营支出)"), 1);
    app.exec(QStringLiteral("delete from Tab_jysy where 编号=") + db::quoted(number));
    click(screen, "LbButton1");
    QCOMPARE(app.count(QStringLiteral("Tab_jysy")), 2);
    QCOMPARE(app.count(QStringLiteral("Tab_jysy"),
                       QStringLiteral("编号=") + db::quoted(next) + QStringLiteral(" and 金额=1")),
             1);
}

void BusinessResultTest::changeAndDeleteEntries() {
    AppFixture app;
    // An older database without the unique number: two entries share a number.
    app.exec(QStringLiteral("drop index ux_jysy_bh"));
    addEntry(app, QStringLiteral("7"), QStringLiteral("运费(经营支出)"), 5);
    addEntry(app, QStringLiteral("7"), QStringLiteral("运费(经营支出)"), 6);
    addEntry(app, QStringLiteral("8"), QStringLiteral("房租(经营收入)"), 7);
    addEntry(app, QStringLiteral("9"), QStringLiteral("利息(日常收入)"), 8);
    addEntry(app, QStringLiteral("10"), QStringLiteral("利息(日常收入)"), 9);
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    DataGrid* grid = screen->DBGridEh2;
    QCOMPARE(grid->rowCount(), 5);
    int row = 0;
    while (grid->value(row, QStringLiteral("编号")).toString() != QStringLiteral("7"))
        ++row;
    clickRow(grid, row);
    screen->DBNumberEditEh1->setValue(9.0);
    screen->ComboBox2->setEditText(QStringLiteral(" 丙公司 "));
    // The change goes by number, so both rows numbered 7 get the amount 9 and the trimmed
    // counterparty.
    click(screen, "LbButton11");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("修改成功!")});
    QCOMPARE(app.count(QStringLiteral("Tab_jysy"),
                       QStringLiteral("编号='7' and 金额=9 and 往来单位='丙公司'")),
             2);

    // Three rows at once (9, 8 and one 7, newest number first): asked with their count, each
    // deleted by activity, counterparty and number, so both 7s go; a No keeps them.
    app.boxes().clear();
    QCOMPARE(grid->value(0, QStringLiteral("编号")).toString(), QStringLiteral("9"));
    QCOMPARE(grid->value(2, QStringLiteral("编号")).toString(), QStringLiteral("7"));
    clickRow(grid, 0);
    clickRow(grid, 1, Qt::ControlModifier);
    clickRow(grid, 2, Qt::ControlModifier);
    const QStringList kept = {QStringLiteral("10")};
    // The first question is answered No, and nothing is deleted. The second click is not answered
    // No, and it deletes.
    app.boxes().answer(QMessageBox::No);
    screen->LbButton12->click();
    QCOMPARE(app.count(QStringLiteral("Tab_jysy")), 5);
    screen->LbButton12->click();
    QCOMPARE(app.boxes().texts(),
             (QStringList{QStringLiteral("真的要删除这3行单据吗？"),
                          QStringLiteral("真的要删除这3行单据吗？"), QStringLiteral("删除成功!")}));
    QCOMPARE(app.boxes().captions().value(0), QStringLiteral("单据删除"));
    // Only 10 was not selected. Both 7s went although only one of them was selected.
    QCOMPARE(column(grid, "编号"), kept);
    QCOMPARE(app.count(QStringLiteral("Tab_jysy")), 1);
}

// A query the database refuses is not run again by the reopening after an add or a change: the
// entries come back on the last statement that ran, or on today's entries when none did.
void BusinessResultTest::refusedQueryLeavesNoStatementBehind() {
    AppFixture app;
    addEntry(app, QStringLiteral("1"), QStringLiteral("利息(日常收入)"), 1);
    addEntry(app, QStringLiteral("2"), QStringLiteral("午餐(日常支出)"), 3,
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("乙公司"));
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    DataGrid* grid = screen->DBGridEh2;
    // A year of letters makes the query fail. The panel's LbButton8 is then pressed and rb5
    // checked again, so later queries start from a known period.
    const auto refuseAQuery = [&] {
        queryEntries(screen, [&] {
            screen->Panel5->rb1->setChecked(true);
            screen->Panel5->cbyear->setEditText(QStringLiteral("abc"));
        });
        screen->Panel5->LbButton8->click();
        screen->Panel5->rb5->setChecked(true);
    };

    // Nothing ran but today's entries.
    refuseAQuery();
    app.boxes().clear();
    screen->ComboBox1->setEditText(QStringLiteral("房租(经营收入)"));
    screen->ComboBox2->setEditText(QStringLiteral("丙公司"));
    screen->DBNumberEditEh1->setValue(20.0);
    click(screen, "LbButton1");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("新增成功!")});
    QCOMPARE(app.count(QStringLiteral("Tab_jysy")), 3);
    // With only the opening query run, the add reloads today's entries, all three of them.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(result(screen, "经营收入").toDouble(), 20.0);
    QVERIFY(screen->ComboBox2->findText(QStringLiteral("丙公司")) >= 0);
    QVERIFY(screen->ComboBox6->findText(QStringLiteral("丙公司")) >= 0);

    // A query ran (乙公司's entries), then one was refused: the add, then the change, reopen the
    // one that ran.
    queryEntries(screen, [&] { screen->ComboBox6->setEditText(QStringLiteral("乙")); });
    QCOMPARE(column(grid, "编号"), QStringList{QStringLiteral("2")});
    refuseAQuery();
    // The failed query leaves the grid empty.
    QCOMPARE(grid->rowCount(), 0);
    app.boxes().clear();
    screen->ComboBox1->setEditText(QStringLiteral("运费(经营支出)"));
    screen->ComboBox2->setEditText(QStringLiteral("乙公司"));
    click(screen, "LbButton1");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("新增成功!")});
    QCOMPARE(app.count(QStringLiteral("Tab_jysy")), 4);
    // The add reloads the 乙 query that last succeeded, not the refused one. It shows entry 2 and
    // the new 乙公司 entry.
    QCOMPARE(grid->rowCount(), 2);
    const int row = int(testing::gridColumn(grid, QStringLiteral("编号")).indexOf("2"));
    QVERIFY(row >= 0);

    app.boxes().clear();
    clickRow(grid, row);
    screen->DBNumberEditEh1->setValue(4.0);
    click(screen, "LbButton11");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("修改成功!")});
    QCOMPARE(app.count(QStringLiteral("Tab_jysy"), QStringLiteral("编号='2' and 金额=4")), 1);
    QCOMPARE(grid->rowCount(), 2);
}

void BusinessResultTest::deleteFailingHalfWayKeepsEveryEntry() {
    AppFixture app;
    addEntry(app, QStringLiteral("7"), QStringLiteral("运费(经营支出)"), 5);
    addEntry(app, QStringLiteral("8"), QStringLiteral("房租(经营收入)"), 7);
    addEntry(app, QStringLiteral("9"), QStringLiteral("利息(日常收入)"), 8);
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    DataGrid* grid = screen->DBGridEh2;
    QCOMPARE(grid->rowCount(), 3);
    clickRow(grid, 0);
    clickRow(grid, 1, Qt::ControlModifier);
    clickRow(grid, 2, Qt::ControlModifier);
    // The second of the three statements fails.
    app.refuseDeletes(QStringLiteral("Tab_jysy"), QStringLiteral("编号"),
                      grid->value(1, QStringLiteral("编号")).toString());
    app.boxes().clear();
    screen->LbButton12->click();
    QCOMPARE(app.boxes().count(), 2);
    QCOMPARE(app.boxes().texts().first(), QStringLiteral("真的要删除这3行单据吗？"));
    QVERIFY2(app.boxes().texts().last().contains(QStringLiteral("planted failure")),
             qPrintable(app.boxes().texts().last()));
    // All three entries remain, including the one whose delete came before the failure.
    QCOMPARE(app.count(QStringLiteral("Tab_jysy")), 3);
    QCOMPARE(grid->rowCount(), 3);
}

void BusinessResultTest::groupedModeRefusesAndSums() {
    AppFixture app;
    addEntry(app, QStringLiteral("1"), QStringLiteral("运费(经营支出)"), 5);
    addEntry(app, QStringLiteral("2"), QStringLiteral("运费(经营支出)"), 6,
             QStringLiteral("2007-01-01"));
    addEntry(app, QStringLiteral("3"), QStringLiteral("房租(经营收入)"), 7);
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    // grb1 groups the entries by activity and sums them. The 运费 rows give 5 + 6 = 11 although one
    // is from 2007.
    queryEntries(screen, [&] { screen->grb1->setChecked(true); });
    DataGrid* grid = screen->DBGridEh2;
    QCOMPARE(column(grid, "活动名称"),
             (QStringList{QStringLiteral("房租(经营收入)"), QStringLiteral("运费(经营支出)")}));
    for (int row = 0; row < 2; ++row)
        QCOMPARE(grid->value(row, QStringLiteral("金额")).toDouble(),
                 grid->value(row, QStringLiteral("活动名称")).toString().startsWith("运费") ? 11.0
                                                                                            : 7.0);
    // Grouped rows have no handler, date, counterparty or remark, so those columns are hidden.
    for (const char* hidden : {"经手人", "日期", "往来单位", "备注"})
        QVERIFY(!grid->column(QString::fromUtf8(hidden))->visible);
    QVERIFY(!screen->Panel5->isVisible());

    // The row click copies what a grouped row has and stops.
    screen->ComboBox3->setEditText(QStringLiteral("原样"));
    clickRow(grid, 0);
    // The row click copies the activity and stops, so the handler box keeps what was typed.
    QCOMPARE(screen->ComboBox3->currentText(), QStringLiteral("原样"));
    QVERIFY(!screen->ComboBox1->currentText().isEmpty());

    app.boxes().clear();
    click(screen, "LbButton11");
    screen->LbButton12->click();
    // Change and delete each refuse with their own box while grouped, and no entry is removed.
    QCOMPARE(app.boxes().texts(), (QStringList{QStringLiteral("在归类统计时不能使用修改功能!"),
                                               QStringLiteral("在归类统计时不能使用删除功能!")}));
    QCOMPARE(app.count(QStringLiteral("Tab_jysy")), 3);

    // 所有记录 goes back to the detail of everything.
    screen->LbButton16->click();
    // 所有记录 switches back to detail mode, so grb2 is checked and all three rows show again.
    QVERIFY(screen->grb2->isChecked());
    QCOMPARE(grid->rowCount(), 3);
    QVERIFY(grid->column(QStringLiteral("往来单位"))->visible);
}

void BusinessResultTest::entryQueryClasses() {
    AppFixture app;
    addEntry(app, QStringLiteral("1"), QStringLiteral("利息(日常收入)"), 1,
             QStringLiteral("2007-03-05"));
    addEntry(app, QStringLiteral("2"), QStringLiteral("存款(银行存入)"), 2,
             QStringLiteral("2007-03-05"));
    addEntry(app, QStringLiteral("3"), QStringLiteral("午餐(日常支出)"), 3,
             QStringLiteral("2007-04-05"), QStringLiteral("乙公司"));
    addEntry(app, QStringLiteral("4"), QStringLiteral("杂费"), 4, QStringLiteral("2006-04-05"),
             QStringLiteral("甲公司"), QStringLiteral("王五"));
    addEntry(app, QStringLiteral("5"), QStringLiteral("C:\\盘"), 5, QStringLiteral("2005-01-01"));
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    DataGrid* grid = screen->DBGridEh2;
    struct Case {
        const char* name;
        std::function<void()> set;
        QStringList numbers;
    };
    // Each case sets one filter and lists the numbers it must return. Income matches only 日常收入 and
    // expense only 日常支出, while the bank deposit and 杂费 fall in neither.
    const QList<Case> cases = {
        {"all", [] {}, {"1", "2", "3", "4", "5"}},
        {"income", [&] { screen->crb1->setChecked(true); }, {"1"}},
        {"expense", [&] { screen->crb2->setChecked(true); }, {"3"}},
        {"activity",
         [&] {
             screen->crb4->setChecked(true);
             screen->ComboBox8->setEditText(QStringLiteral("杂"));
         },
         {"4"}},
        // A backslash is an ordinary character, % and _ keep their meaning.
        {"activity with a backslash",
         [&] {
             screen->crb4->setChecked(true);
             screen->ComboBox8->setEditText(QStringLiteral("C:\\"));
         },
         {"5"}},
        {"activity ending in a backslash",
         [&] {
             screen->crb4->setChecked(true);
             screen->ComboBox8->setEditText(QStringLiteral("\\"));
         },
         {"5"}},
        {"activity of any one character",
         [&] {
             screen->crb4->setChecked(true);
             // _ matches any one character, so every activity is found.
             screen->ComboBox8->setEditText(QStringLiteral("_"));
         },
         {"1", "2", "3", "4", "5"}},
        {"counterparty", [&] { screen->ComboBox6->setEditText(QStringLiteral("乙")); }, {"3"}},
        {"handler", [&] { screen->ComboBox7->setEditText(QStringLiteral("王")); }, {"4"}},
        {"year",
         [&] {
             screen->Panel5->rb1->setChecked(true);
             screen->Panel5->cbyear->setEditText(QStringLiteral("2007"));
         },
         {"1", "2", "3"}},
        {"month",
         [&] {
             screen->Panel5->rb2->setChecked(true);
             screen->Panel5->cbyear->setEditText(QStringLiteral("2007"));
             screen->Panel5->cbmos->setEditText(QStringLiteral("4"));
         },
         {"3"}},
        {"day",
         [&] {
             screen->Panel5->rb3->setChecked(true);
             screen->Panel5->dt1->setDate(QDate(2007, 3, 5));
         },
         {"1", "2"}},
        {"range",
         [&] {
             // The range includes both ends: entry 4 from 2006-04-05 and both entries from
             // 2007-03-05 are in, and 2005 and April 2007 are out.
             screen->Panel5->rb4->setChecked(true);
             screen->Panel5->dt1->setDate(QDate(2006, 1, 1));
             screen->Panel5->dt2->setDate(QDate(2007, 3, 5));
         },
         {"1", "2", "4"}},
        {"empty day",
         [&] {
             screen->Panel5->rb3->setChecked(true);
             screen->Panel5->dt1->setDate(QDate(2000, 1, 1));
         },
         {}},
    };
    for (const Case& c : cases) {
        // The text boxes and the panel are reset before each case, so no filter left by the
        // previous case narrows this one.
        for (QComboBox* box : {screen->ComboBox6, screen->ComboBox7, screen->ComboBox8})
            box->setEditText(QString());
        screen->Panel5->LbButton10->click(); // back to everything
        app.boxes().clear();
        queryEntries(screen, c.set);
        QVERIFY2(column(grid, "编号") == c.numbers, c.name);
        QVERIFY2(app.boxes().count() == 0, c.name);
    }
    // The last case found nothing, and the status bar reports 0 records.
    QVERIFY(app.mainWindow()->statusPanelText(0).endsWith(QStringLiteral("共查询到 0 条记录")));
    // A year of letters: the query fails silently and leaves the panel open.
    app.boxes().clear();
    queryEntries(screen, [&] {
        screen->Panel5->rb1->setChecked(true);
        screen->Panel5->cbyear->setEditText(QStringLiteral("abc"));
    });
    QCOMPARE(app.boxes().count(), 0);
    QVERIFY(screen->Panel5->isVisible());
}

void BusinessResultTest::rowClickCopiesEntryAndPickerHandsActivity() {
    AppFixture app;
    addEntry(app, QStringLiteral("1"), QStringLiteral("运费(经营支出)"), 5.5,
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("甲公司"),
             QStringLiteral("李四"));
    app.exec(QStringLiteral("update Tab_jysy set 备注='快递'"));
    app.exec(QStringLiteral("insert into Tab_Hdlb(活动类型,活动名称)values('经营收入','房租')"));
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    // The activity box lists Tab_Hdlb's activities as name(type).
    QCOMPARE(screen->ComboBox1->findText(QStringLiteral("房租(经营收入)")), 0);
    // A row click copies every field of the entry into the edit controls, including the amount,
    // date and remark.
    clickRow(screen->DBGridEh2, 0);
    QCOMPARE(screen->ComboBox1->currentText(), QStringLiteral("运费(经营支出)"));
    QCOMPARE(screen->DBNumberEditEh1->value().value_or(0), 5.5);
    QCOMPARE(screen->ComboBox3->currentText(), QStringLiteral("李四"));
    QCOMPARE(screen->ComboBox2->currentText(), QStringLiteral("甲公司"));
    QCOMPARE(screen->DBDateTimeEditEh2->date(), QDate::currentDate());
    QCOMPARE(screen->Memo2->toPlainText(), QStringLiteral("快递"));

    // The activity list: a new activity added there reaches the boxes, the chosen one the
    // activity box.
    testing::whenModal("Tfrm_hdgl", [&](QWidget* widget) {
        auto* list = static_cast<Tfrm_hdgl*>(widget);
        app.exec(
            QStringLiteral("insert into Tab_Hdlb(活动类型,活动名称)values('银行存入','存款')"));
        list->Edit1->setText(QStringLiteral("存款"));
        list->SpeedButton2->click();
        list->LbButton3->click();
    });
    screen->SpeedButton2->click();
    QCOMPARE(screen->ComboBox1->currentText(), QStringLiteral("存款(银行存入)"));
    // The new activity also reaches the query panel's activity box, so the boxes were reloaded
    // after the list closed.
    QVERIFY(screen->ComboBox8->findText(QStringLiteral("存款(银行存入)")) >= 0);
}

void BusinessResultTest::exportProposesName() {
    AppFixture app;
    Tfrm_jysy* screen = openScreen(app);
    QVERIFY(screen);
    // Nothing to export: no dialog.
    FileDialog::clearAnswers();
    // A cancel is queued. It is still pending after the click, so with no entries the export
    // opened no dialog.
    FileDialog::setNextCancel();
    click(screen, "LbButton7");
    QVERIFY(FileDialog::hasPendingAnswers());
    FileDialog::clearAnswers();

    addEntry(app, QStringLiteral("1"), QStringLiteral("运费(经营支出)"), 5);
    screen->LbButton16->click();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ledger.csv"));
    // The answer names a file in a temporary directory, which is created by the export.
    FileDialog::setNextAnswer(file, 3);
    click(screen, "LbButton7");
    QCOMPARE(FileDialog::lastRequest().presetName, QStringLiteral("导出文件"));
    QVERIFY(QFile::exists(file));
    // The export writes no log row mentioning 导出.
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%导出%'")), 0);
}

QTEST_MAIN(BusinessResultTest)
#include "business_result_test.moc"
