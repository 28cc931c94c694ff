// What every business screen has from the template: Enter moving on like Tab, the owner box
// that takes no keys, the row colours of the grid, the query timing text, the two-phase
// creation, the docked query panel, database errors that stay inside the screen's handlers,
// and the period query's year and month that are digits only.

#include "analysis/jysy_frm.h"
#include "analysis/khdz_frm.h"
#include "analysis/mxz_frm.h"
#include "business/Cgjh_frm.h"
#include "business/Gsgl_frm.h"
#include "business/Khgl_frm.h"
#include "business/Public_Unit_mb.h"
#include "business/period_query_panel.h"
#include "business/xshk_frm.h"
#include "business/xsth_frm.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "tests/business/support/purchase_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QtDebug>

#include <functional>
#include <memory>

namespace {

// A user who sees every line.
LoginState seesEveryLine() {
    // Starts from the fixture's standard login and widens only what it may see.
    LoginState login = testing::loginState();
    login.SeesAllDocuments = true;
    return login;
}

// A screen built on the purchase screen that replaces its creation and docks its query panel.
class CreationProbe : public TFrm_Cgjh {
public:
    // The base gets the widened login. builtBy is set in this body, after the base constructor has
    // finished, and the period panel is docked into the main layout.
    CreationProbe()
        : TFrm_Cgjh(seesEveryLine()) {
        builtBy = QStringLiteral("constructor");
        m_periodHost->dock(m_mainLayout);
    }
    // Counts the FormCreate runs; the tests expect exactly one per screen.
    int creations = 0;
    QString seenAtCreation;

protected:
    // Replaces the base creation without calling it, so no list is opened; the tests check this
    // through the grid's isOpen.
    void FormCreate() override {
        ++creations;
        // Recording "constructor" here proves that creation ran after this class's constructor
        // body. A call from inside the base constructor would still see an empty builtBy.
        seenAtCreation = builtBy;
    }

private:
    QString builtBy;
};

} // namespace

using testing::AppFixture;
using testing::child;
using testing::PurchaseLine;

// Qt Test runs the private slots in declaration order and feeds each _data slot's rows to its
// same-named test. Each test builds its own AppFixture.
class TemplateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enterMovesTheFocusLikeTab();
    void ownerBoxTakesNoKeys();
    void rowColours();
    void timingText_data();
    void timingText();
    void creationRunsOnceAfterTheConstructors();
    void dockedQueryPanelStays();
    void databaseErrorsStayInTheScreen_data();
    void databaseErrorsStayInTheScreen();
    void periodYearAndMonthAreDigitsOnly_data();
    void periodYearAndMonthAreDigitsOnly();
    void arrangedScreensKeepTheirControlsApart_data();
    void arrangedScreensKeepTheirControlsApart();
    void screensBuildOnlyTheirParts_data();
    void screensBuildOnlyTheirParts();
};

