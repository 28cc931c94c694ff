// The 明细账 of a product: opened from a row of the stock view, the product profit screen and
// the customer statement through the main window, its totals read against the row it came
// from, 定位 and the rights; on a real database.

#include "analysis/jysy_frm.h"
#include "analysis/kcck_frm.h"
#include "analysis/khdz_frm.h"
#include "analysis/mxz_frm.h"
#include "analysis/splr_frm.h"
#include "business/Cgjh_frm.h"
#include "business/period_query_panel.h"
#include "business/xsch_frm.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "tests/analysis/support/stock_lines.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTest>

using stock::Line;
using testing::AppFixture;
using testing::child;
using testing::clickButton;

namespace {

using stock::kIn;
using stock::kOut;
using stock::kPurchaseReturn;
using stock::kSalesReturn;

DataGrid* gridOf(QWidget* screen, const char* name = "DBGridEh1") {
    return child<DataGrid>(screen, name);
}

Tfrm_mxz* ledger(AppFixture& app) {
    return qobject_cast<Tfrm_mxz*>(app.mainWindow()->openScreen(CommandId::ProductLedger));
}

int rowOfCode(DataGrid* grid, const QString& code) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("商品编码")).toString() == code)
            return row;
    return -1;
}

// A double click on a row, or Enter on it, as the user does.
void openRow(DataGrid* grid, int row, bool byEnter) {
    const QModelIndex index = grid->model()->index(row, grid->visibleColumns().front());
    if (byEnter) {
        grid->setFocus();
        grid->setCurrentIndex(index);
        QTest::keyClick(grid, Qt::Key_Return);
    } else {
        const QPoint at = grid->visualRect(index).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
}

// Sets the query panel's period and persons and runs 查询.
void query(QWidget* screen, const char* mode, const QString& year, const QString& month,
           const QString& partner) {
    auto* panel = child<PeriodQueryPanel>(screen, "Panel4");
    if (!panel->isVisible())
        clickButton(screen, "LbButton6");
    QTest::mouseClick(child<QRadioButton>(screen, mode), Qt::LeftButton);
    panel->cbyear->setEditText(year);
    panel->cbmos->setEditText(month);
    panel->partnerBox->setEditText(partner);
    QTest::mouseClick(panel->LbButton9, Qt::LeftButton);
}

double value(DataGrid* grid, int row, const char* field) {
    return grid->value(row, QString::fromUtf8(field)).toDouble();
}

// Product A1 over three years, and another product beside it.
void addYearsOfLines(AppFixture& app) {
    stock::addWorkedCase(app); // 2007-08-15: in 10, returned 2, sold 5 (张三超市), back 1
    stock::addLine(app, {.kind = kIn,
                         .quantity = 7,
                         .date = QDate(2006, 3, 1),
                         .partner = QStringLiteral("王五批发")});
    stock::addLine(app, {.kind = kOut,
                         .quantity = 3,
                         .date = QDate(2008, 1, 10),
                         .partner = QStringLiteral("李四商店"),
                         .debt = 12});
    stock::addLine(app, {.kind = kIn, .quantity = 4, .date = QDate(2008, 1, 12)});
    stock::addLine(app, {.kind = kOut,
                         .quantity = 1,
                         .date = QDate(2007, 9, 1),
                         .code = QStringLiteral("B1"),
                         .name = QStringLiteral("面包")});
    stock::addLine(app, {.kind = kIn,
                         .quantity = 9,
                         .date = QDate(2007, 9, 1),
                         .code = QStringLiteral("B1"),
                         .name = QStringLiteral("面包")});
}

// The totals strip of the ledger.
QVariant total(Tfrm_mxz* screen, const char* field) {
    return gridOf(screen, "DBGridEh2")->value(0, QString::fromUtf8(field));
}

} // namespace

class ProductLedgerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stockRowOpensItsLedger_data();
    void stockRowOpensItsLedger();
    void profitRowTotalsEqualTheRow();
    void statementLineOpensItsProductOnTheLine_data();
    void statementLineOpensItsProductOnTheLine();
    void locateOpensTheListOnTheLine_data();
    void locateOpensTheListOnTheLine();
    void rightsOfTheScreensItOpensFrom();
    void ownLinesOnlyFromTheStatement();
    void businessResultRowOpensNothing();
    void panelAndExportOfTheLedger();
};

void ProductLedgerTest::stockRowOpensItsLedger_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<double>>("sums"); // in, returned, sold, back

    QTest::newRow("all time") << "rb5"
                              << ""
                              << ""
                              << "" << false << 7 << QList<double>{21, 2, 8, 1};
    QTest::newRow("year") << "rb1"
                          << "2007"
                          << ""
                          << "" << true << 4 << QList<double>{10, 2, 5, 1};
    QTest::newRow("month") << "rb2"
                           << "2008"
                           << "01"
                           << "" << false << 2 << QList<double>{4, 0, 3, 0};
    // The partner box reaches the supplier and the customer, as in the stock view.
    QTest::newRow("partner") << "rb5"
                             << ""
                             << ""
                             << "李四" << true << 1 << QList<double>{0, 0, 3, 0};
    QTest::newRow("empty year") << "rb1"
                                << "2005"
                                << ""
                                << "" << false << 0 << QList<double>{0, 0, 0, 0};
}

void ProductLedgerTest::stockRowOpensItsLedger() {
    QFETCH(QString, mode);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, partner);
    QFETCH(bool, byEnter);
    QFETCH(int, lines);
    QFETCH(QList<double>, sums);

    AppFixture app;
    addYearsOfLines(app);
    auto* stock =
        testing::openScreen<Tfrm_kcck>(app, QStringLiteral("库存查看"), QStringLiteral("库存查看"));
    QVERIFY(stock);
    query(stock, mode.toLatin1().constData(), year, month, partner);
    DataGrid* stockGrid = gridOf(stock);
    const int row = rowOfCode(stockGrid, QStringLiteral("A1"));
    QVERIFY(row >= 0);
    const QList<double> rowSums{
        value(stockGrid, row, "采购进货数"), value(stockGrid, row, "采购退货数"),
        value(stockGrid, row, "销售出货数"), value(stockGrid, row, "销售退货数")};
    QCOMPARE(rowSums, sums);

    openRow(stockGrid, row, byEnter);
    Tfrm_mxz* screen = ledger(app);
    QVERIFY(screen);
    QTRY_VERIFY(screen->isVisible());
    QCOMPARE(screen->windowTitle(), QStringLiteral("明细账"));
    QCOMPARE(screen->ShownProduct().code, QStringLiteral("A1"));
    // The period of the stock view, changeable on the panel.
    auto* panel = child<PeriodQueryPanel>(screen, "Panel4");
    QVERIFY(child<QRadioButton>(screen, mode.toLatin1().constData())->isChecked());
    QCOMPARE(panel->cbyear->currentText(), year);
    QCOMPARE(panel->partnerBox->currentText(), partner);

    DataGrid* grid = gridOf(screen);
    QCOMPARE(grid->rowCount(), lines);
    const product_ledger::Totals& t = screen->ShownTotals();
    QCOMPARE((QList<double>{t.purchasedIn, t.purchaseReturns, t.soldOut, t.salesReturns}), sums);
    QCOMPARE(total(screen, "采购进货数").toDouble(), sums[0]);
    QCOMPARE(total(screen, "销售出货数").toDouble(), sums[2]);
    // Footer: in and out of the listed lines.
    QCOMPARE(grid->footerValue(QStringLiteral("入库数量")).toDouble(), sums[0] + sums[3]);
    QCOMPARE(grid->footerValue(QStringLiteral("出库数量")).toDouble(), -(sums[1] + sums[2]));

    // Oldest first; each running stock is the one before it with the line's in and out.
    for (int i = 1; i < grid->rowCount(); ++i) {
        QVERIFY(grid->value(i - 1, QStringLiteral("日期")).toDate() <=
                grid->value(i, QStringLiteral("日期")).toDate());
        if (partner.isEmpty() && mode == QStringLiteral("rb5"))
            QCOMPARE(value(grid, i, "结存数量"), value(grid, i - 1, "结存数量") +
                                                     value(grid, i, "入库数量") +
                                                     value(grid, i, "出库数量"));
    }
    if (mode == QStringLiteral("rb5") && partner.isEmpty()) {
        // Over all time the last running stock is the row's stock.
        QCOMPARE(value(grid, lines - 1, "结存数量"), value(stockGrid, row, "库存数量"));
        QCOMPARE(total(screen, "期末结存").toDouble(), 12.0);
    }
    if (partner == QStringLiteral("李四")) {
        // The running stock counts the lines not listed: after the sale of 2008-01-10.
        QCOMPARE(value(grid, 0, "结存数量"), 8.0);
    }
}

