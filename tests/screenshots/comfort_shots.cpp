/*
 * Screenshot scenarios for convenience features: the printed receivables summary, a product's
 * ledger opened from the stock view, a stock count in progress, and the window arrangement
 * commands. Each scenario closes all windows, opens its screen through a menu command, drives the
 * screen's own handlers, hands the main window or a dialog to the save callback and closes
 * everything again, so the next one starts from an empty workspace. A missing screen or an empty
 * grid ends a scenario early without a shot.
 */
#include "tests/screenshots/comfort_shots.h"

#include "analysis/kcck_frm.h"
#include "analysis/kcpd_frm.h"
#include "analysis/khdz_frm.h"
#include "platform/grid/data_grid.h"
#include "shell/main_frm.h"
#include "tests/screenshots/sample_data.h"
#include "tests/support/app_fixture.h"

#include <QLineEdit>

namespace screenshots {

void saveReceivablesPrint(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    auto* screen = commandScreen<Tfrm_khdz>(main, QStringLiteral("客户对账单"));
    if (!screen)
        return;
    // The hook for the modal preview is set before the click that opens it; it sizes, saves and
    // closes the preview so control comes back here.
    testing::whenModal("report::ReportPreview", [save](QWidget* preview) {
        preview->resize(1100, 900);
        save(preview, QStringLiteral("87_receivables_summary_printed"));
        preview->close();
    });
    screen->LbButton5Click();
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

void saveProductLedger(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    auto* stock = commandScreen<Tfrm_kcck>(main, QStringLiteral("库存查看"));
    if (!stock)
        return;
    stock->LbButton4Click();
    auto* grid = stock->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    // With no rows there is no product to open, so nothing is saved.
    if (grid->rowCount() == 0)
        return;
    grid->selectRow(0);
    // The double click on the row opens the product's 明细账 over the stock view.
    stock->DBGridEh1DblClick();
    save(main, QStringLiteral("78_product_ledger"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

void saveStockCount(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    auto* count = commandScreen<Tfrm_kcpd>(main, QStringLiteral("库存盘点"));
    if (!count)
        return;
    count->StartAllClick();
    auto* grid = count->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    if (grid->rowCount() > 0) {
        grid->selectRow(0);
        // A quantity is entered only when the grid has a row to select.
        count->findChild<QLineEdit*>(QStringLiteral("CountEdit"))->setText(QStringLiteral("3"));
        count->EnterCountClick();
    }
    // A code that none of the shown sample lines carry, so the shot shows how the count screen
    // treats it.
    count->CodeScanned(QStringLiteral("0000000000"));
    count->ShowLinesNow();
    save(main, QStringLiteral("79_stock_count"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

void saveArrangedScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    // Three screens are opened so each arrangement has several windows to place; each arrangement
    // command is followed by a save of the main window.
    for (const char* command : {"采购进货", "销售出货", "客户对账单"})
        main->runCommand(QString::fromUtf8(command));
    main->runCommand(QStringLiteral("层叠平铺"));
    save(main, QStringLiteral("95_windows_side_by_side"));
    main->runCommand(QStringLiteral("水平平铺"));
    save(main, QStringLiteral("96_windows_one_above_other"));
    main->runCommand(QStringLiteral("垂直显示"));
    save(main, QStringLiteral("97_windows_cascaded"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

} // namespace screenshots
