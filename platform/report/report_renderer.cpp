/*
 * Turns a report layout and its data into pages of positioned drawing items, then paints those
 * pages with a QPainter or writes them to a PDF. renderReport splits the main rows into groups and
 * lets Paginator place every printing of every band. For a stretching band, Paginator calls back
 * into a measure step that evaluates its texts through RenderScope and sizes them with
 * TextMeasurer. A second pass then turns each Placement into RenderedItems, after the page count
 * is known. Before any text is evaluated, the single RenderScope is pointed at the current
 * placement with setPlacement, because names like LINE# and PAGE# are read from it.
 */
#include "platform/report/report_renderer.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <map>

namespace report {

namespace {

// Tolerance in mm for height comparisons, so rounding in summed heights does not push a band that
// fits exactly onto the next page.
constexpr double kEpsilon = 0.001;
constexpr double kTextPadding = 0.6; // mm left and right of a text inside its box

// The text of a stretching object, evaluated while the rows are placed on pages.
struct MeasuredText {
    // Set only for the stretching text objects that measure evaluated; the render pass reuses the
    // measured text only when this is true.
    bool valid = false;
    // The evaluation reported an expression error; the text is later painted red.
    bool error = false;
    QString text;
    double height = 0; // the box's height for this printing
};

// One printing of a band: where it sits, and which rows the scope sees while its texts are
// evaluated. row is -1 when the main data has no rows.
struct Placement {
    const ReportBand* band = nullptr;
    int page = 0;
    double y = 0;  // mm from the paper's top edge
    int row = -1;  // current row of the main data
    int first = 0; // rows an aggregate covers
    int count = 0;
    double height = 0;         // this printing's height: the band's, or more when it stretches
    QList<MeasuredText> texts; // a stretching band's objects, by index; empty otherwise
};

// A page footer never stretches, because finishPage puts it at a fixed distance above the bottom
// margin with its design height.
bool stretches(const ReportBand& band) {
    return band.stretch && band.type != BandType::PageFooter;
}

// The height a text needs in its box, in mm. Fonts are sized in whole pixels, so a text's
// width changes by a few per cent between the preview's zoom levels and print. The text is
// therefore measured at the PDF's resolution in a box 5 % narrower than the one it is painted
// in: a text that fits in the measured number of lines fits at every resolution.
class TextMeasurer {
public:
    // The 1x1 image serves only as the device whose resolution the font metrics use: 300 dpi is
    // 300 / 0.0254 ≈ 11811 dots per metre.
    TextMeasurer()
        : m_device(1, 1, QImage::Format_Mono) {
        m_device.setDotsPerMeterX(qRound(kDpi / 0.0254));
        m_device.setDotsPerMeterY(qRound(kDpi / 0.0254));
    }

    // Empty text needs 0 mm, so through the max in measure the box keeps its design height. Font
    // metrics are built once per object, and results are cached per object and text.
    double neededHeight(const ReportObject& o, const QString& text) {
        if (text.isEmpty())
            return 0;
        // Keyed by the object's address, so the layout's objects must stay in place while this
        // measurer is used.
        auto it = m_objects.find(&o);
        if (it == m_objects.end()) {
            QFont font(o.fontFamily);
            font.setPointSizeF(o.fontSize);
            font.setBold(o.bold);
            it = m_objects.emplace(&o, Entry{QFontMetricsF(font, &m_device), {}}).first;
        }
        Entry& entry = it->second;
        if (auto known = entry.heights.constFind(text); known != entry.heights.cend())
            return *known;
        const double pxPerMm = kDpi / 25.4;
        // For a 50 mm box: (50 - 1.2) × 11.811 px/mm × 0.95 ≈ 547.6 px of usable width.
        const double width = std::max(0.0, (o.width - 2 * kTextPadding) * pxPerMm * kWidthShare);
        double px = entry.metrics.height();
        const bool oneLine = !text.contains(QLatin1Char('\n'));
        // A single line without wrapping keeps one line's height even when it is wider than the
        // box; the bounding rectangle is computed only for several lines or for a wrapped line
        // that overflows.
        if (!oneLine || (o.wordWrap && entry.metrics.horizontalAdvance(text) > width)) {
            const int flags = Qt::AlignLeft | Qt::AlignTop | (o.wordWrap ? Qt::TextWordWrap : 0);
            px = entry.metrics.boundingRect(QRectF(0, 0, width, 1e6), flags, text).height();
        }
        // A 40 px line at 300 dpi is 40 / 11.811 ≈ 3.39 mm, plus 2 mm of margin, giving 5.39 mm.
        const double needed = px / pxPerMm + 2 * kVerticalMargin;
        entry.heights.insert(text, needed);
        return needed;
    }

private:
    // Matches the resolution writePdf sets on its QPdfWriter.
    static constexpr double kDpi = 300;
    static constexpr double kWidthShare = 0.95;
    static constexpr double kVerticalMargin = 1.0; // mm above and below a grown text

