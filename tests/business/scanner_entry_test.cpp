// Scanner entry in the purchase and sales entry panels: a code typed as a scanner types it (a
// burst of key events ending with Enter) into the product code box, on a real database.

#include "business/Cgjh_frm.h"
#include "business/Public_Unit_mb.h"
#include "business/xsch_frm.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/scanner_keys.h"
#include "tests/support/screen_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>

using testing::AppFixture;
using testing::child;
using testing::clickButton;
using testing::scanCode;

namespace {

// Codes of 20 characters, as on the goods.
const QString kCola = QStringLiteral("69012345678901234567");
const QString kTwoSpecs = QStringLiteral("69000000000000000002");
const QString kUnknown = QStringLiteral("69999999999999999999");
const QString kTea = QStringLiteral("69012345678900000003");

struct Entry {
    TMb_Public_Unit* screen = nullptr;
    QWidget* codeBox = nullptr;
    NumberEdit* quantity = nullptr;
    std::function<QStringList()> product; // category, name, spec as the panel shows them
};

Entry openEntry(AppFixture& app, const QString& command) {
    Entry entry;
    if (command.startsWith(QStringLiteral("采购"))) {
        auto* screen = testing::openScreen<TFrm_Cgjh>(app, command, command);
        entry.screen = screen;
        if (!screen)
            return entry;
        entry.codeBox = child<QComboBox>(screen, "DBComboBoxEh4");
        entry.product = [screen] {
            return QStringList{child<QComboBox>(screen, "DBComboBoxEh1")->currentText(),
                               child<QComboBox>(screen, "DBComboBoxEh2")->currentText(),
                               child<QComboBox>(screen, "DBComboBoxEh3")->currentText()};
        };
    } else {
        auto* screen = sales::openScreen(app, command);
        entry.screen = screen;
        if (!screen)
            return entry;
        entry.codeBox = child<QLineEdit>(screen, "Edit1");
        entry.product = [screen] {
            return QStringList{child<QLineEdit>(screen, "Edit2")->text(),
                               child<QLineEdit>(screen, "Edit3")->text(),
                               child<QComboBox>(screen, "DBComboBoxEh3")->currentText()};
        };
    }
    entry.quantity = child<NumberEdit>(entry.screen, "sldb");
    return entry;
}

bool codeBoxHasFocus(const Entry& entry) {
    QWidget* focus = entry.screen->focusWidget();
    return focus == entry.codeBox || (focus && focus->parentWidget() == entry.codeBox);
}

QString selectedCode(const Entry& entry) {
    if (auto* combo = qobject_cast<QComboBox*>(entry.codeBox))
        return combo->lineEdit()->selectedText();
    return static_cast<QLineEdit*>(entry.codeBox)->selectedText();
}

void addProducts(AppFixture& app) {
    sales::addPurchase(app, {.code = kCola,
                             .spec = QStringLiteral("330ml"),
                             .name = QStringLiteral("可乐"),
                             .category = QStringLiteral("饮料类")});
    sales::addPurchase(app, {.code = kTea,
                             .spec = QStringLiteral("250g"),
                             .name = QStringLiteral("绿茶"),
                             .category = QStringLiteral("饮料类")});
    sales::addPurchase(app, {.code = kTwoSpecs, .spec = QStringLiteral("小包")});
    sales::addPurchase(app, {.code = kTwoSpecs, .spec = QStringLiteral("大包")});
}

} // namespace

class ScannerEntryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scannedCodes_data();
    void scannedCodes();
    void unknownCodeKeepsTheFocus_data();
    void unknownCodeKeepsTheFocus();
    void typingByHandUnchanged();
};

void ScannerEntryTest::scannedCodes_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("quantityColumn");
    QTest::newRow("purchase") << "采购进货"
                              << "Tab_Cgjh"
                              << "进货数量";
    QTest::newRow("sales") << "销售出货"
                           << "Tab_xsch"
                           << "出货数量";
}

