#include "tests/screenshots/receipt_shots.h"

#include "business/xshk_frm.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "tests/screenshots/sample_data.h"
#include "tests/support/app_fixture.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace screenshots {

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
}

} // namespace screenshots
