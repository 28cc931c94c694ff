/*
 * Implements the month grid as a 7 by 7 QTableWidget whose cells are all painted by a file-local
 * delegate: row 0 with weekday names, rows 1 to 6 with day texts. m_date alone decides which month
 * is shown; changeDate and setDate store it, call layoutMonth and then emit OnChange. layoutMonth
 * derives m_offset, the shift that puts day 1 under its weekday, refreshes every item and m_cells,
 * then moves the current cell to the date while m_laying hides that move from
 * onCurrentCellChanged.
 */
#include "tools/hxCalendar.h"

#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// One header row plus six day rows; six are enough because at most six empty cells precede day 1,
// and 6 + 31 = 37 ≤ 42.
constexpr int kRows = 7;
constexpr int kColumns = 7;
constexpr int kColumnWidth = 86;
constexpr int kHeaderHeight = 24;
constexpr int kDayRowHeight = 46;

// Draws a cell the usual way (background, selection), then its weekday name or its two lines.
class DayCellDelegate : public QStyledItemDelegate {
public:
    explicit DayCellDelegate(ThxCalendar* calendar)
        : QStyledItemDelegate(calendar)
        , m_calendar(calendar) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base paint gets no text and no focus state, so it draws only background and
        // selection, and the texts are drawn over it.
        QStyleOptionViewItem plain = option;
        plain.text.clear();
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, QModelIndex(index));
        painter->save();
        painter->setFont(option.font);
        const QRect cell = option.rect;
        if (index.row() == 0) {
            painter->setPen(QColor(Qt::blue));
            painter->drawText(cell, Qt::AlignCenter, m_calendar->headerText(index.column()));
        } else if (m_calendar->dayAt(index.row(), index.column()) > 0) {
            const lunar::DayCell content = m_calendar->cellContent(index.row(), index.column());
            const QFontMetrics metrics(option.font);
            const QPoint second = cell.topLeft() + m_calendar->secondLineOffset();
            // Clipped so that a long first line cannot spill into neighbouring cells.
            painter->setClipRect(cell);
            const ThxCalendar::FirstLineLayout first =
                m_calendar->firstLineLayout(content.firstLine, cell, option.font);
            painter->setFont(first.font);
            painter->setPen(content.firstColour);
            painter->drawText(first.rect, first.flags, content.firstLine);
            painter->setFont(option.font);
            painter->setPen(content.secondColour);
            // drawText at a point puts the baseline there, hence the added ascent.
            painter->drawText(second + QPoint(0, metrics.ascent()), content.secondLine);
        }
        painter->restore();
    }

private:
    ThxCalendar* m_calendar;
};

} // namespace

ThxCalendar::ThxCalendar(QWidget* parent)
    : QTableWidget(kRows, kColumns, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new DayCellDelegate(this));
    for (int c = 0; c < kColumns; ++c)
        setColumnWidth(c, kColumnWidth);
    setRowHeight(0, kHeaderHeight);
    for (int r = 1; r < kRows; ++r)
        setRowHeight(r, kDayRowHeight);
    // Every cell needs an item before layoutMonth runs, because it writes into item(r, c) without
    // a null check.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            setItem(r, c, new QTableWidgetItem);
    // The cells plus the frame on both sides: 602 wide (7 × 86) and 300 high (24 + 6 × 46), each
    // plus twice frameWidth().
    const int frame = 2 * frameWidth();
    setFixedSize(kColumns * kColumnWidth + frame,
                 kHeaderHeight + (kRows - 1) * kDayRowHeight + frame);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { onCurrentCellChanged(row, column); });
    m_date = QDate::currentDate();
    layoutMonth();
}

void ThxCalendar::setDate(const QDate& date) {
    if (!date.isValid())
        return;
    m_date = date;
    m_useCurrentDate = date == QDate::currentDate();
    layoutMonth();
    Q_EMIT OnChange();
}

// Shared by all setters and steps: an impossible date such as 29 February in a common year returns
// false with nothing changed and no signal.
bool ThxCalendar::changeDate(int year, int month, int day) {
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    m_date = date;
    m_useCurrentDate = false;
    layoutMonth();
    Q_EMIT OnChange();
    return true;
}

bool ThxCalendar::setYear(int value) {
    // Values below 1 and unchanged values count as success, with no layout and no signal.
    if (value < 1 || value == year())
        return true;
    return changeDate(value, month(), day());
}

bool ThxCalendar::setMonth(int value) {
    if (value < 1 || value > 12 || value == month())
        return true;
    return changeDate(year(), value, day());
}

bool ThxCalendar::setDay(int value) {
    if (value < 1 || value > m_date.daysInMonth() || value == day())
        return true;
    return changeDate(year(), month(), value);
}

// Steps from the month's first or last day by delta, which both callers keep at ±1, so the result
// is always the neighbouring month; it then clamps the remembered day to that month's length. From
// 31 January forward, one day later is 1 February, so the day becomes 28 in a common year. addDays
// also carries December into January of the next year.
void ThxCalendar::stepMonth(int delta) {
    const int remembered = day();
    const QDate edge =
        delta < 0 ? QDate(year(), month(), 1) : QDate(year(), month(), m_date.daysInMonth());
    const QDate reached = edge.addDays(delta);
    const int target = remembered < reached.daysInMonth() ? remembered : reached.daysInMonth();
    changeDate(reached.year(), reached.month(), target);
}

void ThxCalendar::prevMonth() {
    stepMonth(-1);
}

void ThxCalendar::nextMonth() {
    stepMonth(1);
}

