#pragma once

#include "business/period_list_screen.h"
#include "business/receipts.h"
#include "platform/grid/grid_column.h"
#include "shell/report_printing.h"

#include <vector>

// 客户回款: what a customer paid later on its sales on credit. The entry panel chooses the
// customer (the sales screens' customer list) and shows what it owes on the lines a receipt of
// the chosen day may pay, in total (Qkze) and line by line, oldest first (DBGridEh2); 保存回款
// writes the receipt with its amount, day, method, handler and remark and pays those lines
// oldest first (receipts.h). The list shows the receipts (全部记录, or the period panel's
// 查询); a selected receipt is deleted (its lines get back what it paid) or printed as a
// 收款单 with the layout receipt.frf.
class Tfrm_xshk : public PeriodListScreen {
    Q_OBJECT

public:
    explicit Tfrm_xshk(const LoginState& login, QWidget* parent = nullptr);
    ~Tfrm_xshk() override;

    // 保存回款: after the add right, refuses an amount that is empty, not a number or not above
    // 0, and one above what is owed ("回款金额大于欠款总额…" with both figures); then saves.
    bool LbButton1Click() override;
    // 删除回款: the selected receipt, after the question.
    bool LbButton2Click() override;
    // 打 印: the 收款单 of the selected receipt.
    bool LbButton5Click() override;
    bool KlLbButton11Click() override;

    // The customer's owed lines and total for the customer and day of the entry panel.
    void ShowOwed();

    static QString ReceiptLayoutFile() { return QStringLiteral("receipt.frf"); }
    static std::vector<GridColumn> ReceiptColumns();
    static std::vector<GridColumn> OwedColumns();
    // The methods offered (the box takes any other text).
    static QStringList Methods();

    std::vector<GridColumn> ListColumns() const override { return ReceiptColumns(); }
    db::Statement AllListSql() const override;
    db::Statement QueryListSql() const override;

protected:
    void FormCreate() override;

    NumberEdit* Qkze;
    QComboBox* Skfs;
    DataGrid* DBGridEh2;

private:
    receipts::Receipt enteredReceipt() const;
    QString selectedReceipt() const;
    QList<ReportDataSql> receiptData(const QString& number) const;
};
