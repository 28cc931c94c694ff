/*
 * A read-only, row-selecting table view over a GridModel, with its own header and a footer strip
 * drawn below the viewport. The model holds the GridColumn entries; the grid applies their
 * visibility and widths, then widens columns to fit the title, the first rows and the footer after
 * each load. Field names are turned into column numbers through columnOf. Clicking a title button
 * moves the sort markers held in the model. The footer sits in the bottom viewport margin, which
 * updateGeometries sets on every layout change, and is repainted whenever sections move or resize,
 * the view scrolls sideways or the model's footer changes.
 */
#include "platform/grid/data_grid.h"

#include "platform/grid/grid_footer.h"
#include "platform/grid/grid_header.h"

#include <QScrollBar>
#include <QSqlQuery>

#include <algorithm>

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
    , m_header(new GridHeader(this))
    , m_footer(new GridFooter(this)) {
    setHorizontalHeader(m_header);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows, one text line tall plus 6 pixels; minimumSizeHint counts three of these.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // It stays hidden until setColumns finds a column with a footer or setFooterVisible is called.
    m_footer->hide();

    connect(m_header, &QHeaderView::sectionClicked, this,
            [this](int logical) { onSectionClicked(logical); });
    // This only repaints; placeFooter does the placement below the viewport.
    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_header, &QHeaderView::sectionResized, this, repaintFooter);
    connect(m_header, &QHeaderView::sectionMoved, this, repaintFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(m_model, &GridModel::footerChanged, this, repaintFooter);
}

DataGrid::~DataGrid() = default;

void DataGrid::setColumns(const std::vector<GridColumn>& columns) {
    m_model->setColumns(columns);
    const bool anyFooter = std::any_of(columns.begin(), columns.end(), [](const GridColumn& c) {
        return c.footer != FooterKind::None;
    });
    // This only turns the footer on; a set of columns without footers leaves a footer that was
    // shown earlier in place.
    if (anyFooter) {
        setFooterVisible(true);
    }
    applyColumnLayout();
}

void DataGrid::applyColumnLayout() {
    const auto& columns = m_model->columns();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const GridColumn& c = columns[static_cast<size_t>(i)];
        setColumnHidden(i, !c.visible);
        // A width of 0 or less means automatic: the caption's width plus one line height plus 12,
        // at least 60. For example, a 30-pixel caption with a 16-pixel line gives max(60, 58) =
        // 60.
        const int width = c.width > 0 ? c.width
                                      : std::max(60, fontMetrics().horizontalAdvance(c.caption()) +
                                                         fontMetrics().height() + 12);
        m_header->resizeSection(i, width);
    }
    // The header and the view recompute their extents, so the scroll bars and the footer follow
    // the new widths.
    m_header->updateGeometry();
    updateGeometries();
}

const GridColumn* DataGrid::column(const QString& field) const {
    const int c = columnOf(field);
    return c < 0 ? nullptr : &m_model->columns()[static_cast<size_t>(c)];
}

void DataGrid::setColumnTitle(const QString& field, const QString& title) {
    const int c = columnOf(field);
    if (c < 0) {
        return;
    }
    GridColumn definition = m_model->columns()[static_cast<size_t>(c)];
    definition.title = title;
    m_model->setColumn(c, definition);
    updateGeometries();
}

void DataGrid::setColumnVisible(const QString& field, bool visible) {
    const int c = columnOf(field);
    if (c < 0) {
        return;
    }
    // The definition is copied, changed and written back whole through setColumn. The view's own
    // hidden flag is set as well.
    GridColumn definition = m_model->columns()[static_cast<size_t>(c)];
    definition.visible = visible;
    m_model->setColumn(c, definition);
    setColumnHidden(c, !visible);
    // A column shown again is widened to fit but never narrowed.
    if (visible) {
        fitColumn(c);
    }
    updateGeometries();
    m_footer->update();
}

std::vector<int> DataGrid::visibleColumns() const {
    std::vector<int> result;
    // Walks visual positions, so the logical numbers come back in the order the user sees after
    // moving sections.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical)) {
            result.push_back(logical);
        }
    }
    return result;
}

