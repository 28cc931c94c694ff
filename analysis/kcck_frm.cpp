/*
 * Lists the stock of products with their cumulative and per-period movements, on top of the sales
 * screen's list, query panel and command bar. 查询 (LbButton9Click) closes the list, retitles the
 * period columns, loads the warning minimums and then opens the statements QueryListParts builds.
 * QueryParts turns the query panel into statement pieces, and ListSqlOf wraps the result in the
 * warnings view when there is one. The period and filters of the last query are kept for the
 * double click's 明细账, and 所有记录 and ShowWarnedOnly clear the filters before running the same query.
 */
#include "analysis/kcck_frm.h"

#include "analysis/product_labels.h"
#include "analysis/stock_warnings_view.h"
#include "business/combo_fill.h"
#include "business/list_part.h"
#include "business/period_query_panel.h"
#include "db/sql_log.h"
#include "platform/grid/data_grid.h"
#include "platform/report/report_engine.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>

#include <algorithm>
#include <cmath>

// Delegates with no extra parts, so the label and count buttons are not made and stay null.
Tfrm_kcck::Tfrm_kcck(const LoginState& login, QWidget* parent)
    : Tfrm_kcck(login, parent, {}) {}

Tfrm_kcck::Tfrm_kcck(const LoginState& login, QWidget* parent, const ScreenParts& parts)
    // A read-only list: no entry panel with its product look-up, no buttons that change lines,
    // no 全部记录, no report design; 打 印 prints the list itself, without the report menus.
    : Tfrm_xsch(login, parent, QString(),
                ScreenParts{"Panel1", "LbButton1", "LbButton2", "LbButton3", "LbButton4",
                            "KlLbButton11", "PopupMenu1"}
                    .with(parts)) {
    setObjectName(QStringLiteral("frm_kcck"));
    setWindowTitle(QStringLiteral("库存查看"));

    // 刷新 is made on every screen; the label and count buttons only when the parts ask for them.
    // arrangeButtons runs after all three, so it sees the final pointers.
    LbButton11 = m_commands->make("LbButton11", QStringLiteral("刷新"),
                                  [this] { return LbButton11Click(); });
    if (m_parts.has("LabelButton"))
        LabelButton = m_commands->make("LabelButton", QStringLiteral("打印商品标签…"),
                                       [this] { return LabelButtonClick(); });
    if (m_parts.has("CountButton"))
        CountButton = m_commands->make("CountButton", QStringLiteral("盘点所选商品"),
                                       [this] { return CountButtonClick(); });
    arrangeButtons();

    Panel4->setTitle(QStringLiteral("库存查询窗"));
    DBGridEh1->setFooterColors(Qt::green, Qt::red);
}

Tfrm_kcck::~Tfrm_kcck() = default;

void Tfrm_kcck::arrangeButtons() {
    // 查 询, 刷新, 导出Excel, 打 印 and 打印商品标签…, from the left.
    m_commands->putFirst({LbButton6, LbButton11, LbButton7, LbButton5, LabelButton, CountButton});
}

// Each summed pair becomes one column with a sum footer, appended in the order given after the
// four product columns. 商品大类 carries the "合计：" footer text.
std::vector<GridColumn>
Tfrm_kcck::ProductColumns(std::initializer_list<std::pair<const char*, const char*>> summed) {
    std::vector<GridColumn> columns{
        GridColumn(QStringLiteral("商品大类")).withFooterText(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("商品名称")).withWidth(110),
        GridColumn(QStringLiteral("规格"), QStringLiteral("规格(型号颜色口味)")).withWidth(120),
        GridColumn(QStringLiteral("商品编码")).withWidth(90),
    };
    for (const auto& [field, title] : summed)
        columns.push_back(
            GridColumn(QString::fromUtf8(field), QString::fromUtf8(title)).withFooterSum());
    return columns;
}

