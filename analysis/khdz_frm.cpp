#include "analysis/khdz_frm.h"

#include "business/list_part.h"
#include "business/period_query_panel.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/opening_lines.h"
#include "store/product_lookups.h"
#include "store/sql_values.h"

#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kMoney = QStringLiteral("0.00");

GridColumn money(const char* field, const QString& title) {
    return GridColumn(QString::fromUtf8(field), title).withFormat(kMoney);
}

GridColumn money(const QString& field, const QString& title) {
    return GridColumn(field, title).withFormat(kMoney);
}

} // namespace

const Tfrm_khdz::Kind& Tfrm_khdz::Customers() {
    static const Kind kind{settlement::Customers(),
                           QStringLiteral("frm_khdz"),
                           QStringLiteral("客户对账单"),
                           QStringLiteral("应收账款汇总"),
                           QStringLiteral("应收账款账龄"),
                           CustomerNamesSql(),
                           &SalesOwnerFilter,
                           QStringLiteral("销售出货"),
                           QStringLiteral("statement.frf"),
                           QStringLiteral("receivables.frf")};
    return kind;
}

Tfrm_khdz::Tfrm_khdz(const LoginState& login, QWidget* parent)
    : Tfrm_khdz(login, Customers(), parent) {}

Tfrm_khdz::Tfrm_khdz(const LoginState& login, const Kind& kind, QWidget* parent)
    : PeriodListScreen(
          login,
          {.objectName = kind.objectName,
           .title = kind.statementName,
           .panelTitle = kind.statementName + QStringLiteral("查询窗"),
           // The panel asks for the partner only: no owner box.
           .partnerLabel = kind.side.words.partner + QStringLiteral("名称"),
           .partners = kind.partners,
           // Nothing is entered here: the panel chooses, the buttons print and
           // export.
           .parts = {"Panel1", "LbButton1", "LbButton2", "LbButton3", "LbButton4", "LbButton6"}},
          parent)
    , m_kind(kind)
    , m_agingQuery(login.Connection) {
    Panel4->LbButton9->setText(QStringLiteral("查询对账单"));
    Panel4->LbButton10->setText(kind.summaryName);
    const SummaryStrip aging = AddSummaryStrip(QStringLiteral("AgingPanel"),
                                               QStringLiteral("AgingTitle"), AgingColumns(), 2);
    m_agingPanel = aging.panel;
    m_agingTitle = aging.title;
    DBGridEh2 = aging.grid;
    m_agingQuery.setGrid(DBGridEh2);
    showView(View::Summary);
}

Tfrm_khdz::~Tfrm_khdz() = default;

std::vector<GridColumn> Tfrm_khdz::StatementColumns(const settlement::Side& side) {
    return {
        GridColumn(QStringLiteral("序")).hidden(),
        GridColumn(side.lines.date, QStringLiteral("日期")).withWidth(90),
        GridColumn(QStringLiteral("编号"), QStringLiteral("单号")).withWidth(130),
        GridColumn(QStringLiteral("摘要")).withFooterText(QStringLiteral("本期合计：")),
        GridColumn(QStringLiteral("商品名称")).withWidth(120),
        GridColumn(QStringLiteral("规格")).withWidth(100),
        GridColumn(QStringLiteral("商品编码")).withWidth(90),
        GridColumn(side.lines.quantity, QStringLiteral("数量")).withFooterSum(),
        money(side.lines.price, QStringLiteral("单价")),
        money("合计", QStringLiteral("金额")).withFooterSum(),
        money("欠款金额", QStringLiteral("欠款金额")),
    };
}

std::vector<GridColumn> Tfrm_khdz::SummaryColumns(const settlement::Side& side) {
    return {
        GridColumn(side.partner()).withWidth(160).withFooterText(QStringLiteral("合计：")),
        money("欠款合计", QStringLiteral("欠款合计")).withFooterSum(),
        money("三十天内", QStringLiteral("账龄|0-30天")).withFooterSum(),
        money("三十一至六十天", QStringLiteral("账龄|31-60天")).withFooterSum(),
        money("六十一至九十天", QStringLiteral("账龄|61-90天")).withFooterSum(),
        money("九十天以上", QStringLiteral("账龄|90天以上")).withFooterSum(),
    };
}

std::vector<GridColumn> Tfrm_khdz::AgingColumns() {
    std::vector<GridColumn> columns{
        GridColumn(QStringLiteral("账龄日期"), QStringLiteral("截止日期")).withWidth(90),
        money("三十天内", QStringLiteral("0-30天")).withWidth(110),
        money("三十一至六十天", QStringLiteral("31-60天")).withWidth(110),
        money("六十一至九十天", QStringLiteral("61-90天")).withWidth(110),
        money("九十天以上", QStringLiteral("90天以上")).withWidth(110),
        money("欠款合计", QStringLiteral("欠款合计")).withWidth(110),
    };
    for (GridColumn& column : columns)
        column.withoutTitleButton();
    return columns;
}

void Tfrm_khdz::FormCreate() {
    m_period = StatementPeriod{};
    PeriodListScreen::FormCreate();
}

std::optional<StatementPeriod> Tfrm_khdz::periodOfPanel() const {
    return PeriodOfQuery(Panel4->mode(), Panel4->cbyear->currentText(),
                         Panel4->cbmos->currentText(), Panel4->dt1->date(), Panel4->dt2->date());
}

