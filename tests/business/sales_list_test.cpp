/*
 * Checks the sales list screen (Tfrm_xsch) through its widgets, looked up by object name, against
 * a fixture application with its own database. Each test builds an AppFixture, seeds rows with the
 * sales support helpers or raw SQL, opens the 销售出货 or 销售退货 screen, then clicks buttons or triggers
 * actions. It checks the grid, the status panel, the captured message boxes, the table contents
 * and the captured report text. Report previews and dialogs are answered by handlers registered
 * with whenModal before the action that opens them, so that action returns instead of blocking.
 */
#include "business/xsch_frm.h"
#include "platform/grid/data_grid.h"
#include "platform/report/report_preview.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/pdf_text.h"
#include "tests/support/screen_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testing::AppFixture;
using testing::child;
using testing::clickButton;

namespace {

// The text of every page of the next report preview, which is then closed.
QString* capturePreview() {
    // Allocated on the heap because the handler fills it later, when the preview is shown modally;
    // the caller owns the string and must delete it after reading.
    auto* text = new QString;
    testing::whenModal("report::ReportPreview", [text](QWidget* widget) {
        auto* preview = static_cast<report::ReportPreview*>(widget);
        for (const auto& page : preview->rendered().pages)
            *text += page.text();
        // Rejecting closes the preview, so the action that opened it can return to the test.
        preview->reject();
    });
    return text;
}

} // namespace

// Qt Test runs each private slot as a test case; query_data supplies the rows that query runs once
// each.
class SalesListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void allRecordsOfOwnTypeNewestFirst();
    void dateColumnShowsWholeDates();
    void query_data();
    void query();
    void queryByProductAndPersons();
    void printFlagsTheSelectedLines();
    void printWithoutSelectionPrintsTheList();
    void deliveryNoteShowsValuePaidAndOwed();
    void reportDesignBehindItsRight();
    void headerSettingsOpenCompanyDialog();
    void exportLogsWithCode();
    void returnExportProposesItsName();
};

// User 0002 has rights to both screens and owns three records; a fourth sale belongs to 888. The
// list must keep only 0002's records of the screen's own kind. `second` has no date of its own,
// yet it must come before `first`, dated three days back.
void SalesListTest::allRecordsOfOwnTypeNewestFirst() {
    AppFixture app;
    app.addUser(QStringLiteral("0002"), QStringLiteral("李销售"), QString(),
                {QStringLiteral("销售出货"), QStringLiteral("销售退货")});
    const QString owner = QStringLiteral("0002(李销售)");
    const QString first =
        sales::addSale(app, {.date = QDate::currentDate().addDays(-3), .owner = owner});
    const QString second = sales::addSale(app, {.owner = owner});
    sales::addSale(app, {.owner = QStringLiteral("888(系统管理员)")});
    const QString returned =
        sales::addSale(app, {.kind = QStringLiteral("销售退库"), .owner = owner});

    Tfrm_xsch* screen = sales::openScreen(app, QStringLiteral("销售出货"), QStringLiteral("0002"));
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    clickButton(screen, "LbButton4");
    // Neither 888's sale nor the return appears, and the count in the status panel agrees with the
    // two rows.
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("编号")), (QStringList{second, first}));
    QVERIFY(app.mainWindow()->statusPanelText(0).endsWith(QStringLiteral("共查询到 2 条记录")));

    app.mainWindow()->runCommand(QStringLiteral("销售退货"));
    Tfrm_xsch* returns = sales::openScreen(app, QStringLiteral("销售退货"));
    QVERIFY(returns);
    auto* returnGrid = child<DataGrid>(returns, "DBGridEh1");
    clickButton(returns, "LbButton4");
    QCOMPARE(testing::gridColumn(returnGrid, QStringLiteral("编号")), QStringList{returned});
    // Both lists were produced without a single message box.
    QCOMPARE(app.boxes().count(), 0);
}