// The four unprefixed fields 采购进货数, 采购退货数, 销售出货数 and 销售退货数 are the period columns PeriodFields
// names, and SetPeriodTitles retitles them. The 数量 fields beside them stay cumulative.
std::vector<GridColumn> Tfrm_kcck::ListColumns() const {
    return ProductColumns({
        {"库存数量", "库存数"},
        {"进货数量", "进货统计|累计采购进货数"},
        {"采购进货数", "进货统计|采购进货数"},
        {"采购退货数量", "进货统计|累计采购退货数"},
        {"采购退货数", "进货统计|采购退货数"},
        {"销售数量", "销售统计|累计销售出货数"},
        {"销售出货数", "销售统计|销售出货数"},
        {"销售退货数量", "销售统计|累计销售退货数"},
        {"销售退货数", "销售统计|销售退货数"},
        {"盘盈数量", "盘点统计|累计盘盈数"},
        {"盘亏数量", "盘点统计|累计盘亏数"},
        // What the shop had when it started with the system (the data import), in 库存数.
        {"期初数量", "期初库存数"},
    });
}

QStringList Tfrm_kcck::PeriodFields() const {
    return {QStringLiteral("采购进货数"), QStringLiteral("采购退货数"),
            QStringLiteral("销售出货数"), QStringLiteral("销售退货数")};
}

// Keeps column order and takes only the columns with a sum footer. Here that is all twelve stock
// columns after the product columns, so every one of them is drawn as a whole number.
QStringList Tfrm_kcck::SummedFields(const std::vector<GridColumn>& columns) {
    QStringList fields;
    for (const GridColumn& column : columns)
        if (column.footer == FooterKind::Sum)
            fields << column.field;
    return fields;
}

// The warnings view exists only when HasStockWarnings says so. Changing a minimum reopens the list
// only if it is already open, so it never starts a query on an empty list.
void Tfrm_kcck::FormCreate() {
    Q_EMIT statusText(QString());
    SetItemsQuietly(Panel4->partnerBox, Append_Ado.column(CustomerNamesSql()));
    SetItemsQuietly(Panel4->categoryBox, Append_Ado.column(ProductCategoriesSql()));
    Panel4->setMode(PeriodQueryPanel::Mode::AllTime);

    const QStringList numeric = WholeNumberFields();
    if (HasStockWarnings()) {
        m_warnings = new StockWarningsView(this, DBGridEh1, Panel4, Append_Ado);
        connect(m_warnings, &StockWarningsView::minimumsChanged, this, [this] {
            RunGuarded([this] {
                if (m_list->isOpen())
                    m_list->query().reopen();
            });
        });
    }
    // The numeric field list is read once, here. The warnings style runs after the whole-number
    // text, so its changes to the style come last.
    DBGridEh1->setCellPaintHook([this, numeric](int row, const QString& field, CellStyle& style) {
        if (numeric.contains(field))
            style.text = WholeNumberText(DBGridEh1->value(row, field));
        if (m_warnings)
            m_warnings->Style(row, style);
    });
}

// The owner box can be absent, and it is refilled on each show, not only at creation.
void Tfrm_kcck::FormShow() {
    TMb_Public_Unit::FormShow();
    if (Panel4->ownerBox)
        FillUserCombo(Panel4->ownerBox, Append_Ado);
}

// A null value counts as 0 and a value that is not a number gives ok false, so both draw as empty
// text.
QString Tfrm_kcck::WholeNumberText(const QVariant& value) {
    bool ok = false;
    const double number = value.isNull() ? 0 : value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return {};
    // The default rounding mode takes a half to the even neighbour.
    const double whole = std::nearbyint(number);
    if (whole == 0)
        return {};
    return QString::number(whole, 'f', 0);
}