void ProductLedgerTest::profitRowTotalsEqualTheRow() {
    AppFixture app;
    addYearsOfLines(app);
    auto* profit = testing::openScreen<Tfrm_splr>(app, QStringLiteral("商品利润"),
                                                  QStringLiteral("商品利润查看"));
    QVERIFY(profit);
    // The customer box reaches only the sales: the purchases of 2008 count whoever made them.
    query(profit, "rb1", QStringLiteral("2008"), QString(), QStringLiteral("李四"));
    DataGrid* profitGrid = gridOf(profit);
    const int row = rowOfCode(profitGrid, QStringLiteral("A1"));
    QVERIFY(row >= 0);
    openRow(profitGrid, row, true);
    Tfrm_mxz* screen = ledger(app);
    QVERIFY(screen);
    const product_ledger::Totals& t = screen->ShownTotals();
    QCOMPARE(t.netPurchased(), value(profitGrid, row, "采购进货数"));
    QCOMPARE(t.purchaseAmount, value(profitGrid, row, "采购进货数金额"));
    QCOMPARE(t.netSold(), value(profitGrid, row, "销售出货数"));
    // A sale counts at its value: paid 30 and owed 12.
    QCOMPARE(t.salesAmount, value(profitGrid, row, "销售出货数金额"));
    QCOMPARE(t.salesAmount, 42.0);
    QCOMPARE(t.netPurchased(), 4.0);
    QCOMPARE(total(screen, "出货金额").toDouble(), 42.0);
}

// A line of a customer's statement (a sale) or of a supplier's (a purchase) opens the 明细账 of
// its product on that line.
void ProductLedgerTest::statementLineOpensItsProductOnTheLine_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("customer statement") << QStringLiteral("客户对账单");
    QTest::newRow("supplier statement") << QStringLiteral("供应商对账单");
}

void ProductLedgerTest::statementLineOpensItsProductOnTheLine() {
    QFETCH(QString, command);
    AppFixture app;
    addYearsOfLines(app);
    // 张三超市 is the customer of the sales and the supplier of the purchases.
    auto* statement = testing::openScreen<Tfrm_khdz>(app, command, command);
    QVERIFY(statement);
    QTest::mouseClick(child<QRadioButton>(statement, "rb4"), Qt::LeftButton);
    child<DateEdit>(statement, "dt1")->setDate(QDate(2007, 1, 1));
    child<DateEdit>(statement, "dt2")->setDate(QDate(2007, 12, 31));
    QVERIFY(statement->ShowStatement(QStringLiteral("张三超市")));
    DataGrid* lines = gridOf(statement);
    // The opening row has no line: nothing opens.
    openRow(lines, 0, false);
    QVERIFY(!ledger(app));
    int lineRow = -1;
    for (int row = 0; row < lines->rowCount(); ++row)
        if (lines->value(row, QStringLiteral("商品编码")).toString() == QStringLiteral("B1"))
            lineRow = row;
    QVERIFY(lineRow > 0);
    const QString number = lines->value(lineRow, QStringLiteral("编号")).toString();
    openRow(lines, lineRow, false);

    Tfrm_mxz* screen = ledger(app);
    QVERIFY(screen);
    QCOMPARE(screen->ShownProduct().name, QStringLiteral("面包"));
    QVERIFY(child<QRadioButton>(screen, "rb4")->isChecked());
    QCOMPARE(child<DateEdit>(screen, "dt1")->date(), QDate(2007, 1, 1));
    QCOMPARE(child<DateEdit>(screen, "dt2")->date(), QDate(2007, 12, 31));
    DataGrid* grid = gridOf(screen);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->currentValue(QStringLiteral("编号")).toString(), number);
    // The sale comes before the purchase of the same day only by its number.
    QCOMPARE(value(grid, 1, "结存数量"), 8.0);

    // Asking again for another product reuses the one ledger.
    openRow(lines, 1, true);
    QCOMPARE(ledger(app), screen);
    QCOMPARE(screen->ShownProduct().code, QStringLiteral("A1"));
}

