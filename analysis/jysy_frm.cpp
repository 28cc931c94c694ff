// The income and expense screen: its layout and the business result. The ledger's handlers
// are in jysy_ledger.cpp.

#include "analysis/jysy_frm.h"

#include "business/combo_fill.h"
#include "business/entry_panel.h"
#include "business/list_part.h"
#include "business/period_host.h"
#include "business/period_query_panel.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "store/ledger_statements.h"
#include "store/result_statements.h"
#include "store/stock_statements.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

Tfrm_jysy::Tfrm_jysy(const LoginState& login, QWidget* parent)
    // The profit screen's parts, and 增 加, which adds a ledger entry here; of the period
    // panel's buttons only 查询 (刷 新): the panel stays shown; of its groups only the period.
    : Tfrm_splr(login, parent,
                ScreenParts::keeping({"LbButton1"})
                    .with({"LbButton10", "LbButton8", "ProductGroup", "PersonsGroup"})) {
    setObjectName(QStringLiteral("Tfrm_jysy"));
    setWindowTitle(QStringLiteral("经营收益"));
    // The period panel stays at the top.
    Panel4->setTitle(QStringLiteral("按时间查询收益信息"));
    m_periodHost->dock(m_mainLayout);
    Panel4->LbButton9->setText(QStringLiteral("刷 新"));

    // The result grid: one row, right below the period panel; amounts keep their decimals.
    m_mainLayout->removeWidget(DBGridEh1);
    m_mainLayout->insertWidget(1, DBGridEh1);
    DBGridEh1->setFooterVisible(false);
    DBGridEh1->setFixedHeight(72);

    buildEntryPanel();
    buildEntryQueryPanel();
}

std::vector<GridColumn> Tfrm_jysy::ListColumns() const {
    return {GridColumn(QStringLiteral("经营收入")), GridColumn(QStringLiteral("经营支出")),
            GridColumn(QStringLiteral("进货金额")),
            GridColumn(QStringLiteral("采购退货金额"), QStringLiteral("采购退货")),
            GridColumn(QStringLiteral("销售出货数金额"), QStringLiteral("销售出货")),
            GridColumn(QStringLiteral("销售退货金额1"), QStringLiteral("销售退货")),
            GridColumn(QStringLiteral("累计利润1"), QStringLiteral("商品利润")),
            GridColumn(QStringLiteral("经营利润")), GridColumn(QStringLiteral("累计收入")),
            GridColumn(QStringLiteral("累计支出")), GridColumn(QStringLiteral("最终收益")),
            // The gains and losses at cost of the stock counts posted in the period, which
            // 经营利润 takes in.
            GridColumn(QStringLiteral("盘盈金额1"), QStringLiteral("盘盈")),
            GridColumn(QStringLiteral("盘亏金额1"), QStringLiteral("盘亏"))};
}

