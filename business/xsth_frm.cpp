#include "business/xsth_frm.h"

#include "business/period_query_panel.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/number_edit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

namespace {

const QString kReturnKind = QStringLiteral("销售退库");

} // namespace

Tfrm_xsth::Tfrm_xsth(const LoginState& login, QWidget* parent)
    // No debt editor and no hint about entering one: the debt of a return is computed and
    // written, not shown.
    : Tfrm_xsch(login, parent, kReturnKind, {"MLabel14", "Qkje"}) {
    setObjectName(QStringLiteral("frm_xsth"));
    setWindowTitle(QStringLiteral("销售退货"));
    m_entry->setLabelText(sumdb, QStringLiteral("合计(退款金额)"));

    Panel4->setTitle(QStringLiteral("销售退货记录查询窗"));
    Panel4->setFieldLabel(Panel4->ownerBox, QStringLiteral(" 退货人"));
    m_reportMenus->N1->setText(QStringLiteral("打印日/周/年销售退货报表"));
    m_reportMenus->N2->setText(QStringLiteral("打印销售退单据(先过滤客户再打印)"));
}
