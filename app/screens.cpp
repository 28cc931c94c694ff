#include "app/screens.h"

#include "admin/company_info_frm.h"
#include "admin/databack_frm.h"
#include "admin/rzhi_frm.h"
#include "admin/sjdr_frm.h"
#include "admin/user_add_frm.h"
#include "analysis/gysdz_frm.h"
#include "analysis/jysy_frm.h"
#include "analysis/kcck_frm.h"
#include "analysis/kcpd_frm.h"
#include "analysis/khdz_frm.h"
#include "analysis/mxz_frm.h"
#include "analysis/rjxstj_frm.h"
#include "analysis/splr_frm.h"
#include "analysis/stock_warning_notice.h"
#include "analysis/xs_chart_frm.h"
#include "business/Cgjh_frm.h"
#include "business/Cgth_frm.h"
#include "business/Gsgl_frm.h"
#include "business/Khgl_frm.h"
#include "business/cgfk_frm.h"
#include "business/xsch_frm.h"
#include "business/xshk_frm.h"
#include "business/xsth_frm.h"
#include "shell/main_frm.h"
#include "shell/screen_host.h"
#include "tools/Wnl_frm.h"

#include <QStatusBar>

namespace {

// A screen of the template for the host's logged-in user, what it reports connected to the
// host before its creation.
template <typename Screen> CommandEntry::ChildFactory screenOf(ScreenHost& host) {
    return [&host]() -> QWidget* {
        return TMb_Public_Unit::CreateWiredScreen<Screen>(
            [&host](TMb_Public_Unit* screen) { WireScreen(host, screen); }, host.loginState());
    };
}

// The 明细账 a screen asked for, behind the right of that screen.
void openProductLedger(ScreenHost& host, const ProductLedgerRequest& request) {
    QWidget* opened = host.openUnlistedScreen(CommandId::ProductLedger, QStringLiteral("明细账"),
                                              request.right, screenOf<Tfrm_mxz>(host));
    if (auto* ledger = qobject_cast<Tfrm_mxz*>(opened))
        ledger->RunGuarded([&] { ledger->ShowLedger(request); });
}

// The list screen of a line type, on one line.
void openLineList(ScreenHost& host, CommandId command, const QString& number, const QDate& date) {
    host.runCommand(command);
    if (auto* list = qobject_cast<TMb_Public_Unit*>(host.openScreen(command)))
        list->RunGuarded([&] { list->ShowLine(number, date); });
}

// Another window for the logged-in user.
template <typename Widget> CommandEntry::ChildFactory widgetOf(TFrm_Main& main) {
    return [&main]() -> QWidget* { return new Widget(main.loginState()); };
}

template <typename Dialog> CommandEntry::DialogFactory dialogOf() {
    return [](QWidget* parent) -> QDialog* { return new Dialog(parent); };
}

// A dialog that writes log rows for the logged-in user.
template <typename Dialog> CommandEntry::DialogFactory userDialogOf(TFrm_Main& main) {
    return [&main](QWidget* parent) -> QDialog* { return new Dialog(main.loginState(), parent); };
}

// Backup or restore of the main window's data module.
CommandEntry::DialogFactory databackOf(TFrm_Main& main, Tfrm_databack::Mode mode) {
    return [&main, mode](QWidget* parent) -> QDialog* {
        return new Tfrm_databack(mode, main.dataModule(), parent);
    };
}

// The data import; the partners it adds or takes back reach the other screens' lists.
CommandEntry::ChildFactory dataImportOf(TFrm_Main& main) {
    return [&main]() -> QWidget* {
        auto* screen = new Tfrm_sjdr(main.loginState());
        QObject::connect(screen, &Tfrm_sjdr::partnersChanged, &main.host(),
                         &ScreenHost::partnersChanged);
        return screen;
    };
}

using C = CommandId;

const QList<ToolbarEntry> kToolbar = {
    {"采购进货", C::PurchaseIn, {C::PurchaseIn, C::PurchaseReturn}},
    {"销售出货", C::SalesOut, {C::SalesOut, C::SalesReturn}},
    {"库存查看", C::StockView},
    {"商品利润", C::ProductProfit},
    {"经营收益", C::BusinessResult},
    {"销售统计", C::MonthlySales, {C::MonthlySales, C::StaffSales}},
    {"客户管理", C::Customers, {C::Customers, C::Suppliers}},
    {"用户管理", C::Users},
};

} // namespace

