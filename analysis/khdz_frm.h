#pragma once

#include "business/period_list_screen.h"
#include "business/period_query_panel.h"
#include "platform/grid/grid_column.h"
#include "shell/grid_query.h"
#include "shell/report_printing.h"
#include "store/receipt_statements.h"
#include "store/receivables_sql.h"

#include <vector>

class QLabel;

// 客户对账单: what a customer owes and since when. Two views share the grid:
// - the statement of one customer over a period (查询对账单): an opening row with what was owed
//   before the period, the sales and sales-return lines of the period and a closing row with
//   what is owed at its end; under the grid the aging of that debt (DBGridEh2);
// - 应收账款汇总: one row per customer that owes something at the end of the period, with the
//   aging, the largest debt first; a double click opens that customer's statement.
// The query panel stays docked: its period group and its customer box (the customers of the
// sales screens). The screen opens on the summary of all time. It writes no business data;
// the export writes its log row.
//
// The same screen on the suppliers' side is 供应商对账单 with 应付账款汇总 (Tfrm_gysdz): the
// purchase lines and the payments to suppliers.
class Tfrm_khdz : public PeriodListScreen {
    Q_OBJECT

public:
    enum class View { Statement, Summary };

    // What a side's statement screen is made of.
    struct Kind {
        const settlement::Side& side;
        QString objectName;
        QString statementName;                           // 客户对账单
        QString summaryName;                             // 应收账款汇总
        QString agingTitle;                              // 应收账款账龄
        QString partners;                                // the partner look-up
        db::Statement (*ownerFilter)(const LoginState&); // of the side's lines
        QString right;                                   // of the 明细账 opened from a line
        QString statementLayout;
        QString summaryLayout;
    };
    static const Kind& Customers();

    explicit Tfrm_khdz(const LoginState& login, QWidget* parent = nullptr);
    ~Tfrm_khdz() override;

    View CurrentView() const { return m_view; }
    // The customer of the statement shown (empty in the summary).
    const QString& ShownCustomer() const { return m_customer; }

    // 查询对账单: the statement of the customer and period of the panel, and its aging. Without
    // a customer it says so; a period that cannot be read shows the query error message.
    bool LbButton9Click() override;
    // 应收账款汇总: the summary at the end of the panel's period.
    bool LbButton4Click() override;
    // 打 印: the statement shown, with the layout statement.frf, or the summary shown, with
    // receivables.frf.
    bool LbButton5Click() override;
    // 设计报表: the designer on the layout of the view shown, behind the right 设计报表.
    bool KlLbButton11Click() override;
    // A double click (or Enter) on a customer of the summary opens its statement for the same
    // period; on a line of a statement, the 明细账 of its product for the statement's period.
    void DBGridEh1DblClick() override;

    // The statement of a customer for the panel's period (as if chosen and queried).
    bool ShowStatement(const QString& customer);

    static std::vector<GridColumn> StatementColumns(const settlement::Side& side);
    static std::vector<GridColumn> SummaryColumns(const settlement::Side& side);
    static std::vector<GridColumn> StatementColumns() { return StatementColumns(Customers().side); }
    static std::vector<GridColumn> SummaryColumns() { return SummaryColumns(Customers().side); }
    static std::vector<GridColumn> AgingColumns();
    static QString StatementLayoutFile() { return Customers().statementLayout; }
    static QString SummaryLayoutFile() { return Customers().summaryLayout; }

    std::vector<GridColumn> ListColumns() const override { return SummaryColumns(m_kind.side); }
    // The summary and the statement for the panel's settings; a period that cannot be read
    // throws db::SqlError.
    db::Statement AllListSql() const override;
    db::Statement QueryListSql() const override;

protected:
    Tfrm_khdz(const LoginState& login, const Kind& kind, QWidget* parent);

    void FormCreate() override;
    // The export's log module: the statement with its customer, or the summary.
    QString ExportModule() const override;

    DataGrid* DBGridEh2;
    QLabel* m_agingTitle;

private:
    // The login's owner filter with its value written in.
    QString OwnerFilterText() const;
    // The panel's period (none when it cannot be read), or, from panelPeriod(), the query error.
    std::optional<StatementPeriod> periodOfPanel() const;
    StatementPeriod panelPeriod() const;
    void showView(View view);
    // The data set "statement" of the printed statement: customer, period, aging.
    QList<ReportDataSql> statementData() const;
    // The data set "receivables" of the printed summary: period, aging date and totals.
    QList<ReportDataSql> summaryData() const;

    const Kind& m_kind;
    View m_view = View::Summary;
    QString m_customer;
    StatementPeriod m_period;
    // The panel's period of the statement shown.
    PeriodQueryPanel::Period m_queriedPeriod;
    QDate m_agingDate;
    GridQuery m_agingQuery;
    QWidget* m_agingPanel;
};
