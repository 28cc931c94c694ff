/*
 * Shows the 明细账 for one product: its lines in a grid, with footer sums of the quantities in and
 * out. Below that is a strip with the nine totals. ShowLedger resolves the product, primes the
 * docked period panel from the request and runs LbButton9Click. That method clears both grids and
 * m_totals, opens the list through m_list, then lets showTotals fold every listed row into
 * m_totals. 定位 (LbButton12Click) maps the current line's 类型 to a list screen and emits
 * lineListRequested.
 */
#include "analysis/mxz_frm.h"

#include "business/form_rows.h"
#include "business/list_part.h"
#include "business/period_query_panel.h"
#include "platform/grid/data_grid.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("明细账");

// The list screen that holds a line of this type.
std::optional<CommandId> listScreenOf(const QString& type) {
    // Only these four line types can be located. Any other type makes listScreenOf return nullopt,
    // and 定位 does nothing.
    const std::pair<const char*, CommandId> screens[] = {{"采购入库", CommandId::PurchaseIn},
                                                         {"采购退货", CommandId::PurchaseReturn},
                                                         {"销售出库", CommandId::SalesOut},
                                                         {"销售退库", CommandId::SalesReturn}};
    for (const auto& [name, screen] : screens)
        if (type == QString::fromUtf8(name))
            return screen;
    return std::nullopt;
}

GridColumn sum(const char* field, const char* title) {
    return GridColumn(QString::fromUtf8(field), QString::fromUtf8(title)).withFooterSum();
}

// The totals of the listed lines, under the names of the screens the ledger opens from.
std::vector<GridColumn> totalColumns() {
    std::vector<GridColumn> columns;
    // The order of these nine titles must match the order of the values that showTotals loads into
    // DBGridEh2.
    for (const char* title : {"采购进货", "采购退货", "销售出货", "销售退货", "净进货数",
                              "进货金额", "净出货数", "出货金额", "期末结存"}) {
        // The four counts of lines are named 采购进货数 … 销售退货数.
        const QString caption = QString::fromUtf8(title);
        // The first four are counts, so "采购进货" gets field "采购进货数" and title "本期合计|采购进货". The other
        // five use the caption itself as the field.
        const QString field = columns.size() < 4 ? caption + QStringLiteral("数") : caption;
        columns.push_back(GridColumn(field, QStringLiteral("本期合计|") + caption)
                              .withWidth(100)
                              .withoutTitleButton());
    }
    return columns;
}

} // namespace

Tfrm_mxz::Tfrm_mxz(const LoginState& login, QWidget* parent)
    : PeriodListScreen(login,
                       {.objectName = QStringLiteral("frm_mxz"),
                        .title = kTitle,
                        .panelTitle = QStringLiteral("明细账查询窗"),
                        .partnerLabel = QStringLiteral("往来单位"),
                        .ownerLabel = QStringLiteral("经手人"),
                        // Nothing is entered or printed; the docked panel chooses.
                        .parts = {"Panel1", "LbButton1", "LbButton2", "LbButton3", "LbButton4",
                                  "LbButton6", "LbButton5", "KlLbButton11"}},
                       parent) {
    m_productTitle = NewBoldLabel(this, QStringLiteral("ProductTitle"));
    m_productTitle->setContentsMargins(8, 2, 8, 2);
    // The product title is placed directly above the ledger grid.
    m_mainLayout->insertWidget(m_mainLayout->indexOf(DBGridEh1), m_productTitle);

    LbButton12 = m_commands->make("LbButton12", QStringLiteral("定位"),
                                  [this] { return LbButton12Click(); });
    m_commands->putFirst({LbButton12, LbButton7});
    // totalColumns() is called again in showTotals, so the fields stay in step with these columns.
    DBGridEh2 = AddSummaryStrip(QStringLiteral("TotalsPanel"), QString(), totalColumns(), 1).grid;
}

std::vector<GridColumn> Tfrm_mxz::ListColumns() const {
    return {
        GridColumn(QStringLiteral("日期")).withWidth(90).withFooterText(QStringLiteral("合计：")),
        GridColumn(QStringLiteral("类型")).withWidth(80),
        GridColumn(QStringLiteral("编号"), QStringLiteral("单号")).withWidth(130),
        GridColumn(QStringLiteral("往来单位")).withWidth(130),
        GridColumn(QStringLiteral("经手人")).withWidth(120),
        sum("入库数量", "入库(+)"),
        sum("出库数量", "出库(−)"),
        GridColumn(QStringLiteral("单价")),
        GridColumn(QStringLiteral("金额")),
        GridColumn(QStringLiteral("结存数量"), QStringLiteral("结存")),
    };
}

