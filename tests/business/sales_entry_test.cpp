/*
 * Drives the sales entry screen (Tfrm_xsch) through Qt Test, opening it on an AppFixture database
 * that each test first fills with purchase and sale rows through the sales support helpers. Each
 * test finds widgets by object name and types or clicks as a user would. It then checks widget
 * values, the rows in Tab_xsch, the log rows in tab_rz and the message boxes the fixture records.
 * The _data slots feed rows to the test of the same name. Tests clear the box recorder before an
 * action whose boxes they count, since the asserted lists hold every box raised after the clear.
 */
#include "business/xsch_frm.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testing::AppFixture;
using testing::child;

namespace {

// Shorthand for looking up a NumberEdit by object name, so the many numeric-field checks below
// stay on one line.
NumberEdit* number(QWidget* screen, const char* name) {
    return child<NumberEdit>(screen, name);
}

// Types a value into a numeric field as the user does (the field emptied first).
void typeInto(NumberEdit* edit, const QString& text) {
    // Focus comes first so that the key clicks reach this field and any handler tied to the
    // field's focus runs as it would for a user.
    edit->setFocus();
    edit->clear();
    // Keys are sent one by one rather than through a setter, so per-keystroke change handlers fire
    // on every character, as they do in real entry.
    QTest::keyClicks(edit, text);
}

// Collects the item texts in display order, so comparisons against a QStringList check both the
// content and the sort order of a combo box.
QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace

// Each slot builds its own AppFixture and opens the screen afresh, so a test sees only the rows it
// adds itself.
class SalesEntryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnTodaysOwnLinesWithSalesCaptions();
    void codeLookupLeavesLastSpec();
    void unknownCodeEmptiesProductAndAddsNothing();
    void lookupPanelFillsEntryFields();
    // QtTest calls each _data slot once, before its test, and then runs the test body once per row
    // added there.
    void lastPrice_data();
    void lastPrice();
    void stockField_data();
    void stockField();
    void amountsWrittenAsEntered_data();
    void amountsWrittenAsEntered();
    void otherDateAsksFirst();
    void addRefusedWithoutRight();
    void specFieldTakesNoKeysNorRightClick();
    void rowClickKeepsRowsOwnAmounts();
    void modifyUpdatesTheCurrentRow();
    void modifyWithUnsoldCodeAdds();
    void deleteSelectedRows();
    void deleteFailingHalfWayKeepsEveryLine();
    void titleClickSorting();
    void returnScreenWritesReturns();
};

void SalesEntryTest::opensOnTodaysOwnLinesWithSalesCaptions() {
    AppFixture app;
    // The user holds both the sales right and the add-document right. The four sales below differ
    // from the one expected row in exactly one way each: another day, another owner, another kind.
    app.addUser(QStringLiteral("0002"), QStringLiteral("李销售"), QString(),
                {QStringLiteral("销售出货"), QStringLiteral("新增单据")});
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型) values('乙商店','客户资料'),"
                            "('甲商店','客户资料'),('丙工厂','供商资料')"));
    sales::addSale(app, {.owner = QStringLiteral("0002(李销售)")});
    sales::addSale(
        app, {.date = QDate::currentDate().addDays(-1), .owner = QStringLiteral("0002(李销售)")});
    sales::addSale(app, {.owner = QStringLiteral("888(系统管理员)")});
    sales::addSale(app,
                   {.kind = QStringLiteral("销售退库"), .owner = QStringLiteral("0002(李销售)")});

    // Opened for user 0002, so the list and the hidden owner field are both restricted to that
    // user's lines.
    Tfrm_xsch* screen = sales::openScreen(app, QStringLiteral("销售出货"), QStringLiteral("0002"));
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("销售出货开单"));
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    // Only the first sale survives all three filters: today's date, this user as owner, and the
    // sale kind rather than the return kind.
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, QStringLiteral("出货人")).toString(), QStringLiteral("0002(李销售)"));
    QVERIFY(app.mainWindow()->statusPanelText(0).endsWith(QStringLiteral("共查询到 1 条记录")));
    // Only rows of the customer type are listed, so the supplier 丙工厂 is left out. The order is not
    // insertion order, because 乙商店 was inserted first.
    QCOMPARE(items(child<QComboBox>(screen, "DBComboBoxEh5")),
             (QStringList{QStringLiteral("甲商店"), QStringLiteral("乙商店")}));
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh5")->currentText(), QString());
    QCOMPARE(child<DateEdit>(screen, "DBDateTimeEditEh1")->date(), QDate::currentDate());
    // Quantity starts at 1, which is why the lastPrice rows below expect the total to equal the
    // price.
    QCOMPARE(number(screen, "sldb")->value(), std::optional<double>(1.0));
    QCOMPARE(screen->m_entry->labelOf(number(screen, "djdb"))->text(),
             QStringLiteral("出货单价(必填)"));
    QCOMPARE(screen->m_entry->labelOf(number(screen, "sumdb"))->text(),
             QStringLiteral("合计(付款金额)"));
    QVERIFY(number(screen, "Qkje")->isVisible());
    // The screen removes this combo outright rather than hiding it, so findChild returns null.
    QVERIFY(!screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh1")));
    // The owner field is hidden yet still set to the logged-in user; the owner written to new
    // lines comes from it.
    QVERIFY(!child<QComboBox>(screen, "DBComboBoxEh6")->isVisible());
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh6")->currentText(),
             QStringLiteral("0002(李销售)"));
    // Category and stock are display-only: they are filled by the code lookup and cannot be typed
    // into.
    QVERIFY(!child<QLineEdit>(screen, "Edit2")->isEnabled());
    QVERIFY(!number(screen, "DBNumberEditEh2")->isEnabled());
    QCOMPARE(child<QLabel>(screen, "MLabel14")->text(),
             QStringLiteral("提示:若有欠款则输入欠款金额,若无欠款,则输入\"0\""));
    QCOMPARE(grid->footerText(QStringLiteral("商品大类")), QStringLiteral("合计："));

    screen->close();
    // Closing the screen clears the record count it put in the main window's first status panel.
    QCOMPARE(app.mainWindow()->statusPanelText(0), QString());
}

