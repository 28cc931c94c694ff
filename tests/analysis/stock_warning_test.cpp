/*
 * Tests the stock-view screen's warnings by driving its buttons, right-click actions and the login
 * notice: setting or clearing a per-product minimum stored in Tab_kcyj, colouring rows whose stock
 * is at or below that minimum or negative, the warned-only filter, and the notice shown at login.
 * Each test builds its own AppFixture and records purchases and sales through the sales helpers.
 * It then opens the screen with openStock so every product is listed before it acts. Warned rows
 * are found by the background colour of the name cell, so kWarned must match the colour the screen
 * paints.
 */
#include "analysis/kcck_frm.h"
#include "analysis/stock_warning_notice.h"
#include "analysis/stock_warnings_view.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QInputDialog>
#include <QStatusBar>
#include <QTest>

using testing::AppFixture;

namespace {

// Compared against the background of the 商品名称 cell, so a row counts as warned only on an exact
// colour match.
const QColor kWarned(0xff, 0xc7, 0xce);

// A product bought `bought` times one piece and sold `sold` pieces.
void stock(AppFixture& app, const QString& code, double bought, double sold = 0) {
    // Stock ends at bought minus sold; for example, 2 bought and 5 sold gives -3.
    sales::addPurchase(app, {.code = code, .quantity = bought});
    // A zero `sold` records no sale at all, so a product can exist with purchases only.
    if (sold > 0)
        sales::addSale(app, {.code = code, .quantity = sold});
}

Tfrm_kcck* openStock(AppFixture& app, const QString& workNo = QStringLiteral("888")) {
    auto* screen = testing::openScreen<Tfrm_kcck>(app, QStringLiteral("库存查看"),
                                                  QStringLiteral("库存查看"), workNo);
    // The click happens only when the screen opened, so a null return reaches the caller's QVERIFY
    // instead of being dereferenced here.
    if (screen)
        QTest::mouseClick(screen->findChild<LbButton*>(QStringLiteral("LbButton11")),
                          Qt::LeftButton); // 刷新: every product
    return screen;
}

DataGrid* gridOf(QWidget* screen) {
    return screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
}

// Linear scan by product code that returns -1 when the code is not listed.
int rowOf(const DataGrid* grid, const QString& code) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("商品编码")).toString() == code)
            return row;
    return -1;
}

// The codes of the rows drawn in the warning colour, sorted.
QStringList warnedCodes(const DataGrid* grid) {
    QStringList codes;
    const int column = grid->columnOf(QStringLiteral("商品名称"));
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->gridModel()->cellStyle(row, column).background == kWarned)
            codes << grid->value(row, QStringLiteral("商品编码")).toString();
    // Sorted so comparisons do not depend on the grid's row order.
    codes.sort();
    return codes;
}

// Selects the rows of the codes and sets their minimum through the right-click menu.
void setMinimum(Tfrm_kcck* screen, const QStringList& codes, double minimum) {
    DataGrid* grid = gridOf(screen);
    // Clearing first makes the action apply to exactly these codes, not to rows left selected by
    // an earlier call.
    grid->clearSelection();
    for (const QString& code : codes)
        grid->setRowSelected(rowOf(grid, code), true);
    // Registered before the trigger so the handler is in place when the action's modal
    // QInputDialog appears; it enters the minimum and accepts.
    testing::whenModal("QInputDialog", [minimum](QWidget* widget) {
        auto* dialog = static_cast<QInputDialog*>(widget);
        dialog->setDoubleValue(minimum);
        dialog->accept();
    });
    screen->findChild<QAction*>(QStringLiteral("SetMinimumAction"))->trigger();
}

} // namespace

class StockWarningTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void minimumOnSelectedRows();
    void filterListsOnlyWarned();
    void clearingAMinimum();
    void loginNoticeOpensTheWarnedList();
    void noNoticeWithoutTheRight();
};