void Tfrm_jysy::buildEntryPanel() {
    // The ledger's entry panel takes the place of the sales entry panel, which stays hidden.
    auto* panel = new EntryPanel(this);
    panel->setObjectName(QStringLiteral("Panel2"));

    ComboBox1 = NewTypingBox(panel, QStringLiteral("ComboBox1"), 180);
    SpeedButton2 = new QToolButton(panel);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("…"));
    SpeedButton2->setToolTip(QStringLiteral("查找活动名称"));
    DBNumberEditEh1 = new NumberEdit(panel);
    DBNumberEditEh1->setObjectName(QStringLiteral("DBNumberEditEh1"));
    DBNumberEditEh1->setValue(0.0);
    ComboBox3 = NewTypingBox(panel, QStringLiteral("ComboBox3"), 120);
    ComboBox2 = NewTypingBox(panel, QStringLiteral("ComboBox2"), 120);
    DBDateTimeEditEh2 = new DateEdit(QDate::currentDate(), panel);
    DBDateTimeEditEh2->setObjectName(QStringLiteral("DBDateTimeEditEh2"));
    Memo2 = new QPlainTextEdit(panel);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setTabChangesFocus(true);
    Memo2->setFixedHeight(40);

    auto* activity = new QWidget(panel);
    activity->setObjectName(QStringLiteral("ActivityBox"));
    auto* activityRow = new QHBoxLayout(activity);
    activityRow->setContentsMargins(0, 0, 0, 0);
    activityRow->addWidget(ComboBox1, 1);
    activityRow->addWidget(SpeedButton2);
    panel->add(activity, QStringLiteral("活动名称(必填)"), 0, 0);
    panel->add(DBNumberEditEh1, QStringLiteral("金额"), 0, 2);
    panel->add(ComboBox3, QStringLiteral("经手人"), 0, 4);
    panel->add(ComboBox2, QStringLiteral("往来单位"), 0, 6);
    panel->add(DBDateTimeEditEh2, QStringLiteral("日期"), 1, 0);
    panel->add(Memo2, QStringLiteral("备注"), 1, 2, 3);
    m_mainLayout->insertWidget(m_mainLayout->indexOf(DBGridEh1) + 1, panel);

    // Button row: 增 加, 删除, 修改 (the stock view's 刷新), 查 询, 所有记录, 导出Excel; no
    // printing, no report design.
    LbButton11->setText(QStringLiteral("修改"));
    LbButton12 = m_commands->make("LbButton12", QStringLiteral("删除"),
                                  [this] { return LbButton12Click(); });
    LbButton16 = m_commands->make("LbButton16", QStringLiteral("所有记录"));
    m_commands->putFirst({LbButton1, LbButton12, LbButton11, LbButton6, LbButton16, LbButton7});
    LbButton16->setClickHandler(goingOn(&Tfrm_jysy::LbButton16Click));
    Bind(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });

    // The entries, below the button row.
    m_entries = new ListPart(Login, this, QStringLiteral("DBGridEh2"));
    DBGridEh2 = m_entries->grid();
    DBGridEh2->setColumns({GridColumn(QStringLiteral("活动名称")).withWidth(160),
                           GridColumn(QStringLiteral("金额")), GridColumn(QStringLiteral("经手人")),
                           GridColumn(QStringLiteral("日期")).withWidth(90),
                           GridColumn(QStringLiteral("往来单位")).withWidth(120),
                           GridColumn(QStringLiteral("备注")).withWidth(160),
                           GridColumn(QStringLiteral("编号")).hidden()});
    m_mainLayout->addWidget(DBGridEh2, 1);
    connect(m_entries, &ListPart::statusText, this, &Tfrm_jysy::statusText);
    connect(DBGridEh2, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        RunGuarded([&] { DBGridEh2CellClick(index.row()); });
    });
}

void Tfrm_jysy::FormCreate() {
    DBDateTimeEditEh2->setDate(QDate::currentDate());
    // The period panel: this year, this month, today.
    m_periodHost->preset(QDate::currentDate());
    FillActivityCombos();
    FillCounterpartyCombos();
    // Today's entries, timed; 增 加, 修改 and 删除 run the entries' statement again.
    m_entries->open(LedgerOfDaySql(QDate::currentDate()));
    RefreshResult();
}

// ---- the business result -------------------------------------------------------------------

QString Tfrm_jysy::ViewName() const {
    return ResultViewName(Login.CurUserNo);
}

QString Tfrm_jysy::ViewSelectSql() const {
    // The product profit statement of the period, the person filter on sales returns only
    // (the panel has no persons group: no filter).
    StockQueryParts parts = QueryParts();
    const ListFilters filters = Panel4->filters();
    parts.salesPersons =
        SalesReturnPersonFilterSql(Login.Connection.dialect(), filters.partner, filters.owner);
    return ProfitSql(Login.Connection.dialect(), parts);
}

QString Tfrm_jysy::ResultSql() const {
    const StockQueryParts parts = QueryParts();
    return BusinessResultSql(parts.purchasePeriod, parts.salesPeriod, ViewName());
}

void Tfrm_jysy::RefreshResult() {
    try {
        ReplaceView(Append_Ado, ViewName(), ViewSelectSql());
        // A result that cannot be read leaves the grid as it was (the error is logged).
        m_list->replace(ResultSql(), "Tfrm_jysy::RefreshResult");
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_jysy::RefreshResult");
        // The refresh says nothing when it fails.
    }
}

bool Tfrm_jysy::LbButton9Click() {
    RefreshResult();
    return true;
}