    struct Entry {
        QFontMetricsF metrics;
        QHash<QString, double> heights; // by text
    };

    QImage m_device;
    std::map<const ReportObject*, Entry> m_objects;
};

// A data set together with its column name to index lookup, built once per render.
struct IndexedDataSet {
    QString name;
    const ReportDataSet* data = nullptr;
    QHash<QString, int> columns;
};

// On duplicate column names the later column wins, because insert replaces the earlier entry.
QHash<QString, int> indexColumns(const ReportDataSet& data) {
    QHash<QString, int> index;
    for (int i = 0; i < data.columns.size(); ++i)
        index.insert(data.columns[i], i);
    return index;
}

// A row out of range (such as -1 when there is no data) or a short row yields an invalid QVariant.
QVariant cell(const ReportDataSet& data, int row, int column) {
    if (row < 0 || row >= data.rows.size())
        return {};
    const QVariantList& values = data.rows[row];
    return column < values.size() ? values[column] : QVariant();
}

// Resolves the names used in expressions against the main data at the current row, against the
// first row of each extra data set, and against built-in values.
class RenderScope : public EvalScope {
public:
    RenderScope(const ReportDataSet& main, const QList<NamedDataSet>& extras,
                const FunctionTable& functions)
        : m_functions(functions) {
        m_main.name = QStringLiteral("main");
        m_main.data = &main;
        m_main.columns = indexColumns(main);
        for (const NamedDataSet& set : extras)
            m_extras.append(IndexedDataSet{set.name, &set.data, indexColumns(set.data)});
        m_now = QDateTime::currentDateTime();
    }

    // Lookup order: built-in names first, then main columns, then each extra set's columns in list
    // order, then a "set.field" form. A main column therefore hides an extra column of the same
    // name, and the first extra set that has a column wins.
    bool lookup(const QString& name, QVariant* value) const override {
        if (name == QLatin1String("PAGE#")) {
            *value = m_page;
            return true;
        }
        if (name == QLatin1String("TOTALPAGES")) {
            *value = m_totalPages;
            return true;
        }
        if (name == QLatin1String("LINE#")) {
            *value = m_row + 1;
            return true;
        }
        if (name == QLatin1String("DATE")) {
            *value = m_now.date();
            return true;
        }
        if (name == QLatin1String("TIME")) {
            *value = m_now.time();
            return true;
        }
        if (auto it = m_main.columns.constFind(name); it != m_main.columns.cend()) {
            *value = cell(*m_main.data, m_row, *it);
            return true;
        }
        for (const IndexedDataSet& set : m_extras) {
            if (auto it = set.columns.constFind(name); it != set.columns.cend()) {
                *value = cell(*set.data, 0, *it);
                return true;
            }
        }
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // dot > 0 means a name that starts with a dot is not taken as qualified.
        if (dot > 0) {
            const QString setName = name.left(dot);
            const QString field = name.mid(dot + 1);
            if (setName == QLatin1String("main")) {
                if (auto it = m_main.columns.constFind(field); it != m_main.columns.cend()) {
                    *value = cell(*m_main.data, m_row, *it);
                    return true;
                }
            }
            for (const IndexedDataSet& set : m_extras) {
                if (set.name != setName)
                    continue;
                if (auto it = set.columns.constFind(field); it != set.columns.cend()) {
                    *value = cell(*set.data, 0, *it);
                    return true;
                }
            }
        }
        return false;
    }