void ProductLedgerTest::locateOpensTheListOnTheLine_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("caption");
    QTest::newRow("stock-in") << kIn << "采购进货";
    QTest::newRow("purchase return") << kPurchaseReturn << "采购退货";
    QTest::newRow("sale") << kOut << "销售出货开单";
    QTest::newRow("sales return") << kSalesReturn << "销售退货";
}

void ProductLedgerTest::locateOpensTheListOnTheLine() {
    QFETCH(QString, type);
    QFETCH(QString, caption);
    AppFixture app;
    addYearsOfLines(app);
    auto* stock =
        testing::openScreen<Tfrm_kcck>(app, QStringLiteral("库存查看"), QStringLiteral("库存查看"));
    QVERIFY(stock);
    clickButton(stock, "LbButton11");
    openRow(gridOf(stock), rowOfCode(gridOf(stock), QStringLiteral("A1")), false);
    Tfrm_mxz* screen = ledger(app);
    QVERIFY(screen);
    DataGrid* grid = gridOf(screen);
    int row = 0;
    while (row < grid->rowCount() && grid->value(row, QStringLiteral("类型")).toString() != type)
        ++row;
    QVERIFY(row < grid->rowCount());
    const QString number = grid->value(row, QStringLiteral("编号")).toString();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    clickButton(screen, "LbButton12");

    QWidget* list = nullptr;
    for (QWidget* open : app.mainWindow()->childScreens())
        if (open->windowTitle() == caption)
            list = open;
    QVERIFY(list);
    DataGrid* listGrid = gridOf(list);
    QCOMPARE(listGrid->currentValue(QStringLiteral("编号")).toString(), number);
    QCOMPARE(listGrid->selectedRows().size(), 1);
}

void ProductLedgerTest::rightsOfTheScreensItOpensFrom() {
    AppFixture app;
    addYearsOfLines(app);
    app.addUser(QStringLiteral("0003"), QStringLiteral("赵仓管"), QString(),
                {QStringLiteral("库存查看")});
    auto* stock = testing::openScreen<Tfrm_kcck>(
        app, QStringLiteral("库存查看"), QStringLiteral("库存查看"), QStringLiteral("0003"));
    QVERIFY(stock);
    clickButton(stock, "LbButton11");
    const int row = rowOfCode(gridOf(stock), QStringLiteral("A1"));
    openRow(gridOf(stock), row, true);
    Tfrm_mxz* screen = ledger(app);
    QVERIFY(screen);

    // 定位 asks for the purchase screen's own right.
    app.boxes().clear();
    gridOf(screen)->setCurrentIndex(gridOf(screen)->model()->index(0, 0));
    clickButton(screen, "LbButton12");
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("对不起,你没有操作此功能的权限,请您联系-系统管理员")});
    QCOMPARE(app.mainWindow()->childScreens().size(), 2);

    // Without the stock view's right the ledger does not open from it.
    screen->close();
    QTRY_VERIFY(!ledger(app));
    app.exec(QStringLiteral("update tab_user set 库存查看=0 where 工号='0003'"));
    app.boxes().clear();
    openRow(gridOf(stock), row, false);
    QVERIFY(!ledger(app));
    QCOMPARE(app.boxes().count(), 1);
}

