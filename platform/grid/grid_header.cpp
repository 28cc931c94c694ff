/*
 * Draws the grid's column titles in one or two levels. The model supplies each section's caption,
 * band and sort marker through header roles. bandSpans() groups adjacent visible columns that
 * share a band, and sizeHint() doubles the height whenever any visible column has one.
 * paintSection() draws a banded column's caption in the lower half of its section, and
 * paintEvent() then paints each band once across the upper half of its run.
 */
#include "platform/grid/grid_header.h"

#include "platform/grid/grid_column.h"
#include "platform/grid/grid_model.h"

#include <QPainter>

GridHeader::GridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    // Titles are clickable, but the built-in sort indicator stays off; paintSection takes markers
    // from GridRoles::Marker instead.
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignCenter);
    setSectionResizeMode(QHeaderView::Interactive);
}

// Empty when no model is set or the column has no band, and a one-level title then fills the whole
// section height.
QString GridHeader::bandOf(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, orientation(), GridRoles::Band).toString()
                   : QString();
}

bool GridHeader::hasBands() const {
    if (!model()) {
        return false;
    }
    // Hidden columns don't count, so a band found only on hidden columns leaves the header at one
    // level.
    for (int i = 0; i < count(); ++i) {
        if (!isSectionHidden(i) && !bandOf(i).isEmpty()) {
            return true;
        }
    }
    return false;
}

QList<GridHeader::BandSpan> GridHeader::bandSpans() const {
    QList<BandSpan> spans;
    // Walks in visual order so runs follow the columns as shown. Example: A(band X), hidden H(X),
    // B(X) give one span over visuals 0..2. A(X), C(no band), B(X) give two spans, because C is
    // visible between them.
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical)) {
            continue;
        }
        const QString band = bandOf(logical);
        if (band.isEmpty()) {
            continue;
        }
        if (!spans.isEmpty() && spans.last().band == band) {
            // Adjacent when only hidden columns lie between.
            bool adjacent = true;
            for (int v = spans.last().lastVisual + 1; v < visual; ++v) {
                if (!isSectionHidden(logicalIndex(v))) {
                    adjacent = false;
                    break;
                }
            }
            if (adjacent) {
                spans.last().lastVisual = visual;
                continue;
            }
        }
        spans.append(BandSpan{band, visual, visual});
    }
    return spans;
}

QSize GridHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (hasBands()) {
        // Two rows of the style's single-row height: the band row above and the caption row below.
        size.setHeight(size.height() * 2);
    }
    return size;
}

int GridHeader::titleWidth(int logicalIndex) const {
    // The style's measure of the section, which counts the sort indicator's room, drawn with
    // the same options as paintSection draws.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logicalIndex;
    opt.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    // A marker is always assumed, so the width stays the same when a sort marker appears later.
    opt.sortIndicator = QStyleOptionHeader::SortDown;
    QFont bold = font();
    bold.setBold(true); // some styles draw titles bold: keep room for it
    opt.fontMetrics = QFontMetrics(bold);
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).width();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) {
        return;
    }
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.textAlignment = Qt::AlignCenter;
    opt.iconAlignment = Qt::AlignVCenter;
    opt.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const auto marker = static_cast<SortMarker>(
        model()->headerData(logicalIndex, orientation(), GridRoles::Marker).toInt());
    opt.sortIndicator = marker == SortMarker::Down ? QStyleOptionHeader::SortDown
                        : marker == SortMarker::Up ? QStyleOptionHeader::SortUp
                                                   : QStyleOptionHeader::None;
    // Banded columns keep only the lower half, because paintEvent paints the band cell over the
    // upper half.
    if (!bandOf(logicalIndex).isEmpty()) {
        opt.rect.setTop(rect.top() + rect.height() / 2);
    }
    const int visual = visualIndex(logicalIndex);
    // The position follows the visual order, so styles round or join the ends of the row as shown
    // on screen.
    opt.position = count() == 1            ? QStyleOptionHeader::OnlyOneSection
                   : visual == 0           ? QStyleOptionHeader::Beginning
                   : visual == count() - 1 ? QStyleOptionHeader::End
                                           : QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void GridHeader::paintEvent(QPaintEvent* event) {
    // The base class paints every section first, and band cells are drawn afterwards so they cover
    // the upper halves left for them.
    QHeaderView::paintEvent(event);
    const QList<BandSpan> spans = bandSpans();
    if (spans.isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    const int bandHeight = viewport()->height() / 2;
    for (const BandSpan& span : spans) {
        const int first = logicalIndex(span.firstVisual);
        const int last = logicalIndex(span.lastVisual);
        // The band cell stretches from the left edge of the run's first section to the right edge
        // of its last, in viewport coordinates, so it moves with the columns when they scroll.
        const int left = sectionViewportPosition(first);
        const int right = sectionViewportPosition(last) + sectionSize(last);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(left, 0, right - left, bandHeight);
        opt.section = first;
        opt.text = span.band;
        opt.textAlignment = Qt::AlignCenter;
        // Middle for every band cell, whatever its place in the row.
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
    }
}
