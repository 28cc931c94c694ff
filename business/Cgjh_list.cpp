// The lists, the query panel and the report menus of the purchase screens.

#include "business/Cgjh_frm.h"
#include "business/period_query_panel.h"
#include "business/purchase_statements.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "shell/public_unit.h"
#include "store/sql_values.h"

#include <QComboBox>
#include <QDate>

// The panel's groups appear only when the screen has those parts, and the menus only with
// PopupMenu1.
void TFrm_Cgjh::buildListPart() {
    DBGridEh1->setFooterVisible(true);

    // The owner label follows the mode: 进货人 for purchases, 退货人 for returns.
    PeriodQueryPanel::Names names = PeriodQueryPanel::Names::numbered(
        QStringLiteral("Panel3"), QStringLiteral("记录查询窗"), 7, QStringLiteral("供货商"),
        IsReturnMode() ? QStringLiteral("退货人") : QStringLiteral("进货人"));
    // A screen that searches in its own way leaves the panel's groups out.
    names.periodGroup = m_parts.has("PeriodGroup");
    names.productGroup = m_parts.has("ProductGroup");
    names.personsGroup = m_parts.has("PersonsGroup");
    Panel3 = new PeriodQueryPanel(names, this);
    Panel3->setLookupQuery(&Append_Ado);
    Panel3->setHideOnFocusLeave(true);
    // The host shows the panel at an offset of 8 by 4.
    m_periodHost = new PeriodHost(Panel3, this, QPoint(8, 4));

    if (m_parts.has("PopupMenu1"))
        BuildReportMenus({QStringLiteral("Tab_cgjh"), lines::PrintedLinesSql(PurchaseLines()),
                          QStringLiteral("打印日/周/年进货报表"),
                          QStringLiteral("打印进货单据(先过滤供货商再打印)"),
                          QStringLiteral("设置进货单据报表")});
}

// Twelve shared columns; quantity, total and, on purchases, the debt are summed in the footer.
std::vector<GridColumn> TFrm_Cgjh::ListColumns() const {
    std::vector<GridColumn> columns = {
        GridColumn(QStringLiteral("商品大类")).withFooterText(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("商品名称")).withWidth(110),
        GridColumn(QStringLiteral("规格")).withWidth(110),
        GridColumn(QStringLiteral("商品编码")).withWidth(90),
        GridColumn(QStringLiteral("进货人")).withWidth(120),
        GridColumn(QStringLiteral("进货日期")).withWidth(90),
        GridColumn(QStringLiteral("进货单价")),
        GridColumn(QStringLiteral("进货数量")).withFooterSum(),
        GridColumn(QStringLiteral("合计")).withFooterSum(),
        GridColumn(QStringLiteral("供货商")).withWidth(120),
        GridColumn(QStringLiteral("备注")).withWidth(160),
        GridColumn(QStringLiteral("编号")).hidden(),
    };
    // A return retitles the columns for returns and hides the debt; a purchase also gets the
    // hidden print flag.
    if (IsReturnMode()) {
        UseReturnTitles(columns, PurchaseLines());
        columns.push_back(GridColumn(QStringLiteral("欠款金额")).hidden());
    } else {
        columns.push_back(GridColumn(QStringLiteral("欠款金额")).withFooterSum());
        columns.push_back(GridColumn(QStringLiteral("打印标志")).hidden());
    }
    return columns;
}

// Every list is limited by the login's owner filter and the line kind of the mode.
db::Statement TFrm_Cgjh::DayListSql(const QDate& date) const {
    return purchase::DayListSql(Login.Connection.dialect(), LineKind(), date,
                                PurchaseOwnerFilter(Login));
}

db::Statement TFrm_Cgjh::AllListSql() const {
    return purchase::AllListSql(Login.Connection.dialect(), LineKind(), PurchaseOwnerFilter(Login));
}

// The period condition is built on 进货日期 together with the panel's filters.
db::Statement TFrm_Cgjh::QueryListSql() const {
    return purchase::QueryListSql(
        Login.Connection.dialect(), LineKind(),
        Panel3->periodCondition(Login.Connection.dialect(), QStringLiteral("进货日期")),
        Panel3->filters(), PurchaseOwnerFilter(Login));
}

QString TFrm_Cgjh::PeriodReportFile() const {
    return IsReturnMode() ? QStringLiteral("return_inputreport.frf")
                          : QStringLiteral("inputreport.frf");
}

QString TFrm_Cgjh::DocumentReportFile() const {
    return IsReturnMode() ? QStringLiteral("return_cgjh_report.frf")
                          : QStringLiteral("cgjh_report.frf");
}

bool TFrm_Cgjh::LbButton7Click() {
    // Only a return proposes a file name; a purchase leaves it empty.
    ExportFileName = IsReturnMode() ? QStringLiteral("采购退货表") : QString();
    // The log text is the lines' log name plus the quoted, trimmed code.
    return ExportAndLog(PurchaseLines().logName +
                        db::quoted(DBComboBoxEh4->currentText().trimmed()));
}
