#pragma once

#include "business/xsch_frm.h"

// 销售退货: the sales screen in return mode. Lines are written as 销售退库, under the return
// captions and the return titles of the list (exported as 销售退货表); the debt is still
// computed and written but not shown.
class Tfrm_xsth : public Tfrm_xsch {
    Q_OBJECT

public:
    explicit Tfrm_xsth(const LoginState& login, QWidget* parent = nullptr);
};
