/*
 * The customer screen switched to the supplier kind, with supplier captions on its editors and
 * list columns.
 */
#include "business/Gsgl_frm.h"

#include "platform/grid/data_grid.h"

#include <QLineEdit>

Tfrm_Gsgl::Tfrm_Gsgl(const LoginState& login, QWidget* parent)
    : Tfrm_Khgl(login, SupplierKind(), parent) {
    setObjectName(QStringLiteral("Tfrm_Gsgl"));
    m_entry->setLabelText(Edit1, QStringLiteral("供商简称(必填)"));
    m_entry->setLabelText(Edit10, QStringLiteral("供商公司名"));

    setWindowTitle(QStringLiteral("供应商管理"));
}

std::vector<GridColumn> Tfrm_Gsgl::ListColumns() const {
    // Supplier columns: only the web column hidden, every title a button.
    std::vector<GridColumn> columns = PartnerColumns();
    for (GridColumn& column : columns) {
        // Matched by field, so renaming a title does not affect the match.
        if (column.field == QStringLiteral("网址"))
            column.hidden();
        if (column.field == QStringLiteral("客户简称"))
            column.title = QStringLiteral("供商简称");
        if (column.field == QStringLiteral("公司名"))
            column.title = QStringLiteral("供商公司名");
    }
    return columns;
}
