// The stock view and the product profit screen, opened through the main window's commands and
// driven by their controls, on a real database.

#include "analysis/kcck_frm.h"
#include "analysis/splr_frm.h"
#include "business/period_query_panel.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/report/report_preview.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "tests/analysis/support/stock_lines.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using stock::Line;
using testing::AppFixture;
using testing::child;
using testing::clickButton;

namespace {

using stock::addWorkedCase;
using stock::kIn;
using stock::kOut;
using stock::kPurchaseReturn;
using stock::kSalesReturn;

// Opens the stock view through testing::openScreen with the two captions shown; every caller
// checks the returned pointer with QVERIFY before using it.
Tfrm_kcck* openStock(AppFixture& app) {
    return testing::openScreen<Tfrm_kcck>(app, QStringLiteral("库存查看"),
                                          QStringLiteral("库存查看"));
}

Tfrm_splr* openProfit(AppFixture& app) {
    return testing::openScreen<Tfrm_splr>(app, QStringLiteral("商品利润"),
                                          QStringLiteral("商品利润查看"));
}

// Every reading helper below goes through this lookup, so both screens must carry a grid named
// DBGridEh1 for the shared tests to work on either.
DataGrid* gridOf(QWidget* screen) {
    return child<DataGrid>(screen, "DBGridEh1");
}

// The text drawn in a cell.
QString cell(QWidget* screen, int row, const QString& field) {
    // Reads the DisplayRole text rather than the stored value, so it sees what the grid draws:
    // rounded numbers, and an empty text where the value is zero.
    DataGrid* grid = gridOf(screen);
    const QModelIndex index = grid->gridModel()->index(row, grid->columnOf(field));
    return grid->gridModel()->data(index, Qt::DisplayRole).toString();
}

// The drawn texts of a row's fields, the row found by its code.
QStringList cells(QWidget* screen, const QString& code, const QStringList& fields) {
    // Finds the first row whose stored 商品编码 value equals the code. A missing row gives an empty
    // list, while a found row with empty cells gives a list of empty strings; the tests rely on
    // that difference to tell an absent product from a zero one.
    DataGrid* grid = gridOf(screen);
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->value(row, QStringLiteral("商品编码")).toString() != code)
            continue;
        QStringList texts;
        for (const QString& field : fields)
            texts << cell(screen, row, field);
        return texts;
    }
    return {};
}

// Titles come back as "group|caption", with the group before the bar, which is the form the
// period-title checks compare against.
QStringList titles(QWidget* screen, const QStringList& fields) {
    QStringList list;
    for (const QString& field : fields)
        list << gridOf(screen)->column(field)->title;
    return list;
}

// Sets the query panel's period and runs 查询.
void query(QWidget* screen, const char* mode, const QString& year = QString(),
           const QString& month = QString()) {
    // The panel hides after a successful query and stays open after a failed one, so it is opened
    // through LbButton6 only when hidden. Otherwise the click would toggle it shut.
    auto* panel = child<PeriodQueryPanel>(screen, "Panel4");
    if (!panel->isVisible())
        clickButton(screen, "LbButton6");
    // The radio button picks the period kind: as the tests use them, rb1 is a year, rb2 a year and
    // month, rb4 a date range, and rb5 everything.
    child<QRadioButton>(screen, mode)->setChecked(true);
    // A null year or month leaves that combo box as it was; an empty but non-null string would
    // clear it instead.
    if (!year.isNull())
        panel->cbyear->setEditText(year);
    if (!month.isNull())
        panel->cbmos->setEditText(month);
    QTest::mouseClick(panel->LbButton9, Qt::LeftButton);
}

// These period columns take the period prefix in their titles, and their values follow the panel's
// filters.
const QStringList kStockPeriod = {QStringLiteral("采购进货数"), QStringLiteral("采购退货数"),
                                  QStringLiteral("销售出货数"), QStringLiteral("销售退货数")};