// At the program's font and at a larger one, the list opens with its dates whole.
void SalesListTest::dateColumnShowsWholeDates() {
    AppFixture app;
    const QFont before = QApplication::font();
    // The guard puts the application font back even when a failed check returns early, so later
    // tests start at the normal size.
    auto restore = qScopeGuard([before] { QApplication::setFont(before); });
    QFont large = before;
    large.setPointSize(16);
    QApplication::setFont(large);
    sales::addSale(app, {.date = QDate(2026, 12, 13)});
    Tfrm_xsch* screen = sales::openScreen(app, QStringLiteral("销售出货"));
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    clickButton(screen, "LbButton4");
    QCOMPARE(grid->rowCount(), 1);
    const int column = grid->columnOf(QStringLiteral("出货日期"));
    QCOMPARE(grid->gridModel()->cellText(0, column), QStringLiteral("2026-12-13"));
    // Both widths are measured with the grid's own font, so at 16 points the column must still be
    // wider than the date and wider than its header.
    QVERIFY(grid->columnWidth(column) >
            QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("2026-12-13")));
    QVERIFY(grid->columnWidth(column) >
            QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("出货日期")));
}

// mode is the object name of the radio button to click; remarks is the expected 备注 column, newest
// first. Row rb4 keeps only "today", because d40 lies 40 days back, outside a 30-day range. Month
// "8" must match like "08". A year of letters finds nothing and raises an error box.
void SalesListTest::query_data() {
    QTest::addColumn<QString>("mode"); // radio button
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QStringList>("remarks");
    const QStringList all{"today", "d40", "y2008-08", "y2007-09", "y2007-08"};
    QTest::newRow("all time") << "rb5"
                              << ""
                              << "" << all;
    QTest::newRow("year") << "rb1"
                          << "2007"
                          << "" << QStringList{"y2007-09", "y2007-08"};
    QTest::newRow("month 08") << "rb2"
                              << "2007"
                              << "08" << QStringList{"y2007-08"};
    QTest::newRow("month 8") << "rb2"
                             << "2007"
                             << "8" << QStringList{"y2007-08"};
    QTest::newRow("day: today") << "rb3"
                                << ""
                                << "" << QStringList{"today"};
    QTest::newRow("range: last 30 days") << "rb4"
                                         << ""
                                         << "" << QStringList{"today"};
    QTest::newRow("year of letters") << "rb1"
                                     << "abcd"
                                     << "" << QStringList{};
}

// Six records are seeded, one of them a return; the return never appears because the sales screen
// lists only its own kind.
void SalesListTest::query() {
    QFETCH(QString, mode);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QStringList, remarks);
    AppFixture app;
    sales::addSale(app, {.date = QDate(2007, 8, 15), .remark = QStringLiteral("y2007-08")});
    sales::addSale(app, {.date = QDate(2007, 9, 1), .remark = QStringLiteral("y2007-09")});
    sales::addSale(app, {.date = QDate(2008, 8, 10), .remark = QStringLiteral("y2008-08")});
    sales::addSale(app,
                   {.date = QDate::currentDate().addDays(-40), .remark = QStringLiteral("d40")});
    sales::addSale(app, {.remark = QStringLiteral("today")});
    sales::addSale(app, {.kind = QStringLiteral("销售退库"), .remark = QStringLiteral("return")});

    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* panel = child<QWidget>(screen, "Panel4");
    // The query panel starts hidden and LbButton6 shows it, with year and month preset to the
    // current ones; "MM" gives a zero-padded month such as "08".
    QVERIFY(!panel->isVisible());
    clickButton(screen, "LbButton6");
    QVERIFY(panel->isVisible());
    QCOMPARE(child<QComboBox>(screen, "cbyear")->currentText(),
             QDate::currentDate().toString(QStringLiteral("yyyy")));
    QCOMPARE(child<QComboBox>(screen, "cbmos")->currentText(),
             QDate::currentDate().toString(QStringLiteral("MM")));
    // The radio button is found by the object name from the data row; the temporary UTF-8 bytes
    // live until the end of this call.
    QTest::mouseClick(child<QRadioButton>(screen, mode.toUtf8().constData()), Qt::LeftButton);
    if (mode == QStringLiteral("rb4"))
        QCOMPARE(child<DateEdit>(screen, "dt1")->date(), QDate::currentDate().addDays(-30));
    if (!year.isEmpty())
        child<QComboBox>(screen, "cbyear")->setEditText(year);
    if (!month.isEmpty())
        child<QComboBox>(screen, "cbmos")->setEditText(month);
    // Earlier boxes are dropped so that only the ones raised by the query are counted.
    app.boxes().clear();
    clickButton(screen, "LbButton9");
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("备注")), remarks);
    // On bad input the panel stays open and the grid is left closed; on success the panel closes
    // and the status count equals the expected rows.
    if (year == QStringLiteral("abcd")) {
        QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral(
                                          "查询资料格式输入有误!比如年月份只能输入[数字]请检查!")});
        QVERIFY(panel->isVisible());
        QVERIFY(!grid->isOpen());
    } else {
        QCOMPARE(app.boxes().count(), 0);
        QVERIFY(!panel->isVisible());
        QVERIFY(app.mainWindow()->statusPanelText(0).endsWith(
            QStringLiteral("共查询到 %1 条记录").arg(remarks.size())));
    }
}