void StockWarningTest::minimumOnSelectedRows() {
    AppFixture app;
    stock(app, QStringLiteral("A1"), 10);
    stock(app, QStringLiteral("A2"), 8, 3);
    stock(app, QStringLiteral("A3"), 3);
    stock(app, QStringLiteral("A4"), 20);
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    QCOMPARE(gridOf(screen)->rowCount(), 4);
    QCOMPARE(warnedCodes(gridOf(screen)), QStringList());

    setMinimum(screen, {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}, 5);
    // One Tab_kcyj row is written per selected product, each holding 5.
    QCOMPARE(app.count(QStringLiteral("Tab_kcyj"), QStringLiteral("库存下限=5")), 3);
    // 10 is above 5; 5 and 3 are at or below it; A4 has none.
    QCOMPARE(warnedCodes(gridOf(screen)), (QStringList{"A2", "A3"}));
    // The operation is logged once to tab_rz with openStock's default worker number and the count
    // of products.
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888设置库存下限成功!共3种商品,"
                                      "库存下限为5'")),
             1);

    // Setting it again replaces it.
    setMinimum(screen, {QStringLiteral("A1")}, 12);
    // Still three rows, so A1's minimum was overwritten rather than added again; A1's stock of 10
    // is now below 12, so it joins the warned set.
    QCOMPARE(app.count(QStringLiteral("Tab_kcyj")), 3);
    QCOMPARE(warnedCodes(gridOf(screen)), (QStringList{"A1", "A2", "A3"}));
    // Product profit, built on the stock view, shows no warnings.
    QWidget* profit = testing::openChildScreen(app.mainWindow(), QStringLiteral("商品利润"),
                                               QStringLiteral("商品利润查看"));
    QVERIFY(profit);
    // The warned-only checkbox is absent from the profit screen.
    QVERIFY(!profit->findChild<QCheckBox*>(QStringLiteral("CheckBox1")));
}

void StockWarningTest::filterListsOnlyWarned() {
    AppFixture app;
    stock(app, QStringLiteral("B1"), 2, 5); // -3, no minimum
    stock(app, QStringLiteral("B2"), 4);    // at its minimum
    stock(app, QStringLiteral("B3"), 9);    // above its minimum
    stock(app, QStringLiteral("B4"), 1);    // no minimum
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    setMinimum(screen, {QStringLiteral("B2"), QStringLiteral("B3")}, 4);
    // B1 is warned by its negative stock alone and B2 because 4 equals its minimum, while B3 and
    // B4 stay plain.
    QCOMPARE(warnedCodes(gridOf(screen)), (QStringList{"B1", "B2"}));

    screen->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    // LbButton9 applies the filters, including the warned-only box.
    QTest::mouseClick(screen->findChild<LbButton*>(QStringLiteral("LbButton9")), Qt::LeftButton);
    // Only the two warned rows remain, and they keep the warning colour.
    QCOMPARE(testing::gridColumn(gridOf(screen), QStringLiteral("商品编码")).size(), 2);
    QCOMPARE(warnedCodes(gridOf(screen)), (QStringList{"B1", "B2"}));

    screen->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
    QTest::mouseClick(screen->findChild<LbButton*>(QStringLiteral("LbButton9")), Qt::LeftButton);
    // Unchecking the box and reapplying the filters brings back all four rows.
    QCOMPARE(gridOf(screen)->rowCount(), 4);

    // 所有记录 resets the warned-only filter like every other one.
    auto* warnedOnly = screen->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    warnedOnly->setChecked(true);
    QTest::mouseClick(screen->findChild<LbButton*>(QStringLiteral("LbButton9")), Qt::LeftButton);
    QCOMPARE(gridOf(screen)->rowCount(), 2);
    // LbButton10 unchecks the box itself, so a later filter does not silently stay warned-only.
    QTest::mouseClick(screen->findChild<LbButton*>(QStringLiteral("LbButton10")), Qt::LeftButton);
    QVERIFY(!warnedOnly->isChecked());
    QCOMPARE(gridOf(screen)->rowCount(), 4);
}

void StockWarningTest::clearingAMinimum() {
    AppFixture app;
    stock(app, QStringLiteral("C1"), 3);
    stock(app, QStringLiteral("C2"), 3);
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    setMinimum(screen, {QStringLiteral("C1"), QStringLiteral("C2")}, 5);
    QCOMPARE(warnedCodes(gridOf(screen)), (QStringList{"C1", "C2"}));

    DataGrid* grid = gridOf(screen);
    grid->clearSelection();
    grid->setRowSelected(rowOf(grid, QStringLiteral("C1")), true);
    // Cleared so that only the confirmation raised by the clear action is recorded; the count in
    // its text is the number of selected rows.
    app.boxes().clear();
    screen->findChild<QAction*>(QStringLiteral("ClearMinimumAction"))->trigger();
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("确定要清除选中的 1 种商品的库存下限吗？")});
    // C1's row is removed from Tab_kcyj, so C1 with a stock of 3 is no longer warned, while C2
    // keeps its minimum of 5.
    QCOMPARE(app.count(QStringLiteral("Tab_kcyj")), 1);
    QCOMPARE(warnedCodes(gridOf(screen)), QStringList{QStringLiteral("C2")});
}