StatementPeriod Tfrm_khdz::panelPeriod() const {
    const std::optional<StatementPeriod> period = periodOfPanel();
    if (!period)
        throw db::SqlError(ListPart::errorText());
    return *period;
}

QString Tfrm_khdz::OwnerFilterText() const {
    // The statements of the statement and the summary are also the reports' data sets, which
    // run as text.
    return db::inlined(m_kind.ownerFilter(Login));
}

db::Statement Tfrm_khdz::AllListSql() const {
    const StatementPeriod period = panelPeriod();
    return ReceivablesSummarySql(m_kind.side, Login.Connection.dialect(), period,
                                 period.agingDate(QDate::currentDate()), OwnerFilterText());
}

db::Statement Tfrm_khdz::QueryListSql() const {
    return StatementSql(m_kind.side, Login.Connection.dialect(), Panel4->partnerBox->currentText(),
                        panelPeriod(), OwnerFilterText());
}

void Tfrm_khdz::showView(View view) {
    m_view = view;
    m_agingPanel->setVisible(view == View::Statement);
    ExportFileName = view == View::Statement ? m_kind.statementName : m_kind.summaryName;
    if (view == View::Summary) {
        m_customer.clear();
        m_agingQuery.close();
    }
}

bool Tfrm_khdz::LbButton9Click() {
    const QString customer = Panel4->partnerBox->currentText().trimmed();
    if (customer.isEmpty()) {
        ShowInformation(QStringLiteral("请选择或输入") + m_kind.side.words.partner +
                            QStringLiteral("名称!"),
                        this);
        return false;
    }
    DBGridEh1->setColumns(StatementColumns(m_kind.side));
    showView(View::Statement);
    m_customer.clear();
    m_agingQuery.close();
    m_agingTitle->clear();
    if (!TMb_Public_Unit::LbButton9Click())
        return false;
    m_customer = customer;
    m_period = panelPeriod();
    m_queriedPeriod = Panel4->period();
    m_agingDate = m_period.agingDate(QDate::currentDate());
    m_agingTitle->setText(m_kind.agingTitle + QStringLiteral("（") + customer +
                          QStringLiteral("，截止") + ShortDate(m_agingDate) + QStringLiteral("）"));
    m_agingQuery.open(CustomerAgingSql(m_kind.side, Login.Connection.dialect(), customer, m_period,
                                       m_agingDate, OwnerFilterText()));
    return true;
}

bool Tfrm_khdz::LbButton4Click() {
    const std::optional<StatementPeriod> period = periodOfPanel();
    if (!period) {
        ShowInformation(ListPart::errorText(), this);
        return false;
    }
    DBGridEh1->setColumns(SummaryColumns(m_kind.side));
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
    const QString number = DBGridEh1->value(row, QStringLiteral("编号")).toString().trimmed();
    if (number.isEmpty() ||
        DBGridEh1->value(row, QStringLiteral("摘要")).toString() == opening::Caption())
        return;
    ProductLedgerRequest request;
    request.number = number;
    request.numberTable = m_kind.side.lines.table;
    request.period = m_queriedPeriod;
    request.right = m_kind.right;
    // A user who sees only his own lines on the statement sees only those in the ledger too.
    request.purchaseOwnerFilter = PurchaseOwnerFilter(Login);
    request.salesOwnerFilter = SalesOwnerFilter(Login);
    Q_EMIT productLedgerRequested(request);
}

QList<ReportDataSql> Tfrm_khdz::statementData() const {
    const QDate agingDate = m_agingDate.isValid() ? m_agingDate : QDate::currentDate();
    return {{QStringLiteral("statement"),
             CustomerAgingSql(m_kind.side, Login.Connection.dialect(), m_customer, m_period,
                              agingDate, OwnerFilterText())}};
}

QList<ReportDataSql> Tfrm_khdz::summaryData() const {
    return {{QStringLiteral("receivables"),
             ReceivablesTotalsSql(m_kind.side, Login.Connection.dialect(), m_period,
                                  m_period.agingDate(QDate::currentDate()), OwnerFilterText())}};
}

bool Tfrm_khdz::LbButton5Click() {
    if (!m_list->isOpen())
        return false;
    if (m_view == View::Summary) {
        PreviewReport(this, m_kind.summaryLayout, m_list->shownSql(), Append_Ado, summaryData());
        return true;
    }
    if (m_customer.isEmpty())
        return false;
    PreviewReport(this, m_kind.statementLayout, m_list->shownSql(), Append_Ado, statementData());
    return true;
}

QString Tfrm_khdz::ExportModule() const {
    return m_view == View::Statement ? m_kind.statementName + db::quoted(m_customer)
                                     : m_kind.summaryName;
}

bool Tfrm_khdz::KlLbButton11Click() {
    if (!TMb_Public_Unit::KlLbButton11Click())
        return false;
    if (m_view == View::Summary) {
        DesignReport(this, m_kind.summaryLayout, m_list->shownSql(), Append_Ado, summaryData());
        return true;
    }
    // The designer offers the statement's fields, with the statement shown when there is one.
    const QString linesSql = m_view == View::Statement && !m_customer.isEmpty()
                                 ? m_list->shownSql()
                                 : StatementSql(m_kind.side, Login.Connection.dialect(), QString(),
                                                StatementPeriod{}, OwnerFilterText());
    DesignReport(this, m_kind.statementLayout, linesSql, Append_Ado, statementData());
    return true;
}
