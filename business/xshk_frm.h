#pragma once

#include "business/period_list_screen.h"
#include "platform/grid/grid_column.h"
#include "shell/report_printing.h"
#include "store/settlement.h"

#include <vector>

// A settlement screen: what a partner paid later on its lines on credit, on the side given
// (settlement::Side). Tfrm_xshk is the customers' side (客户回款); Tfrm_cgfk the suppliers'
// (供应商付款). The entry panel chooses the partner (the line screens' partner list) and shows
// what it owes on the lines a document of the chosen day may pay, in total (Qkze) and line by
// line, oldest first (DBGridEh2); 保存回款 (保存付款) writes the document with its amount, day,
// method, handler and remark and pays those lines oldest first (settlement.h). The list shows
// the documents (全部记录, or the period panel's 查询); a selected one is deleted (its lines get
// back what it paid) or printed (收款单 with receipt.frf, 付款单 with payment.frf).
class Tfrm_xshk : public PeriodListScreen {
    Q_OBJECT

public:
    explicit Tfrm_xshk(const LoginState& login, QWidget* parent = nullptr);
    ~Tfrm_xshk() override;

    // 保存回款: after the add right, refuses no partner, an amount that is empty, not a number
    // or not above 0, and one above what is owed ("回款金额大于欠款总额…" with both figures);
    // then saves.
    bool LbButton1Click() override;
    // 删除回款: the selected document, after the question.
    bool LbButton2Click() override;
    // 打 印: the printed form of the selected document.
    bool LbButton5Click() override;
    bool KlLbButton11Click() override;

    // The partner's owed lines and total for the partner and day of the entry panel.
    void ShowOwed();

    const settlement::Side& Side() const { return m_side; }
    static QString ReceiptLayoutFile() { return settlement::Customers().words.layoutFile; }
    static std::vector<GridColumn> DocumentColumns(const settlement::Side& side);
    static std::vector<GridColumn> OwedColumns(const settlement::Side& side);
    static std::vector<GridColumn> ReceiptColumns() {
        return DocumentColumns(settlement::Customers());
    }
    static std::vector<GridColumn> OwedColumns() { return OwedColumns(settlement::Customers()); }
    // The methods offered (the box takes any other text).
    static QStringList Methods();

    std::vector<GridColumn> ListColumns() const override { return DocumentColumns(m_side); }
    db::Statement AllListSql() const override;
    db::Statement QueryListSql() const override;

protected:
    // A settlement screen of a side: its object name, the partner look-up and the login's owner
    // filter of the side's lines.
    Tfrm_xshk(const LoginState& login, const settlement::Side& side, const QString& objectName,
              const QString& partners, db::Statement (*lineOwnerFilter)(const LoginState&),
              QWidget* parent);

    void FormCreate() override;

    NumberEdit* Qkze;
    QComboBox* Skfs;
    DataGrid* DBGridEh2;

private:
    settlement::Document enteredDocument() const;
    QString selectedDocument() const;
    QList<ReportDataSql> documentData(const QString& number) const;

    const settlement::Side& m_side;
    db::Statement (*m_lineOwnerFilter)(const LoginState&);
};