// Two 酒类 products are purchased and four sales are made: three of them 酒类, two of those 白酒 (one to
// 李四商店), and one sale with no product given.
void SalesListTest::queryByProductAndPersons() {
    AppFixture app;
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型) values('张三超市','客户资料'),"
                            "('李四商店','客户资料')"));
    sales::addPurchase(app, {.code = QStringLiteral("J1"),
                             .spec = QStringLiteral("瓶"),
                             .name = QStringLiteral("白酒"),
                             .category = QStringLiteral("酒类")});
    sales::addPurchase(app, {.code = QStringLiteral("J2"),
                             .spec = QStringLiteral("箱"),
                             .name = QStringLiteral("啤酒"),
                             .category = QStringLiteral("酒类")});
    sales::addSale(app, {.code = QStringLiteral("J1"),
                         .spec = QStringLiteral("瓶"),
                         .remark = QStringLiteral("白酒张三"),
                         .name = QStringLiteral("白酒"),
                         .category = QStringLiteral("酒类")});
    sales::addSale(app, {.code = QStringLiteral("J1"),
                         .spec = QStringLiteral("瓶"),
                         .customer = QStringLiteral("李四商店"),
                         .remark = QStringLiteral("白酒李四"),
                         .name = QStringLiteral("白酒"),
                         .category = QStringLiteral("酒类")});
    sales::addSale(app, {.code = QStringLiteral("J2"),
                         .spec = QStringLiteral("箱"),
                         .remark = QStringLiteral("啤酒张三"),
                         .name = QStringLiteral("啤酒"),
                         .category = QStringLiteral("酒类")});
    sales::addSale(app, {.remark = QStringLiteral("饼干张三")});

    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    clickButton(screen, "LbButton6");
    auto* category = child<QComboBox>(screen, "DBComboBoxEh11");
    // Setting the category must cascade through the name, spec and code boxes; with all four set,
    // only the 啤酒 sale matches.
    category->setCurrentText(QStringLiteral("酒类"));
    // The first name, its first spec and that spec's newest code follow.
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh12")->currentText(), QStringLiteral("啤酒"));
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh13")->currentText(), QStringLiteral("箱"));
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh14")->currentText(), QStringLiteral("J2"));
    clickButton(screen, "LbButton9");
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("备注")), QStringList{"啤酒张三"});

    // The category alone once the other three boxes are emptied, for one customer.
    clickButton(screen, "LbButton6");
    // With name, spec and code empty, only the category and the customer text "张三" filter. This
    // must drop the 李四商店 sale and the sale outside 酒类, newest first.
    for (const char* box : {"DBComboBoxEh12", "DBComboBoxEh13", "DBComboBoxEh14"})
        child<QComboBox>(screen, box)->setEditText(QString());
    child<QComboBox>(screen, "DBComboBoxEh15")->setEditText(QStringLiteral("张三"));
    clickButton(screen, "LbButton9");
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("备注")),
             (QStringList{"啤酒张三", "白酒张三"}));

    // The seller box lists the users; a seller nobody sold as finds nothing.
    clickButton(screen, "LbButton6");
    auto* seller = child<QComboBox>(screen, "DBComboBoxEh16");
    // 888 is listed even though the seller typed next, 0009, has no sales, so the query returns
    // zero rows.
    QVERIFY(seller->findText(QStringLiteral("888(系统管理员)")) >= 0);
    seller->setEditText(QStringLiteral("0009"));
    clickButton(screen, "LbButton9");
    QCOMPARE(grid->rowCount(), 0);
    // 所有记录 in the panel lists everything and closes it.
    clickButton(screen, "LbButton6");
    // LbButton10 ignores the filters: all four sales come back and the panel hides.
    clickButton(screen, "LbButton10");
    QCOMPARE(grid->rowCount(), 4);
    QVERIFY(!child<QWidget>(screen, "Panel4")->isVisible());
}