void ScannerEntryTest::scannedCodes() {
    QFETCH(QString, command);
    QFETCH(QString, table);
    QFETCH(QString, quantityColumn);
    AppFixture app;
    addProducts(app);
    Entry entry = openEntry(app, command);
    QVERIFY(entry.screen);
    entry.quantity->setValue(5.0); // what the last line left

    // One product: the panel filled, the quantity 1 and the focus on it.
    scanCode(entry.codeBox, kCola);
    QCOMPARE(entry.product(), (QStringList{QStringLiteral("饮料类"), QStringLiteral("可乐"),
                                           QStringLiteral("330ml")}));
    QCOMPARE(entry.quantity->value(), std::optional<double>(1.0));
    QCOMPARE(entry.screen->focusWidget(), entry.quantity);

    // The same goods again, landing in the quantity box that has the focus: one more.
    scanCode(entry.quantity, kCola);
    QCOMPARE(entry.quantity->value(), std::optional<double>(2.0));
    QCOMPARE(entry.screen->focusWidget(), entry.quantity);
    // And into the code box: its old code is replaced, one more.
    scanCode(entry.codeBox, kCola);
    QCOMPARE(entry.quantity->value(), std::optional<double>(3.0));
    QCOMPARE(entry.product().at(1), QStringLiteral("可乐"));

    clickButton(entry.screen, "LbButton1");
    QCOMPARE(app.count(table, QStringLiteral("商品编码='") + kCola + QStringLiteral("' and ") +
                                  quantityColumn + QStringLiteral("=3")),
             1);
    // After 增 加 the same code starts a new line.
    scanCode(entry.codeBox, kCola);
    QCOMPARE(entry.quantity->value(), std::optional<double>(1.0));
    // Other goods landing in the quantity box: they take the panel, the quantity starts at 1.
    scanCode(entry.quantity, kCola);
    scanCode(entry.quantity, kTea);
    QCOMPARE(entry.product().at(1), QStringLiteral("绿茶"));
    QCOMPARE(entry.quantity->value(), std::optional<double>(1.0));
    QCOMPARE(entry.screen->focusWidget(), entry.quantity);

    // A code of two products: the 规格 chooses, the quantity is left alone.
    scanCode(entry.codeBox, kTwoSpecs);
    QCOMPARE(entry.product().at(1), QStringLiteral("饼干"));
    QCOMPARE(entry.screen->focusWidget(), child<QComboBox>(entry.screen, "DBComboBoxEh3"));
    QCOMPARE(entry.quantity->value(), std::optional<double>(1.0));
    QVERIFY(app.mainWindow()->statusPanelText(0) != ScannerEntry::unknownCodeText());
}

void ScannerEntryTest::unknownCodeKeepsTheFocus_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("purchase") << "采购进货";
    QTest::newRow("purchase return") << "采购退货";
    QTest::newRow("sales") << "销售出货";
    QTest::newRow("sales return") << "销售退货";
}

void ScannerEntryTest::unknownCodeKeepsTheFocus() {
    QFETCH(QString, command);
    AppFixture app;
    addProducts(app);
    Entry entry = openEntry(app, command);
    QVERIFY(entry.screen);
    scanCode(entry.codeBox, kCola);
    entry.quantity->setValue(4.0);

    entry.codeBox->setFocus();
    scanCode(entry.codeBox, kUnknown);
    QVERIFY(codeBoxHasFocus(entry));
    QCOMPARE(selectedCode(entry), kUnknown);
    QCOMPARE(app.mainWindow()->statusPanelText(0), QStringLiteral("没有找到这个商品编码"));
    QCOMPARE(entry.quantity->value(), std::optional<double>(4.0));
    // The next scan replaces the selected code, and the message goes.
    scanCode(entry.codeBox, kCola);
    QCOMPARE(entry.screen->focusWidget(), entry.quantity);
    QCOMPARE(entry.quantity->value(), std::optional<double>(1.0));
    QCOMPARE(app.mainWindow()->statusPanelText(0), QString());
    // An unknown code landing in the quantity box leaves it as it was.
    scanCode(entry.quantity, kUnknown);
    QCOMPARE(entry.quantity->value(), std::optional<double>(1.0));
    QVERIFY(codeBoxHasFocus(entry));
    QCOMPARE(app.mainWindow()->statusPanelText(0), QStringLiteral("没有找到这个商品编码"));
}

void ScannerEntryTest::typingByHandUnchanged() {
    AppFixture app;
    addProducts(app);
    // Keys typed one by one without Enter: the look-ups run as before, the focus stays.
    Entry sales = openEntry(app, QStringLiteral("销售出货"));
    QVERIFY(sales.screen);
    sales.codeBox->setFocus();
    QTest::keyClicks(sales.codeBox, kCola);
    QCOMPARE(sales.product().at(1), QStringLiteral("可乐"));
    QCOMPARE(sales.screen->focusWidget(), sales.codeBox);
    QCOMPARE(sales.quantity->value(), std::optional<double>(1.0));
    // Enter in an empty code box moves on, like Tab.
    static_cast<QLineEdit*>(sales.codeBox)->clear();
    QTest::keyClick(sales.codeBox, Qt::Key_Return);
    QVERIFY(sales.screen->focusWidget() != sales.codeBox);
    QCOMPARE(app.mainWindow()->statusPanelText(0).contains(ScannerEntry::unknownCodeText()), false);

    // The purchase code box typed by hand brings the last price only.
    Entry purchase = openEntry(app, QStringLiteral("采购进货"));
    QVERIFY(purchase.screen);
    purchase.codeBox->setFocus();
    QTest::keyClicks(purchase.codeBox, kCola);
    QCOMPARE(child<NumberEdit>(purchase.screen, "djdb")->value(), std::optional<double>(1.0));
    QCOMPARE(purchase.product().at(0), QString());
    QCOMPARE(purchase.screen->focusWidget(), purchase.codeBox);
}

QTEST_MAIN(ScannerEntryTest)
#include "scanner_entry_test.moc"