// Return is sent to the category box and keypad Enter to the price editor, so both keys are
// checked. Each must only move the focus to the next control.
void TemplateTest::enterMovesTheFocusLikeTab() {
    AppFixture app;
    TFrm_Cgjh* screen = testing::openPurchaseScreen(app);
    screen->activateWindow();
    auto* category = screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh1"));
    auto* name = screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh2"));
    auto* price = screen->findChild<NumberEdit*>(QStringLiteral("djdb"));
    auto* quantity = screen->findChild<NumberEdit*>(QStringLiteral("sldb"));
    category->setFocus();
    // QTRY_VERIFY retries, because focus changes can arrive through the event loop.
    QTRY_VERIFY(category->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(name->hasFocus());
    price->setFocus();
    QTRY_VERIFY(price->hasFocus());
    QTest::keyClick(price, Qt::Key_Enter);
    QTRY_VERIFY(quantity->hasFocus());
    // Enter moved on without a message or an add.
    QCOMPARE(app.boxes().count(), 0);
    // No row was written, so neither key acted as an add.
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh")), 0);
}

// The owner box holds the logged-in user as its single entry. Neither typing nor the Down key adds
// text or changes the choice.
void TemplateTest::ownerBoxTakesNoKeys() {
    AppFixture app;
    TFrm_Cgjh* screen = testing::openPurchaseScreen(app);
    auto* owner = screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh6"));
    QCOMPARE(owner->count(), 1);
    QCOMPARE(owner->currentText(), QStringLiteral("888(系统管理员)"));
    QTest::keyClicks(owner, QStringLiteral("x"));
    QTest::keyClick(owner, Qt::Key_Down);
    QCOMPARE(owner->count(), 1);
    QCOMPARE(owner->currentText(), QStringLiteral("888(系统管理员)"));
}

// Three inserted lines give rows 0 to 2. Their backgrounds alternate light, white, light by row
// index, and this is checked in columns 0 and 5 so that more than one column is covered.
void TemplateTest::rowColours() {
    AppFixture app;
    for (const char* number : {"1", "2", "3"})
        insertPurchaseLine(app, PurchaseLine{.number = number});
    TFrm_Cgjh* screen = testing::openPurchaseScreen(app);
    auto* grid = child<DataGrid>(screen, QStringLiteral("DBGridEh1"));
    QCOMPARE(grid->rowCount(), 3);
    const QColor light(0xF2, 0xF2, 0xF2);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QList<QColor> expected = {light, white, light};
    for (int row = 0; row < 3; ++row) {
        for (int column : {0, 5}) {
            const QVariant background = grid->model()->index(row, column).data(Qt::BackgroundRole);
            QCOMPARE(background.value<QBrush>().color(), expected[row]);
        }
    }
}

// start and end are in milliseconds: 116 − 100 = 16 gives 0.016秒. With start 2000 and end 500 the
// expected text is 1.5秒, so only the size of the difference counts. Zero time with zero rows gives
// 0秒.
void TemplateTest::timingText_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("text");
    QTest::newRow("no time") << 100.0 << 100.0 << 0 << "查询时间：0秒   共查询到 0 条记录";
    QTest::newRow("16 ms") << 100.0 << 116.0 << 5 << "查询时间：0.016秒   共查询到 5 条记录";
    QTest::newRow("1.5 s") << 0.0 << 1500.0 << 100000 << "查询时间：1.5秒   共查询到 100000 条记录";
    QTest::newRow("ticks backwards")
        << 2000.0 << 500.0 << 1 << "查询时间：1.5秒   共查询到 1 条记录";
}

void TemplateTest::timingText() {
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(int, rows);
    QFETCH(QString, text);
    // timingText is static, so it is checked without building a screen.
    QCOMPARE(ListPart::timingText(start, end, rows), text);
}

// A line is inserted so that a normal creation would have a list to fill. The probe's replaced
// creation must leave the grid closed, yet its columns are still set, so they come from code
// outside FormCreate.
void TemplateTest::creationRunsOnceAfterTheConstructors() {
    AppFixture app;
    testing::insertPurchaseLine(app, PurchaseLine{.number = "1"});
    CreationProbe* screen = TMb_Public_Unit::CreateScreen<CreationProbe>();
    QCOMPARE(screen->creations, 1);
    QCOMPARE(screen->seenAtCreation, QStringLiteral("constructor"));
    // The replaced creation opened no list; the purchase columns are set all the same.
    auto* grid = child<DataGrid>(screen, QStringLiteral("DBGridEh1"));
    QVERIFY(!grid->isOpen());
    QVERIFY(!grid->columns().empty());
    // Showing a screen that CreateScreen already created must not run creation again.
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    QCOMPARE(screen->creations, 1);
    delete screen;

    // A screen shown without CreateScreen creates itself on its first show, once.
    auto* shown = new CreationProbe;
    QCOMPARE(shown->creations, 0);
    shown->show();
    QCOMPARE(shown->creations, 1);
    shown->hide();
    shown->show();
    QCOMPARE(shown->creations, 1);
    delete shown;
}

// The panel is docked by the probe's constructor. LbButton6, LbButton9, which finds the one
// inserted line, and LbButton8 each leave it visible. In the undocked test below, an accepted
// LbButton9 click hides the panel.
void TemplateTest::dockedQueryPanelStays() {
    AppFixture app;
    testing::insertPurchaseLine(app, PurchaseLine{.number = "1"});
    CreationProbe* screen = TMb_Public_Unit::CreateScreen<CreationProbe>();
    screen->resize(1000, 700);
    screen->show();
    PeriodQueryPanel* panel = screen->m_periodHost->panel();
    QVERIFY(panel->isVisible());
    child<LbButton>(screen, "LbButton6")->click();
    QVERIFY(panel->isVisible());
    child<LbButton>(panel, "LbButton9")->click();
    QCOMPARE(child<DataGrid>(screen, QStringLiteral("DBGridEh1"))->rowCount(), 1);
    QVERIFY(panel->isVisible());
    child<LbButton>(panel, "LbButton8")->click();
    QVERIFY(panel->isVisible());
    QCOMPARE(app.boxes().count(), 0);
    delete screen;
}