bool Tfrm_mxz::ShowLedger(const ProductLedgerRequest& request) {
    // The request's own product is used unless a statement line is given. If the lookup below
    // fails, m_product keeps these fields and nothing else changes.
    m_product = {request.category, request.name, request.spec, request.code};
    if (!request.number.isEmpty()) {
        // A line of a statement: the product of its line.
        const std::optional<product_ledger::Product> product =
            product_ledger::ProductOfLine(Append_Ado, request.numberTable, request.number);
        if (!product)
            return false;
        m_product = *product;
    }
    m_request = request;
    // The person group is hidden when the request says the person boxes reach no lines.
    Panel4->setGroupVisible(PeriodQueryPanel::Group::Persons,
                            request.persons != ProductLedgerRequest::Persons::None);
    Panel4->setPeriod(request.period);
    Panel4->partnerBox->setEditText(request.partner);
    Panel4->ownerBox->setEditText(request.owner);
    // For example, category, name, spec and code are joined as "商品：a / b / c / d".
    m_productTitle->setText(
        QStringLiteral("商品：") +
        QStringList{m_product.category, m_product.name, m_product.spec, m_product.code}.join(
            QStringLiteral(" / ")));
    // When the query fails, the request's line is not selected.
    if (!LbButton9Click())
        return false;
    if (!request.number.isEmpty())
        m_list->selectRow(request.number);
    return true;
}

void Tfrm_mxz::showTotals() {
    QVariant last;
    for (int row = 0; row < DBGridEh1->rowCount(); ++row) {
        auto number = [&](const char* field) {
            return DBGridEh1->value(row, QString::fromUtf8(field)).toDouble();
        };
        product_ledger::AddLine(m_totals, DBGridEh1->value(row, QStringLiteral("类型")).toString(),
                                number("入库数量"), number("出库数量"), number("金额"));
        // After the loop, last holds the 结存数量 of the grid's final row. It stays an empty QVariant
        // when no rows are listed.
        last = DBGridEh1->value(row, QStringLiteral("结存数量"));
    }
    QStringList fields;
    for (const GridColumn& column : totalColumns())
        fields << column.field;
    const product_ledger::Totals& t = m_totals;
    DBGridEh2->loadRows(fields,
                        {{t.purchasedIn, t.purchaseReturns, t.soldOut, t.salesReturns,
                          t.netPurchased(), t.purchaseAmount, t.netSold(), t.salesAmount, last}});
}

bool Tfrm_mxz::LbButton9Click() {
    // Both grids and m_totals are emptied first, so a refused query or a missing product leaves no
    // stale lines or totals. showTotals relies on m_totals starting from zero.
    DBGridEh1->clear();
    DBGridEh2->clear();
    m_totals = {};
    // A product with neither code nor name is not queried.
    if (m_product.code.isEmpty() && m_product.name.isEmpty())
        return false;
    const bool opened = m_list->openOrShow(
        [this] {
            return product_ledger::LinesSql(Login.Connection.dialect(), m_product,
                                            {Panel4->period(), Panel4->partnerBox->currentText(),
                                             Panel4->ownerBox->currentText(), m_request.persons,
                                             m_request.purchaseOwnerFilter,
                                             m_request.salesOwnerFilter});
        },
        ListPart::OnRefusal::CloseAndHint, "Tfrm_mxz::LbButton9Click");
    if (!opened)
        return false;
    showTotals();
    return true;
}

bool Tfrm_mxz::LbButton4Click() {
    // The person boxes are emptied before the query, so it reaches every partner and owner.
    Panel4->setMode(PeriodQueryPanel::Mode::AllTime);
    Panel4->partnerBox->setEditText(QString());
    Panel4->ownerBox->setEditText(QString());
    return LbButton9Click();
}

bool Tfrm_mxz::LbButton12Click() {
    const int row = DBGridEh1->currentRow();
    // There is no current row, for example when the list is empty.
    if (row < 0)
        return false;
    const std::optional<CommandId> screen =
        listScreenOf(DBGridEh1->value(row, QStringLiteral("类型")).toString());
    if (!screen)
        return false;
    // The line's 编号 and 日期 are passed along, so the receiving list can find it.
    Q_EMIT lineListRequested(*screen, DBGridEh1->value(row, QStringLiteral("编号")).toString(),
                             DBGridEh1->value(row, QStringLiteral("日期")).toDate());
    return true;
}

QString Tfrm_mxz::ExportModule() const {
    // For example, the product "笔" gives "明细账--笔".
    return kTitle + QStringLiteral("--") + m_product.name;
}
