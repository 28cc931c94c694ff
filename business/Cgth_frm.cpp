#include "business/Cgth_frm.h"

TFrm_Cgth::TFrm_Cgth(QWidget* parent)
    : TFrm_Cgjh(QStringLiteral("退货"), parent) {
    setObjectName(QStringLiteral("TFrm_Cgth"));
}