// Each row gives the command, the expected window caption, the table to rename and the action. The
// action is a button name, or Edit1 for typing into the code box.
void TemplateTest::databaseErrorsStayInTheScreen_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("action");
    QTest::newRow("purchase, all records") << "采购进货"
                                           << "采购进货"
                                           << "Tab_Cgjh"
                                           << "LbButton4";
    QTest::newRow("sales, all records") << "销售出货"
                                        << "销售出货开单"
                                        << "Tab_xsch"
                                        << "LbButton4";
    QTest::newRow("sales, code box") << "销售出货"
                                     << "销售出货开单"
                                     << "Tab_cgjh"
                                     << "Edit1";
    QTest::newRow("customers, all records") << "客户管理"
                                            << "客户管理"
                                            << "Tab_khgl"
                                            << "LbButton4";
}

void TemplateTest::databaseErrorsStayInTheScreen() {
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    QFETCH(QString, action);
    AppFixture app;
    // Logs in directly, because these screens are opened through openChildScreen rather than the
    // purchase helper.
    QVERIFY(app.login(QStringLiteral("888")));
    QWidget* screen = testing::openChildScreen(app.mainWindow(), command, caption);
    QVERIFY(screen);
    // The statements of the handler now fail in the database.
    app.exec(QStringLiteral("alter table ") + table + QStringLiteral(" rename to gone_table"));
    // A second attempt shows that the screen still handles a failure after the first one. Each
    // attempt must raise exactly one critical box with some text. Edit1 gets a different text on
    // each attempt, so every attempt is a real edit.
    for (int attempt = 0; attempt < 2; ++attempt) {
        app.boxes().clear();
        if (action == QStringLiteral("Edit1"))
            screen->findChild<QLineEdit*>(action)->setText(QStringLiteral("A%1").arg(attempt));
        else
            child<LbButton>(screen, action)->click();
        QCOMPARE(app.boxes().count(), 1);
        QCOMPARE(app.boxes().icons().value(0), QMessageBox::Critical);
        QVERIFY(!app.boxes().texts().value(0).isEmpty());
    }
    // The program runs on: the screen is still open and answers.
    QVERIFY(app.mainWindow()->childScreens().contains(screen));
    // With the table restored, the same screen must list again without any box.
    app.exec(QStringLiteral("alter table gone_table rename to ") + table);
    app.boxes().clear();
    child<LbButton>(screen, "LbButton4")->click();
    QCOMPARE(app.boxes().count(), 0);
}

// rb1 rows set only the year, and rb2 rows also set a month. Blanks around a year and a leading
// zero in a month are accepted. Exponents, signs, decimal points and a blank month are rejected.
// The year is computed at run time, so the accepted rows use the current year.
void TemplateTest::periodYearAndMonthAreDigitsOnly_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("accepted");
    const QString thisYear = QString::number(QDate::currentDate().year());
    QTest::newRow("year with an exponent") << "rb1"
                                           << "2e3"
                                           << "" << false;
    QTest::newRow("year with a sign") << "rb1"
                                      << "+2026"
                                      << "" << false;
    QTest::newRow("year with blanks around") << "rb1" << (" " + thisYear + " ") << "" << true;
    QTest::newRow("month with an exponent") << "rb2" << thisYear << "8e0" << false;
    QTest::newRow("month with a decimal point") << "rb2" << thisYear << "8.0" << false;
    QTest::newRow("empty month") << "rb2" << thisYear << " " << false;
    QTest::newRow("month with a leading zero") << "rb2" << thisYear << "08" << true;
}