// These cumulative columns keep their values whatever the period or the partner filter is.
const QStringList kStockAllTime = {QStringLiteral("库存数量"), QStringLiteral("进货数量"),
                                   QStringLiteral("采购退货数量"), QStringLiteral("销售数量"),
                                   QStringLiteral("销售退货数量")};

QString statusText(AppFixture& app) {
    // A query writes its summary into the main window's first status panel, and closing the screen
    // clears it.
    return app.mainWindow()->statusPanelText(0);
}

// Clicks a column title as the user does.
void clickTitle(QWidget* screen, const QString& field) {
    DataGrid* grid = gridOf(screen);
    QHeaderView* header = grid->horizontalHeader();
    // The click lands just right of the section's left edge and just above the header's bottom.
    // The position is in viewport coordinates, which is what sectionViewportPosition returns and
    // what the viewport's mouse events expect.
    const int x = header->sectionViewportPosition(grid->columnOf(field)) + 4;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() - 4));
}

} // namespace

// Each test slot builds its own AppFixture, so no database rows or log lines carry over from one
// test to the next.
class StockScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stockOpensEmptyWithItsButtons();
    void stockWorkedCaseByPeriod();
    void stockListsPurchasedProductsWithSignedStock();
    void stockCustomerFilterChangesOnlyPeriodColumns();
    void allRecordsRestoresFiltersAndTitles();
    void yearOfLettersShowsTheDatabaseError_data();
    void yearOfLettersShowsTheDatabaseError();
    void stockPrintsPeriodHeadings();
    void stockPrintWithEmptyListDoesNothing();
    void profitOpensWithoutPrinting();
    void profitDrawsWholeNumbersFooterExact();
    void profitZeroStockInRowKeepsItsPlace();
    void profitPersonFilterAndPeriodTitles();
    void profitCountsASaleAtItsFullValue_data();
    void profitCountsASaleAtItsFullValue();
};

void StockScreensTest::stockOpensEmptyWithItsButtons() {
    AppFixture app;
    addWorkedCase(app);
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    QCOMPARE(gridOf(screen)->rowCount(), 0);
    // Opening the screen alone writes exactly one log row, with the nature 一般, even though no
    // query has run yet.
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888执行查询库存操作!' and 性质='一般'")),
             1);
    // These buttons must be absent from the widget tree, not merely hidden, so findChild is used
    // instead of the child helper.
    for (const char* hidden : {"LbButton1", "LbButton2", "LbButton3", "LbButton4", "KlLbButton11"})
        QVERIFY2(!screen->findChild<LbButton*>(QLatin1String(hidden)), hidden);
    QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("Panel1")));
    QVERIFY(!child<LbButton>(screen, "LbButton5")->dropDownMenu());
    // 查 询, 刷新, 导出Excel, 打 印 from the left.
    int left = -1;
    // Each button must be visible and lie strictly to the right of the one before it, which fixes
    // the left-to-right order.
    for (const char* shown : {"LbButton6", "LbButton11", "LbButton7", "LbButton5"}) {
        auto* button = child<LbButton>(screen, shown);
        QVERIFY2(button->isVisible() && button->x() > left, shown);
        left = button->x();
    }
    QCOMPARE(child<LbButton>(screen, "LbButton11")->text(), QStringLiteral("刷新"));
    QCOMPARE(child<QLabel>(screen, "Panel4_title")->text(), QStringLiteral("库存查询窗"));
    QVERIFY(child<QRadioButton>(screen, "rb5")->isChecked());

    // 刷新 lists everything: period columns equal to the cumulative ones.
    clickButton(screen, "LbButton11");
    QCOMPARE(gridOf(screen)->rowCount(), 1);
    // Worked case: 10 bought, 2 returned to the supplier, 5 sold and 1 returned by a customer give
    // a stock of 10 − 2 − 5 + 1 = 4. 刷新 covers all time, so the four period columns repeat the
    // cumulative ones.
    QCOMPARE(cells(screen, QStringLiteral("A1"), kStockAllTime + kStockPeriod),
             (QStringList{QStringLiteral("4"), QStringLiteral("10"), QStringLiteral("2"),
                          QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("10"),
                          QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("1")}));
    QVERIFY(statusText(app).startsWith(QStringLiteral("查询时间：")));
    QVERIFY(statusText(app).endsWith(QStringLiteral("共查询到 1 条记录")));
    QCOMPARE(gridOf(screen)->footerText(QStringLiteral("商品大类")), QStringLiteral("合计："));
    // With one row, the footer sum equals that row's stock, and the 合计： label sits in the 商品大类
    // column.
    QCOMPARE(gridOf(screen)->footerValue(QStringLiteral("库存数量")).toDouble(), 4.0);

    // The sales screen's export, with its log row.
    const QString file = app.home() + QStringLiteral("/stock.xls");
    // The answer is queued before the click because the export opens its file dialog during the
    // click.
    FileDialog::setNextAnswer(file, 1);
    clickButton(screen, "LbButton7");
    QVERIFY(QFile::exists(file));
    // LIKE with a trailing % is used because more text follows the fixed part of the log message;
    // this row is logged with the nature 重要.
    QCOMPARE(
        app.count(QStringLiteral("tab_rz"),
                  QStringLiteral("操作内容 like '工号为：888导出表格数据成功!%' and 性质='重要'")),
        1);

    screen->close();
    // QTRY_COMPARE polls while processing events, so the status text may be cleared by events that
    // run after close returns.
    QTRY_COMPARE(statusText(app), QString());
}