void ProductLedgerTest::ownLinesOnlyFromTheStatement() {
    AppFixture app;
    addYearsOfLines(app);
    app.addUser(QStringLiteral("0002"), QStringLiteral("李销售"), QString(),
                {QStringLiteral("销售出货")});
    const QString seller = QStringLiteral("0002(李销售)");
    stock::addLine(app, {.kind = kOut,
                         .quantity = 2,
                         .date = QDate(2007, 9, 2),
                         .code = QStringLiteral("B1"),
                         .owner = seller,
                         .name = QStringLiteral("面包")});
    // A seller who sees only his own lines: the statement, and the ledger of its line, hold
    // only those; the running stock still counts every line.
    auto* statement = testing::openScreen<Tfrm_khdz>(
        app, QStringLiteral("客户对账单"), QStringLiteral("客户对账单"), QStringLiteral("0002"));
    QVERIFY(statement);
    QVERIFY(statement->ShowStatement(QStringLiteral("张三超市")));
    DataGrid* lines = gridOf(statement);
    QCOMPARE(lines->rowCount(), 3);
    openRow(lines, 1, true);
    Tfrm_mxz* screen = ledger(app);
    QVERIFY(screen);
    DataGrid* grid = gridOf(screen);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, QStringLiteral("经手人")).toString(), seller);
    QCOMPARE(value(grid, 0, "结存数量"), 6.0);
}

void ProductLedgerTest::businessResultRowOpensNothing() {
    AppFixture app;
    addYearsOfLines(app);
    // The business result derives from product profit; its one row is no product.
    auto* result =
        testing::openScreen<Tfrm_jysy>(app, QStringLiteral("经营收营"), QStringLiteral("经营收益"));
    QVERIFY(result);
    QCOMPARE(gridOf(result)->rowCount(), 1);
    openRow(gridOf(result), 0, true);
    openRow(gridOf(result), 0, false);
    QVERIFY(!ledger(app));
}

void ProductLedgerTest::panelAndExportOfTheLedger() {
    AppFixture app;
    addYearsOfLines(app);
    auto* stock =
        testing::openScreen<Tfrm_kcck>(app, QStringLiteral("库存查看"), QStringLiteral("库存查看"));
    QVERIFY(stock);
    clickButton(stock, "LbButton11");
    openRow(gridOf(stock), rowOfCode(gridOf(stock), QStringLiteral("A1")), true);
    Tfrm_mxz* screen = ledger(app);
    QVERIFY(screen);
    QCOMPARE(gridOf(screen)->rowCount(), 7);

    app.boxes().clear();
    query(screen, "rb1", QStringLiteral("20o7"), QString(), QString());
    QCOMPARE(app.boxes().texts(), QStringList{ListPart::errorText()});
    QCOMPARE(gridOf(screen)->rowCount(), 0);

    // A quote is a character like any other.
    app.boxes().clear();
    query(screen, "rb5", QString(), QString(), QStringLiteral("张'"));
    QCOMPARE(app.boxes().count(), 0);
    QVERIFY(gridOf(screen)->isOpen());
    QCOMPARE(gridOf(screen)->rowCount(), 0);

    // 所有记录: all time, the boxes emptied.
    clickButton(screen, "LbButton10");
    QCOMPARE(gridOf(screen)->rowCount(), 7);
    QVERIFY(child<QRadioButton>(screen, "rb5")->isChecked());

    // The export writes the lines and its log row.
    const QString file = app.home() + QStringLiteral("/ledger.csv");
    FileDialog::setNextAnswer(file, 3);
    clickButton(screen, "LbButton7");
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()).count(QStringLiteral("采购入库")), 3);
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888导出表格数据成功!导出的模块为--明细账--"
                                      "饼干' and 性质='重要'")),
             1);
}

QTEST_MAIN(ProductLedgerTest)
#include "product_ledger_test.moc"