    int scopeFirstRow() const override { return m_first; }
    int scopeRowCount() const override { return m_count; }
    int currentRow() const override { return m_row; }
    void setCurrentRow(int row) override { m_row = row; }
    const ReportFunction* function(const QString& name) const override {
        // Lower-cased because the table's keys are lower case.
        auto it = m_functions.constFind(name.toLower());
        return it == m_functions.cend() ? nullptr : &*it;
    }

    void setPlacement(const Placement& p) {
        m_row = p.row;
        m_first = p.first;
        m_count = p.count;
        // Stored one-based, as PAGE# shows it.
        m_page = p.page + 1;
    }
    // The page count is known only after pagination; until then TOTALPAGES reads 1.
    void setTotalPages(int pages) { m_totalPages = pages; }

private:
    const FunctionTable& m_functions;
    IndexedDataSet m_main;
    QList<IndexedDataSet> m_extras;
    // Taken once, so DATE and TIME are the same on every page.
    QDateTime m_now;
    int m_row = -1;
    int m_first = 0;
    int m_count = 0;
    int m_page = 1;
    int m_totalPages = 1;
};

// Places the band instances on pages. measure sets a stretching band's height for one printing
// (and keeps the texts it evaluated for that); other bands keep their design height.
class Paginator {
public:
    using Measure = std::function<void(Placement&)>;

    Paginator(const ReportLayout& layout, int rowCount, Measure measure)
        : m_layout(layout)
        , m_rowCount(rowCount)
        , m_measure(std::move(measure)) {
        const QSizeF paper = layout.page.paperSizeMm();
        m_paperHeight = paper.height();
        m_footer = layout.band(BandType::PageFooter);
        // The lowest y a body band may reach. Example: paper 297 mm high, bottom margin 10 mm and
        // footer 8 mm give 279 mm.
        m_bottom = m_paperHeight - layout.page.bottom - (m_footer ? m_footer->height : 0);
    }

    // Order of printings: title and headers, then for each group its header, its master rows and
    // its footer, then the summary, then the last page's footer. A group header sees the group's
    // first row, a group footer its last row.
    QList<Placement> run(const QList<std::pair<int, int>>& groups) {
        const ReportBand* master = m_layout.band(BandType::MasterData);
        const ReportBand* groupHeader = m_layout.band(BandType::GroupHeader);
        const ReportBand* groupFooter = m_layout.band(BandType::GroupFooter);
        const ReportBand* summary = m_layout.band(BandType::ReportSummary);
        // With no data the first page's headers see row -1, so column names resolve to empty
        // values.
        const int firstRow = m_rowCount > 0 ? 0 : -1;
        startPage(firstRow, true);
        for (const auto& [first, count] : groups) {
            if (groupHeader)
                flow(groupHeader, first, first, count);
            if (master) {
                for (int row = first; row < first + count; ++row)
                    flow(master, row, 0, m_rowCount);
            }
            if (groupFooter)
                flow(groupFooter, first + count - 1, first, count);
        }
        if (summary)
            flow(summary, m_rowCount - 1, 0, m_rowCount);
        finishPage();
        return m_placements;
    }

    // m_page is zero-based.
    int pageCount() const { return m_page + 1; }

private:
    // page and y are provisional; put replaces them. The height measured here is kept when the
    // band moves to a new page.
    Placement measured(const ReportBand* band, double y, int row, int first, int count) {
        Placement p;
        p.band = band;
        p.page = m_page;
        p.y = y;
        p.row = row;
        p.first = first;
        p.count = count;
        p.height = band->height;
        if (stretches(*band))
            m_measure(p);
        return p;
    }

    // Places a band at the current position and moves below it.
    void put(Placement p) {
        // Set here because startPage may have moved the band to a new page after it was measured.
        p.page = m_page;
        p.y = m_y;
        m_y += p.height;
        m_placements.append(std::move(p));
    }

