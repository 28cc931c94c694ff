#pragma once

#include "business/xshk_frm.h"

// 供应商付款: what the shop pays its suppliers later on its purchases on credit. The settlement
// screen on the suppliers' side (Tab_cgfk and Tab_cgfkmx over the purchase lines): the suppliers
// of the purchase screens, the owed purchase lines oldest first, the payments' list and the
// 付款单 printed with payment.frf.
class Tfrm_cgfk : public Tfrm_xshk {
    Q_OBJECT

public:
    explicit Tfrm_cgfk(const LoginState& login, QWidget* parent = nullptr);

    static QString PaymentLayoutFile() { return settlement::Suppliers().words.layoutFile; }
};
