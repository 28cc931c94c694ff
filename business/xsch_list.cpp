// The lists, the query panel and the report menus of the sales screens.

#include "business/period_query_panel.h"
#include "business/sales_statements.h"
#include "business/xsch_frm.h"
#include "db/sql_text.h"
#include "platform/widgets/lb_button.h"
#include "shell/public_unit.h"
#include "store/sql_values.h"

#include <QLineEdit>

// Fills in the period query panel and, when the screen has PopupMenu1, the report menus. Clearing
// names.all drops the panel's 所有记录 entry when LbButton10 is not among the screen's parts.
void Tfrm_xsch::buildListPart() {
    PeriodQueryPanel::Names names = PeriodQueryPanel::Names::numbered(
        QStringLiteral("Panel4"), QStringLiteral("销售记录查询窗"), 11, QStringLiteral("客户名称"),
        QStringLiteral("出货人"));
    // The panel's 所有记录 is a part a screen may leave out.
    if (!m_parts.has("LbButton10"))
        names.all.clear();
    // So are its product and persons groups.
    names.productGroup = m_parts.has("ProductGroup");
    names.personsGroup = m_parts.has("PersonsGroup");
    Panel4 = new PeriodQueryPanel(names, this);
    Panel4->setLookupQuery(&Append_Ado);
    // Panel4 must be built here before any query is made: QueryListSql reads its period condition
    // and its filters.
    m_periodHost = new PeriodHost(Panel4, this, QPoint(24, 24));

    // The sales print menu sets the company header apart.
    if (m_parts.has("PopupMenu1"))
        BuildReportMenus({QStringLiteral("Tab_xsch"), lines::PrintedLinesSql(SalesLines()),
                          QStringLiteral("打印日/周/年销售报表"),
                          QStringLiteral("打印销售单据(先过滤客户再打印)"),
                          QStringLiteral("设置销售单据报表"), true});
}

std::vector<GridColumn> Tfrm_xsch::ListColumns() const {
    return SalesColumns(false);
}

db::Statement Tfrm_xsch::AllListSql() const {
    // LineType follows the mode, so the return screen lists only return lines, limited by the
    // sales owner filter of the login.
    return sales::AllListSql(Login.Connection.dialect(), LineType(), SalesOwnerFilter(Login));
}

db::Statement Tfrm_xsch::QueryListSql() const {
    // The period applies to 出货日期, and the panel's filters are passed on together with the same
    // owner filter that the full list uses.
    return sales::QueryListSql(
        Login.Connection.dialect(), LineType(),
        Panel4->periodCondition(Login.Connection.dialect(), QStringLiteral("出货日期")),
        Panel4->filters(), SalesOwnerFilter(Login));
}

QString Tfrm_xsch::PeriodReportFile() const {
    // Any line type other than 销售退库 uses the sales report, so only the return mode differs.
    return LineType() == QStringLiteral("销售退库") ? QStringLiteral("return_report.frf")
                                                    : QStringLiteral("sell_report.frf");
}

QString Tfrm_xsch::DocumentReportFile() const {
    return LineType() == QStringLiteral("销售退库") ? QStringLiteral("return_printreport.frf")
                                                    : QStringLiteral("printreport.frf");
}

bool Tfrm_xsch::LbButton7Click() {
    // The log name is the sales lines' log name followed by the quoted, trimmed code from Edit1.
    // Without Edit1 a quoted empty text is appended.
    return ExportAndLog(SalesLines().logName +
                        db::quoted(Edit1 ? Edit1->text().trimmed() : QString()));
}