void WireScreen(ScreenHost& host, TMb_Public_Unit* screen) {
    QObject::connect(screen, &TMb_Public_Unit::statusText, &host, &ScreenHost::showStatusText);
    QObject::connect(screen, &TMb_Public_Unit::commandRequested, &host, &ScreenHost::runCommand);
    QObject::connect(
        screen, &TMb_Public_Unit::productLedgerRequested, &host,
        [&host](const ProductLedgerRequest& request) { openProductLedger(host, request); });
    QObject::connect(screen, &TMb_Public_Unit::lineListRequested, &host,
                     [&host](CommandId command, const QString& number, const QDate& date) {
                         openLineList(host, command, number, date);
                     });
    // A count of the products chosen in the stock view, on the count screen.
    if (auto* stock = qobject_cast<Tfrm_kcck*>(screen))
        QObject::connect(
            stock, &Tfrm_kcck::stockCountRequested, &host,
            [&host](const QList<ProductKey>& products) {
                host.runCommand(CommandId::StockCount);
                if (auto* count = qobject_cast<Tfrm_kcpd*>(host.openScreen(CommandId::StockCount)))
                    count->RunGuarded([&] { count->StartForProducts(products); });
            });
    // A change of the customers or suppliers (the partner screen's) reaches the lists of every
    // open screen.
    QObject::connect(screen, &TMb_Public_Unit::partnersChanged, &host,
                     &ScreenHost::partnersChanged);
    QObject::connect(&host, &ScreenHost::partnersChanged, screen,
                     [screen] { screen->RunGuarded([screen] { screen->RefreshPartnerLists(); }); });
}