void SalesEntryTest::codeLookupLeavesLastSpec() {
    AppFixture app;
    // Three purchase lines of one code, added with specs in the order B, A, C. The spec list comes
    // back sorted, but the selected spec is C, the last one added.
    for (const char* spec : {"B", "A", "C"})
        sales::addPurchase(app, {.code = QStringLiteral("A1"), .spec = QString::fromUtf8(spec)});
    sales::addPurchase(app, {.code = QStringLiteral("A2"),
                             .spec = QStringLiteral("Z"),
                             .name = QStringLiteral("面包")});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    QTest::keyClicks(child<QLineEdit>(screen, "Edit1"), QStringLiteral("A1"));
    QCOMPARE(child<QLineEdit>(screen, "Edit2")->text(), QStringLiteral("食品类"));
    QCOMPARE(child<QLineEdit>(screen, "Edit3")->text(), QStringLiteral("饼干"));
    auto* spec = child<QComboBox>(screen, "DBComboBoxEh3");
    QCOMPARE(spec->currentText(), QStringLiteral("C"));
    QCOMPARE(items(spec),
             (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // No customer is chosen yet, so there is no earlier sale price to copy and the price stays 0.
    QCOMPARE(number(screen, "djdb")->value(), std::optional<double>(0.0));
    // The test expects a stock of 10 for the current spec C, counted from that spec's purchase
    // line alone.
    QCOMPARE(number(screen, "DBNumberEditEh2")->value(), std::optional<double>(10.0));
    // A successful lookup raises no message box.
    QCOMPARE(app.boxes().count(), 0);
}

void SalesEntryTest::unknownCodeEmptiesProductAndAddsNothing() {
    AppFixture app;
    sales::addPurchase(app, {.code = QStringLiteral("A1")});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* code = child<QLineEdit>(screen, "Edit1");
    // setText is enough here: the lookup reacts to a text change, not only to key presses.
    code->setText(QStringLiteral("A1"));
    QCOMPARE(child<QLineEdit>(screen, "Edit3")->text(), QStringLiteral("饼干"));
    // An unknown code clears the category, name and spec that the previous code had filled.
    code->setText(QStringLiteral("NOPE"));
    QCOMPARE(child<QLineEdit>(screen, "Edit2")->text(), QString());
    QCOMPARE(child<QLineEdit>(screen, "Edit3")->text(), QString());
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh3")->currentText(), QString());
    typeInto(number(screen, "djdb"), QStringLiteral("5"));
    // The add is refused without a box. No sale line and no add-log entry are written, because
    // there is no product to sell.
    QTest::mouseClick(child<LbButton>(screen, "LbButton1"), Qt::LeftButton);
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 0);
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%增加--%'")), 0);
    QCOMPARE(app.boxes().count(), 0);
}

void SalesEntryTest::lookupPanelFillsEntryFields() {
    AppFixture app;
    sales::addPurchase(app, {.code = QStringLiteral("J1"),
                             .spec = QStringLiteral("瓶"),
                             .name = QStringLiteral("白酒"),
                             .category = QStringLiteral("酒类")});
    sales::addPurchase(app, {.code = QStringLiteral("A1"), .spec = QStringLiteral("袋")});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* panel = child<QWidget>(screen, "Panel3");
    QVERIFY(!panel->isVisible());
    QTest::mouseClick(child<QToolButton>(screen, "SpeedButton1"), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    auto* category = child<QComboBox>(screen, "DBComboBoxEh7");
    // The categories come back sorted, with 酒类 before 食品类 even though it was added first.
    QCOMPARE(items(category), (QStringList{QStringLiteral("酒类"), QStringLiteral("食品类")}));
    // Choosing a category fills the name, spec and code combos in turn with that category's only
    // product.
    category->setCurrentIndex(0);
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh8")->currentText(), QStringLiteral("白酒"));
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh9")->currentText(), QStringLiteral("瓶"));
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh10")->currentText(), QStringLiteral("J1"));
    // The confirm button hides the panel and copies the chosen product into the main entry fields,
    // where the normal code lookup then fills the stock.
    QTest::mouseClick(child<QPushButton>(screen, "BitBtn1"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QCOMPARE(child<QLineEdit>(screen, "Edit1")->text(), QStringLiteral("J1"));
    QCOMPARE(child<QLineEdit>(screen, "Edit2")->text(), QStringLiteral("酒类"));
    QCOMPARE(child<QLineEdit>(screen, "Edit3")->text(), QStringLiteral("白酒"));
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh3")->currentText(), QStringLiteral("瓶"));
    QCOMPARE(number(screen, "DBNumberEditEh2")->value(), std::optional<double>(10.0));
}

void SalesEntryTest::lastPrice_data() {
    QTest::addColumn<QList<double>>("earlierPrices"); // sales to 张三超市, oldest first
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("expected");
    // A price typed before the customer is chosen stays when there is no earlier sale.
    QTest::newRow("never bought") << QList<double>{} << QStringLiteral("销售出货") << 7.5;
    QTest::newRow("bought once") << QList<double>{10} << QStringLiteral("销售出货") << 10.0;
    // With two sales the later one wins: 10 then 12 gives 12.
    QTest::newRow("bought twice") << QList<double>{10, 12} << QStringLiteral("销售出货") << 12.0;
    // The return screen uses the same lookup over sales, so a return to this customer is priced at
    // 12.5, the last sale price.
    QTest::newRow("return priced at last sale")
        << QList<double>{10, 12.5} << QStringLiteral("销售退货") << 12.5;
}

void SalesEntryTest::lastPrice() {
    QFETCH(QList<double>, earlierPrices);
    QFETCH(QString, command);
    QFETCH(double, expected);
    AppFixture app;
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型) values('张三超市','客户资料'),"
                            "('李四商店','客户资料')"));
    // Two specs of one product, so the 1kg sale below can show that the lookup also matches on
    // spec.
    sales::addPurchase(app, {.spec = QStringLiteral("500g")});
    sales::addPurchase(app, {.spec = QStringLiteral("1kg")});
    for (double price : earlierPrices)
        sales::addSale(app, {.spec = QStringLiteral("500g"), .price = price});
    // Neither another customer's sale, another spec, nor a return sets the price.
    sales::addSale(
        app, {.spec = QStringLiteral("500g"), .price = 99, .customer = QStringLiteral("李四商店")});
    sales::addSale(app, {.spec = QStringLiteral("1kg"), .price = 98});
    sales::addSale(
        app, {.spec = QStringLiteral("500g"), .price = 97, .kind = QStringLiteral("销售退库")});

    // The command string picks the sales or the return variant of the screen.
    Tfrm_xsch* screen = sales::openScreen(app, command);
    QVERIFY(screen);
    child<QLineEdit>(screen, "Edit1")->setText(QStringLiteral("A1"));
    auto* spec = child<QComboBox>(screen, "DBComboBoxEh3");
    // Picking the spec by its index in the list works whatever the list's sort order is.
    spec->setCurrentIndex(items(spec).indexOf(QStringLiteral("500g")));
    // The price is set before the customer on purpose: the lookup runs when the customer changes
    // and overwrites this value only when an earlier sale exists.
    number(screen, "djdb")->setValue(7.5);
    child<QComboBox>(screen, "DBComboBoxEh5")->setCurrentText(QStringLiteral("张三超市"));
    QCOMPARE(number(screen, "djdb")->value(), std::optional<double>(expected));
    // The total and the debt follow the price (the return screen does not show its debt;
    // returnScreenWritesReturns checks the one it writes).
    QCOMPARE(number(screen, "sumdb")->value(), std::optional<double>(expected));
    if (command == QStringLiteral("销售出货"))
        QCOMPARE(number(screen, "Qkje")->value(), std::optional<double>(0.0));
}

// Worked rows: stock = bought − returned to supplier − sold + returned by customer, e.g. 10 − 2 −
// 5 + 1 = 4. No lower bound applies, so 3 − 5 gives −2.
void SalesEntryTest::stockField_data() {
    QTest::addColumn<double>("bought");
    QTest::addColumn<double>("returnedToSupplier");
    QTest::addColumn<double>("sold");
    QTest::addColumn<double>("returnedByCustomer");
    QTest::addColumn<double>("expected");
    QTest::newRow("all four kinds") << 10.0 << 2.0 << 5.0 << 1.0 << 4.0;
    QTest::newRow("no sales") << 10.0 << 2.0 << 0.0 << 0.0 << 8.0;
    QTest::newRow("negative") << 3.0 << 0.0 << 5.0 << 0.0 << -2.0;
}

void SalesEntryTest::stockField() {
    QFETCH(double, bought);
    QFETCH(double, returnedToSupplier);
    QFETCH(double, sold);
    QFETCH(double, returnedByCustomer);
    QFETCH(double, expected);
    AppFixture app;
    // Two purchase lines, so the sums are sums; lines of a product that only shares some
    // fields with it (another spec, another code) do not count.
    sales::addPurchase(app, {.quantity = bought - 1});
    sales::addPurchase(app, {.quantity = 1});
    // A kind is only added when its quantity is non-zero, so rows with zeros test the formula
    // without empty lines.
    if (returnedToSupplier > 0)
        sales::addPurchase(app,
                           {.quantity = returnedToSupplier, .kind = QStringLiteral("采购退货")});
    if (sold > 0)
        sales::addSale(app, {.quantity = sold});
    if (returnedByCustomer > 0)
        sales::addSale(app, {.quantity = returnedByCustomer, .kind = QStringLiteral("销售退库")});
    // These lines share the code or the spec with the product under test, but not both. The
    // expected values show they never enter its stock.
    sales::addPurchase(app, {.spec = QStringLiteral("500g装"), .quantity = 100});
    sales::addPurchase(app, {.code = QStringLiteral("A11"), .quantity = 50});
    sales::addSale(app, {.spec = QStringLiteral("500g装"), .quantity = 30});

    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    child<QLineEdit>(screen, "Edit1")->setText(QStringLiteral("A1"));
    auto* spec = child<QComboBox>(screen, "DBComboBoxEh3");
    spec->setCurrentIndex(items(spec).indexOf(QStringLiteral("500g")));
    // Guards against a missing 500g entry: indexOf would then give −1, and the stock check would
    // run against no spec.
    QCOMPARE(spec->currentText(), QStringLiteral("500g"));
    QCOMPARE(number(screen, "DBNumberEditEh2")->value(), std::optional<double>(expected));
}

void SalesEntryTest::amountsWrittenAsEntered_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    // The quantities and prices are strings so that they are typed key by key, exactly as a user
    // would enter them.
    QTest::addColumn<QString>("paid"); // typed over the total; empty: left as computed
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("debt");
    // Worked row: 12.5 × 4 = 50; typing 30 over the total leaves a debt of 50 − 30 = 20.
    QTest::newRow("part paid") << "12.5"
                               << "4"
                               << "30" << 30.0 << 20.0;
    QTest::newRow("paid in full") << "12.5"
                                  << "4"
                                  << "" << 50.0 << 0.0;
    // 0.1 × 3 in binary floating point is not exactly 0.3. The row expects the stored total to be
    // exactly 0.3.
    QTest::newRow("no rounding") << "0.1"
                                 << "3"
                                 << "" << 0.3 << 0.0;
}