// Runs before the list opens, so the titles name the period being queried, not the previous one.
void Tfrm_kcck::SetPeriodTitles() {
    const QString period =
        PeriodTitleText(Panel4->mode(), Panel4->cbyear->currentText(), Panel4->cbmos->currentText(),
                        Panel4->dt1->date(), Panel4->dt2->date());
    const QFontMetrics metrics = DBGridEh1->fontMetrics();
    const QStringList fields = PeriodFields();
    for (const GridColumn& column : ListColumns()) {
        if (!fields.contains(column.field))
            continue;
        const QString caption = period + column.caption();
        DBGridEh1->setColumnTitle(column.field, column.band() + QLatin1Char('|') + caption);
        // The column widens or narrows to its new caption.
        DBGridEh1->horizontalHeader()->resizeSection(
            DBGridEh1->columnOf(column.field),
            std::max(60, metrics.horizontalAdvance(caption) + metrics.height() + 12));
    }
}

StockQueryParts Tfrm_kcck::QueryParts() const {
    const db::SqlDialect& dialect = Login.Connection.dialect();
    StockQueryParts parts;
    // The one panel period is applied to three date fields: purchase lines, sales lines and stock
    // adjustments.
    parts.purchasePeriod = Panel4->periodCondition(dialect, QStringLiteral("进货日期"));
    parts.salesPeriod = Panel4->periodCondition(dialect, QStringLiteral("出货日期"));
    parts.adjustmentPeriod = Panel4->periodCondition(dialect, QStringLiteral("调整日期"));
    const ListFilters filters = Panel4->filters();
    parts.purchasePersons = PurchasePersonFilterSql(dialect, filters.partner, filters.owner);
    parts.salesPersons = SalesPersonFilterSql(dialect, filters.partner, filters.owner);
    parts.products = {filters.category, filters.name, filters.spec, filters.code, {}, {}};
    LookUpProductFilter(Login.Connection, parts.products);
    return parts;
}

QString Tfrm_kcck::ListSqlOf(const StockQueryParts& parts) const {
    const QString sql = StockSql(Login.Connection.dialect(), parts);
    // Without a warnings view, the plain stock statement is used unchanged.
    return m_warnings ? m_warnings->ListSql(sql) : sql;
}

db::Statement Tfrm_kcck::QueryListSql() const {
    return ListSqlOf(QueryParts());
}

QStringList Tfrm_kcck::QueryListParts() const {
    QStringList statements;
    // One statement per piece SplitByProduct returns, each built the same way as QueryListSql.
    for (const StockQueryParts& part : SplitByProduct(Login.Connection, QueryParts()))
        statements << ListSqlOf(part);
    return statements;
}

bool Tfrm_kcck::LbButton9Click() {
    // Errors go on to the error box: the list, closed first, stays empty, the status text
    // stays and so does the query panel.
    m_list->close();
    // The steps run in order: retitle, then load the minimums, then open, so both the titles and
    // the warning rows match this query.
    m_list->startTiming();
    SetPeriodTitles();
    if (m_warnings)
        m_warnings->LoadMinimums();
    const int rows = m_list->query().open(QueryListParts());
    // The period and filters are stored only after the open returns. A query that throws leaves
    // those of the last successful query for the 明细账.
    m_queriedPeriod = Panel4->period();
    m_queriedFilters = Panel4->filters();
    m_list->reportTiming(rows);
    m_periodHost->hide();
    return true;
}

bool Tfrm_kcck::LbButton11Click() {
    if (!LbButton9Click())
        return false;
    // The list is opened twice: once by the query, then again with the same statement.
    m_list->query().reopen();
    return true;
}