    // Finishes the previous page first, so its footer still gets that page's last row. The title
    // goes only on the first page; page and column headers go on every page.
    void startPage(int row, bool first) {
        if (!first) {
            finishPage();
            ++m_page;
        }
        m_y = m_layout.page.top;
        // Until a body band is placed, the page footer sees the row that opened the page.
        m_pageLastRow = row;
        if (first) {
            if (const ReportBand* title = m_layout.band(BandType::ReportTitle))
                put(measured(title, m_y, row, 0, m_rowCount));
        }
        for (BandType type : {BandType::PageHeader, BandType::ColumnHeader}) {
            if (const ReportBand* band = m_layout.band(type))
                put(measured(band, m_y, row, 0, m_rowCount));
        }
        // Marks where the body starts, so flow can tell whether the page holds a body band yet.
        m_contentTop = m_y;
    }

    void finishPage() {
        if (!m_footer)
            return;
        // The footer keeps its design height, sits directly above the bottom margin, and sees the
        // last row placed on its page.
        Placement p;
        p.band = m_footer;
        p.page = m_page;
        p.y = m_paperHeight - m_layout.page.bottom - m_footer->height;
        p.row = m_pageLastRow;
        p.count = m_rowCount;
        p.height = m_footer->height;
        m_placements.append(std::move(p));
    }

    void flow(const ReportBand* band, int row, int first, int count) {
        // A band that does not fit goes whole to the next page, unless the page holds nothing
        // yet.
        Placement p = measured(band, m_y, row, first, count);
        // Example: m_y 270, height 12, bottom 279: 282 > 279.001 and the page has content, so a
        // new page starts. A band taller than a whole page is placed on an empty page anyway and
        // extends past m_bottom.
        if (m_y + p.height > m_bottom + kEpsilon && m_y > m_contentTop + kEpsilon)
            startPage(row, false);
        put(std::move(p));
        m_pageLastRow = row;
    }