void SalesEntryTest::amountsWrittenAsEntered() {
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, paid);
    QFETCH(double, total);
    QFETCH(double, debt);
    AppFixture app;
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型) values('张三超市','客户资料')"));
    sales::addPurchase(app, {});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    // The spaces around the code are deliberate: the lookup still finds A1, and the line is
    // written with the trimmed code.
    child<QLineEdit>(screen, "Edit1")->setText(QStringLiteral(" A1 "));
    child<QComboBox>(screen, "DBComboBoxEh5")->setCurrentText(QStringLiteral("张三超市"));
    typeInto(number(screen, "djdb"), price);
    typeInto(number(screen, "sldb"), quantity);
    // Entering the total does not recompute it on this screen.
    if (!paid.isEmpty())
        typeInto(number(screen, "sumdb"), paid);
    // Moving focus from the quantity to the total gives the screen a focus change before the
    // values are read. The total and debt are checked after it.
    number(screen, "sldb")->setFocus();
    number(screen, "sumdb")->setFocus();
    QCOMPARE(number(screen, "sumdb")->value(), std::optional<double>(total));
    QCOMPARE(number(screen, "Qkje")->value(), std::optional<double>(debt));
    // Surrounding spaces again: the remark is stored trimmed, as 月结.
    child<QPlainTextEdit>(screen, "Memo1")->setPlainText(QStringLiteral(" 月结 "));
    // Earlier actions may have raised boxes, so the list is cleared to make the success box the
    // only one expected.
    app.boxes().clear();
    QTest::mouseClick(child<LbButton>(screen, "LbButton1"), Qt::LeftButton);
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("增加记录成功!")});

    const auto rows = app.rows(QStringLiteral("select * from Tab_xsch"));
    QCOMPARE(rows.size(), 1);
    const QVariantMap& line = rows[0];
    QCOMPARE(line[QStringLiteral("出货单价")].toDouble(), price.toDouble());
    QCOMPARE(line[QStringLiteral("出货数量")].toDouble(), quantity.toDouble());
    QCOMPARE(line[QStringLiteral("合计")].toDouble(), total); // 0.3 exactly, not 0.1 × 3
    QCOMPARE(line[QStringLiteral("欠款金额")].toDouble(), debt);
    QCOMPARE(line[QStringLiteral("商品编码")].toString(), QStringLiteral("A1"));
    QCOMPARE(line[QStringLiteral("规格")].toString(), QStringLiteral("500g"));
    QCOMPARE(line[QStringLiteral("客户")].toString(), QStringLiteral("张三超市"));
    // The owner is the default admin user the fixture opens the screen with, not a customer-side
    // value.
    QCOMPARE(line[QStringLiteral("出货人")].toString(), QStringLiteral("888(系统管理员)"));
    QCOMPARE(line[QStringLiteral("备注")].toString(), QStringLiteral("月结"));
    // The line kind is 销售出库 here, not the command name 销售出货 used to open the screen.
    QCOMPARE(line[QStringLiteral("类型")].toString(), QStringLiteral("销售出库"));
    QCOMPARE(line[QStringLiteral("打印标志")].toInt(), 0);
    QCOMPARE(line[QStringLiteral("客户地址电话")].toString(), QString());
    QCOMPARE(line[QStringLiteral("出货日期")].toDate(), QDate::currentDate());
    const QString no = line[QStringLiteral("编号")].toString();
    // The document number is 15 characters: the eight-digit yyyyMMdd date of today, then a further
    // part.
    QCOMPARE(no.size(), 15);
    QVERIFY(no.startsWith(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    // Counts by the total as text, formatted with up to 15 significant digits (0.3 gives "0.3").
    // This checks the stored value matches that text and not only a double comparison.
    QCOMPARE(
        app.count(QStringLiteral("Tab_xsch"),
                  QStringLiteral("合计='") + QString::number(total, 'g', 15) + QStringLiteral("'")),
        1);

    // Matching on 增加 alone also catches any other add-type log line, so a size of 1 means the add
    // wrote exactly one log entry.
    const auto log = app.rows(QStringLiteral("select * from tab_rz where 操作内容 like '%增加%'"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0][QStringLiteral("操作内容")].toString(),
             QStringLiteral("工号为：888 增加--销售出库 单据成功!新增的商品名称为：饼干"));
    // The entry is marked with the 重要 level.
    QCOMPARE(log[0][QStringLiteral("性质")].toString(), QStringLiteral("重要"));
    // The list shows today's lines again.
    QCOMPARE(child<DataGrid>(screen, "DBGridEh1")->rowCount(), 1);
}

void SalesEntryTest::otherDateAsksFirst() {
    AppFixture app;
    sales::addPurchase(app, {});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    child<QLineEdit>(screen, "Edit1")->setText(QStringLiteral("A1"));
    typeInto(number(screen, "djdb"), QStringLiteral("3"));
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // The line date is set to yesterday, so it no longer equals today and the add has to ask
    // first.
    child<DateEdit>(screen, "DBDateTimeEditEh1")->setDate(yesterday);
    // The question embeds the chosen date as yyyy-MM-dd, so the date shown is the one the user
    // picked.
    const QString question = QStringLiteral("当前开单日期:") +
                             yesterday.toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral("不等于今天的日期,确定要增加记录吗？");
    app.boxes().clear();
    // The No answer cancels the add: no line is written, and the success box never follows the
    // question.
    app.boxes().answer(QMessageBox::No);
    QTest::mouseClick(child<LbButton>(screen, "LbButton1"), Qt::LeftButton);
    QCOMPARE(app.boxes().texts(), QStringList{question});
    QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("信息")});
    QCOMPARE(app.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::Question});
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 0);

    // After this clear the question is no longer answered No, so the second click goes on and
    // writes the line.
    app.boxes().clear();
    QTest::mouseClick(child<LbButton>(screen, "LbButton1"), Qt::LeftButton);
    QCOMPARE(app.boxes().texts(), (QStringList{question, QStringLiteral("增加记录成功!")}));
    // The line keeps the chosen date, yesterday, not the day it was entered.
    QCOMPARE(app.scalar(QStringLiteral("select 出货日期 from Tab_xsch")).toDate(), yesterday);
    // The list shows today's lines, so the new line of yesterday is not in it.
    QCOMPARE(child<DataGrid>(screen, "DBGridEh1")->rowCount(), 0);
}

