#pragma once

#include "business/xsch_frm.h"

// 销售退货: the sales screen in return mode. Lines are written as 销售退库, under the return
// captions; the debt is still computed and written but not shown.
class Tfrm_xsth : public Tfrm_xsch {
    Q_OBJECT

public:
    explicit Tfrm_xsth(const LoginState& login, QWidget* parent = nullptr);

    // 导出Excel under the return screen's file name.
    bool LbButton7Click() override;

    std::vector<GridColumn> ListColumns() const override;
};
