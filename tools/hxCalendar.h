#pragma once

#include "tools/lunar_calendar.h"

#include <QDate>
#include <QTableWidget>

#include <array>

// The month grid of the perpetual calendar: a header row of weekday names over six rows of
// days, each day cell showing its day number with the festivals and, below, its lunar day,
// the lunar month on a month's first day, or the solar term that falls on it.
class ThxCalendar : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int Year READ year WRITE setYear)
    Q_PROPERTY(int Month READ month WRITE setMonth)
    Q_PROPERTY(int Day READ day WRITE setDay)
    Q_PROPERTY(int StartOfWeek READ startOfWeek WRITE setStartOfWeek)
    Q_PROPERTY(bool UseCurrentDate READ useCurrentDate WRITE setUseCurrentDate)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int GridLineWidth READ gridLineWidth WRITE setGridLineWidth)

public:
    explicit ThxCalendar(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    // Sets the current date (an invalid date is ignored).
    void setDate(const QDate& date);

    int year() const { return m_date.year(); }
    int month() const { return m_date.month(); }
    int day() const { return m_date.day(); }
    // Each sets one part of the date. A value below 1, a month above 12 or a day beyond the
    // month is ignored, and so is an unchanged value (true). A date that does not exist, such
    // as 29 February in a common year, leaves the date as it was and answers false.
    bool setYear(int value);
    bool setMonth(int value);
    bool setDay(int value);

    // The same day of the previous or next month, or that month's last day when it is shorter.
    void prevMonth();
    void nextMonth();
    // The same day of the previous or next year; 29 February becomes 28 February first.
    void prevYear();
    void nextYear();

    int startOfWeek() const { return m_startOfWeek; }
    void setStartOfWeek(int weekday);
    bool useCurrentDate() const { return m_useCurrentDate; }
    void setUseCurrentDate(bool use);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int gridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int width);

    // The day shown in a cell (rows 1 to 6 hold days), 0 for an empty cell or the header.
    int dayAt(int row, int column) const;
    // The weekday name in a header cell.
    QString headerText(int column) const;
    // What a cell with a day shows (empty texts for other cells).
    lunar::DayCell cellContent(int row, int column) const;

    // Where the two lines of a day cell are written, from the cell's top left corner.
    QPoint firstLineOffset() const { return {2, 2}; }
    QPoint secondLineOffset() const;

    // How the first line of a day cell is written into the cell: in the given font when it fits
    // on one line between the cell's edges, else in a smaller font, on two lines when one is
    // not enough, always above the second line. The text itself is never cut or changed.
    struct FirstLineLayout {
        QFont font;
        QRect rect;
        int flags;
    };
    FirstLineLayout firstLineLayout(const QString& text, const QRect& cell,
                                    const QFont& font) const;

Q_SIGNALS:
    // After every change of the current date.
    void OnChange();

private:
    bool changeDate(int year, int month, int day);
    void stepMonth(int delta);
    void layoutMonth();
    void onCurrentCellChanged(int row, int column);

    QDate m_date;
    int m_startOfWeek = 0;
    bool m_useCurrentDate = true;
    bool m_readOnly = false;
    int m_gridLineWidth = 1;
    int m_offset = 1;
    bool m_laying = false;
    // What each day cell shows, rows 1 to 6, worked out once per layout rather than on every
    // repaint.
    std::array<lunar::DayCell, 42> m_cells;
};