void SalesEntryTest::addRefusedWithoutRight() {
    AppFixture app;
    // This user holds only the sales right, so the screen opens but adding is refused with a box
    // naming the administrator.
    app.addUser(QStringLiteral("0003"), QStringLiteral("王五"), QString(),
                {QStringLiteral("销售出货")});
    sales::addPurchase(app, {});
    Tfrm_xsch* screen = sales::openScreen(app, QStringLiteral("销售出货"), QStringLiteral("0003"));
    QVERIFY(screen);
    child<QLineEdit>(screen, "Edit1")->setText(QStringLiteral("A1"));
    typeInto(number(screen, "djdb"), QStringLiteral("3"));
    app.boxes().clear();
    QTest::mouseClick(child<LbButton>(screen, "LbButton1"), Qt::LeftButton);
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("对不起,你没有增加单据的权限,请您联系-系统管理员")});
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 0);
    // The refusal leaves neither a sale line nor an add-log entry.
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%增加--%'")), 0);
}

void SalesEntryTest::specFieldTakesNoKeysNorRightClick() {
    AppFixture app;
    sales::addPurchase(app, {});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    child<QLineEdit>(screen, "Edit1")->setText(QStringLiteral("A1"));
    auto* spec = child<QComboBox>(screen, "DBComboBoxEh3");
    spec->setFocus();
    // The spec combo ignores typed text and Backspace, so its value can only come from its list.
    QTest::keyClicks(spec, QStringLiteral("xyz"));
    QTest::keyClick(spec, Qt::Key_Backspace);
    QCOMPARE(spec->currentText(), QStringLiteral("500g"));
    app.boxes().clear();
    // A right click on the combo's line edit is answered with a box instead of a context menu, and
    // the spec stays unchanged.
    QTest::mouseClick(spec->lineEdit(), Qt::RightButton);
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("不能使用右键")});
    QCOMPARE(spec->currentText(), QStringLiteral("500g"));
}