void ThxCalendar::prevYear() {
    // Cutting to 28 first keeps setYear from failing; OnChange is then emitted twice.
    if (month() == 2 && day() == 29)
        setDay(28);
    setYear(year() - 1);
}

void ThxCalendar::nextYear() {
    if (month() == 2 && day() == 29)
        setDay(28);
    setYear(year() + 1);
}

void ThxCalendar::setStartOfWeek(int weekday) {
    if (weekday < 0 || weekday > 6 || weekday == m_startOfWeek)
        return;
    m_startOfWeek = weekday;
    layoutMonth();
}

void ThxCalendar::setUseCurrentDate(bool use) {
    m_useCurrentDate = use;
    if (use)
        setDate(QDate::currentDate());
}

void ThxCalendar::setGridLineWidth(int width) {
    m_gridLineWidth = qMax(0, width);
    setShowGrid(m_gridLineWidth > 0);
}

QPoint ThxCalendar::secondLineOffset() const {
    // A font set in pixels has pointSize() -1, so pixelSize is used instead; a 9-point font gives
    // (19, 25).
    const int size = font().pointSize() > 0 ? font().pointSize() : font().pixelSize();
    return {size + 10, 25};
}

ThxCalendar::FirstLineLayout ThxCalendar::firstLineLayout(const QString& text, const QRect& cell,
                                                          const QFont& font) const {
    const QPoint offset = firstLineOffset();
    // Between the cell's left and right edges (the same margin on both sides), and above the
    // second line.
    const QRect room(cell.topLeft() + offset,
                     QSize(cell.width() - 2 * offset.x(), secondLineOffset().y() - offset.y()));
    const int oneLine = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const int twoLines = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    // Fits when the text's bounding box under the flags is no larger than room, which is 4 pixels
    // narrower than the cell and 23 pixels high.
    const auto fits = [&room, &text](const QFont& candidate, int flags) {
        const QRect needed = QFontMetrics(candidate).boundingRect(room, flags, text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    if (fits(font, oneLine))
        return {font, room, oneLine};
    // Smaller steps of the font, first on one line, then on two; 6 points is the smallest.
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    QFont smaller = font;
    for (qreal points = size - 0.5; points >= 6; points -= 0.5) {
        smaller.setPointSizeF(points);
        if (fits(smaller, oneLine))
            return {smaller, room, oneLine};
        if (fits(smaller, twoLines))
            return {smaller, room, twoLines};
    }
    // Nothing fitted: two-line wrapping in the last size tried, or in the given font when the loop
    // never ran.
    return {smaller, room, twoLines};
}

int ThxCalendar::dayAt(int row, int column) const {
    if (row < 1 || row >= kRows || column < 0 || column >= kColumns)
        return 0;
    // Numbers below 1 or past the month's length are the empty cells before and after the month.
    const int day = column + m_offset + 7 * (row - 1);
    return day >= 1 && day <= m_date.daysInMonth() ? day : 0;
}

QString ThxCalendar::headerText(int column) const {
    // Weekday 1 is Sunday here; Qt counts from Monday (1) to Sunday (7).
    const int weekday = (column + m_startOfWeek) % 7 + 1;
    const int qtDay = weekday == 1 ? 7 : weekday - 1;
    return QLocale(QLocale::Chinese, QLocale::China).dayName(qtDay, QLocale::ShortFormat);
}

lunar::DayCell ThxCalendar::cellContent(int row, int column) const {
    if (row < 1 || row >= kRows || column < 0 || column >= kColumns)
        return {};
    return m_cells[static_cast<size_t>((row - 1) * kColumns + column)];
}

void ThxCalendar::layoutMonth() {
    m_laying = true;
    const int w = QDate(year(), month(), 1).dayOfWeek() % 7 + 1; // 1 Sunday … 7 Saturday
    // b is day 1's column plus one, wrapping to 0 for the last column, and m_offset makes column +
    // m_offset equal 1 there. For a month that starts on a Wednesday with week start 0: w = 4, b =
    // 4, m_offset = -2, so dayAt(1, 3) is 1.
    const int b = (w - m_startOfWeek + 7) % 7;
    m_offset = b == 0 ? -5 : 2 - b;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            QTableWidgetItem* cell = item(r, c);
            const int d = dayAt(r, c);
            // Empty cells get no flags, so they cannot be selected.
            cell->setFlags(d > 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
            cell->setData(Qt::UserRole, d);
            cell->setToolTip(d > 0 ? lunar::lunarDateText(QDate(year(), month(), d)) : QString());
            if (r > 0)
                m_cells[static_cast<size_t>((r - 1) * kColumns + c)] =
                    d > 0 ? lunar::dayCell(QDate(year(), month(), d)) : lunar::DayCell{};
        }
    }
    // Puts the current cell on the date's day while m_laying is still set, so the resulting
    // currentCellChanged is ignored.
    for (int r = 1; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (dayAt(r, c) == day())
                setCurrentCell(r, c);
    // The painted texts come from m_cells rather than from item text, so the viewport is repainted
    // explicitly.
    viewport()->update();
    m_laying = false;
}

void ThxCalendar::onCurrentCellChanged(int row, int column) {
    if (m_laying)
        return;
    const int d = dayAt(row, column);
    // A move to an empty cell, or any move while read-only, is undone by laying the month out
    // again; otherwise setDay takes that day and emits OnChange.
    if (d == 0 || m_readOnly) {
        layoutMonth(); // back to the current day's cell
        return;
    }
    setDay(d);
}