void DataGrid::load(QSqlQuery& query) {
    // Layout is applied only when the model had no columns before this load. Later loads keep the
    // widths already set, though fitColumnsToContents may still widen them.
    const bool hadColumns = !m_model->columns().empty();
    m_model->load(query);
    if (!hadColumns) {
        applyColumnLayout();
    }
    fitColumnsToContents();
}

void DataGrid::loadRows(const QStringList& fields, const QList<QVariantList>& rows) {
    const bool hadColumns = !m_model->columns().empty();
    m_model->loadRows(fields, rows);
    // The same first-load rule as load.
    if (!hadColumns) {
        applyColumnLayout();
    }
    fitColumnsToContents();
}

void DataGrid::loadStore(RowStore&& store) {
    const bool hadColumns = !m_model->columns().empty();
    m_model->loadStore(std::move(store));
    // The same first-load rule as load.
    if (!hadColumns) {
        applyColumnLayout();
    }
    fitColumnsToContents();
}

int DataGrid::contentWidth(int column) const {
    // Cells are measured over the first rows only: a list of thousands of lines opens at once,
    // and its columns (dates, numbers, names of one kind) seldom grow further down.
    constexpr int kMeasuredRows = 300;
    const QFontMetrics metrics = fontMetrics();
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics boldMetrics(boldFont);
    // The cell's margins on both sides and the grid line.
    const int padding =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 3) + 1;
    // Starts from the title's width and keeps the widest of the first 300 cells, measuring bold
    // cells in the bold font. With a focus-frame margin of 1, the padding is 2 × (1 + 3) + 1 = 9
    // pixels.
    int width = m_header->titleWidth(column);
    const int rows = std::min(rowCount(), kMeasuredRows);
    for (int row = 0; row < rows; ++row) {
        const CellStyle cell = m_model->cellStyle(row, column);
        const QFontMetrics& used = cell.font && cell.font->bold() ? boldMetrics : metrics;
        width = std::max(width, used.horizontalAdvance(cell.text) + padding);
    }
    // The footer text counts only while the footer is shown, and it is measured in bold.
    if (m_footerVisible) {
        QFont footerFont = m_footer->font();
        footerFont.setBold(true);
        width = std::max(width,
                         QFontMetrics(footerFont).horizontalAdvance(m_model->footerText(column)) +
                             padding);
    }
    return width;
}

void DataGrid::fitColumn(int column) {
    // Wider than this only for a title: a long remark does not push the other columns away.
    const int limit = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40;
    // A column is never narrower than its title, and its content counts only up to the width of 40
    // zeros. For example, with '0' at 7 pixels the limit is 280, so a 500-pixel remark asks for
    // 280 unless the title needs more.
    const int needed =
        std::max(m_header->titleWidth(column), std::min(contentWidth(column), limit));
    // This only widens, so a column already wider keeps its width.
    if (m_header->sectionSize(column) < needed) {
        m_header->resizeSection(column, needed);
    }
}

void DataGrid::fitColumnsToContents() {
    const auto columns = static_cast<int>(m_model->columns().size());
    for (int i = 0; i < columns; ++i) {
        // Hidden columns are skipped; setColumnVisible fits a column when it is shown again.
        if (!isColumnHidden(i)) {
            fitColumn(i);
        }
    }
}

void DataGrid::clear() {
    m_model->clear();
}

int DataGrid::currentRow() const {
    const QModelIndex current = currentIndex();
    // Returns -1 when there is no current index; currentValue passes that on to value.
    return current.isValid() ? current.row() : -1;
}

QVariant DataGrid::currentValue(const QString& field) const {
    return value(currentRow(), field);
}