void SalesEntryTest::rowClickKeepsRowsOwnAmounts() {
    AppFixture app;
    sales::addPurchase(app, {.spec = QStringLiteral("500g"), .quantity = 50});
    sales::addPurchase(app, {.spec = QStringLiteral("1kg"), .quantity = 50});
    // This row's total of 15 and debt of 3 do not follow from price × quantity (9 × 2 = 18). The
    // click must therefore show stored values, not recomputed ones.
    sales::addSale(app, {.spec = QStringLiteral("500g"),
                         .price = 9,
                         .quantity = 2,
                         .total = 15,
                         .debt = 3,
                         .remark = QStringLiteral("旧单")});
    // A later sale to the same customer: the last-price look-up would give 20.
    sales::addSale(app, {.spec = QStringLiteral("500g"), .price = 20, .quantity = 1});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(grid->rowCount(), 2);
    // The list is newest first, so index 1 is the first sale added.
    sales::clickRow(grid, 1); // newest first: row 1 is the older line
    QCOMPARE(child<QLineEdit>(screen, "Edit1")->text(), QStringLiteral("A1"));
    QCOMPARE(child<QLineEdit>(screen, "Edit2")->text(), QStringLiteral("食品类"));
    QCOMPARE(child<QLineEdit>(screen, "Edit3")->text(), QStringLiteral("饼干"));
    auto* spec = child<QComboBox>(screen, "DBComboBoxEh3");
    QCOMPARE(spec->currentText(), QStringLiteral("500g"));
    // The spec list holds every spec of the code, sorted, even though the row uses only 500g.
    QCOMPARE(items(spec), (QStringList{QStringLiteral("1kg"), QStringLiteral("500g")}));
    // The row's own price of 9 is shown, not the 20 that a customer-change lookup would give.
    QCOMPARE(number(screen, "djdb")->value(), std::optional<double>(9.0));
    QCOMPARE(number(screen, "sldb")->value(), std::optional<double>(2.0));
    QCOMPARE(number(screen, "sumdb")->value(), std::optional<double>(15.0));
    QCOMPARE(number(screen, "Qkje")->value(), std::optional<double>(3.0));
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh5")->currentText(), QStringLiteral("张三超市"));
    QCOMPARE(child<QPlainTextEdit>(screen, "Memo1")->toPlainText(), QStringLiteral("旧单"));
    // Stock of 47 = 50 bought of 500g − 2 − 1 sold across both sales. The 1kg purchase is not
    // counted.
    QCOMPARE(number(screen, "DBNumberEditEh2")->value(), std::optional<double>(47.0));
    QCOMPARE(child<QComboBox>(screen, "DBComboBoxEh6")->currentText(),
             QStringLiteral("888(系统管理员)"));
    // The change handlers work again after the click.
    typeInto(number(screen, "sldb"), QStringLiteral("3"));
    // Worked: 9 × 3 = 27, and with the total recomputed from price and quantity the debt falls
    // back to 0.
    QCOMPARE(number(screen, "sumdb")->value(), std::optional<double>(27.0));
    QCOMPARE(number(screen, "Qkje")->value(), std::optional<double>(0.0));
}