void StockScreensTest::stockWorkedCaseByPeriod() {
    AppFixture app;
    addWorkedCase(app);
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);

    // The worked case's movements all fall in 2007, so the year query shows the same period values
    // as the all-time list.
    query(screen, "rb1", QStringLiteral("2007"));
    QCOMPARE(cells(screen, QStringLiteral("A1"), kStockPeriod),
             (QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("5"),
                          QStringLiteral("1")}));
    QCOMPARE(titles(screen, kStockPeriod),
             (QStringList{QStringLiteral("进货统计|2007年采购进货数"),
                          QStringLiteral("进货统计|2007年采购退货数"),
                          QStringLiteral("销售统计|2007年销售出货数"),
                          QStringLiteral("销售统计|2007年销售退货数")}));
    // A successful query hides the panel, which is why query() reopens it on the next call.
    QVERIFY(!child<PeriodQueryPanel>(screen, "Panel4")->isVisible());

    query(screen, "rb1", QStringLiteral("2006"));
    // A year with no movements still lists A1: its period cells are drawn empty, while the
    // cumulative stock stays 4.
    QCOMPARE(cells(screen, QStringLiteral("A1"), kStockPeriod),
             (QStringList{QString(), QString(), QString(), QString()}));
    QCOMPARE(cell(screen, 0, QStringLiteral("库存数量")), QStringLiteral("4"));

    // A year and month add 年 and 月 to the title prefix; the August query still finds the 5 sold.
    query(screen, "rb2", QStringLiteral("2007"), QStringLiteral("08"));
    QCOMPARE(titles(screen, {QStringLiteral("采购进货数")}),
             QStringList{QStringLiteral("进货统计|2007年08月采购进货数")});
    QCOMPARE(cell(screen, 0, QStringLiteral("销售出货数")), QStringLiteral("5"));

    auto* panel = child<PeriodQueryPanel>(screen, "Panel4");
    clickButton(screen, "LbButton6");
    panel->rb4->setChecked(true);
    // The range 1 to 15 August still holds the customer's return; range titles show both dates as
    // yyyy-MM-dd followed by 日至 and 日.
    panel->dt1->setDate(QDate(2007, 8, 1));
    panel->dt2->setDate(QDate(2007, 8, 15));
    QTest::mouseClick(panel->LbButton9, Qt::LeftButton);
    QCOMPARE(titles(screen, {QStringLiteral("销售退货数")}),
             QStringList{QStringLiteral("销售统计|2007-08-01日至2007-08-15日销售退货数")});
    QCOMPARE(cell(screen, 0, QStringLiteral("销售退货数")), QStringLiteral("1"));
}

