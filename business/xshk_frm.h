#pragma once

#include "business/period_list_screen.h"
#include "business/settlement_entry.h"

#include <memory>

// A settlement screen: what a partner paid later on its lines on credit, on the side given
// (settlement::Side). Tfrm_xshk is the customers' side (客户回款); Tfrm_cgfk the suppliers'
// (供应商付款). The entry panel (SettlementEntry) chooses the partner and shows what it owes on
// the lines a document of the chosen day may pay; 保存回款 (保存付款) writes the document and
// pays those lines oldest first (settlement.h). The list shows the documents (全部记录, or the
// period panel's 查询); a selected one is deleted (its lines get back what it paid) or printed
// (收款单 with receipt.frf, 付款单 with payment.frf).
class Tfrm_xshk : public PeriodListScreen {
    Q_OBJECT

public:
    explicit Tfrm_xshk(const LoginState& login, QWidget* parent = nullptr);

    // 保存回款: after the add right, refuses no partner, an amount that is empty, not a number
    // or not above 0, and one above what is owed ("回款金额大于欠款总额…" with both figures);
    // then saves.
    bool LbButton1Click() override;
    // 删除回款: the selected document, after the question.
    bool LbButton2Click() override;

    static QString ReceiptLayoutFile() { return settlement::Customers().words.layoutFile; }

    std::vector<GridColumn> ListColumns() const override {
        return SettlementEntry::DocumentColumns(m_side);
    }
    db::Statement AllListSql() const override;
    db::Statement QueryListSql() const override;

protected:
    // The settlement screen of a side, under its object name.
    Tfrm_xshk(const LoginState& login, const settlement::Side& side, const QString& objectName,
              QWidget* parent);

    void FormCreate() override;
    // 打 印 and 设计报表: the printed form of the selected document (打 印 asks for one).
    bool CanPrint() override;
    ViewReport ShownReport() const override;

private:
    QString selectedDocument() const;

    const settlement::Side& m_side;
    std::unique_ptr<SettlementEntry> m_entryPart;
};