void Tfrm_kcck::ClearFilters() {
    Panel4->setMode(PeriodQueryPanel::Mode::AllTime);
    for (QComboBox* box : {Panel4->categoryBox, Panel4->nameBox, Panel4->specBox, Panel4->codeBox,
                           Panel4->partnerBox, Panel4->ownerBox}) {
        if (!box)
            continue;
        // The blocker keeps clearing a box from triggering its own handlers. A box that is absent
        // is skipped.
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    if (m_warnings)
        m_warnings->CheckBox1->setChecked(false);
}

bool Tfrm_kcck::LbButton4Click() {
    ClearFilters();
    return LbButton9Click();
}

void Tfrm_kcck::ShowWarnedOnly() {
    if (!m_warnings)
        return;
    ClearFilters();
    m_warnings->CheckBox1->setChecked(true);
    LbButton9Click();
}

void Tfrm_kcck::DBGridEh1CellClick() {
    // Rows are not copied anywhere.
}

void Tfrm_kcck::DBGridEh1DblClick() {
    const int row = DBGridEh1->currentRow();
    if (row < 0)
        return;
    const ProductKey product = ProductKeyOfRow(*DBGridEh1, row);
    ProductLedgerRequest request{product.category, product.name, product.spec, product.code};
    // The person boxes come from the last query, not from the panel as it is now, so edits made
    // after querying do not reach the 明细账.
    request.partner = m_queriedFilters.partner;
    request.owner = m_queriedFilters.owner;
    request.persons = LedgerPersons();
    Q_EMIT productLedgerRequested(LedgerRequestOfRow(request, m_queriedPeriod, LedgerRight()));
}

void Tfrm_kcck::DBGridEh1TitleBtnClick(const QString& field) {
    try {
        // A sort error is logged and the list keeps its current order.
        Tfrm_xsch::DBGridEh1TitleBtnClick(field);
    } catch (const std::exception& e) {
        // A list that cannot be sorted stays as it is.
        db::logSilentError(e, u"Tfrm_kcck::DBGridEh1TitleBtnClick");
    }
}

QString Tfrm_kcck::GridCaptionTail(const QString& field) const {
    const GridColumn* column = DBGridEh1->column(field);
    // Example: a title "进货统计|采购进货数" gives the caption after the band. A title with no "|", such as
    // 库存数, or a field with no column gives empty text.
    return column && column->title.contains(QLatin1Char('|')) ? column->caption() : QString();
}

bool Tfrm_kcck::LbButton5Click() {
    // An empty grid prints nothing but still counts as a click that went on.
    if (DBGridEh1->rowCount() == 0)
        return true;
    return PreviewProgramLayout(
        this, QStringLiteral("kcbb.frf"), [this](report::ReportEngine& engine) {
            // The listed rows in the grid's order.
            report::ReportDataSet rows;
            // The report gets the grid's raw values, in the grid's column and row order, so a sort
            // done by clicking a title carries into the print; the whole-number text is not used.
            for (const GridColumn& column : DBGridEh1->columns())
                rows.columns << column.field;
            for (int row = 0; row < DBGridEh1->rowCount(); ++row) {
                QVariantList values;
                for (const QString& field : rows.columns)
                    values << DBGridEh1->value(row, field);
                rows.rows << values;
            }
            engine.setMainData(std::move(rows));
            engine.registerFunction(QStringLiteral("getgridcaption"),
                                    [this](const QVariantList& args) {
                                        return QVariant(GridCaptionTail(args.value(0).toString()));
                                    });
        });
}

bool Tfrm_kcck::LabelButtonClick() {
    const QList<ProductKey> products = SelectedProducts(*DBGridEh1);
    if (products.isEmpty()) {
        ShowInformation(QStringLiteral("请先选择要打印标签的商品!"), this);
        return false;
    }
    // The count per product runs from 1 to 999 and starts at 1. Cancelling returns false and
    // prints nothing.
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("LabelCountDialog"));
    dialog.setWindowTitle(QStringLiteral("打印商品标签"));
    dialog.setLabelText(
        QStringLiteral("选中的 %1 种商品，每种打印几张标签：").arg(products.size()));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(1, 999);
    dialog.setIntValue(1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintProductLabels(this, products, dialog.intValue(), Append_Ado);
}

bool Tfrm_kcck::CountButtonClick() {
    const QList<ProductKey> products = SelectedProducts(*DBGridEh1);
    if (products.isEmpty()) {
        ShowInformation(QStringLiteral("请先选择要盘点的商品!"), this);
        return false;
    }
    // The count itself is left to whoever handles stockCountRequested.
    Q_EMIT stockCountRequested(products);
    return true;
}
