/*
 * Screenshot scenarios for money in and out: the customer receipt screen is filled, saved and
 * printed, then a supplier's purchases are turned partly into credit so the supplier payment
 * screen, its printed slip, the payables summary and that supplier's statement can be saved. Each
 * screen is reached through a menu command, and each print goes through a modal preview hook set
 * just before the print click.
 */
#include "tests/screenshots/receipt_shots.h"

#include "analysis/gysdz_frm.h"
#include "business/cgfk_frm.h"
#include "business/xshk_frm.h"
#include "db/Public_DM.h"
#include "db/query.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "tests/screenshots/sample_data.h"
#include "tests/support/app_fixture.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace screenshots {

namespace {

void saveSupplierScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    // The wholesaler's deliveries bought on credit, 40% of each still owed.
    db::Query query(db::sharedConnection());
    // Both assignments must read the row's old 合计, and only that supplier's 采购入库 lines change: a
    // line of 40 at 6.5, total 260, becomes 104 owed and 156 paid.
    query.exec(QStringLiteral("update Tab_Cgjh set 欠款金额=合计*0.4,合计=合计*0.6 where "
                              "供货商='杭州副食批发部' and 类型='采购入库'"));
    auto* screen = commandScreen<Tfrm_cgfk>(main, QStringLiteral("供应商付款"));
    if (!screen)
        return;
    screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh5"))
        ->setEditText(QStringLiteral("杭州副食批发部"));
    // Amount, supplier and payment method are filled before the first shot, so it shows the entry
    // as typed; LbButton1Click follows it.
    screen->findChild<NumberEdit*>(QStringLiteral("sumdb"))->setValue(500);
    screen->findChild<QComboBox*>(QStringLiteral("Skfs"))->setEditText(QStringLiteral("银行转账"));
    save(main, QStringLiteral("92_supplier_payments"));
    screen->LbButton1Click();
    // The first listed row is selected so the print has one document to show.
    screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"))->selectRow(0);
    testing::whenModal("report::ReportPreview", [save](QWidget* preview) {
        preview->resize(1100, 900);
        save(preview, QStringLiteral("94_supplier_payment_printed"));
        preview->close();
    });
    screen->LbButton5Click();
    main->runCommand(QStringLiteral("关闭所有窗口"));

    auto* statements = commandScreen<Tfrm_gysdz>(main, QStringLiteral("供应商对账单"));
    if (!statements)
        return;
    // The summary is saved before a supplier is chosen, then the statement of the supplier whose
    // lines were turned into credit.
    save(main, QStringLiteral("98_payables_summary"));
    statements->ShowStatement(QStringLiteral("杭州副食批发部"));
    save(main, QStringLiteral("99_supplier_statement"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

} // namespace

void saveReceiptScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    auto* screen = commandScreen<Tfrm_xshk>(main, QStringLiteral("客户回款"));
    if (!screen)
        return;
    screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh5"))
        ->setEditText(QStringLiteral("联华超市"));
    screen->findChild<NumberEdit*>(QStringLiteral("sumdb"))->setValue(1000);
    screen->findChild<QComboBox*>(QStringLiteral("Skfs"))->setEditText(QStringLiteral("银行转账"));
    screen->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
        ->setPlainText(QStringLiteral("工行转账，回单号 3308"));
    save(main, QStringLiteral("88_customer_receipts"));
    screen->LbButton1Click();
    save(main, QStringLiteral("89_customer_receipt_saved"));
    auto* list = screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    list->selectRow(0);
    testing::whenModal("report::ReportPreview", [save](QWidget* preview) {
        preview->resize(1100, 900);
        save(preview, QStringLiteral("93_receipt_printed"));
        preview->close();
    });
    screen->LbButton5Click();
    main->runCommand(QStringLiteral("关闭所有窗口"));
    // The supplier scenario runs after the receipt screens are closed, so it starts from an empty
    // workspace.
    saveSupplierScreens(main, save);
}

} // namespace screenshots