    const ReportLayout& m_layout;
    int m_rowCount = 0;
    Measure m_measure;
    double m_paperHeight = 0;
    const ReportBand* m_footer = nullptr;
    double m_bottom = 0;
    QList<Placement> m_placements;
    int m_page = 0;
    double m_y = 0;
    double m_contentTop = 0;
    int m_pageLastRow = -1;
};

// Splits the rows into runs of consecutive rows whose group column shows the same text, as (first,
// count) pairs. Example: A, A, B, A gives (0,2), (2,1), (3,1): rows are not sorted, so the two
// runs of A stay apart.
QList<std::pair<int, int>> groupRows(const ReportDataSet& main, int groupColumn) {
    QList<std::pair<int, int>> groups;
    const int n = int(main.rows.size());
    if (groupColumn < 0) {
        groups.append({0, n});
        return groups;
    }
    int start = 0;
    // Runs up to n, so the last run is closed at row == n.
    for (int row = 1; row <= n; ++row) {
        if (row == n || displayText(cell(main, row, groupColumn)) !=
                            displayText(cell(main, start, groupColumn))) {
            groups.append({start, row - start});
            start = row;
        }
    }
    if (groups.isEmpty())
        groups.append({0, 0});
    return groups;
}

} // namespace

// Copies style only; the caller sets the kind and the text.
void RenderedItem::setTextStyle(const ReportObject& object) {
    fontFamily = object.fontFamily;
    fontSize = object.fontSize;
    bold = object.bold;
    align = object.align;
    valign = object.valign;
    frame = object.frame;
    wordWrap = object.wordWrap;
}

// Clears every barcode field first, so a reused item carries nothing over. An empty code leaves no
// bars and no error.
QString RenderedItem::setBarcode(const ReportObject& object, const QString& code) {
    kind = Kind::Barcode;
    text = code;
    fontFamily = object.fontFamily;
    fontSize = object.fontSize;
    bold = false;
    align = HAlign::Center;
    valign = VAlign::Center;
    bars.clear();
    textRect = QRectF();
    error = false;
    if (code.isEmpty())
        return {};
    const BarcodeBars symbol = encodeBarcode(code, object.barcodeType);
    if (!symbol.error.isEmpty()) {
        error = true;
        return symbol.error;
    }
    // The digits take a line of their font (points to mm) below the bars.
    const double textHeight =
        object.showText ? std::min(rect.height() / 2, fontSize * 25.4 / 72 * 1.3) : 0;
    if (object.showText)
        textRect = QRectF(rect.left(), rect.bottom() - textHeight, rect.width(), textHeight);
    // The symbol's bars come in its own units and are scaled separately on each axis to fill the
    // box above the digits.
    const double sx = rect.width() / symbol.size.width();
    const double sy = (rect.height() - textHeight) / symbol.size.height();
    for (const QRectF& bar : symbol.bars)
        bars.append(QRectF(rect.left() + bar.x() * sx, rect.top() + bar.y() * sy, bar.width() * sx,
                           bar.height() * sy));
    return {};
}

QString RenderedPage::text() const {
    QStringList lines;
    for (const RenderedItem& item : items)
        if ((item.kind == RenderedItem::Kind::Text || item.kind == RenderedItem::Kind::Barcode) &&
            !item.text.isEmpty())
            lines.append(item.text);
    return lines.join(QLatin1Char('\n'));
}

// The search starts at (*page, *item) inclusive, so to find the next hit the caller must advance
// item past the last one. Negative starts count as 0. Only text items are searched, not barcode
// codes. On failure the outputs are left unchanged.
bool RenderedReport::find(const QString& text, int* page, int* item, Qt::CaseSensitivity cs) const {
    if (text.isEmpty())
        return false;
    for (int p = qMax(0, *page); p < pages.size(); ++p) {
        const auto& items = pages[p].items;
        for (int i = (p == *page ? qMax(0, *item) : 0); i < items.size(); ++i) {
            if (items[i].kind == RenderedItem::Kind::Text && items[i].text.contains(text, cs)) {
                *page = p;
                *item = i;
                return true;
            }
        }
    }
    return false;
}

RenderedReport renderReport(const ReportLayout& layout, const ReportDataSet& main,
                            const QList<NamedDataSet>& extras, const FunctionTable& functions) {
    RenderedReport report;
    report.pageSizeMm = layout.page.paperSizeMm();

    int groupColumn = -1;
    const QString groupField = layout.groupField();
    if (!groupField.isEmpty()) {
        // A missing group field is reported, and the report renders as one ungrouped run.
        groupColumn = main.columnIndex(groupField);
        if (groupColumn < 0)
            report.errors.append(QStringLiteral("分组字段 \"%1\" 不存在").arg(groupField));
    }
    RenderScope scope(main, extras, functions);
    // Each object's text is parsed once, keyed by the object's address.
    QHash<const ReportObject*, TextTemplate> templates;
    // The text of an object for the placement the scope is set to.
    auto evaluateText = [&](const ReportObject& o, const Placement& p, bool* error) {
        auto it = templates.find(&o);
        if (it == templates.end())
            it = templates.insert(&o, TextTemplate::parse(o.text));
        *error = false;
        // A plain text with no expressions and no parse error skips evaluation.
        if (!it->hasExpressions() && it->error().isEmpty())
            return it->plainText();
        QStringList errors;
        const QString text = evaluateTemplate(*it, scope, &errors);
        if (!errors.isEmpty()) {
            *error = true;
            for (const QString& e : errors)
                report.errors.append(QStringLiteral("%1: %2").arg(bandTypeTitle(p.band->type), e));
        }
        return text;
    };

    TextMeasurer measurer;
    // Runs during pagination, while TOTALPAGES still reads 1. texts is sized to the band's objects
    // so that index i matches object i. Example: an object at y 2 needing 9 mm in a 6 mm band
    // makes the band 11 mm.
    auto measure = [&](Placement& p) {
        scope.setPlacement(p);
        const QList<ReportObject>& objects = p.band->objects;
        p.texts.resize(objects.size());
        for (qsizetype i = 0; i < objects.size(); ++i) {
            const ReportObject& o = objects[i];
            if (o.type != ObjectType::Text || !o.stretch)
                continue;
            MeasuredText& m = p.texts[i];
            m.valid = true;
            m.text = evaluateText(o, p, &m.error);
            const double needed = measurer.neededHeight(o, m.text);
            // The box is never smaller than its design height.
            m.height = std::max(o.height, needed);
            p.height = std::max(p.height, o.y + needed);
        }
    };

    Paginator paginator(layout, int(main.rows.size()), measure);
    const QList<Placement> placements = paginator.run(groupRows(main, groupColumn));
    const int pageCount = paginator.pageCount();
    report.pages.resize(pageCount);
    // Set before the second pass, so TOTALPAGES resolves to the real count.
    scope.setTotalPages(pageCount);
    const double left = layout.page.left;

    for (const Placement& p : placements) {
        scope.setPlacement(p);
        QList<RenderedItem>& items = report.pages[p.page].items;
        const bool stretching = stretches(*p.band);
        // The extra height of this printing; 0 for a band that did not stretch.
        const double grow = p.height - p.band->height;
        for (qsizetype i = 0; i < p.band->objects.size(); ++i) {
            const ReportObject& o = p.band->objects[i];
            const MeasuredText* measured =
                i < p.texts.size() && p.texts[i].valid ? &p.texts[i] : nullptr;
            double y = p.y + o.y;
            double height = measured ? measured->height : o.height;
            // Example: a band of 6 mm grown to 11 mm gives grow 5, so a 6 mm rect marked to
            // stretch with the band becomes 11 mm. A zero-height line instead moves down by 5.
            if (stretching && o.stretchWithBand) {
                if (o.type == ObjectType::Line && o.height == 0)
                    y += grow; // a rule under the row stays under it
                else
                    height = std::max(height, o.height + grow);
            }
            RenderedItem item;
            // x is shifted by the left margin; y already counts from the paper's top edge.
            item.rect = QRectF(left + o.x, y, o.width, height);
            item.lineWidth = o.lineWidth;
            switch (o.type) {
            case ObjectType::Line:
                item.kind = RenderedItem::Kind::Line;
                // The line runs from the box's top left to its bottom right, so a negative width
                // or height sets its direction. The rect is normalized only after the line is
                // taken from it.
                item.line = QLineF(item.rect.topLeft(), item.rect.bottomRight());
                item.rect = item.rect.normalized();
                break;
            case ObjectType::Rect:
                item.kind = RenderedItem::Kind::Rect;
                break;
            case ObjectType::Barcode: {
                bool expressionError = false;
                const QString code = evaluateText(o, p, &expressionError);
                const QString error = item.setBarcode(o, code);
                // An expression error takes precedence: the bars are dropped and the text is drawn
                // red, and no barcode error is reported.
                if (expressionError) {
                    item.bars.clear();
                    item.error = true;
                } else if (!error.isEmpty()) {
                    report.errors.append(QStringLiteral("%1: 条码 \"%2\": %3")
                                             .arg(bandTypeTitle(p.band->type), code, error));
                }
                break;
            }
            case ObjectType::Text: {
                item.kind = RenderedItem::Kind::Text;
                // A measured text is reused unless it shows page numbers, which were not known
                // yet when it was measured.
                if (measured && !o.text.contains(QLatin1String("PAGE#")) &&
                    !o.text.contains(QLatin1String("TOTALPAGES"))) {
                    item.text = measured->text;
                    item.error = measured->error;
                } else {
                    // Evaluated now, with the page number and page count known.
                    item.text = evaluateText(o, p, &item.error);
                }
                item.setTextStyle(o);
                break;
            }
            }
            items.append(item);
        }
    }
    // The same error raised by many printings is kept once.
    report.errors.removeDuplicates();
    return report;
}

void paintPage(QPainter& painter, const RenderedPage& page) {
    // Separate scales per axis, because a device's horizontal and vertical resolutions may differ.
    const double pxPerMm = painter.device()->logicalDpiX() / 25.4;
    const double pyPerMm = painter.device()->logicalDpiY() / 25.4;
    auto toPx = [&](const QRectF& r) {
        return QRectF(r.x() * pxPerMm, r.y() * pyPerMm, r.width() * pxPerMm, r.height() * pyPerMm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const RenderedItem& item : page.items) {
        QPen pen(Qt::black);
        // At least one device pixel, so thin lines stay visible at low zoom.
        pen.setWidthF(qMax(item.lineWidth * pxPerMm, 1.0));
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF r = toPx(item.rect);
        switch (item.kind) {
        case RenderedItem::Kind::Line:
            painter.drawLine(QPointF(item.line.x1() * pxPerMm, item.line.y1() * pyPerMm),
                             QPointF(item.line.x2() * pxPerMm, item.line.y2() * pyPerMm));
            break;
        case RenderedItem::Kind::Rect:
            painter.drawRect(r);
            break;
        case RenderedItem::Kind::Barcode: {
            painter.setPen(Qt::NoPen);
            for (const QRectF& bar : item.bars)
                painter.fillRect(toPx(bar), Qt::black);
            // The digits are drawn only when their box was set, or as the error text when the code
            // could not be encoded.
            if (item.text.isEmpty() || (!item.error && item.textRect.isEmpty()))
                break;
            QFont font(item.fontFamily);
            font.setPointSizeF(item.fontSize);
            painter.setFont(font);
            painter.setPen(item.error ? Qt::red : Qt::black);
            // A code that cannot be drawn shows as red text across the box.
            painter.drawText(item.error ? r : toPx(item.textRect),
                             Qt::AlignHCenter | Qt::AlignVCenter |
                                 (item.error ? Qt::TextWordWrap : 0),
                             item.text);
            break;
        }
        case RenderedItem::Kind::Text: {
            if (item.frame & FrameLeft)
                painter.drawLine(r.topLeft(), r.bottomLeft());
            if (item.frame & FrameTop)
                painter.drawLine(r.topLeft(), r.topRight());
            if (item.frame & FrameRight)
                painter.drawLine(r.topRight(), r.bottomRight());
            if (item.frame & FrameBottom)
                painter.drawLine(r.bottomLeft(), r.bottomRight());
            if (item.text.isEmpty())
                break;
            QFont font(item.fontFamily);
            font.setPointSizeF(item.fontSize);
            font.setBold(item.bold);
            painter.setFont(font);
            painter.setPen(item.error ? Qt::red : Qt::black);
            int flags = item.align == HAlign::Left     ? Qt::AlignLeft
                        : item.align == HAlign::Center ? Qt::AlignHCenter
                                                       : Qt::AlignRight;
            flags |= item.valign == VAlign::Top      ? Qt::AlignTop
                     : item.valign == VAlign::Center ? Qt::AlignVCenter
                                                     : Qt::AlignBottom;
            if (item.wordWrap)
                flags |= Qt::TextWordWrap;
            // The same padding that TextMeasurer subtracts from the width.
            const double pad = kTextPadding * pxPerMm;
            const QRectF inner = r.adjusted(pad, 0, -pad, 0);
            painter.save();
            // The clip reaches 0.5 mm above and below the box, so glyphs slightly taller than the
            // line are not cut while text still cannot spill further.
            painter.setClipRect(r.adjusted(0, -0.5 * pyPerMm, 0, 0.5 * pyPerMm));
            painter.drawText(inner, flags, item.text);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

QPageLayout pageLayoutFor(const QSizeF& paperSizeMm) {
    const bool landscape = paperSizeMm.width() > paperSizeMm.height();
    // QPageSize takes portrait dimensions and the orientation swaps them. Example: 297 × 210
    // becomes a 210 × 297 size in landscape.
    const QSizeF portrait = landscape ? paperSizeMm.transposed() : paperSizeMm;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

bool writePdf(const RenderedReport& report, const QString& fileName, QString* error) {
    QFile probe(fileName);
    // Opening the file first gives a readable reason when it cannot be written.
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: 无法写入: %2").arg(fileName, probe.errorString());
        return false;
    }
    probe.close();
    QPdfWriter writer(fileName);
    // Matches TextMeasurer's resolution, so the measured line breaks hold in the PDF.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("Vantrel"));
    writer.setPageLayout(pageLayoutFor(report.pageSizeMm));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("%1: 无法生成 PDF").arg(fileName);
        return false;
    }
    for (int i = 0; i < report.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, report.pages[i]);
    }
    // Ending the painter finishes the PDF file.
    painter.end();
    return true;
}

} // namespace report
