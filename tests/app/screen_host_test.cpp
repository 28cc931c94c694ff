/*
 * Checks how screens talk to a ScreenHost instead of to the main window. TestHost stands in for
 * the main window: it records the commands and status texts it gets, hands out screens a test put
 * in its map, and builds unlisted screens from their factory. screenOn creates screens wired to
 * that host, so their signals reach it. The remaining tests check the main window's command table:
 * each command id appears once with exactly one way to run, or two for backup and restore. They
 * also check that its tiling, about and close-all entries act on the window area.
 */
#include "analysis/kcck_frm.h"
#include "analysis/mxz_frm.h"
#include "analysis/stock_warning_notice.h"
#include "app/screens.h"
#include "business/Khgl_frm.h"
#include "business/xsch_frm.h"
#include "db/Public_DM.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "shell/screen_host.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using testing::AppFixture;
using testing::child;

namespace {

// A host without a main window: it records what the screens ask of it and opens what they ask
// for itself.
class TestHost : public ScreenHost {
public:
    // Keeps its own copy of the login; screens created through screenOn take it from here.
    explicit TestHost(const LoginState& login)
        : m_login(login) {}

    const LoginState& loginState() const override { return m_login; }
    void runCommand(CommandId command) override { commands << command; }
    // Opens nothing: it returns whatever a test put under that id, or null.
    QWidget* openScreen(CommandId command) const override { return screens.value(int(command)); }
    // Records "caption/right", builds the screen with the factory and keeps it under its id so the
    // test can take it out.
    QWidget* openUnlistedScreen(CommandId id, const QString& caption, const QString& right,
                                const CommandEntry::ChildFactory& factory) override {
        unlisted << caption + QLatin1Char('/') + right;
        QWidget* screen = factory();
        screens.insert(int(id), screen);
        return screen;
    }
    void showStatusText(const QString& text) override { statusTexts << text; }

