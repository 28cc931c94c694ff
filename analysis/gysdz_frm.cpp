#include "analysis/gysdz_frm.h"

#include "store/product_lookups.h"

const Tfrm_khdz::Kind& Tfrm_gysdz::Suppliers() {
    static const Kind kind{settlement::Suppliers(),
                           QStringLiteral("frm_gysdz"),
                           QStringLiteral("供应商对账单"),
                           QStringLiteral("应付账款汇总"),
                           QStringLiteral("应付账款账龄"),
                           SupplierNamesSql(),
                           &PurchaseOwnerFilter,
                           QStringLiteral("采购进货"),
                           QStringLiteral("supplier_statement.frf"),
                           QStringLiteral("payables.frf")};
    return kind;
}

Tfrm_gysdz::Tfrm_gysdz(const LoginState& login, QWidget* parent)
    : Tfrm_khdz(login, Suppliers(), parent) {}