void SalesEntryTest::modifyUpdatesTheCurrentRow() {
    AppFixture app;
    sales::addPurchase(app, {});
    const QString older = sales::addSale(app, {.price = 9, .quantity = 2});
    const QString newer = sales::addSale(app, {.price = 20, .quantity = 1});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    // Selects the older line (newest first), so the update must hit that line's number and leave
    // the newer one alone.
    sales::clickRow(grid, 1);
    typeInto(number(screen, "djdb"), QStringLiteral("8.5"));
    // Debt is typed after the price because a price change recomputes the total and resets the
    // debt; typing it first would lose the 7.
    typeInto(number(screen, "Qkje"), QStringLiteral("7"));
    app.boxes().clear();
    QTest::mouseClick(child<LbButton>(screen, "LbButton3"), Qt::LeftButton);
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("修改成功!")});
    const auto changed =
        app.rows(QStringLiteral("select * from Tab_xsch where 编号='") + older + '\'');
    QCOMPARE(changed[0][QStringLiteral("出货单价")].toDouble(), 8.5);
    // 8.5 × 2 = 17: modifying recomputes the total from the new price and the row's quantity.
    QCOMPARE(changed[0][QStringLiteral("合计")].toDouble(), 17.0);
    QCOMPARE(changed[0][QStringLiteral("欠款金额")].toDouble(), 7.0);
    QCOMPARE(app.scalar(QStringLiteral("select 出货单价 from Tab_xsch where 编号='") + newer + '\'')
                 .toDouble(),
             20.0);
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 2);
    // The doubled quotes escape single quotes in the SQL literal, so the log text contains 'A1' in
    // quotes.
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral(
                           "操作内容='工号为：888 修改--!销售出库单据成功!商品编码为：''A1'''")),
             1);
    // The grid is refreshed in place and the edited line keeps its row position.
    QCOMPARE(grid->value(1, QStringLiteral("出货单价")).toDouble(), 8.5);
}

