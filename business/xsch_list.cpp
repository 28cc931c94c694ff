// The lists, the query panel and the report menus of the sales screens.

#include "business/period_query_panel.h"
#include "business/xsch_frm.h"
#include "db/sql_text.h"
#include "platform/widgets/lb_button.h"
#include "shell/public_unit.h"

#include <QLineEdit>

void Tfrm_xsch::buildListPart() {
    PeriodQueryPanel::Names names;
    names.panel = QStringLiteral("Panel4");
    names.title = QStringLiteral("销售记录查询窗");
    names.category = QStringLiteral("DBComboBoxEh11");
    names.name = QStringLiteral("DBComboBoxEh12");
    names.spec = QStringLiteral("DBComboBoxEh13");
    names.code = QStringLiteral("DBComboBoxEh14");
    names.partner = QStringLiteral("DBComboBoxEh15");
    names.owner = QStringLiteral("DBComboBoxEh16");
    names.partnerLabel = QStringLiteral("客户名称");
    names.ownerLabel = QStringLiteral("出货人");
    Panel4 = new PeriodQueryPanel(names, this);
    Panel4->setLookupQuery(&Append_Ado);
    SetQueryPanel(Panel4, QPoint(24, 24));

    ReportMenus menus;
    menus.table = QStringLiteral("Tab_xsch");
    menus.flaggedLinesSql =
        QStringLiteral("select * from Tab_xsch where 打印标志=1 order by 编号,客户 desc ");
    menus.periodPrint = QStringLiteral("打印日/周/年销售报表");
    menus.documentPrint = QStringLiteral("打印销售单据(先过滤客户再打印)");
    menus.documentDesign = QStringLiteral("设置销售单据报表");
    menus.separatorBeforeHeader = true;
    BuildReportMenus(menus);
}

std::vector<GridColumn> Tfrm_xsch::ListColumns() const {
    return SalesColumns(false);
}

QString Tfrm_xsch::AllListSql() const {
    return ListSelect() + db::quoted(LineType()) + SalesOwnerFilter +
           QStringLiteral(" order by 编号 desc ");
}

QString Tfrm_xsch::QueryListSql() const {
    const QString filter =
        PeriodQueryPanel::likeFilter(QStringLiteral("商品大类"), Panel4->categoryBox) +
        PeriodQueryPanel::likeFilter(QStringLiteral("商品名称"), Panel4->nameBox) +
        PeriodQueryPanel::likeFilter(QStringLiteral("规格"), Panel4->specBox) +
        PeriodQueryPanel::likeFilter(QStringLiteral("商品编码"), Panel4->codeBox) +
        PeriodQueryPanel::likeFilter(QStringLiteral("客户"), Panel4->partnerBox) +
        PeriodQueryPanel::likeFilter(QStringLiteral("出货人"), Panel4->ownerBox) +
        SalesOwnerFilter + QStringLiteral(" order by 编号 desc ");
    return ListSelect() + db::quoted(LineType()) +
           Panel4->periodCondition(QStringLiteral("出货日期")) + filter;
}

QString Tfrm_xsch::PeriodReportFile() const {
    return LineType() == QStringLiteral("销售退库") ? QStringLiteral("return_report.frf")
                                                    : QStringLiteral("sell_report.frf");
}

QString Tfrm_xsch::DocumentReportFile() const {
    return LineType() == QStringLiteral("销售退库") ? QStringLiteral("return_printreport.frf")
                                                    : QStringLiteral("printreport.frf");
}

bool Tfrm_xsch::LbButton7Click() {
    return ExportAndLog(QStringLiteral("销售进货/退货") + db::quoted(Edit1->text().trimmed()));
}
