/*
 * Builds the purchase screen in return mode, under its own object name.
 */
#include "business/Cgth_frm.h"

TFrm_Cgth::TFrm_Cgth(const LoginState& login, QWidget* parent)
    : TFrm_Cgjh(login, QStringLiteral("退货"), parent) {
    setObjectName(QStringLiteral("TFrm_Cgth"));
}
