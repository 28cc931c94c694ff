/*
 * Screenshot scenario for opening balances: it inserts an opening-stock purchase line, a later
 * sale of the same product that is partly owed, and an opening receivable naming no product, then
 * saves that product's ledger from the stock view and the customer's statement. Dates are counted
 * back from today.
 */
#include "tests/screenshots/opening_shots.h"

#include "analysis/kcck_frm.h"
#include "analysis/khdz_frm.h"
#include "platform/grid/data_grid.h"
#include "shell/main_frm.h"
#include "tests/screenshots/sample_data.h"

#include <QDate>

namespace screenshots {

void saveOpeningScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    const QDate opened = QDate::currentDate().addDays(-150);
    const QString customer = QStringLiteral("城东便利店");
    // 120 at 6.5 gives the total of 780; opening stock names no partner.
    SampleLine stock{.date = opened,
                     .category = QStringLiteral("副食类"),
                     .name = QStringLiteral("红糖"),
                     .spec = QStringLiteral("500g 袋装"),
                     .code = QStringLiteral("FS0099"),
                     .price = 6.5,
                     .quantity = 120,
                     .total = 780,
                     .partner = QString(),
                     .kind = QStringLiteral("期初库存")};
    insertPurchaseLine(stock);
    // 30 at 9 comes to 270, recorded as 170 paid and 100 owed.
    insertSalesLine({.date = QDate::currentDate().addDays(-20),
                     .category = stock.category,
                     .name = stock.name,
                     .spec = stock.spec,
                     .code = stock.code,
                     .price = 9,
                     .quantity = 30,
                     .total = 170,
                     .partner = customer,
                     .kind = QStringLiteral("销售出库"),
                     .owed = 100});
    // An opening receivable names no product.
    insertSalesLine({.date = opened,
                     .category = QString(),
                     .name = QString(),
                     .spec = QString(),
                     .code = QString(),
                     .partner = customer,
                     .kind = QStringLiteral("期初应收"),
                     .remark = QStringLiteral("旧账"),
                     .owed = 1350});

    auto* view = commandScreen<Tfrm_kcck>(main, QStringLiteral("库存查看"));
    if (!view)
        return;
    view->LbButton4Click();
    auto* grid = view->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    // The grid is searched for the row with the sample product's code; the first match is opened
    // and saved, and no match leaves no ledger shot.
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->value(row, QStringLiteral("商品编码")).toString() != stock.code)
            continue;
        grid->selectRow(row);
        view->DBGridEh1DblClick();
        save(main, QStringLiteral("80_opening_stock_ledger"));
        break;
    }
    main->runCommand(QStringLiteral("关闭所有窗口"));

    auto* statements = commandScreen<Tfrm_khdz>(main, QStringLiteral("客户对账单"));
    if (!statements)
        return;
    // The statement is shown for the customer that carries both owed amounts, 100 from the sale
    // and 1350 opening.
    statements->ShowStatement(customer);
    save(main, QStringLiteral("87_opening_receivable_statement"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

} // namespace screenshots
