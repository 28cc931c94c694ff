#include "app/screens.h"

#include "admin/company_info_frm.h"
#include "admin/databack_frm.h"
#include "admin/rzhi_frm.h"
#include "admin/user_add_frm.h"
#include "analysis/jysy_frm.h"
#include "analysis/kcck_frm.h"
#include "analysis/khdz_frm.h"
#include "analysis/rjxstj_frm.h"
#include "analysis/splr_frm.h"
#include "analysis/stock_warning_notice.h"
#include "analysis/xs_chart_frm.h"
#include "business/Cgjh_frm.h"
#include "business/Cgth_frm.h"
#include "business/Gsgl_frm.h"
#include "business/Khgl_frm.h"
#include "business/xsch_frm.h"
#include "business/xsth_frm.h"
#include "shell/main_frm.h"
#include "tools/Wnl_frm.h"

void RegisterScreens(TFrm_Main& mainWindow) {
    mainWindow.registerChildScreen(QStringLiteral("采购进货"),
                                   [] { return TMb_Public_Unit::CreateScreen<TFrm_Cgjh>(); });
    mainWindow.registerChildScreen(QStringLiteral("采购退货"),
                                   [] { return TMb_Public_Unit::CreateScreen<TFrm_Cgth>(); });
    mainWindow.registerChildScreen(QStringLiteral("销售出货"),
                                   [] { return TMb_Public_Unit::CreateScreen<Tfrm_xsch>(); });
    mainWindow.registerChildScreen(QStringLiteral("销售退货"),
                                   [] { return TMb_Public_Unit::CreateScreen<Tfrm_xsth>(); });
    mainWindow.registerChildScreen(QStringLiteral("客户管理"),
                                   [] { return TMb_Public_Unit::CreateScreen<Tfrm_Khgl>(); });
    mainWindow.registerChildScreen(QStringLiteral("供货商管理"),
                                   [] { return TMb_Public_Unit::CreateScreen<Tfrm_Gsgl>(); });
    mainWindow.registerChildScreen(QStringLiteral("客户对账单"),
                                   [] { return TMb_Public_Unit::CreateScreen<Tfrm_khdz>(); });
    mainWindow.registerChildScreen(QStringLiteral("库存查看"),
                                   [] { return TMb_Public_Unit::CreateScreen<Tfrm_kcck>(); });
    mainWindow.registerChildScreen(QStringLiteral("商品利润"),
                                   [] { return TMb_Public_Unit::CreateScreen<Tfrm_splr>(); });
    mainWindow.registerChildScreen(QStringLiteral("经营收营"),
                                   [] { return TMb_Public_Unit::CreateScreen<Tfrm_jysy>(); });
    mainWindow.registerChildScreen(QStringLiteral("月销售统计"), [] { return new Tfrm_xs_chart; });
    mainWindow.registerChildScreen(QStringLiteral("员工销售统计"), [] { return new Tfrm_rjxstj; });
    mainWindow.registerDialog(QStringLiteral("公司基础信息设置"),
                              [](QWidget* parent) { return new Tfrm_reprot(parent); });
    mainWindow.registerDialog(QStringLiteral("用户权限管理"),
                              [](QWidget* parent) { return new Tfrm_user_add(parent); });
    mainWindow.registerDialog(QStringLiteral("系统日志"),
                              [](QWidget* parent) { return new Tfrm_option_system_rz(parent); });
    mainWindow.registerDialog(QStringLiteral("数据备份"), [](QWidget* parent) {
        return new Tfrm_databack(Tfrm_databack::Mode::Backup, parent);
    });
    mainWindow.registerDialog(QStringLiteral("数据还原"), [](QWidget* parent) {
        return new Tfrm_databack(Tfrm_databack::Mode::Restore, parent);
    });
    // After a login, the stock warning in the status bar.
    new StockWarningNotice(&mainWindow);
    mainWindow.registerDialog(QStringLiteral("万年历"),
                              [](QWidget* parent) { return new Tfrm_Wnl(parent); });
}
