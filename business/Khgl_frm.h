#pragma once

#include "business/Cgjh_frm.h"
#include "platform/grid/grid_column.h"
#include "store/partner_statements.h"

#include <vector>

class QLineEdit;

// 客户管理: the customers of Tab_khgl (类型 "客户资料"), one row per partner, identified by its
// short name 客户简称, which is unique over customers and suppliers together.
//
// Built on the purchase screen without its product editors, price, quantity, total, date,
// quick look-up and printing: DBComboBoxEh5 becomes 职务 and Memo1 the remark. The
// query panel searches every column of the grid for one text. Add, modify and delete check
// no rights: the main menu opens the screen only for users holding 客户资料.
//
// PartnerKind chooses the kind of the lists and DocKind the kind of a new record, both given at
// construction; "供商资料" means suppliers (Tfrm_Gsgl), any other value customers.
class Tfrm_Khgl : public TFrm_Cgjh {
    Q_OBJECT

public:
    explicit Tfrm_Khgl(const LoginState& login, QWidget* parent = nullptr);

    bool LbButton1Click() override; // 增 加
    bool LbButton2Click() override; // 删 除
    bool LbButton3Click() override; // 修 改
    bool LbButton9Click() override; // 查询 in the query panel
    bool LbButton7Click() override; // 导出Excel
    void DBGridEh1CellClick() override;
    // The partner screen's own boxes are not partner lists: nothing is read again.
    void RefreshPartnerLists() override {}

    // The kind of the suppliers' rows, "供商资料".
    static QString SupplierKind();
    // The kinds of Tab_khgl.类型 chosen by PartnerKind (lists) and DocKind (add).
    QString ListKind() const;
    QString AddKind() const;

    // Every column of the partner grid, in order, with titles as the customer screen has them
    // before it hides and re-titles some.
    static std::vector<GridColumn> PartnerColumns();

    std::vector<GridColumn> ListColumns() const override;
    db::Statement AllListSql() const override;
    db::Statement QueryListSql() const override;

protected:
    // The supplier screen passes its PartnerKind, which the creation's list needs.
    Tfrm_Khgl(const LoginState& login, const QString& partnerKind, QWidget* parent);

    // Replaces the purchase creation: the list of every partner of the list kind.
    void FormCreate() override;

    QLineEdit* Edit1;  // 客户简称
    QLineEdit* Edit10; // 公司名
    QLineEdit* Edit2;  // 主联系人
    QComboBox* ComboBox1;
    QLineEdit* Edit11;         // 通讯地址
    QLineEdit* Edit4;          // 手机
    QLineEdit* Edit8;          // 住宅电话
    QLineEdit* Edit12;         // 传真
    QLineEdit* Edit5;          // QQMSN
    QLineEdit* Edit6;          // 网址
    QLineEdit* Edit9;          // 电子邮箱
    QLineEdit* Edit7;          // 邮编
    QLineEdit* dDBComboBoxEh6; // 业务员
    QLineEdit* Edit13;         // the search text of the query panel

private:
    // What the editors hold.
    partners::Partner EnteredPartner() const;
    // The partners changed: the lists read again, then the message.
    void partnersDone(const QString& message);
    struct PartnerEdit;
    static const std::vector<PartnerEdit>& partnerEdits();
    void buildEntryPanel();
    void buildQueryPanel();
};
