/*
 * Shows one side's statements, customers by default: either the summary of every partner over a
 * period or one partner's statement with its aging strip, both in DBGridEh1. showView switches
 * between them, resetting the columns, the export name, the strip's visibility and the remembered
 * customer. The base fills the grid through AllListSql and QueryListSql, and both read the panel
 * period through panelPeriod. A successful statement query records the customer, period and aging
 * date that ShownReport, ExportModule and the double click later use. Everything side-specific
 * comes from the Kind, and the protected constructor takes other kinds.
 */
#include "analysis/khdz_frm.h"

#include "business/list_part.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "store/line_requests.h"
#include "store/opening_lines.h"
#include "store/sql_values.h"

#include <QComboBox>
#include <QLabel>

// The kind is a function-local static, so the reference kept in m_kind stays valid for the
// screen's whole life.
const Tfrm_khdz::Kind& Tfrm_khdz::Customers() {
    static const Kind kind{
        .side = settlement::Customers(),
        .objectName = QStringLiteral("frm_khdz"),
        .statementName = QStringLiteral("客户对账单"),
        .summaryName = QStringLiteral("应收账款汇总"),
        .agingTitle = QStringLiteral("应收账款账龄"),
        .right = QStringLiteral("销售出货"),
        .statementLayout = QStringLiteral("statement.frf"),
        .summaryLayout = QStringLiteral("receivables.frf"),
    };
    return kind;
}

Tfrm_khdz::Tfrm_khdz(const LoginState& login, QWidget* parent)
    : Tfrm_khdz(login, Customers(), parent) {}

// m_aging is declared before m_agingQuery, so the strip's grid exists when the query is bound to
// it; reordering those members would break this. The screen opens on the summary view.
Tfrm_khdz::Tfrm_khdz(const LoginState& login, const Kind& kind, QWidget* parent)
    // The docked panel asks for the partner only; nothing is entered, the panel chooses and the
    // buttons print and export.
    : PeriodListScreen(
          login,
          {.objectName = kind.objectName,
           .title = kind.statementName,
           .panelTitle = kind.statementName + QStringLiteral("查询窗"),
           .partnerLabel = kind.side.words.partner + QStringLiteral("名称"),
           .partners = kind.side.partnerNamesSql(),
           .parts = {"Panel1", "LbButton1", "LbButton2", "LbButton3", "LbButton4", "LbButton6"}},
          parent)
    , m_kind(kind)
    , m_statements(kind.side, login)
    , m_aging(AddSummaryStrip(QStringLiteral("AgingPanel"), QStringLiteral("AgingTitle"),
                              Kind::agingColumns(), 2))
    , m_agingQuery(login.Connection, m_aging.grid) {
    Panel4->LbButton9->setText(QStringLiteral("查询对账单"));
    Panel4->LbButton10->setText(kind.summaryName);
    showView(View::Summary);
}

// Throwing makes the list code that calls AllListSql or QueryListSql report a failed query instead
// of running with a default period.
StatementPeriod Tfrm_khdz::panelPeriod() const {
    const std::optional<StatementPeriod> period = PeriodOfQuery(Panel4->period());
    if (!period)
        throw db::SqlError(ListPart::errorText());
    return *period;
}

db::Statement Tfrm_khdz::AllListSql() const {
    return m_statements.summary(panelPeriod());
}

db::Statement Tfrm_khdz::QueryListSql() const {
    return m_statements.statement(Panel4->partnerBox->currentText(), panelPeriod());
}

// Clearing the customer and closing the aging query makes CanPrint and ShownReport treat the
// statement as not shown until a statement query succeeds again.
void Tfrm_khdz::showView(View view) {
    m_view = view;
    m_aging.panel->setVisible(view == View::Statement);
    ExportFileName = view == View::Statement ? m_kind.statementName : m_kind.summaryName;
    DBGridEh1->setColumns(view == View::Statement ? m_kind.statementColumns()
                                                  : m_kind.summaryColumns());
    m_customer.clear();
    m_agingQuery.close();
}