// The four sales list newest first as P4, P3, P2, P1, so rows 0, 2 and 3 select P4, P2 and P1. The
// return flagged beforehand must lose its flag, which the total of exactly three flags proves.
void SalesListTest::printFlagsTheSelectedLines() {
    AppFixture app;
    sales::copyLayoutFile(app, QStringLiteral("printreport.frf"));
    app.exec(QStringLiteral("insert into tab_company_info(公司名,销售电话,传真,地址) "
                            "values('华联贸易','0571-1','0571-2','杭州')"));
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型,通讯地址) "
                            "values('张三超市','客户资料','西湖路 1 号')"));
    for (int i = 1; i <= 4; ++i)
        sales::addSale(app, {.code = QStringLiteral("P%1").arg(i), .price = 100.0 * i});
    // Another user's earlier print left a return flagged.
    const QString other =
        sales::addSale(app, {.code = QStringLiteral("R9"), .kind = QStringLiteral("销售退库")});
    app.exec(QStringLiteral("update Tab_xsch set 打印标志=1 where 编号='") + other + '\'');

    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(grid->rowCount(), 4); // P4, P3, P2, P1
    for (int row : {0, 2, 3})
        grid->setRowSelected(row, true);
    QString* printed = capturePreview();
    child<QAction>(screen, "N2")->trigger();
    QCOMPARE(app.count(QStringLiteral("Tab_xsch"), QStringLiteral("打印标志=1")), 3);
    QCOMPARE(app.count(QStringLiteral("Tab_xsch"),
                       QStringLiteral("打印标志=1 and 商品编码 in ('P4','P2','P1')")),
             3);
    QVERIFY2(printed->contains(QStringLiteral("P1")) && printed->contains(QStringLiteral("P4")),
             qPrintable(*printed));
    QVERIFY(!printed->contains(QStringLiteral("P3")));
    // The delivery note lists the lines oldest first, the reverse of the grid.
    QVERIFY(printed->indexOf(QStringLiteral("P1")) < printed->indexOf(QStringLiteral("P4")));
    QVERIFY(printed->contains(QStringLiteral("西湖路 1 号")));
    // 700 is 400 + 200 + 100, the prices of the three selected lines, written in capitals.
    QVERIFY(printed->contains(MoneyToChinese(700)));
    QVERIFY(printed->contains(QStringLiteral("华联贸易")));
    delete printed;
}

