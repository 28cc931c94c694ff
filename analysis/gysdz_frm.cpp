/*
 * Builds the suppliers' statement screen by handing Tfrm_khdz a fixed Kind that names its side,
 * its right, its titles and its print layouts.
 */
#include "analysis/gysdz_frm.h"

const Tfrm_khdz::Kind& Tfrm_gysdz::Suppliers() {
    // Built once, on the first call; every Tfrm_gysdz gets this same instance by reference.
    static const Kind kind{
        .side = settlement::Suppliers(),
        .objectName = QStringLiteral("frm_gysdz"),
        .statementName = QStringLiteral("供应商对账单"),
        .summaryName = QStringLiteral("应付账款汇总"),
        .agingTitle = QStringLiteral("应付账款账龄"),
        .right = QStringLiteral("采购进货"),
        .statementLayout = QStringLiteral("supplier_statement.frf"),
        .summaryLayout = QStringLiteral("payables.frf"),
    };
    return kind;
}

Tfrm_gysdz::Tfrm_gysdz(const LoginState& login, QWidget* parent)
    : Tfrm_khdz(login, Suppliers(), parent) {}