void StockScreensTest::stockListsPurchasedProductsWithSignedStock() {
    AppFixture app;
    // NEG has 3 in and 10 out, for a stock of −7. ZERO has 2 in and 2 out, for 0. SOLD is only
    // sold and never bought.
    stock::addLine(app, {.kind = kIn, .quantity = 3, .code = QStringLiteral("NEG")});
    stock::addLine(app, {.kind = kOut, .quantity = 10, .code = QStringLiteral("NEG")});
    stock::addLine(app, {.kind = kIn, .quantity = 2, .code = QStringLiteral("ZERO")});
    stock::addLine(app, {.kind = kOut, .quantity = 2, .code = QStringLiteral("ZERO")});
    stock::addLine(app, {.kind = kOut, .quantity = 4, .code = QStringLiteral("SOLD")});
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    clickButton(screen, "LbButton11");

    // Only the two products with purchase lines are listed; SOLD is left out.
    QCOMPARE(gridOf(screen)->rowCount(), 2);
    QVERIFY(cells(screen, QStringLiteral("SOLD"), {QStringLiteral("库存数量")}).isEmpty());
    QCOMPARE(cells(screen, QStringLiteral("NEG"), {QStringLiteral("库存数量")}),
             QStringList{QStringLiteral("-7")});
    // A zero stock keeps its row but is drawn empty, and the footer sum is −7 + 0 = −7.
    QCOMPARE(cells(screen, QStringLiteral("ZERO"), {QStringLiteral("库存数量")}),
             QStringList{QString()});
    QCOMPARE(gridOf(screen)->footerValue(QStringLiteral("库存数量")).toDouble(), -7.0);

    // Title clicks sort the list.
    clickTitle(screen, QStringLiteral("库存数量"));
    // The order after the first click is captured rather than assumed, so the test does not depend
    // on which direction sorts first. With two rows, the second click must swap them.
    const QStringList order = testing::gridColumn(gridOf(screen), QStringLiteral("商品编码"));
    clickTitle(screen, QStringLiteral("库存数量"));
    QCOMPARE(testing::gridColumn(gridOf(screen), QStringLiteral("商品编码")),
             (QStringList{order[1], order[0]}));
}

void StockScreensTest::stockCustomerFilterChangesOnlyPeriodColumns() {
    AppFixture app;
    // Purchases are 10 from a 李 partner and 6 from a 张 partner; sales are 5 to a 张 partner and 2
    // to a 李 partner.
    stock::addLine(app, {.kind = kIn, .quantity = 10, .partner = QStringLiteral("李四商店")});
    stock::addLine(app, {.kind = kIn, .quantity = 6, .partner = QStringLiteral("张记批发")});
    stock::addLine(app, {.kind = kOut, .quantity = 5, .partner = QStringLiteral("张三超市")});
    stock::addLine(app, {.kind = kOut, .quantity = 2, .partner = QStringLiteral("李四商店")});
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    clickButton(screen, "LbButton11");
    const QStringList allTime = cells(screen, QStringLiteral("A1"), kStockAllTime);

    clickButton(screen, "LbButton6");
    child<QComboBox>(screen, "DBComboBoxEh15")->setEditText(QStringLiteral("张"));
    QTest::mouseClick(child<LbButton>(screen, "LbButton9"), Qt::LeftButton);
    // The 张 filter leaves the cumulative columns as the unfiltered list had them. The period
    // columns keep only the 张 partners: 6 bought, 5 sold, and empty returns.
    QCOMPARE(cells(screen, QStringLiteral("A1"), kStockAllTime), allTime);
    QCOMPARE(cells(screen, QStringLiteral("A1"), kStockPeriod),
             (QStringList{QStringLiteral("6"), QString(), QStringLiteral("5"), QString()}));
}