// The list layout and the return layout are both copied. P2 is dated yesterday, P3 starts flagged
// and R1 is a return. With no selection, N1 prints the list and must leave no row flagged.
void SalesListTest::printWithoutSelectionPrintsTheList() {
    AppFixture app;
    sales::copyLayoutFile(app, QStringLiteral("sell_report.frf"));
    sales::copyLayoutFile(app, QStringLiteral("return_report.frf"));
    sales::addSale(app, {.code = QStringLiteral("P1")});
    sales::addSale(app, {.code = QStringLiteral("P2"), .date = QDate::currentDate().addDays(-1)});
    const QString flagged = sales::addSale(app, {.code = QStringLiteral("P3")});
    app.exec(QStringLiteral("update Tab_xsch set 打印标志=1 where 编号='") + flagged + '\'');
    sales::addSale(app, {.code = QStringLiteral("R1"), .kind = QStringLiteral("销售退库")});

    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    child<DataGrid>(screen, "DBGridEh1")->clearSelection();
    QString* printed = capturePreview();
    child<QAction>(screen, "N1")->trigger();
    QCOMPARE(app.count(QStringLiteral("Tab_xsch"), QStringLiteral("打印标志=1")), 0);
    QVERIFY2(printed->contains(QStringLiteral("P1")) && printed->contains(QStringLiteral("P3")),
             qPrintable(*printed));
    // P3 is printed despite its earlier flag, while P2 is dated yesterday and is left out.
    QVERIFY(!printed->contains(QStringLiteral("P2"))); // not in today's list
    delete printed;

    // The return screen prints its own list through its own layout.
    Tfrm_xsch* returns = sales::openScreen(app, QStringLiteral("销售退货"));
    QVERIFY(returns);
    QCOMPARE(child<QAction>(returns, "N1")->text(), QStringLiteral("打印日/周/年销售退货报表"));
    // Deleting the sales layout proves the return screen's print depends only on
    // return_report.frf.
    QFile::remove(app.home() + QStringLiteral("/sell_report.frf"));
    printed = capturePreview();
    child<QAction>(returns, "N1")->trigger();
    QVERIFY2(printed->contains(QStringLiteral("R1")), qPrintable(*printed));
    QVERIFY(!printed->contains(QStringLiteral("P1")));
    delete printed;
}

// Ten cans at 3.50, 20 paid and 15 owed: the delivery note the customer signs shows the sale's
// value, what was paid and what is owed, per line and in total, and the value in capitals.
void SalesListTest::deliveryNoteShowsValuePaidAndOwed() {
    // The note is read back as text from a PDF, which needs the pdftotext tool.
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    AppFixture app;
    sales::copyLayoutFile(app, QStringLiteral("printreport.frf"));
    // 10 × 3.50 = 35.00 of value; with 15 owed, 35 − 15 = 20.00 counts as paid.
    sales::addSale(app, {.code = QStringLiteral("C1"), .price = 3.5, .quantity = 10, .debt = 15});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(grid->rowCount(), 1);
    grid->setRowSelected(0, true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("note.pdf"));
    QVERIFY(testing::printToPdf(pdf, [&] { child<QAction>(screen, "N2")->trigger(); }));
    // simplified() collapses the PDF's spacing to single spaces, so the row can be matched as "10
    // 3.50 35.00 20.00 15.00".
    const QString text = testing::pdfText(pdf).simplified();
    QVERIFY2(text.contains(QStringLiteral("金额 已付 欠款")), qPrintable(text));
    // The line: quantity, price, value, paid, owed.
    QVERIFY2(text.contains(QStringLiteral("10 3.50 35.00 20.00 15.00")), qPrintable(text));
    QVERIFY2(text.contains(MoneyToChinese(35)), qPrintable(text));
    // Only the value, not the paid amount, appears in capitals.
    QVERIFY(!text.contains(MoneyToChinese(20)));
    QVERIFY2(text.contains(QStringLiteral("小写：￥35.00 已付：￥20.00 尚欠：￥15.00")),
             qPrintable(text));
}