QList<CommandEntry> CommandTable(TFrm_Main& main) {
    ScreenHost& host = main.host();
    // An entry without an id: a separator of its menu.
    const auto separator = [](const QString& menu) { return CommandEntry{{}, menu, {}}; };
    // A child screen behind a right; the log line, when there is one, is written first.
    const auto screen = [](CommandId id, const QString& menu, const QString& caption,
                           const QString& right, CommandEntry::ChildFactory child,
                           const QString& log = {}) {
        return CommandEntry{id, menu, caption, right, log, std::move(child)};
    };
    // A modal dialog behind a right (an empty right is everyone's).
    const auto dialog = [](CommandId id, const QString& menu, const QString& caption,
                           const QString& right, CommandEntry::DialogFactory factory) {
        return CommandEntry{id, menu, caption, right, {}, {}, std::move(factory)};
    };
    // One of the main window's own commands: no right, no log line.
    const auto own = [](CommandId id, const QString& menu, const QString& caption,
                        CommandEntry::Action run) {
        return CommandEntry{id, menu, caption, {}, {}, {}, {}, std::move(run)};
    };
    // 数据备份 or 数据还原: the main window closes its screens before the dialog and logs what
    // succeeded.
    const auto backup = [&](CommandId id, const QString& caption, Tfrm_databack::Mode mode) {
        CommandEntry entry = dialog(id, "数据管理", caption, caption, databackOf(main, mode));
        entry.run = [&main, mode] { main.backupOrRestore(mode == Tfrm_databack::Mode::Restore); };
        return entry;
    };
    return {
        screen(C::PurchaseIn, "采购管理", "采购进货", "采购进货", screenOf<TFrm_Cgjh>(host)),
        screen(C::PurchaseReturn, "采购管理", "采购退货", "采购退货", screenOf<TFrm_Cgth>(host)),
        screen(C::SupplierStatement, "采购管理", "供应商对账单", "采购进货",
               screenOf<Tfrm_gysdz>(host)),
        screen(C::SupplierPayments, "采购管理", "供应商付款", "采购进货",
               screenOf<Tfrm_cgfk>(host)),
        screen(C::SalesOut, "销售管理", "销售出货", "销售出货", screenOf<Tfrm_xsch>(host)),
        screen(C::SalesReturn, "销售管理", "销售退货", "销售退货", screenOf<Tfrm_xsth>(host)),
        screen(C::CustomerStatement, "销售管理", "客户对账单", "销售出货",
               screenOf<Tfrm_khdz>(host)),
        screen(C::CustomerReceipts, "销售管理", "客户回款", "销售出货", screenOf<Tfrm_xshk>(host)),
        screen(C::StockView, "库存管理", "库存查看", "库存查看", screenOf<Tfrm_kcck>(host),
               "执行查询库存操作!"),
        screen(C::StockCount, "库存管理", "库存盘点", "库存查看", screenOf<Tfrm_kcpd>(host),
               "执行库存盘点操作!"),
        screen(C::ProductProfit, "利润统计", "商品利润", "商品利润", screenOf<Tfrm_splr>(host),
               "执行商品利润查询操作!"),
        screen(C::BusinessResult, "利润统计", "经营收营", "经营利润", screenOf<Tfrm_jysy>(host),
               "执行经营收益操作!"),
        dialog(C::Users, "人员管理", "用户权限管理", "用户管理", userDialogOf<Tfrm_user_add>(main)),
        own(C::ModifyPassword, "人员管理", "修改密码", [&main] { main.modifyPassword(); }),
        own(C::SwitchUser, "人员管理", "注销/切换用户", [&main] { main.switchUser(); }),
        separator("人员管理"),
        screen(C::Customers, "人员管理", "客户管理", "客户资料", screenOf<Tfrm_Khgl>(host)),
        screen(C::Suppliers, "人员管理", "供货商管理", "供商资料", screenOf<Tfrm_Gsgl>(host)),
        screen(C::MonthlySales, "销售统计", "月销售统计", "销售统计",
               widgetOf<Tfrm_xs_chart>(main)),
        screen(C::StaffSales, "销售统计", "员工销售统计", "销售统计", widgetOf<Tfrm_rjxstj>(main)),
        backup(C::Backup, "数据备份", Tfrm_databack::Mode::Backup),
        backup(C::Restore, "数据还原", Tfrm_databack::Mode::Restore),
        separator("数据管理"),
        dialog(C::CompanyInfo, "数据管理", "公司基础信息设置", "", userDialogOf<Tfrm_reprot>(main)),
        dialog(C::SystemLog, "数据管理", "系统日志", "操作日志",
               [&main](QWidget* parent) {
                   return new Tfrm_option_system_rz(parent, main.loginState().Connection);
               }),
        screen(C::DataImport, "数据管理", "数据导入", "数据导入", dataImportOf(main),
               "执行数据导入操作!"),
        own(C::OnlineUpgrade, "数据管理", "在线升级", [&main] { main.onlineUpgrade(); }),
        own(C::Calculator, "常用工具", "计算器", [&main] { main.startCalculator(); }),
        dialog(C::Calendar, "常用工具", "万年历", "", dialogOf<Tfrm_Wnl>()),
        own(C::Notepad, "常用工具", "计事本", [&main] { main.startNotepad(); }),
        own(C::About, "帮助", "关于...", [&main] { main.showAbout(); }),
        own(C::TileHorizontal, "窗口排列", "水平平铺", [&main] { main.tile(Qt::Vertical); }),
        own(C::TileCascade, "窗口排列", "层叠平铺", [&main] { main.tile(Qt::Horizontal); }),
        own(C::ShowVertical, "窗口排列", "垂直显示", [&main] { main.cascade(); }),
        own(C::CloseAllWindows, "窗口排列", "关闭所有窗口", [&main] { main.closeAllChildren(); }),
        separator("窗口排列"),
        own(C::ExitProgram, "窗口排列", "退出进销存系统", [&main] { main.close(); }),
    };
}

void RegisterScreens(TFrm_Main& mainWindow) {
    mainWindow.setCommands(CommandTable(mainWindow), kToolbar);
    // After a login, the stock warning in the status bar.
    mainWindow.statusBar()->addPermanentWidget(
        new StockWarningNotice(mainWindow.host(), &mainWindow));
}
