#pragma once

#include "analysis/khdz_frm.h"

// 供应商对账单 with 应付账款汇总: what the shop owes each supplier and since when. The statement
// screen on the suppliers' side: the purchase and purchase-return lines and the payments to the
// supplier (供应商付款) of a period with its opening and closing balances and aging; the summary
// of every supplier owed something at the end of the period, equal to their statements' closing
// balances; printed with supplier_statement.frf and payables.frf; a line opens the 明细账.
class Tfrm_gysdz : public Tfrm_khdz {
    Q_OBJECT

public:
    explicit Tfrm_gysdz(const LoginState& login, QWidget* parent = nullptr);

    static const Kind& Suppliers();
};