void SalesEntryTest::modifyWithUnsoldCodeAdds() {
    AppFixture app;
    sales::addPurchase(app, {});
    sales::addPurchase(app, {.code = QStringLiteral("B2"), .name = QStringLiteral("面包")});
    sales::addSale(app, {.price = 9});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    sales::clickRow(grid, 0);
    // Changing the code to one with no sale line makes the modify button add a new line instead of
    // rewriting the selected one.
    child<QLineEdit>(screen, "Edit1")->setText(QStringLiteral("B2"));
    typeInto(number(screen, "djdb"), QStringLiteral("4"));
    app.boxes().clear();
    QTest::mouseClick(child<LbButton>(screen, "LbButton3"), Qt::LeftButton);
    // The box and the two counts below show that the original A1 line is kept unchanged beside the
    // new B2 line.
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("增加记录成功!")});
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 2);
    QCOMPARE(app.count(QStringLiteral("Tab_xsch"), QStringLiteral("商品编码='A1' and 出货单价=9")),
             1);
    QCOMPARE(app.count(QStringLiteral("Tab_xsch"), QStringLiteral("商品编码='B2' and 出货单价=4")),
             1);
}

void SalesEntryTest::deleteFailingHalfWayKeepsEveryLine() {
    AppFixture app;
    for (int i = 1; i <= 3; ++i)
        sales::addSale(app, {.code = QStringLiteral("C%1").arg(i)});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(grid->rowCount(), 3);
    for (int row : {0, 1, 2})
        grid->setRowSelected(row, true);
    // The second of the three statements fails.
    app.refuseDeletes(QStringLiteral("Tab_xsch"), QStringLiteral("编号"),
                      grid->value(1, QStringLiteral("编号")).toString());
    app.boxes().clear();
    QTest::mouseClick(child<LbButton>(screen, "LbButton2"), Qt::LeftButton);
    // Two boxes: the confirmation, then the error, whose text carries the planted message. There
    // is no success box.
    QCOMPARE(app.boxes().count(), 2);
    QCOMPARE(app.boxes().texts().first(), QStringLiteral("真的要删除这3行单据吗？"));
    QVERIFY2(app.boxes().texts().last().contains(QStringLiteral("planted failure")),
             qPrintable(app.boxes().texts().last()));
    // All three lines remain, so the delete that already succeeded was undone along with the
    // failed one.
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 3);
    // A failed delete writes no delete log entry.
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%删除%'")), 0);
}

void SalesEntryTest::deleteSelectedRows() {
    AppFixture app;
    QStringList numbers;
    for (int i = 1; i <= 5; ++i)
        numbers << sales::addSale(app, {.code = QStringLiteral("C%1").arg(i)});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(grid->rowCount(), 5);
    auto* button = child<LbButton>(screen, "LbButton2");

    // Nothing selected: nothing asked.
    grid->clearSelection();
    app.boxes().clear();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(app.boxes().count(), 0);

    for (int row : {0, 2, 4})
        grid->setRowSelected(row, true);
    // The numbers are read before deleting, because the grid rows shift afterwards.
    const QStringList chosen{grid->value(0, QStringLiteral("编号")).toString(),
                             grid->value(2, QStringLiteral("编号")).toString(),
                             grid->value(4, QStringLiteral("编号")).toString()};
    // The first confirmation is answered No and nothing is deleted. After the clear, the same
    // click goes on to delete.
    app.boxes().answer(QMessageBox::No);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("真的要删除这3行单据吗？")});
    // Unlike the date question, this box has its own caption and no icon.
    QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("单据删除")});
    QCOMPARE(app.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::NoIcon});
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 5);

    app.boxes().clear();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(app.boxes().texts(),
             (QStringList{QStringLiteral("真的要删除这3行单据吗？"), QStringLiteral("删除成功!")}));
    // 5 lines − 3 selected = 2 remain. The rows between the chosen ones are untouched.
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 2);
    for (const QString& no : chosen)
        QCOMPARE(app.count(QStringLiteral("Tab_xsch"), QStringLiteral("编号='") + no + '\''), 0);
    QCOMPARE(grid->rowCount(), 2);
    // One log entry covers the whole batch, not one per deleted line.
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888 删除--销售进货/退货单据成功!'")),
             1);
}