void StockScreensTest::allRecordsRestoresFiltersAndTitles() {
    AppFixture app;
    addWorkedCase(app);
    stock::addLine(app, {.kind = kIn, .quantity = 1, .code = QStringLiteral("B2")});
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    auto* panel = child<PeriodQueryPanel>(screen, "Panel4");
    clickButton(screen, "LbButton6");
    panel->codeBox->setEditText(QStringLiteral("A1"));
    panel->partnerBox->setEditText(QStringLiteral("张"));
    panel->ownerBox->setEditText(QStringLiteral("888"));
    // With the code A1, the partner 张 and the owner 888 filters set, only A1 is listed out of A1
    // and B2.
    query(screen, "rb1", QStringLiteral("2006"));
    QCOMPARE(gridOf(screen)->rowCount(), 1);

    clickButton(screen, "LbButton6");
    // LbButton10 resets the period to rb5 and empties every filter box. It also reruns the query,
    // since both products are listed again afterwards.
    QTest::mouseClick(panel->LbButton10, Qt::LeftButton);
    QVERIFY(panel->rb5->isChecked());
    for (QComboBox* box : {panel->categoryBox, panel->nameBox, panel->specBox, panel->codeBox,
                           panel->partnerBox, panel->ownerBox})
        QCOMPARE(box->currentText(), QString());
    QCOMPARE(gridOf(screen)->rowCount(), 2);
    // After the reset, the titles return to their plain captions with no period prefix.
    QCOMPARE(titles(screen, kStockPeriod), (QStringList{QStringLiteral("进货统计|采购进货数"),
                                                        QStringLiteral("进货统计|采购退货数"),
                                                        QStringLiteral("销售统计|销售出货数"),
                                                        QStringLiteral("销售统计|销售退货数")}));
}

// A year of letters: the database's error in the error box; the list stays empty and the
// status text and the query panel stay. The same on the stock view and the profit screen.
void StockScreensTest::yearOfLettersShowsTheDatabaseError_data() {
    // The same checks run once on each screen, picked by this flag.
    QTest::addColumn<bool>("profit");
    QTest::newRow("stock") << false;
    QTest::newRow("profit") << true;
}

void StockScreensTest::yearOfLettersShowsTheDatabaseError() {
    QFETCH(bool, profit);
    AppFixture app;
    addWorkedCase(app);
    // The cast gives both branches of the conditional the common type QWidget*.
    QWidget* screen = profit ? static_cast<QWidget*>(openProfit(app)) : openStock(app);
    QVERIFY(screen);
    clickButton(screen, "LbButton11");
    QVERIFY(gridOf(screen)->rowCount() > 0);
    const QString status = statusText(app);
    // The box log is cleared after 刷新, so only a box raised by the failing query is counted.
    app.boxes().clear();

    // 20x7 is not a number, so the database rejects the query, which brings up a single critical
    // box with a non-empty text.
    query(screen, "rb1", QStringLiteral("20x7"));
    QCOMPARE(app.boxes().count(), 1);
    QVERIFY(!app.boxes().texts().value(0).isEmpty());
    QCOMPARE(app.boxes().icons().value(0), QMessageBox::Critical);
    QCOMPARE(gridOf(screen)->rowCount(), 0);
    QVERIFY(child<PeriodQueryPanel>(screen, "Panel4")->isVisible());
    // The status text is compared with the one from the last successful query, so a failed query
    // must leave it untouched.
    QCOMPARE(statusText(app), status);
}