QList<int> DataGrid::selectedRows() const {
    QList<int> rows;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        // Several ranges can cover the same row, so the rows are sorted and duplicates dropped;
        // for example, ranges 2–4 and 3–5 give 2, 3, 4, 5.
        for (int r = range.top(); r <= range.bottom(); ++r) {
            rows.append(r);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int DataGrid::selectedCount() const {
    return static_cast<int>(selectedRows().size());
}

void DataGrid::setRowSelected(int row, bool selected) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // Selects or deselects the whole row through its first cell; rows out of range are ignored.
    selectionModel()->select(m_model->index(row, 0), (selected ? QItemSelectionModel::Select
                                                               : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

bool DataGrid::sortBy(const QString& field, bool descending) {
    return m_model->sortBy(field, descending);
}

bool DataGrid::sortByClickRule(const QString& field) {
    // A column showing Down sorts ascending, and one showing None or Up sorts descending.
    return sortBy(field, sortMarker(field) != SortMarker::Down);
}

SortMarker DataGrid::sortMarker(const QString& field) const {
    return m_model->marker(columnOf(field));
}

void DataGrid::setSortMarker(const QString& field, SortMarker marker) {
    m_model->setMarker(columnOf(field), marker);
}

void DataGrid::onSectionClicked(int logical) {
    const auto& columns = m_model->columns();
    // Only columns flagged titleButton react; a click anywhere else does nothing.
    if (logical < 0 || logical >= static_cast<int>(columns.size()) ||
        !columns[static_cast<size_t>(logical)].titleButton) {
        return;
    }
    // This is emitted before the markers move, so a slot calling sortByClickRule reads the
    // previous marker. None or Up then sorts descending and Down ascending, which matches the
    // marker set below.
    Q_EMIT titleClicked(columns[static_cast<size_t>(logical)].field);
    // Markers move on: none -> down -> up -> down; other columns lose theirs.
    const SortMarker shown = m_model->marker(logical);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (i != logical) {
            m_model->setMarker(i, SortMarker::None);
        }
    }
    m_model->setMarker(logical, shown == SortMarker::Down ? SortMarker::Up : SortMarker::Down);
}

void DataGrid::setFooterVisible(bool visible) {
    m_footerVisible = visible;
    m_footer->setVisible(visible);
    // Goes through updateGeometries so that placeFooter gives or takes back the bottom margin.
    updateGeometries();
}

void DataGrid::setFooterColors(const QColor& background, const QColor& text) {
    m_footer->setColors(background, text);
}

QString DataGrid::footerText(const QString& field) const {
    return m_model->footerText(columnOf(field));
}

QVariant DataGrid::footerValue(const QString& field) const {
    return m_model->footerValue(columnOf(field));
}

QSize DataGrid::minimumSizeHint() const {
    QSize size = QTableView::minimumSizeHint();
    // Leaves room for at least three rows plus the header, footer, horizontal scroll bar and
    // frame; rows 22 pixels high give 66 for the rows.
    const int rows = 3 * verticalHeader()->defaultSectionSize();
    const int footer = m_footerVisible ? m_footer->sizeHint().height() : 0;
    const int height = 2 * frameWidth() + m_header->sizeHint().height() + rows + footer +
                       horizontalScrollBar()->sizeHint().height();
    size.setHeight(std::max(size.height(), height));
    return size;
}

void DataGrid::updateGeometries() {
    QTableView::updateGeometries();
    // Runs after the base class, so the footer is placed against the viewport as just laid out.
    placeFooter();
}

void DataGrid::placeFooter() {
    // A re-entered call, which the margin change below can cause, returns at once instead of
    // recursing.
    if (m_placing) {
        return;
    }
    m_placing = true;
    // QTableView::updateGeometries() resets the margins; keep room for the footer below.
    const QMargins margins = viewportMargins();
    const int footerHeight = m_footerVisible ? m_footer->sizeHint().height() : 0;
    // The margin is set only when it differs, so an unchanged height starts no further layout.
    if (margins.bottom() != footerHeight) {
        setViewportMargins(margins.left(), margins.top(), margins.right(), footerHeight);
    }
    if (m_footerVisible) {
        const QRect vp = viewport()->geometry();
        // The footer sits just under the viewport, in the margin reserved above and as wide as the
        // viewport; raise keeps it above the view's other children.
        m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footerHeight);
        m_footer->raise();
    }
    m_placing = false;
}