bool Tfrm_khdz::LbButton9Click() {
    const QString customer = Panel4->partnerBox->currentText().trimmed();
    if (customer.isEmpty()) {
        ShowInformation(QStringLiteral("请选择或输入") + m_kind.side.words.partner +
                            QStringLiteral("名称!"),
                        this);
        return false;
    }
    // The view is switched and the title cleared before the base query, so a failed query leaves
    // an empty statement view with no customer recorded.
    showView(View::Statement);
    m_aging.title->clear();
    if (!TMb_Public_Unit::LbButton9Click())
        return false;
    m_customer = customer;
    m_period = panelPeriod();
    m_queriedPeriod = Panel4->period();
    // The aging is taken at a date derived from the queried period and today.
    m_agingDate = m_period.agingDate(QDate::currentDate());
    m_aging.title->setText(m_kind.agingTitle + QStringLiteral("（") + customer +
                           QStringLiteral("，截止") + ShortDate(m_agingDate) +
                           QStringLiteral("）"));
    m_agingQuery.open(m_statements.aging(customer, m_period, m_agingDate));
    return true;
}

bool Tfrm_khdz::LbButton4Click() {
    // The period is checked here to show the message directly, rather than relying on the throw in
    // panelPeriod.
    const std::optional<StatementPeriod> period = PeriodOfQuery(Panel4->period());
    if (!period) {
        ShowInformation(ListPart::errorText(), this);
        return false;
    }
    showView(View::Summary);
    m_period = *period;
    return TMb_Public_Unit::LbButton4Click();
}

bool Tfrm_khdz::ShowStatement(const QString& customer) {
    Panel4->partnerBox->setEditText(customer);
    return LbButton9Click();
}

void Tfrm_khdz::DBGridEh1DblClick() {
    const int row = DBGridEh1->currentRow();
    if (row < 0)
        return;
    if (m_view == View::Summary) {
        ShowStatement(DBGridEh1->value(row, m_kind.side.partner()).toString());
        return;
    }
    // A line of the statement: the 明细账 of its product over the statement's period, on that
    // line. The opening and closing rows have no line, and an opening balance (期初) no product.
    // A user who sees only his own lines on the statement sees only those there.
    ProductLedgerRequest line;
    line.number = DBGridEh1->value(row, QStringLiteral("编号")).toString().trimmed();
    line.numberTable = m_kind.side.lines.table;
    // Opening and closing rows have an empty 编号, and an opening balance is recognised by its 摘要;
    // neither has a product ledger to open.
    if (line.number.isEmpty() ||
        DBGridEh1->value(row, QStringLiteral("摘要")).toString() == opening::Caption())
        return;
    Q_EMIT productLedgerRequested(LedgerRequestOfRow(
        line, m_queriedPeriod, m_kind.right, PurchaseOwnerFilter(Login), SalesOwnerFilter(Login)));
}

// The summary report gets the shown rows plus a "receivables" data set of totals for m_period.
PeriodListScreen::ViewReport Tfrm_khdz::ShownReport() const {
    if (m_view == View::Summary)
        return {m_kind.summaryLayout,
                m_list->shownSql(),
                {{QStringLiteral("receivables"), m_statements.totals(m_period)}}};
    // The designer offers the statement's fields, with the statement shown when there is one.
    const QString lines = m_customer.isEmpty()
                              ? m_statements.statement(QString(), StatementPeriod{})
                              : m_list->shownSql();
    const QDate agingDate = m_agingDate.isValid() ? m_agingDate : QDate::currentDate();
    return {m_kind.statementLayout,
            lines,
            {{QStringLiteral("statement"), m_statements.aging(m_customer, m_period, agingDate)}}};
}

// Printing needs an open list; in the statement view it also needs a customer from a successful
// query.
bool Tfrm_khdz::CanPrint() {
    return m_list->isOpen() && (m_view == View::Summary || !m_customer.isEmpty());
}

QString Tfrm_khdz::ExportModule() const {
    // The statement's module name ends with the customer, quoted by db::quoted.
    return m_view == View::Statement ? m_kind.statementName + db::quoted(m_customer)
                                     : m_kind.summaryName;
}