void SalesEntryTest::titleClickSorting() {
    AppFixture app;
    sales::addSale(app, {.remark = QStringLiteral("b")});
    sales::addSale(app, {.remark = QStringLiteral("c")});
    sales::addSale(app, {.remark = QStringLiteral("a")});
    Tfrm_xsch* screen = sales::openScreen(app);
    QVERIFY(screen);
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    const QString remark = QStringLiteral("备注");
    // The screen opens with a descending marker on this column already.
    QCOMPARE(grid->sortMarker(remark), SortMarker::Down);
    QHeaderView* header = grid->horizontalHeader();
    const int section = grid->columnOf(remark);
    // The click goes to the middle of the remark column's header section, so it lands on that
    // title whatever the column widths are.
    const QPoint title(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // The first click sorts ascending and flips the marker to Up. The next click reverses both.
    QCOMPARE(testing::gridColumn(grid, remark), (QStringList{"a", "b", "c"}));
    QCOMPARE(grid->sortMarker(remark), SortMarker::Up);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(testing::gridColumn(grid, remark), (QStringList{"c", "b", "a"}));
    QCOMPARE(grid->sortMarker(remark), SortMarker::Down);
}

void SalesEntryTest::returnScreenWritesReturns() {
    AppFixture app;
    sales::addPurchase(app, {});
    sales::addSale(app, {.price = 11});
    Tfrm_xsch* screen = sales::openScreen(app, QStringLiteral("销售退货"));
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("销售退货"));
    // LineType gives the kind written to new lines, 销售退库 on this screen.
    QCOMPARE(screen->LineType(), QStringLiteral("销售退库"));
    QCOMPARE(screen->m_entry->labelOf(number(screen, "djdb"))->text(),
             QStringLiteral("退货单价(必填)"));
    QCOMPARE(screen->m_entry->labelOf(number(screen, "sldb"))->text(),
             QStringLiteral("退货数量(必填)"));
    QCOMPARE(screen->m_entry->labelOf(number(screen, "sumdb"))->text(),
             QStringLiteral("合计(退款金额)"));
    QCOMPARE(screen->m_entry->labelOf(child<DateEdit>(screen, "DBDateTimeEditEh1"))->text(),
             QStringLiteral("退货日期"));
    // The debt field and its hint label do not exist on the return screen, yet a debt is still
    // computed and stored.
    QVERIFY(!screen->findChild<NumberEdit*>(QStringLiteral("Qkje")));
    QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("MLabel14")));
    auto* grid = child<DataGrid>(screen, "DBGridEh1");
    // The list only shows lines of the return kind, so the sale added above is not listed.
    QCOMPARE(grid->rowCount(), 0); // the sale is not a return
    QCOMPARE(grid->column(QStringLiteral("出货数量"))->title, QStringLiteral("退货数量"));
    QVERIFY(!grid->column(QStringLiteral("欠款金额"))->visible);
    // −1 means the print-flag column is not in this grid at all, while the debt column is present
    // but hidden.
    QCOMPARE(grid->columnOf(QStringLiteral("打印标志")), -1);

    child<QLineEdit>(screen, "Edit1")->setText(QStringLiteral("A1"));
    child<QComboBox>(screen, "DBComboBoxEh5")->setCurrentText(QStringLiteral("张三超市"));
    // The return price comes from the customer's last sale, 11, as in the lastPrice return row.
    QCOMPARE(number(screen, "djdb")->value(), std::optional<double>(11.0));
    typeInto(number(screen, "sumdb"), QStringLiteral("6"));
    app.boxes().clear();
    QTest::mouseClick(child<LbButton>(screen, "LbButton1"), Qt::LeftButton);
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("增加记录成功!")});
    const auto rows = app.rows(QStringLiteral("select * from Tab_xsch where 类型='销售退库'"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][QStringLiteral("合计")].toDouble(), 6.0);
    // Worked: the 11 total at the looked-up price less the 6 typed as refund gives the stored debt
    // of 5.
    QCOMPARE(rows[0][QStringLiteral("欠款金额")].toDouble(), 5.0); // computed though hidden
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888 增加--销售退库 单据成功!"
                                      "新增的商品名称为：饼干'")),
             1);
    QCOMPARE(grid->rowCount(), 1);
    // Both screens draw their numbers from one sequence of the day.
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 2);
}

// QTEST_MAIN builds the application object and runs every private slot in declaration order. The
// .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(SalesEntryTest)
#include "sales_entry_test.moc"