void StockScreensTest::stockPrintsPeriodHeadings() {
    AppFixture app;
    addWorkedCase(app);
    // The screen's print layout file is copied into the fixture before printing is tried.
    sales::copyLayoutFile(app, QStringLiteral("kcbb.frf"));
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    query(screen, "rb1", QStringLiteral("2007"));
    // GridCaptionTail returns the part of a title after the group, and an empty string for a
    // column whose title has no group, such as 商品名称.
    QCOMPARE(screen->GridCaptionTail(QStringLiteral("采购进货数")),
             QStringLiteral("2007年采购进货数"));
    QCOMPARE(screen->GridCaptionTail(QStringLiteral("商品名称")), QString());

    const QString pdf = app.home() + QStringLiteral("/kcbb.pdf");
    QString shown;
    // The handler is registered before the click because the preview is modal and would block
    // clickButton. It collects the rendered page text, saves a PDF, and closes the preview with
    // reject.
    testing::whenModal("report::ReportPreview", [&](QWidget* widget) {
        auto* preview = static_cast<report::ReportPreview*>(widget);
        for (const auto& page : preview->rendered().pages)
            shown += page.text();
        FileDialog::setNextAnswer(pdf);
        preview->saveAsPdf();
        preview->reject();
    });
    clickButton(screen, "LbButton5");
    QVERIFY(shown.contains(QStringLiteral("2007年采购进货数")));
    QVERIFY(shown.contains(QStringLiteral("2007年销售退货数")));

    QProcess text;
    // pdftotext -raw writes the PDF's text to standard output, selected by "-". If the program
    // cannot be started, the check of the PDF is skipped.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!text.waitForStarted())
        QSKIP("pdftotext is not installed");
    QVERIFY(text.waitForFinished());
    QString read = QString::fromUtf8(text.readAllStandardOutput());
    // All whitespace is removed so that headings split across lines or spaced out in the PDF still
    // match.
    read.remove(QRegularExpression(QStringLiteral("\\s")));
    // The cumulative purchase column's heading, 累计采购进货数, is checked in the PDF alongside the four
    // period headings.
    for (const char* heading : {"2007年采购进货数", "2007年采购退货数", "2007年销售出货数",
                                "2007年销售退货数", "累计采购进货数"})
        QVERIFY2(read.contains(QString::fromUtf8(heading)), heading);
}

void StockScreensTest::stockPrintWithEmptyListDoesNothing() {
    AppFixture app;
    sales::copyLayoutFile(app, QStringLiteral("kcbb.frf"));
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    // The watch is kept so the test can ask whether a preview ever opened; if one did, the handler
    // rejects it so the test is not blocked.
    const testing::ModalWatch preview = testing::whenModal(
        "report::ReportPreview", [](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); });
    clickButton(screen, "LbButton5");
    // With an empty list, printing opens neither the preview nor any message box.
    QVERIFY(!preview.seen());
    QCOMPARE(app.boxes().count(), 0);
}

void StockScreensTest::profitOpensWithoutPrinting() {
    AppFixture app;
    // A second user is added so the owner box has two users to list.
    app.addUser(QStringLiteral("0002"), QStringLiteral("李销售"), QString(),
                {QStringLiteral("销售出货")});
    Tfrm_splr* screen = openProfit(app);
    QVERIFY(screen);
    QCOMPARE(gridOf(screen)->rowCount(), 0);
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888执行商品利润查询操作!'")),
             1);
    // The profit screen has no print button, unlike the stock view.
    QVERIFY(!screen->findChild<LbButton*>(QStringLiteral("LbButton5")));
    QVERIFY(!screen->findChild<LbButton*>(QStringLiteral("KlLbButton11")));
    QVERIFY(child<LbButton>(screen, "LbButton11")->isVisible());
    QCOMPARE(child<QLabel>(screen, "Panel4_title")->text(), QStringLiteral("商品利润查询窗"));
    auto* owners = child<QComboBox>(screen, "DBComboBoxEh16");
    QStringList items;
    for (int i = 0; i < owners->count(); ++i)
        items << owners->itemText(i);
    // Filled twice, listed once: an empty first item, then one item per user.
    QCOMPARE(items.value(0), QString());
    QStringList users = items.mid(1);
    users.sort();
    QCOMPARE(users,
             (QStringList{QStringLiteral("0002(李销售)"), QStringLiteral("888(系统管理员)")}));
    // 进货金额 is hidden and 累计利润1 is shown: the period profit column is visible even before any
    // query.
    QVERIFY(!gridOf(screen)->column(QStringLiteral("进货金额"))->visible);
    QVERIFY(gridOf(screen)->column(QStringLiteral("累计利润1"))->visible);
}