void TemplateTest::periodYearAndMonthAreDigitsOnly() {
    QFETCH(QString, radio);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(bool, accepted);
    AppFixture app;
    testing::insertPurchaseLine(app, PurchaseLine{.number = "1"});
    TFrm_Cgjh* screen = testing::openPurchaseScreen(app);
    PeriodQueryPanel* panel = screen->m_periodHost->panel();
    child<LbButton>(screen, "LbButton6")->click();
    panel->findChild<QRadioButton*>(radio)->click();
    panel->cbyear->setEditText(year);
    // An empty month leaves the box untouched. " " is not empty, so it is typed in and must be
    // rejected.
    if (!month.isEmpty())
        panel->cbmos->setEditText(month);
    // Cleared so that only the boxes raised by the query button are counted.
    app.boxes().clear();
    child<LbButton>(panel, "LbButton9")->click();
    // An accepted input closes the panel with no box. A rejected one shows exactly the format
    // message, keeps the panel open and leaves the inserted line out of the grid.
    if (accepted) {
        QCOMPARE(app.boxes().count(), 0);
        QVERIFY(!panel->isVisible());
    } else {
        QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral(
                                          "查询资料格式输入有误!比如年月份只能输入[数字]请检查!")});
        QVERIFY(panel->isVisible());
        QCOMPARE(child<DataGrid>(screen, QStringLiteral("DBGridEh1"))->rowCount(), 0);
    }
}

// Generates main, which builds the application object and runs every private slot of TemplateTest.
QTEST_MAIN(TemplateTest)
namespace {

// Whether a layout, or one nested in it, places the widget.
bool placedBy(QLayout* layout, QWidget* widget) {
    // A null layout ends the recursion; this covers a widget with no layout and an item that holds
    // no nested layout.
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Recurses into nested layouts. Spacer items have neither a widget nor a layout, so they
        // give false.
        if (item->widget() == widget || placedBy(item->layout(), widget))
            return true;
    }
    return false;
}

// Pairs of visible controls that a layout places side by side in one parent but that cover
// one another, named "a/b".
QStringList overlappingControls(QWidget* screen) {
    // For example, siblings at (0,0,100×20) and (90,0,100×20) intersect and are reported as "a/b".
    // A sibling starting at x=100 only touches the first, and QRect does not count that as an
    // intersection.
    QStringList overlaps;
    // The screen itself is prepended so that its own top-level layout is checked too.
    QList<QWidget*> parents = screen->findChildren<QWidget*>();
    parents.prepend(screen);
    for (QWidget* parent : std::as_const(parents)) {
        if (!parent->isVisible() || !parent->layout())
            continue;
        QList<QWidget*> placed;
        // Only direct children are compared, so each pair's geometries share one parent's
        // coordinates. Separate windows are left out.
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !w->isWindow() && placedBy(parent->layout(), w))
                placed << w;
        // j starts after i, so each unordered pair is tested once.
        for (qsizetype i = 0; i < placed.size(); ++i)
            for (qsizetype j = i + 1; j < placed.size(); ++j)
                if (placed[i]->geometry().intersects(placed[j]->geometry()))
                    overlaps << placed[i]->objectName() + QLatin1Char('/') +
                                    placed[j]->objectName();
    }
    return overlaps;
}

} // namespace

void TemplateTest::arrangedScreensKeepTheirControlsApart_data() {
    // Each row is a main-window command that rearranges the open child windows.
    QTest::addColumn<QString>("arrangement");
    QTest::newRow("side by side") << QStringLiteral("层叠平铺");
    QTest::newRow("one above the other") << QStringLiteral("水平平铺");
    QTest::newRow("cascaded") << QStringLiteral("垂直显示");
}

// However the windows are arranged in a main window of a common size, no control of a screen
// covers another (the windows get their minimum sizes, and the main window scrolls).
void TemplateTest::arrangedScreensKeepTheirControlsApart() {
    // Four screens are open: the purchase screen from the helper and three from commands. The size
    // is set again after showNormal, so the arrangement starts from 1280×800.
    QFETCH(QString, arrangement);
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    main->resize(1280, 800);
    QVERIFY(testing::openPurchaseScreen(app));
    main->showNormal();
    main->resize(1280, 800);
    for (const char* command : {"销售出货", "客户对账单", "库存查看"})
        main->runCommand(QString::fromUtf8(command));
    const QList<QWidget*> screens = main->childScreens();
    QCOMPARE(screens.size(), 4);
    main->runCommand(arrangement);
    // Lets the arrangement and the layouts settle before any geometry is read.
    QApplication::processEvents();
    for (QWidget* screen : screens) {
        const QStringList overlaps = overlappingControls(screen);
        // On failure, the message names the screen's title and every overlapping pair.
        QVERIFY2(overlaps.isEmpty(), qPrintable(screen->windowTitle() + QStringLiteral(": ") +
                                                overlaps.join(QStringLiteral(", "))));
    }
}

