#pragma once

#include "business/Cgjh_frm.h"

// Purchase return: the purchase screen built in return mode (DocKind "退货"), so its
// statements use the kind 采购退货.
class TFrm_Cgth : public TFrm_Cgjh {
    Q_OBJECT

public:
    explicit TFrm_Cgth(const LoginState& login, QWidget* parent = nullptr);
};