void StockScreensTest::profitDrawsWholeNumbersFooterExact() {
    // Profits of 0.4, -12.6 and 2.5: drawn empty, -13 and 2; the footer adds the exact values.
    AppFixture app;
    // Each product is bought 2 for 20, a cost of 10 apiece, and 1 piece is sold for the amount
    // given. Profits are therefore 10.4 − 10 = 0.4, −2.6 − 10 = −12.6 and 12.5 − 10 = 2.5.
    const struct {
        const char* code;
        double sold;
    } products[] = {{"P04", 10.4}, {"M126", -2.6}, {"H25", 12.5}};
    for (const auto& p : products) {
        const QString code = QString::fromUtf8(p.code);
        stock::addLine(app, {.kind = kIn, .quantity = 2, .amount = 20, .code = code});
        stock::addLine(app, {.kind = kOut, .quantity = 1, .amount = p.sold, .code = code});
    }
    Tfrm_splr* screen = openProfit(app);
    QVERIFY(screen);
    clickButton(screen, "LbButton11");
    const QString profit = QStringLiteral("累计利润");
    QCOMPARE(cells(screen, QStringLiteral("P04"), {profit}), QStringList{QString()});
    QCOMPARE(cells(screen, QStringLiteral("M126"), {profit}), QStringList{QStringLiteral("-13")});
    QCOMPARE(cells(screen, QStringLiteral("H25"), {profit}), QStringList{QStringLiteral("2")});
    // The footer must equal 0.4 − 12.6 + 2.5 = −9.7 to within 1e-9, which shows it adds the stored
    // values and not the drawn ones.
    QVERIFY(qAbs(gridOf(screen)->footerValue(profit).toDouble() - (0.4 - 12.6 + 2.5)) < 1e-9);
    // H25 keeps 1 piece at a cost of 10, so its stock amount is 10.
    QCOMPARE(cells(screen, QStringLiteral("H25"), {QStringLiteral("库存金额")}),
             QStringList{QStringLiteral("10")});
}

void StockScreensTest::profitZeroStockInRowKeepsItsPlace() {
    AppFixture app;
    // Z nets to a quantity of 0 but an amount of 30 − 27 = 3. N is 4 pieces for 48.
    stock::addLine(app, {.kind = kIn, .quantity = 3, .amount = 30, .code = QStringLiteral("Z")});
    stock::addLine(app, {.kind = kIn, .quantity = -3, .amount = -27, .code = QStringLiteral("Z")});
    stock::addLine(app, {.kind = kIn, .quantity = 4, .amount = 48, .code = QStringLiteral("N")});
    Tfrm_splr* screen = openProfit(app);
    QVERIFY(screen);
    clickButton(screen, "LbButton11");
    QCOMPARE(gridOf(screen)->rowCount(), 2);
    // The leftover 3 is not shown: a zero quantity draws the stock amount empty, yet Z still has
    // its row and raises no message box.
    QCOMPARE(cells(screen, QStringLiteral("Z"), {QStringLiteral("库存金额")}),
             QStringList{QString()});
    QCOMPARE(cells(screen, QStringLiteral("N"), {QStringLiteral("库存金额")}),
             QStringList{QStringLiteral("48")});
    QCOMPARE(app.boxes().count(), 0);
}