    QList<CommandId> commands;
    QStringList statusTexts;
    QStringList unlisted;
    // Keyed by the command id as an int; the host holds raw pointers and deletes nothing, so
    // whoever takes a screen out owns it.
    QHash<int, QWidget*> screens;

private:
    LoginState m_login;
};

// The administrator on the program's own connection.
LoginState administrator(AppFixture& app) {
    LoginState login = UserState(app.dataModule()->connection(), QStringLiteral("888"),
                                 QStringLiteral("系统管理员"));
    login.CurComputer = QStringLiteral("当前计算机");
    login.SeesAllDocuments = true;
    return login;
}

// CreateWiredScreen hands the new screen to the lambda, which connects it to the host through
// WireScreen; the host is captured by reference.
template <typename Screen> std::unique_ptr<Screen> screenOn(TestHost& host) {
    return std::unique_ptr<Screen>(TMb_Public_Unit::CreateWiredScreen<Screen>(
        [&host](TMb_Public_Unit* screen) { WireScreen(host, screen); }, host.loginState()));
}

// Item texts in box order.
QStringList items(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// First entry with that id, or null; the pointer points into table, which must outlive it.
const CommandEntry* entryOf(const QList<CommandEntry>& table, CommandId id) {
    for (const CommandEntry& entry : table)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace

class ScreenHostTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screensReportToTheirHost();
    void stockWarningOnAHost();
    void commandTableHasEveryCommandOnce();
    void ownCommandsRunFromTheTable();
};

void ScreenHostTest::screensReportToTheirHost() {
    AppFixture app;
    TestHost host(administrator(app));
    auto partners = screenOn<Tfrm_Khgl>(host);
    auto sales = screenOn<Tfrm_xsch>(host);
    sales->show();

    // A list the screen opens reports its timing to the host.
    host.statusTexts.clear();
    child<LbButton>(sales.get(), QStringLiteral("LbButton4"))->click(); // 全部记录
    // One list opened gives exactly one status text; on an empty table it ends with a count of 0.
    QCOMPARE(host.statusTexts.size(), 1);
    QVERIFY(host.statusTexts.first().endsWith(QStringLiteral("共查询到 0 条记录")));

    // A customer added on the partner screen reaches the other screen's lists.
    auto* customers = child<QComboBox>(sales.get(), QStringLiteral("DBComboBoxEh5"));
    QVERIFY(!items(customers).contains(QStringLiteral("新客户")));
    // Written straight to the table, so the sales screen's box doesn't list it yet.
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型) values('新客户','客户资料')"));
    QSignalSpy passedOn(&host, &ScreenHost::partnersChanged);
    // The partner screen's signal goes out again as the host's partnersChanged, and the sales
    // screen reloads its box from it.
    Q_EMIT partners->partnersChanged();
    QCOMPARE(passedOn.count(), 1);
    QVERIFY(items(customers).contains(QStringLiteral("新客户")));

    // A command and the 明细账 of a product are asked of the host.
    Q_EMIT sales->commandRequested(CommandId::CompanyInfo);
    QCOMPARE(host.commands, QList<CommandId>{CommandId::CompanyInfo});
    Q_EMIT sales->productLedgerRequested({QStringLiteral("食品类"), QStringLiteral("饼干"),
                                          QStringLiteral("500g"), QStringLiteral("A1")});
    // The ledger is asked for as an unlisted screen, with caption 明细账 and an empty right.
    QCOMPARE(host.unlisted, QStringList{QStringLiteral("明细账/")});
    // Taken into a unique_ptr because the host doesn't delete what it keeps.
    std::unique_ptr<QWidget> ledger(host.screens.value(int(CommandId::ProductLedger)));
    QVERIFY(qobject_cast<Tfrm_mxz*>(ledger.get()));
}

void ScreenHostTest::stockWarningOnAHost() {
    AppFixture app;
    // Stock 2 and 9 against a lower limit of 5 for both: only W1 falls below, so the notice counts
    // 1.
    sales::addPurchase(app, {.code = QStringLiteral("W1"), .quantity = 2});
    sales::addPurchase(app, {.code = QStringLiteral("W2"), .quantity = 9});
    app.exec(
        QStringLiteral("insert into Tab_kcyj(商品大类,商品名称,规格,商品编码,库存下限) "
                       "values('食品类','饼干','500g','W1',5),('食品类','饼干','500g','W2',5)"));
    TestHost host(administrator(app));
    StockWarningNotice notice(host);
    // Nothing is counted until the host reports a login.
    QCOMPARE(notice.Count(), 0);
    Q_EMIT host.loggedIn();
    QCOMPARE(notice.Count(), 1);
    QVERIFY(!notice.isHidden());

    // A click runs the stock view's command on the host and lists the warned product there.
    auto stockView = screenOn<Tfrm_kcck>(host);
    // The host hands out this screen when the notice asks for the stock view.
    host.screens.insert(int(CommandId::StockView), stockView.get());
    notice.Open();
    QCOMPARE(host.commands, QList<CommandId>{CommandId::StockView});
    QCOMPARE(testing::gridColumn(child<DataGrid>(stockView.get(), QStringLiteral("DBGridEh1")),
                                 QStringLiteral("商品编码")),
             QStringList{QStringLiteral("W1")});
}

void ScreenHostTest::commandTableHasEveryCommandOnce() {
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    const QList<CommandEntry> table = CommandTable(*main);
    QHash<int, int> seen;
    QSet<QString> captions;
    for (const CommandEntry& entry : table) {
        // Entries without an id are not counted.
        if (!entry.id)
            continue;
        ++seen[int(*entry.id)];
        // Captions must be distinct, because the main window's action is looked up by caption.
        QVERIFY2(!captions.contains(entry.caption), qPrintable(entry.caption));
        captions.insert(entry.caption);
        // The menu entry the main window built from it.
        QVERIFY2(main->commandAction(entry.caption), qPrintable(entry.caption));
        // It runs one thing: a screen, a dialog or an action; backup and restore run an action
        // around their dialog.
        const int ways = int(bool(entry.child)) + int(bool(entry.dialog)) + int(bool(entry.run));
        const bool aroundDialog = entry.id == CommandId::Backup || entry.id == CommandId::Restore;
        QCOMPARE(ways, aroundDialog ? 2 : 1);
    }
    // Each id below kCommandIdCount is counted once, except ProductLedger, which is not in the
    // table; the first test opens it as an unlisted screen.
    for (int id = 0; id < kCommandIdCount; ++id)
        QCOMPARE(seen.value(id), id == int(CommandId::ProductLedger) ? 0 : 1);
}

void ScreenHostTest::ownCommandsRunFromTheTable() {
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    // Logged in as 888 before any command runs.
    QVERIFY(app.login(QStringLiteral("888")));
    main->resize(1000, 700);
    main->runCommand(CommandId::SalesOut);
    QCOMPARE(main->childScreens().size(), 2);
    const QList<CommandEntry> table = CommandTable(*main);

    // 水平平铺: one window above the other, the full width of the area.
    entryOf(table, CommandId::TileHorizontal)->run();
    const QList<QMdiSubWindow*> subs = main->mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 2);
    QVERIFY(!subs.at(0)->isMaximized() && !subs.at(1)->isMaximized());
    // Same x and different y: one window sits above the other.
    QCOMPARE(subs.at(0)->x(), subs.at(1)->x());
    QVERIFY(subs.at(0)->y() != subs.at(1)->y());

    // 关于...: the about box.
    const testing::ModalWatch about =
        testing::whenModal("AboutDialog", [](QWidget* dialog) { dialog->close(); });
    entryOf(table, CommandId::About)->run();
    QVERIFY(about.seen());

    // 关闭所有窗口.
    entryOf(table, CommandId::CloseAllWindows)->run();
    // QTRY_COMPARE keeps polling, so windows that close later through the event loop still count.
    QTRY_COMPARE(main->childScreens().size(), 0);
}

QTEST_MAIN(ScreenHostTest)
#include "screen_host_test.moc"
