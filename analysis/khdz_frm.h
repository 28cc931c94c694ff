#pragma once

#include "analysis/statement_kind.h"
#include "business/period_list_screen.h"
#include "business/period_query_panel.h"
#include "shell/grid_query.h"
#include "store/receivables_sql.h"

// 客户对账单: what a customer owes and since when. Two views share the grid:
// - the statement of one customer over a period (查询对账单): an opening row with what was owed
//   before the period, the sales and sales-return lines of the period and a closing row with
//   what is owed at its end; under the grid the aging of that debt (DBGridEh2);
// - 应收账款汇总: one row per customer that owes something at the end of the period, with the
//   aging, the largest debt first; a double click opens that customer's statement.
// The query panel stays docked: its period group and its customer box (the customers of the
// sales screens). The screen opens on the summary of all time. It writes no business data;
// the export writes its log row. Tfrm_gysdz is the same screen on the suppliers' side.
class Tfrm_khdz : public PeriodListScreen {
    Q_OBJECT

public:
    enum class View { Statement, Summary };
    using Kind = StatementKind;
    static const Kind& Customers();

    explicit Tfrm_khdz(const LoginState& login, QWidget* parent = nullptr);

    View CurrentView() const { return m_view; }
    // The customer of the statement shown (empty in the summary).
    const QString& ShownCustomer() const { return m_customer; }

    // 查询对账单: the statement of the customer and period of the panel, and its aging. Without
    // a customer it says so; a period that cannot be read shows the query error message.
    bool LbButton9Click() override;
    // 应收账款汇总: the summary at the end of the panel's period.
    bool LbButton4Click() override;
    // A double click (or Enter) on a customer of the summary opens its statement for the same
    // period; on a line of a statement, the 明细账 of its product for the statement's period.
    void DBGridEh1DblClick() override;
    // The statement of a customer for the panel's period (as if chosen and queried).
    bool ShowStatement(const QString& customer);

    static QString StatementLayoutFile() { return Customers().statementLayout; }
    static QString SummaryLayoutFile() { return Customers().summaryLayout; }

    std::vector<GridColumn> ListColumns() const override { return m_kind.summaryColumns(); }
    // The summary and the statement for the panel's settings; a period that cannot be read
    // throws db::SqlError.
    db::Statement AllListSql() const override;
    db::Statement QueryListSql() const override;

protected:
    Tfrm_khdz(const LoginState& login, const Kind& kind, QWidget* parent);

    // The export's log module: the statement with its customer, or the summary.
    QString ExportModule() const override;
    // 打 印 and 设计报表: the layout of the view shown with its data set: "statement" (customer,
    // period, aging) or "receivables" (period, aging date and totals); 打 印 needs a view.
    bool CanPrint() override;
    ViewReport ShownReport() const override;

private:
    // The panel's period; one that cannot be read throws the query error.
    StatementPeriod panelPeriod() const;
    void showView(View view);

    const Kind& m_kind;
    const PartnerStatements m_statements;
    View m_view = View::Summary;
    QString m_customer;
    StatementPeriod m_period;
    // The panel's period of the statement shown.
    PeriodQueryPanel::Period m_queriedPeriod;
    QDate m_agingDate;
    // Under the statement: its aging (AgingTitle over DBGridEh2).
    SummaryStrip m_aging;
    GridQuery m_agingQuery;
};