// User 0002 has only the 销售出货 right and lacks the design right. Clicking the design button must
// show one box with the 操作提示 caption. It must not emit menuAboutToOpen, and the drop-down must
// keep both its actions.
void SalesListTest::reportDesignBehindItsRight() {
    AppFixture app;
    sales::copyLayoutFile(app, QStringLiteral("printreport.frf"));
    app.addUser(QStringLiteral("0002"), QStringLiteral("李销售"), QString(),
                {QStringLiteral("销售出货")});
    {
        Tfrm_xsch* screen =
            sales::openScreen(app, QStringLiteral("销售出货"), QStringLiteral("0002"));
        QVERIFY(screen);
        auto* button = child<LbButton>(screen, "KlLbButton11");
        QSignalSpy opened(button, &LbButton::menuAboutToOpen);
        app.boxes().clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(app.boxes().texts(),
                 QStringList{QStringLiteral("对不起,你没有设计报表的权限,请您联系-系统管理员")});
        QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("操作提示")});
        QCOMPARE(opened.count(), 0);
        QCOMPARE(button->dropDownMenu()->actions().size(), 2);
    }
}

// N3 must open the Tfrm_reprot dialog, which the handler rejects at once.
void SalesListTest::headerSettingsOpenCompanyDialog() {
    AppFixture app;
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    bool shown = false;
    testing::whenModal("Tfrm_reprot", [&shown](QWidget* dialog) {
        shown = true;
        static_cast<QDialog*>(dialog)->reject();
    });
    child<QAction>(screen, "N3")->trigger();
    QVERIFY(shown);

    // Report design, with its advice first.
    bool designed = false;
    testing::whenModal("report::ReportDesigner", [&designed](QWidget* dialog) {
        designed = true;
        static_cast<QDialog*>(dialog)->reject();
    });
    // The layout file is copied before the designer opens, and the advice box must come out
    // exactly as the single captured text.
    sales::copyLayoutFile(app, QStringLiteral("sell_report.frf"));
    app.boxes().clear();
    child<QAction>(screen, "MenuItem1")->trigger();
    QVERIFY(designed);
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("建议您在设计报表前先备份一份报表文件!\n"
                                        "备份方法:将本软件安装目录下面扩展名为[.frf]文件 "
                                        "复制一份起来即可!")});
}

// The code typed in Edit1 ends up in the log. In the SQL literal each doubled quote is one quote,
// so the logged text reads …--销售进货/退货'A1'. The sales screen proposes no file name, and the chosen
// file must exist after the success box.
void SalesListTest::exportLogsWithCode() {
    AppFixture app;
    sales::addPurchase(app, {});
    sales::addSale(app, {});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    child<QLineEdit>(screen, "Edit1")->setText(QStringLiteral("A1"));
    const QString file = app.home() + QStringLiteral("/sales.csv");
    FileDialog::setNextAnswer(file, 3);
    app.boxes().clear();
    clickButton(screen, "LbButton7");
    QCOMPARE(FileDialog::lastRequest().presetName, QString());
    QVERIFY(QFile::exists(file));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("导出成功!")});
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888导出表格数据成功!导出的模块为--"
                                      "销售进货/退货''A1''' and 性质='重要'")),
             1);
}

// The return screen relabels its query panel and seller box. Its export proposes the name 销售退货表.
// When the dialog is cancelled, no box is shown and nothing about an export is logged.
void SalesListTest::returnExportProposesItsName() {
    AppFixture app;
    sales::addSale(app, {.kind = QStringLiteral("销售退库")});
    Tfrm_xsch* screen = sales::openScreen(app, QStringLiteral("销售退货"));
    QVERIFY(screen);
    QCOMPARE(child<QLabel>(screen, "Panel4_title")->text(), QStringLiteral("销售退货记录查询窗"));
    QCOMPARE(child<QLabel>(screen, "DBComboBoxEh16_label")->text(), QStringLiteral(" 退货人"));
    FileDialog::setNextCancel();
    app.boxes().clear();
    clickButton(screen, "LbButton7");
    QCOMPARE(FileDialog::lastRequest().presetName, QStringLiteral("销售退货表"));
    QCOMPARE(app.boxes().count(), 0);
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%导出%'")), 0);
}

// QTEST_MAIN builds the application and runs every slot; the .moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(SalesListTest)
#include "sales_list_test.moc"