void StockWarningTest::loginNoticeOpensTheWarnedList() {
    AppFixture app;
    stock(app, QStringLiteral("D1"), 2);
    stock(app, QStringLiteral("D2"), 6, 1);
    stock(app, QStringLiteral("D3"), 9);
    stock(app, QStringLiteral("D4"), 1, 2); // negative, without a minimum
    // Writes Tab_kcyj directly, without the screen, so the minimums exist before anyone logs in.
    auto minimum = [&app](const char* code, double value) {
        app.exec(QStringLiteral("insert into Tab_kcyj(商品大类,商品名称,规格,商品编码,库存下限)"
                                "values('食品类','饼干','500g','%1',%2)")
                     .arg(QString::fromUtf8(code))
                     .arg(value));
    };
    minimum("D1", 2);
    minimum("D2", 5);
    minimum("D3", 5);
    // A minimum for a code that was never purchased has no stock, and it must not be counted.
    minimum("ZZ", 5); // never purchased
    // This user holds the 库存查看 right; noNoticeWithoutTheRight covers a user without it.
    app.addUser(QStringLiteral("0003"), QStringLiteral("赵仓管"), QString(),
                {QStringLiteral("库存查看")});

    QVERIFY(app.login(QStringLiteral("0003")));
    auto* notice = app.mainWindow()->findChild<StockWarningNotice*>();
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    // The count is 2: D1 (2 at a minimum of 2) and D2 (6-1=5 at a minimum of 5). D3's 9 is above
    // 5, D4 has no minimum and ZZ has no stock.
    QCOMPARE(notice->Count(), 2);
    QCOMPARE(notice->text(), QStringLiteral("库存预警：2 种商品已到库存下限，点击查看"));

    QTest::mouseClick(notice, Qt::LeftButton);
    Tfrm_kcck* screen = nullptr;
    for (QWidget* child : app.mainWindow()->childScreens())
        if (auto* found = qobject_cast<Tfrm_kcck*>(child))
            screen = found;
    QVERIFY(screen);
    QVERIFY(screen->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    QStringList codes = testing::gridColumn(gridOf(screen), QStringLiteral("商品编码"));
    codes.sort();
    // The opened list also holds D4, because the warned-only filter includes negative stock,
    // giving three rows against the notice's count of two.
    QCOMPARE(codes, (QStringList{"D1", "D2", "D4"}));

    // The notice still lists only the warned products after 所有记录 listed every one.
    QTest::mouseClick(screen->findChild<LbButton*>(QStringLiteral("LbButton10")), Qt::LeftButton);
    QCOMPARE(gridOf(screen)->rowCount(), 4);
    // Clicking the notice while the screen is open rechecks the warned-only box and filters again,
    // instead of leaving the full list.
    QTest::mouseClick(notice, Qt::LeftButton);
    QVERIFY(screen->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    QCOMPARE(gridOf(screen)->rowCount(), 3);
}

void StockWarningTest::noNoticeWithoutTheRight() {
    AppFixture app;
    stock(app, QStringLiteral("E1"), 1);
    app.exec(QStringLiteral("insert into Tab_kcyj(商品大类,商品名称,规格,商品编码,库存下限)"
                            "values('食品类','饼干','500g','E1',5)"));
    app.addUser(QStringLiteral("0002"), QStringLiteral("李销售"), QString(),
                {QStringLiteral("销售出货")});
    QVERIFY(app.login(QStringLiteral("0002")));
    auto* notice = app.mainWindow()->findChild<StockWarningNotice*>();
    QVERIFY(notice);
    // The notice widget exists but stays hidden, even though E1's stock of 1 is below its minimum
    // of 5, because this user lacks 库存查看.
    QVERIFY(!notice->isVisible());
}

QTEST_MAIN(StockWarningTest)
#include "stock_warning_test.moc"
