/*
 * Adds stock warnings to a stock list screen: a check box in the query panel that narrows the
 * list, colouring of warned rows, and a right-click menu that sets or clears the minimum stock of
 * the selected products. The minimums are read into a hash keyed by the product's four key texts.
 * IsWarned compares a row's 库存数量 against that hash, and Style paints the warned rows. Setting and
 * clearing write every selected product through the shared query, then log, reload and emit
 * minimumsChanged.
 */
#include "analysis/stock_warnings_view.h"

#include "analysis/product_labels.h"
#include "business/Public_Unit_mb.h"
#include "business/period_query_panel.h"
#include "db/query.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/number_text.h"
#include "shell/message_boxes.h"
#include "shell/public_unit.h"
#include "store/stock_warnings.h"

#include <QAction>
#include <QCheckBox>
#include <QInputDialog>
#include <QMenu>

namespace {

// The background and text colours Style gives each cell of a warned row.
const QColor kWarnedBackground(0xff, 0xc7, 0xce);
const QColor kWarnedText(0x9c, 0x00, 0x06);

// The 0x1f separator keeps different splits of the same text apart. For example, name "ab" with
// spec "c" and name "a" with spec "bc" give different keys.
QString keyText(const ProductKey& product) {
    const QChar separator(0x1f);
    return product.category + separator + product.name + separator + product.spec + separator +
           product.code;
}

} // namespace

// Parented to the screen, so it is deleted with it; the check box belongs to the panel and the
// menu to the screen.
StockWarningsView::StockWarningsView(TMb_Public_Unit* screen, DataGrid* grid,
                                     PeriodQueryPanel* panel, db::Query& query)
    : QObject(screen)
    , m_screen(screen)
    , m_grid(grid)
    , m_query(query) {
    CheckBox1 = new QCheckBox(QStringLiteral("只显示预警商品"), panel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("只列出库存数量为负数或不高于库存下限的商品"));
    panel->addOption(CheckBox1);

    PopupMenuStock = new QMenu(screen);
    PopupMenuStock->setObjectName(QStringLiteral("PopupMenuStock"));
    SetMinimumAction = PopupMenuStock->addAction(QStringLiteral("设置库存下限…"));
    SetMinimumAction->setObjectName(QStringLiteral("SetMinimumAction"));
    ClearMinimumAction = PopupMenuStock->addAction(QStringLiteral("清除库存下限"));
    ClearMinimumAction->setObjectName(QStringLiteral("ClearMinimumAction"));
    screen->Bind(SetMinimumAction, &QAction::triggered, [this] { SetMinimumStock(); });
    screen->Bind(ClearMinimumAction, &QAction::triggered, [this] { ClearMinimumStock(); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens only when the grid has rows, at the click point mapped from the viewport to
    // the screen.
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (m_grid->rowCount() > 0)
            PopupMenuStock->popup(m_grid->viewport()->mapToGlobal(at));
    });
}

StockWarningsView::~StockWarningsView() = default;

QString StockWarningsView::ListSql(const QString& stockSql) const {
    return CheckBox1->isChecked() ? WarnedOnlySql(stockSql) : stockSql;
}

// The hash is cleared first so that a removed minimum disappears. The viewport update repaints the
// colouring with the new values.
void StockWarningsView::LoadMinimums() {
    m_minimums.clear();
    m_query.open(MinimumStocksSql());
    for (; !m_query.eof(); m_query.next())
        m_minimums.insert(keyText(ProductKeyOf(m_query)),
                          m_query.value(QStringLiteral("库存下限")).toDouble());
    m_query.close();
    m_grid->viewport()->update();
}

// A product with no stored minimum gives nullopt, which is not the same as a minimum of 0.
std::optional<double> StockWarningsView::MinimumOf(int row) const {
    const auto found = m_minimums.constFind(keyText(ProductKeyOfRow(*m_grid, row)));
    if (found == m_minimums.constEnd())
        return std::nullopt;
    return *found;
}

// A NULL stock is never warned, and a negative stock always is. Otherwise a row is warned only
// when stock <= minimum: with a minimum of 5, a stock of 3 or 5 is warned and a stock of 6 is not.
bool StockWarningsView::IsWarned(int row) const {
    const QVariant value = m_grid->value(row, QStringLiteral("库存数量"));
    if (value.isNull())
        return false;
    const double stock = value.toDouble();
    if (stock < 0)
        return true;
    const std::optional<double> minimum = MinimumOf(row);
    return minimum && stock <= *minimum;
}

void StockWarningsView::Style(int row, CellStyle& style) const {
    if (!IsWarned(row))
        return;
    style.background = kWarnedBackground;
    style.foreground = kWarnedText;
}

// The steps run in order: log, reload, then emit, so receivers of minimumsChanged already see the
// new minimums.
void StockWarningsView::changed(const QString& logText) {
    AddUserLog(m_screen->Login, logText, m_query);
    LoadMinimums();
    Q_EMIT minimumsChanged();
}

// The dialog accepts 0 to 1e9 with two decimals, and starts at the first selected row's minimum or
// 0. Each selected product gets its own statement, and all of them share the one value.
bool StockWarningsView::SetMinimumStock() {
    const QList<ProductKey> products = SelectedProducts(*m_grid);
    if (products.isEmpty()) {
        ShowInformation(QStringLiteral("请先选择要设置库存下限的商品!"), m_screen);
        return false;
    }
    QInputDialog dialog(m_screen);
    dialog.setObjectName(QStringLiteral("MinimumStockDialog"));
    dialog.setWindowTitle(QStringLiteral("设置库存下限"));
    dialog.setLabelText(QStringLiteral("选中的 %1 种商品的库存下限：").arg(products.size()));
    dialog.setInputMode(QInputDialog::DoubleInput);
    dialog.setDoubleDecimals(2);
    dialog.setDoubleRange(0, 1e9);
    dialog.setDoubleValue(MinimumOf(m_grid->selectedRows().first()).value_or(0));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const double minimum = dialog.doubleValue();
    for (const ProductKey& product : products)
        m_query.exec(SetMinimumStockSql(product, minimum));
    changed(QStringLiteral("设置库存下限成功!共%1种商品,库存下限为").arg(products.size()) +
            shortestNumberText(minimum));
    return true;
}

// Asks for confirmation before clearing; a No ends the call without any statement or log entry.
bool StockWarningsView::ClearMinimumStock() {
    const QList<ProductKey> products = SelectedProducts(*m_grid);
    if (products.isEmpty()) {
        ShowInformation(QStringLiteral("请先选择要清除库存下限的商品!"), m_screen);
        return false;
    }
    if (!AskYesNo(QStringLiteral("清除库存下限"),
                  QStringLiteral("确定要清除选中的 %1 种商品的库存下限吗？").arg(products.size()),
                  m_screen))
        return false;
    for (const ProductKey& product : products)
        m_query.exec(ClearMinimumStockSql(product));
    changed(QStringLiteral("清除库存下限成功!共%1种商品").arg(products.size()));
    return true;
}