void StockScreensTest::profitPersonFilterAndPeriodTitles() {
    AppFixture app;
    // 10 are bought for 100, a cost of 10 each. 3 are sold to a 张 partner for 45 and 2 to a 李
    // partner for 26.
    stock::addLine(app, {.kind = kIn, .quantity = 10, .amount = 100});
    stock::addLine(
        app, {.kind = kOut, .quantity = 3, .amount = 45, .partner = QStringLiteral("张三超市")});
    stock::addLine(
        app, {.kind = kOut, .quantity = 2, .amount = 26, .partner = QStringLiteral("李四商店")});
    Tfrm_splr* screen = openProfit(app);
    QVERIFY(screen);
    const QStringList fields = {QStringLiteral("采购进货数"), QStringLiteral("采购进货数金额"),
                                QStringLiteral("销售出货数"), QStringLiteral("销售出货数金额"),
                                QStringLiteral("累计利润1"),  QStringLiteral("累计利润"),
                                QStringLiteral("库存数量")};
    clickButton(screen, "LbButton6");
    child<QComboBox>(screen, "DBComboBoxEh15")->setEditText(QStringLiteral("张"));
    query(screen, "rb2", QStringLiteral("2007"), QStringLiteral("08"));
    // For the 张 filter in August, the period profit is 45 − 3 × 10 = 15. The cumulative profit
    // ignores the filter: 45 + 26 − 5 × 10 = 21. The stock is 10 − 3 − 2 = 5.
    QCOMPARE(cells(screen, QStringLiteral("A1"), fields),
             (QStringList{QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("3"),
                          QStringLiteral("45"), QStringLiteral("15"), QStringLiteral("21"),
                          QStringLiteral("5")}));
    // In these titles the amount columns are captioned 进货金额 and 出货金额, and 累计利润1 is captioned 利润,
    // each after the period prefix.
    QCOMPARE(titles(screen, fields.mid(0, 5)),
             (QStringList{QStringLiteral("进货统计|2007年08月采购进货数"),
                          QStringLiteral("进货统计|2007年08月进货金额"),
                          QStringLiteral("销售统计|2007年08月销售出货数"),
                          QStringLiteral("销售统计|2007年08月出货金额"),
                          QStringLiteral("利润统计|2007年08月利润")}));
}

// Cans bought at 2.50, ten sold at 3.50: the sale is worth 35 and makes 10 however much of it
// was paid (合计) and however much is still owed (欠款金额); a return counts what it paid back.
void StockScreensTest::profitCountsASaleAtItsFullValue_data() {
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("owed");
    QTest::addColumn<double>("returned"); // pieces returned at 3.50, paid back in full
    QTest::addColumn<QStringList>(
        "expected"); // 出货金额, 利润, 库存数 (0 drawn empty); net of returns
    // In each row, paid plus owed is 35, the full value of the sale.
    QTest::newRow("paid in part") << 20.0 << 15.0 << 0.0 << QStringList{"35", "10", ""};
    QTest::newRow("all on credit") << 0.0 << 35.0 << 0.0 << QStringList{"35", "10", ""};
    QTest::newRow("paid in full") << 35.0 << 0.0 << 0.0 << QStringList{"35", "10", ""};
    // Two returned at 3.50 take back 7, so sales are 35 − 7 = 28. Profit is 28 − 8 × 2.50 = 8, and
    // the stock is 2.
    QTest::newRow("two returned") << 20.0 << 15.0 << 2.0 << QStringList{"28", "8", "2"};
}

void StockScreensTest::profitCountsASaleAtItsFullValue() {
    QFETCH(double, paid);
    QFETCH(double, owed);
    QFETCH(double, returned);
    QFETCH(QStringList, expected);
    AppFixture app;
    // 10 bought for 25 is a cost of 2.50 apiece.
    stock::addLine(app, {.kind = kIn, .quantity = 10, .amount = 25});
    stock::addLine(app, {.kind = kOut, .quantity = 10, .amount = paid, .debt = owed});
    // The return line is added only when pieces are returned; without one, the stock of 0 is drawn
    // empty.
    if (returned > 0)
        stock::addLine(
            app,
            {.kind = QStringLiteral("销售退库"), .quantity = returned, .amount = 3.5 * returned});
    Tfrm_splr* screen = openProfit(app);
    QVERIFY(screen);
    clickButton(screen, "LbButton11");
    QCOMPARE(cells(screen, QStringLiteral("A1"),
                   {QStringLiteral("累计销售金额"), QStringLiteral("累计利润"),
                    QStringLiteral("库存数量")}),
             expected);
    // The period's columns (all time here) agree.
    QCOMPARE(cells(screen, QStringLiteral("A1"),
                   {QStringLiteral("销售出货数金额"), QStringLiteral("累计利润1")}),
             expected.mid(0, 2));
}

// QTEST_MAIN creates the application and runs every slot in turn. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(StockScreensTest)
#include "stock_screens_test.moc"