// Each row gives a factory, the object names that must exist and the names that must not. The
// screens are built directly from a copied login, with no main window or CreateScreen.
void TemplateTest::screensBuildOnlyTheirParts_data() {
    QTest::addColumn<std::function<QWidget*()>>("make");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const LoginState login = testing::loginState();
    QTest::newRow("customer statement")
        << std::function<QWidget*()>([login] { return new Tfrm_khdz(login); })
        << QStringList{"LbButton7", "LbButton5",      "KlLbButton11", "DBGridEh1",
                       "Panel4",    "DBComboBoxEh15", "LbButton10"}
        << QStringList{"Panel1",    "DBComboBoxEh1", "sldb",      "LbButton1",     "LbButton2",
                       "LbButton3", "LbButton4",     "LbButton6", "DBComboBoxEh16"};
    QTest::newRow("ledger") << std::function<QWidget*()>([login] { return new Tfrm_mxz(login); })
                            << QStringList{"LbButton12", "LbButton7", "DBGridEh2"}
                            << QStringList{"Panel1", "LbButton1", "LbButton5", "KlLbButton11"};
    QTest::newRow("receipts") << std::function<QWidget*()>([login] {
        return new Tfrm_xshk(login);
    }) << QStringList{"Panel1", "DBComboBoxEh5", "sumdb", "Memo1", "LbButton1", "LbButton2"}
                              << QStringList{"DBComboBoxEh1", "DBComboBoxEh4", "djdb", "sldb",
                                             "LbButton3"};
    // The income screen keeps 增 加, which the profit screen it is built on leaves out.
    QTest::newRow("income") << std::function<QWidget*()>([login] { return new Tfrm_jysy(login); })
                            << QStringList{"LbButton1", "LbButton11", "Panel2", "DBGridEh2"}
                            << QStringList{"Panel1",      "Edit1",      "LbButton5", "KlLbButton11",
                                           "LabelButton", "PopupMenu1", "LbButton10"};
    // The partner screens keep of the purchase screen only the boxes they re-label, the list
    // with its query panel and the list and record buttons.
    const QStringList partnerPresent = {"Panel1",    "Edit1",     "Edit11",    "DBComboBoxEh5",
                                        "Memo1",     "Panel3",    "LbButton1", "LbButton3",
                                        "LbButton2", "LbButton4", "LbButton6", "LbButton7"};
    const QStringList partnerAbsent = {"DBComboBoxEh1",
                                       "DBComboBoxEh2",
                                       "DBComboBoxEh3",
                                       "DBComboBoxEh4",
                                       "djdb",
                                       "sldb",
                                       "sumdb",
                                       "DBComboBoxEh6",
                                       "SpeedButton1",
                                       "Panel4",
                                       "LbButton5",
                                       "KlLbButton11",
                                       "PopupMenu1",
                                       "Edit3",
                                       "mmEdit1",
                                       "BitBtn1",
                                       "DBDateTimeEditEh1"};
    QTest::newRow("customers") << std::function<QWidget*()>([login] {
        return new Tfrm_Khgl(login);
    }) << partnerPresent << partnerAbsent;
    QTest::newRow("suppliers") << std::function<QWidget*()>([login] {
        return new Tfrm_Gsgl(login);
    }) << partnerPresent << partnerAbsent;
    // The debt of a return is computed, not entered: no editor and no hint for it.
    QTest::newRow("sales") << std::function<QWidget*()>([login] { return new Tfrm_xsch(login); })
                           << QStringList{"Qkje", "MLabel14", "sumdb", "Panel4", "LbButton10"}
                           << QStringList{"DBComboBoxEh1", "DBComboBoxEh4"};
    QTest::newRow("sales return") << std::function<QWidget*()>([login] {
        return new Tfrm_xsth(login);
    }) << QStringList{"sumdb", "Edit1", "Panel4", "LbButton10", "PopupMenu1"}
                                  << QStringList{"Qkje", "MLabel14"};
}

// A screen has the parts it declares and no others: nothing is built to be hidden.
void TemplateTest::screensBuildOnlyTheirParts() {
    QFETCH(std::function<QWidget*()>, make);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // unique_ptr deletes the screen when the row ends, including when a QVERIFY2 fails and returns
    // early.
    const std::unique_ptr<QWidget> screen(make());
    for (const QString& name : present)
        QVERIFY2(screen->findChild<QObject*>(name), qPrintable(name));
    for (const QString& name : absent)
        QVERIFY2(!screen->findChild<QObject*>(name), qPrintable(name));
}

#include "template_test.moc"
