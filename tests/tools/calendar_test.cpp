/*
 * Qt Test suite for the lunar conversion functions, the ThxCalendar grid widget and the Tfrm_Wnl
 * dialog built around it. The pure functions come first: date conversion, raw table words, the two
 * text lines of a day cell, and solar terms. Then come the grid's layout and painted colours, and
 * the dialog's buttons, spin boxes and clicks that move the date and update its titles. The last
 * slot opens the dialog through the main window's command. Each _data slot supplies rows that its
 * partner slot reads with QFETCH. Every slot builds its own widgets, so no state passes from one
 * slot to the next.
 */
#include "shell/main_frm.h"
#include "tests/support/app_fixture.h"
#include "tools/Wnl_frm.h"
#include "tools/hxCalendar.h"
#include "tools/lunar_calendar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <functional>

using lunar::LunarDate;

// Registers LunarDate as a metatype, which addColumn<LunarDate> and QFETCH require before it can
// be a column of the data table.
Q_DECLARE_METATYPE(LunarDate)

namespace {

// The cell of a day in the grid.
QPoint cellOf(const ThxCalendar& calendar, int day) {
    // Row 0 holds the weekday headers, so only rows 1 to 6 are searched. The first match is
    // returned as x = column and y = row, so callers pass y() as the row and x() as the column.
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (calendar.dayAt(r, c) == day)
                return {c, r};
    // No cell shows the day. The result (-1, -1) names no item, so a caller's compare against a
    // real row fails.
    return {-1, -1};
}

// Pixels of a colour (within a tolerance of anti-aliasing) inside a rectangle of a picture.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour) {
    // Counts pixels whose red, green and blue each lie within 39 of the colour. An anti-aliased
    // (230, 20, 20) counts as Qt::red, but (200, 60, 0) does not, because its green is 60 away.
    // The loops include area.bottom() and area.right(), which QRect treats as its last row and
    // column.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (qAbs(p.red() - colour.red()) < 40 && qAbs(p.green() - colour.green()) < 40 &&
                qAbs(p.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

// Selects the whole text of the spin box's line edit and types over it key by key. The value
// therefore changes through the box's own keyboard handling rather than through setValue.
void typeInto(QSpinBox* box, const QString& text) {
    QLineEdit* edit = box->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

// QTEST_MAIN runs the private slots in the order they are declared. For each slot X with an X_data
// partner, X runs once per row that X_data adds.
class CalendarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lunarDates_data();
    void lunarDates();
    void tableRows();
    void dayCells_data();
    void dayCells();
    void solarTermsOf2008();
    void monthLayout();
    void paintsTheCellsInTheirColours();
    void festivalTextsFitTheirCells();
    void navigation_data();
    void navigation();
    void yearBox_data();
    void yearBox();
    void monthBoxOnMonthEnd();
    void titlesAndBackToToday();
    void clickingCells();
    void openedFromTheMainWindow();
};

void CalendarTest::lunarDates_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<LunarDate>("expected");
    QTest::addColumn<QString>("title");
    // A default-constructed LunarDate and an empty title are what the conversion must give on
    // either side of the table's range, which runs from 31 January 1900 to the end of 2100.
    QTest::newRow("before the table") << QDate(1900, 1, 30) << LunarDate{} << QString();
    QTest::newRow("first day") << QDate(1900, 1, 31) << LunarDate{1900, 1, 1, false}
                               << QStringLiteral("庚子(鼠年)一月初一");
    QTest::newRow("leap 8th month of 1900") << QDate(1900, 9, 24) << LunarDate{1900, 8, 1, true}
                                            << QStringLiteral("庚子(鼠年)闰八月初一");
    // 1906: the 3rd month has 30 days, the 4th 29, and the leap 4th month 30.
    QTest::newRow("1906 third month's 30th") << QDate(1906, 4, 23) << LunarDate{1906, 3, 30, false}
                                             << QStringLiteral("丙午(马年)三月三十");
    QTest::newRow("1906 leap month's 30th") << QDate(1906, 6, 21) << LunarDate{1906, 4, 30, true}
                                            << QStringLiteral("丙午(马年)闰四月三十");
    QTest::newRow("spring festival 2008") << QDate(2008, 2, 7) << LunarDate{2008, 1, 1, false}
                                          << QStringLiteral("戊子(鼠年)一月初一");
    QTest::newRow("eve of 2008") << QDate(2008, 2, 6) << LunarDate{2007, 12, 30, false}
                                 << QStringLiteral("丁亥(猪年)十二月三十");
    QTest::newRow("leap 5th month 2009") << QDate(2009, 6, 23) << LunarDate{2009, 5, 1, true}
                                         << QStringLiteral("己丑(牛年)闰五月初一");
    QTest::newRow("6th month 2009") << QDate(2009, 7, 22) << LunarDate{2009, 6, 1, false}
                                    << QStringLiteral("己丑(牛年)六月初一");
    QTest::newRow("leap 11th month 2033") << QDate(2033, 12, 22) << LunarDate{2033, 11, 1, true}
                                          << QStringLiteral("癸丑(牛年)闰十一月初一");
    QTest::newRow("last day") << QDate(2100, 12, 31) << LunarDate{2100, 12, 1, false}
                              << QStringLiteral("庚申(猴年)十二月初一");
    QTest::newRow("after the table") << QDate(2101, 1, 1) << LunarDate{} << QString();
}

// The four fields are compared one at a time rather than as a whole, so a failing row reports the
// field that differs.
void CalendarTest::lunarDates() {
    QFETCH(QDate, date);
    QFETCH(LunarDate, expected);
    QFETCH(QString, title);
    const LunarDate got = lunar::lunarDate(date);
    QCOMPARE(got.year, expected.year);
    QCOMPARE(got.month, expected.month);
    QCOMPARE(got.day, expected.day);
    QCOMPARE(got.leap, expected.leap);
    QCOMPARE(lunar::lunarDateText(date), title);
}

// Pins raw 16-bit words of the table at both ends and around 1906/1907, with 0 for the year before
// the table. It then checks the leap month and year lengths derived from those words.
void CalendarTest::tableRows() {
    const struct {
        int year;
        quint16 word;
    } rows[] = {{1900, 0x4BD8}, {1901, 0x4AE0}, {1903, 0x54D5}, {1906, 0x6554},
                {1907, 0x56AF}, {2100, 0xD520}, {2101, 0xC08B}};
    for (const auto& row : rows)
        QCOMPARE(lunar::tableWord(row.year), row.word);
    QCOMPARE(lunar::tableWord(1899), quint16(0));
    QCOMPARE(lunar::leapMonth(1900), 8);
    QCOMPARE(lunar::leapMonthDays(1900), 29);
    QCOMPARE(lunar::leapMonth(1906), 4);
    QCOMPARE(lunar::leapMonthDays(1906), 30);
    QCOMPARE(lunar::leapMonth(1907), 0); // low bits 15: no leap month of its own
    // 1906 has the 30-day leap 4th month on top of its twelve months, giving 384 days. 1907 has no
    // leap month of its own and 354 days.
    QCOMPARE(lunar::yearDays(1906), 384);
    QCOMPARE(lunar::yearDays(1907), 354);
    // The lengths of the lunar years add up to the days from 31 January 1900 to the first day
    // of lunar 2101 (29 January 2101).
    int days = 0;
    // Any month length wrong by one day shifts this total by one, so the sum must land exactly on
    // 29 January 2101.
    for (int y = 1900; y <= 2100; ++y)
        days += lunar::yearDays(y);
    QCOMPARE(days, int(QDate(1900, 1, 31).daysTo(QDate(2101, 1, 29))));
}

// Each row gives a date's two cell lines and their colours. Red marks a festival on the first line
// or a solar term on the second line; blue marks everything else. On a lunar 1st the second line
// shows the month, with 闰 for a leap month, in place of the day. Outside the table the second line
// is empty.
void CalendarTest::dayCells_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QColor>("firstColour");
    QTest::addColumn<QColor>("secondColour");
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    QTest::newRow("national day") << QDate(2008, 10, 1) << QStringLiteral("1*国庆节")
                                  << QStringLiteral("初三") << red << blue;
    QTest::newRow("no festival") << QDate(2009, 8, 15) << QStringLiteral("15")
                                 << QStringLiteral("廿五") << blue << blue;
    // 15 August matches no Gregorian row; in 2008 it is the lunar 15th of the 7th month.
    QTest::newRow("lunar 0715") << QDate(2008, 8, 15) << QStringLiteral("15 中元节")
                                << QStringLiteral("十五") << red << blue;
    QTest::newRow("spring festival")
        << QDate(2008, 2, 7) << QStringLiteral("7*春节") << QStringLiteral("一月") << red << blue;
    QTest::newRow("both calendars' festivals")
        << QDate(2008, 6, 1) << QStringLiteral("1 儿童节") << QStringLiteral("廿八") << red << blue;
    QTest::newRow("lunar festival") << QDate(2008, 9, 14) << QStringLiteral("14 中秋节")
                                    << QStringLiteral("十五") << red << blue;
    QTest::newRow("two festivals in one line")
        << QDate(2006, 10, 6) << QStringLiteral("6 老人节 中秋节") << QStringLiteral("十五") << red
        << blue;
    QTest::newRow("leap month's first day")
        << QDate(2009, 6, 23) << QStringLiteral("23") << QStringLiteral("闰五月") << blue << blue;
    QTest::newRow("dragon boat festival") << QDate(2009, 5, 28) << QStringLiteral("28 端午节")
                                          << QStringLiteral("初五") << red << blue;
    QTest::newRow("leap month's 5th day")
        << QDate(2009, 6, 27) << QStringLiteral("27") << QStringLiteral("初五") << blue << blue;
    QTest::newRow("month's first day")
        << QDate(2009, 7, 22) << QStringLiteral("22") << QStringLiteral("六月") << blue << blue;
    QTest::newRow("solar term") << QDate(2008, 2, 4) << QStringLiteral("4")
                                << QStringLiteral("立春") << red << red;
    QTest::newRow("winter solstice")
        << QDate(2008, 12, 21) << QStringLiteral("21") << QStringLiteral("冬至") << red << red;
    QTest::newRow("outside the table")
        << QDate(1899, 12, 31) << QStringLiteral("31") << QString() << blue << blue;
}

// QColor compares exact values here, so a cell must use pure Qt::red or Qt::blue, not a shade.
void CalendarTest::dayCells() {
    QFETCH(QDate, date);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QColor, firstColour);
    QFETCH(QColor, secondColour);
    const lunar::DayCell cell = lunar::dayCell(date);
    QCOMPARE(cell.firstLine, first);
    QCOMPARE(cell.secondLine, second);
    QCOMPARE(cell.firstColour, firstColour);
    QCOMPARE(cell.secondColour, secondColour);
}

// For three 2008 terms, solarTermDate(2008, n) must give the date, and solarTerm of that date must
// give the name of term n.
void CalendarTest::solarTermsOf2008() {
    const struct {
        int n;
        QDate date;
    } terms[] = {{2, QDate(2008, 2, 4)}, {11, QDate(2008, 6, 21)}, {23, QDate(2008, 12, 21)}};
    for (const auto& term : terms) {
        QCOMPARE(lunar::solarTermDate(2008, term.n), term.date);
        QCOMPARE(lunar::solarTerm(term.date), lunar::solarTermName(term.n));
        // The day after a term has no name, so solarTerm marks only the term's own day and not a
        // span of days.
        QCOMPARE(lunar::solarTerm(term.date.addDays(1)), QString());
    }
    // Two terms in every month of the year, each on its own day.
    int found = 0;
    // The loop stops when addDays crosses into 2009, so all 366 days of the leap year 2008 are
    // scanned.
    for (QDate d(2008, 1, 1); d.year() == 2008; d = d.addDays(1))
        if (!lunar::solarTerm(d).isEmpty())
            ++found;
    QCOMPARE(found, 24);
}

void CalendarTest::monthLayout() {
    ThxCalendar calendar;
    // Every day of every month once, in order, starting in the first row, for each first
    // weekday of the grid.
    for (int start = 0; start < 7; ++start) {
        // Seven start days times the 24 months of 2008 and 2009 give 168 layouts checked.
        calendar.setStartOfWeek(start);
        for (QDate month(2008, 1, 1); month.year() < 2010; month = month.addMonths(1)) {
            calendar.setDate(month);
            // expected steps through the month's days in order; a cell whose dayAt is 0 is empty
            // and skipped.
            int expected = 1;
            for (int r = 1; r < 7; ++r)
                for (int c = 0; c < 7; ++c)
                    if (const int d = calendar.dayAt(r, c)) {
                        QCOMPARE(d, expected);
                        ++expected;
                        // The column is the day's weekday counted from the grid's first one.
                        const int weekday = QDate(month.year(), month.month(), d).dayOfWeek() % 7;
                        QCOMPARE(c, (weekday - start + 7) % 7);
                    }
            // After the last day expected is one past it, so a 29-day February ends at 30.
            QCOMPARE(expected, month.daysInMonth() + 1);
            // A month that starts in row 1 fills that row through column 6. The check therefore
            // fails only when row 1 is left blank.
            QVERIFY(calendar.dayAt(1, 0) != 0 || calendar.dayAt(1, 6) != 0);
        }
    }
    calendar.setStartOfWeek(0);
    // February 2008 starts on a Friday; March 2008 on a Saturday, alone in the first row.
    calendar.setDate(QDate(2008, 2, 7));
    // With Sunday first, Friday is column 5, so the 1st sits there and column 4 is empty.
    QCOMPARE(calendar.dayAt(1, 5), 1);
    QCOMPARE(calendar.dayAt(1, 4), 0);
    QCOMPARE(calendar.headerText(0), QStringLiteral("周日"));
    QCOMPARE(calendar.headerText(6), QStringLiteral("周六"));
    // The 1st is at column 5 and the 2nd at column 6 of row 1, so the 3rd opens row 2 and the 7th
    // falls in column 4. The current cell follows the date that was set.
    QCOMPARE(calendar.currentRow(), 2);
    QCOMPARE(calendar.currentColumn(), 4);
    // March 2008 begins on a Saturday, column 6, so the 2nd wraps to column 0 of row 2.
    calendar.setDate(QDate(2008, 3, 1));
    QCOMPARE(calendar.dayAt(1, 6), 1);
    QCOMPARE(calendar.dayAt(2, 0), 2);
    // Changing the first weekday re-lays the current month with no new setDate. With Monday first,
    // Saturday the 1st moves to column 5.
    calendar.setStartOfWeek(1);
    QCOMPARE(calendar.headerText(0), QStringLiteral("周一"));
    QCOMPARE(calendar.dayAt(1, 5), 1);
}

// The shown widget is grabbed and its pixels counted, so the colours checked are the ones actually
// painted, not only the ones stored in the items.
void CalendarTest::paintsTheCellsInTheirColours() {
    ThxCalendar calendar;
    calendar.setDate(QDate(2008, 10, 20));
    calendar.show();
    const QImage image = calendar.grab().toImage();
    // Maps a day of the shown month to its item's rectangle in viewport coordinates.
    const auto cellRect = [&calendar](int day) {
        const QPoint cell = cellOf(calendar, day);
        return calendar.visualItemRect(calendar.item(cell.y(), cell.x()));
    };
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    // visualItemRect is relative to the viewport, while grab() covers the whole widget including
    // its frame. Each rectangle is shifted by the frame width to hit the same pixels in the image.
    const QPoint shift(calendar.frameWidth(), calendar.frameWidth());
    // 1 October: a red first line, a blue second line.
    const QRect national = cellRect(1).translated(shift);
    // The rectangles take the first line from the top 20 pixels of the cell and the second line
    // from 25 to 42 pixels down.
    const QRect firstLine(national.topLeft(), QSize(national.width(), 20));
    const QRect secondLine(national.topLeft() + QPoint(0, 25), QSize(national.width(), 18));
    // A threshold of more than 10 pixels leaves room for anti-aliasing. A count of exactly 0 red
    // in the second line rules out any red there.
    QVERIFY(pixelsOf(image, firstLine, red) > 10);
    QVERIFY(pixelsOf(image, secondLine, blue) > 10);
    QCOMPARE(pixelsOf(image, secondLine, red), 0);
    // 8 October (寒露): both lines red.
    const QRect term = cellRect(8).translated(shift);
    QVERIFY(pixelsOf(image, QRect(term.topLeft() + QPoint(0, 25), QSize(term.width(), 18)), red) >
            10);
    // 15 October: nothing red.
    QCOMPARE(pixelsOf(image, cellRect(15).translated(shift), red), 0);
    // The weekday header in blue.
    const QRect header = calendar.visualItemRect(calendar.item(0, 0)).translated(shift);
    // Row 0 column 0 is a weekday header; its text must be painted blue.
    QVERIFY(pixelsOf(image, header, blue) > 10);
}

// Over a year of months, at the dialog's own size: every first line is written whole inside
// its cell and above the second line; the common festival texts keep the cell's font, and only
// the longest ones (such as "1 建党节 香港回归纪念") are written smaller.
void CalendarTest::festivalTextsFitTheirCells() {
    Tfrm_Wnl dialog;
    dialog.show();
    // Uses the dialog's own calendar so that cells have the size they get inside the dialog.
    ThxCalendar* calendar = dialog.Calendar1;
    QStringList smaller;
    int festivals = 0;
    // 2020: 中秋节 on 1 October.
    for (const QDate& first : {QDate(2026, 1, 1), QDate(2020, 10, 1)}) {
        // Twelve months of 2026 plus October 2020 alone make 13 layouts.
        const int months = first.year() == 2026 ? 12 : 1;
        for (int m = 0; m < months; ++m) {
            calendar->setDate(first.addMonths(m));
            for (int row = 1; row < 7; ++row) {
                for (int column = 0; column < 7; ++column) {
                    if (calendar->dayAt(row, column) == 0)
                        continue;
                    const QString text = calendar->cellContent(row, column).firstLine;
                    const QRect cell = calendar->visualItemRect(calendar->item(row, column));
                    // firstLineLayout chooses the rectangle, flags and font for a text.
                    // boundingRect with the same three values gives the space the text needs,
                    // which must fit inside that rectangle, and the rectangle inside the cell.
                    const ThxCalendar::FirstLineLayout layout =
                        calendar->firstLineLayout(text, cell, calendar->font());
                    const QRect needed =
                        QFontMetrics(layout.font).boundingRect(layout.rect, layout.flags, text);
                    QVERIFY2(layout.rect.contains(needed) && cell.contains(layout.rect),
                             qPrintable(text));
                    // The first line must end above the point where the second line starts, which
                    // is secondLineOffset().y() below the cell's top.
                    QVERIFY(layout.rect.bottom() < cell.top() + calendar->secondLineOffset().y());
                    QVERIFY(layout.font.pointSizeF() >= 6);
                    // A first line longer than three characters carries a festival beside the day
                    // number. "14 中秋节" has 6 characters, while a plain "15" has 2.
                    if (text.size() > 3)
                        ++festivals;
                    // A layout whose font differs from the calendar's was shrunk. The check below
                    // lets only texts of 8 or more characters be shrunk.
                    if (layout.font != calendar->font())
                        smaller << text;
                }
            }
        }
    }
    // Over the 13 months at least 21 cells must carry a festival, so the fit checks above were not
    // run on plain numbers alone.
    QVERIFY(festivals > 20);
    for (const QString& text : std::as_const(smaller))
        QVERIFY2(text.size() >= 8, qPrintable(text));
    QVERIFY(!smaller.contains(QStringLiteral("1*国庆节")));
}

// A move by a month or a year keeps the day unless the target month is shorter, in which case it
// clamps the day. 31 March 2008 back one month gives 29 February; in 2009 it gives the 28th.
void CalendarTest::navigation_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("31 Mar back, leap")
        << QDate(2008, 3, 31) << "btnPrevMonth" << QDate(2008, 2, 29);
    QTest::newRow("31 Mar back, common")
        << QDate(2009, 3, 31) << "btnPrevMonth" << QDate(2009, 2, 28);
    QTest::newRow("31 Jan on, leap") << QDate(2008, 1, 31) << "SpeedButton3" << QDate(2008, 2, 29);
    QTest::newRow("31 Jan on, common")
        << QDate(2009, 1, 31) << "SpeedButton3" << QDate(2009, 2, 28);
    QTest::newRow("31 May on") << QDate(2008, 5, 31) << "SpeedButton3" << QDate(2008, 6, 30);
    QTest::newRow("into next year") << QDate(2008, 12, 15) << "SpeedButton3" << QDate(2009, 1, 15);
    QTest::newRow("into last year") << QDate(2008, 1, 10) << "btnPrevMonth" << QDate(2007, 12, 10);
    QTest::newRow("29 Feb next year") << QDate(2008, 2, 29) << "btnNextYear" << QDate(2009, 2, 28);
    QTest::newRow("29 Feb last year") << QDate(2008, 2, 29) << "btnPrevYear" << QDate(2007, 2, 28);
    // A year past the lunar table still moves the calendar's date; navigation checks the year box
    // separately against 2099.
    QTest::newRow("year beyond the table")
        << QDate(2100, 5, 5) << "btnNextYear" << QDate(2101, 5, 5);
}

void CalendarTest::navigation() {
    QFETCH(QDate, start);
    QFETCH(QString, button);
    QFETCH(QDate, expected);
    Tfrm_Wnl dialog;
    dialog.Calendar1->setDate(start);
    int changes = 0;
    // Counts OnChange emissions during the click. The connection goes away when its sender is
    // destroyed along with the dialog at the end of the slot.
    connect(dialog.Calendar1, &ThxCalendar::OnChange, this, [&changes] { ++changes; });
    QTest::mouseClick(dialog.findChild<QToolButton*>(button), Qt::LeftButton);
    QCOMPARE(dialog.Calendar1->date(), expected);
    QCOMPARE(changes > 0, true);
    // The year box tops out at 2099, so for a date in 2101 it shows 2099 while the calendar itself
    // is in 2101.
    QCOMPARE(dialog.SpinEdit1->value(), qMin(expected.year(), 2099));
    QCOMPARE(dialog.SpinEdit2->value(), expected.month());
    QCOMPARE(dialog.TitleLabel2->text(), lunar::lunarDateText(expected));
    // The current cell must follow the new day after each move.
    const QPoint cell = cellOf(*dialog.Calendar1, expected.day());
    QCOMPARE(dialog.Calendar1->currentRow(), cell.y());
    QCOMPARE(dialog.Calendar1->currentColumn(), cell.x());
}

// Typing 1900 or 2100 leaves the date as it was, while 1901 and 2099 move to the same day in that
// year. 29 February typed into 2009 clamps to the 28th.
void CalendarTest::yearBox_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("1900") << QDate(2008, 2, 7) << "1900" << QDate(2008, 2, 7);
    QTest::newRow("2100") << QDate(2008, 2, 7) << "2100" << QDate(2008, 2, 7);
    QTest::newRow("2099") << QDate(2008, 2, 7) << "2099" << QDate(2099, 2, 7);
    QTest::newRow("1901") << QDate(2008, 2, 7) << "1901" << QDate(1901, 2, 7);
    QTest::newRow("29 Feb to a common year") << QDate(2008, 2, 29) << "2009" << QDate(2009, 2, 28);
}

void CalendarTest::yearBox() {
    QFETCH(QDate, start);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    Tfrm_Wnl dialog;
    dialog.show();
    dialog.Calendar1->setDate(start);
    typeInto(dialog.SpinEdit1, typed);
    QCOMPARE(dialog.Calendar1->date(), expected);
    QCOMPARE(dialog.TitleLabel2->text(), lunar::lunarDateText(expected));
}

// Moving to February from 31 January clamps to the month's last day: 29 in 2008 and 28 in 2009.
void CalendarTest::monthBoxOnMonthEnd() {
    Tfrm_Wnl dialog;
    for (int year : {2008, 2009}) {
        dialog.Calendar1->setDate(QDate(year, 1, 31));
        dialog.SpinEdit2->setValue(1);
        dialog.SpinEdit2->setValue(2);
        QCOMPARE(dialog.Calendar1->date(), QDate(year, 2, QDate(year, 2, 1).daysInMonth()));
    }
    // The loop leaves the date at 28 February 2009. Month 7 keeps the clamped day 28, not the 31
    // the loop started from.
    dialog.SpinEdit2->setValue(7);
    QCOMPARE(dialog.Calendar1->date(), QDate(2009, 7, 28));
}

void CalendarTest::titlesAndBackToToday() {
    Tfrm_Wnl dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("万年历"));
    // A new dialog opens on today's date with Sunday as the first column.
    QCOMPARE(dialog.Calendar1->date(), QDate::currentDate());
    QCOMPARE(dialog.SpinEdit1->value(), QDate::currentDate().year());
    QCOMPARE(dialog.SpinEdit2->value(), QDate::currentDate().month());
    QCOMPARE(dialog.Calendar1->startOfWeek(), 0);

    // 7 February 2008 is a Thursday and the lunar new year's first day; the two labels show these.
    dialog.Calendar1->setDate(QDate(2008, 2, 7));
    QCOMPARE(dialog.TitleLabel->text(), QStringLiteral("2008年2月7日星期四"));
    QCOMPARE(dialog.TitleLabel2->text(), QStringLiteral("戊子(鼠年)一月初一"));

    // Outside the table: no lunar text rather than a name of nothing.
    dialog.Calendar1->setDate(QDate(1899, 12, 31));
    QCOMPARE(dialog.TitleLabel2->text(), QString());
    // The 31st's cell has no lunar line either; cellOf is used twice, once for its row and once
    // for its column.
    QCOMPARE(dialog.Calendar1
                 ->cellContent(cellOf(*dialog.Calendar1, 31).y(), cellOf(*dialog.Calendar1, 31).x())
                 .secondLine,
             QString());

    // BitBtn1 returns the calendar, the year box and the lunar title to today.
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    QCOMPARE(dialog.Calendar1->date(), QDate::currentDate());
    QCOMPARE(dialog.SpinEdit1->value(), QDate::currentDate().year());
    QCOMPARE(dialog.TitleLabel2->text(), lunar::lunarDateText(QDate::currentDate()));

    // The dialog is shown first, so BitBtn2 hiding it shows up as isVisible() turning false.
    dialog.show();
    QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

void CalendarTest::clickingCells() {
    Tfrm_Wnl dialog;
    dialog.show();
    ThxCalendar* calendar = dialog.Calendar1;
    calendar->setDate(QDate(2008, 2, 7));
    // Clicks the centre of an item on the viewport, the widget whose coordinates visualItemRect
    // uses.
    const auto click = [calendar](int row, int column) {
        const QRect rect = calendar->visualItemRect(calendar->item(row, column));
        QTest::mouseClick(calendar->viewport(), Qt::LeftButton, {}, rect.center());
    };
    const QPoint day20 = cellOf(*calendar, 20);
    click(day20.y(), day20.x());
    QCOMPARE(calendar->date(), QDate(2008, 2, 20));
    // The 7th is the lunar 1st, so the 20th, thirteen days later, is the lunar 14th.
    QCOMPARE(dialog.TitleLabel2->text(), QStringLiteral("戊子(鼠年)一月十四"));
    click(1, 0); // empty cell before the 1st
    QCOMPARE(calendar->date(), QDate(2008, 2, 20));
    click(0, 3); // header
    QCOMPARE(calendar->date(), QDate(2008, 2, 20));
    // Neither the click on the empty cell nor the click on the header moved the current cell off
    // the 20th.
    QCOMPARE(calendar->currentRow(), day20.y());
    // In read-only mode a click on a day must leave the date unchanged.
    calendar->setReadOnly(true);
    const QPoint day3 = cellOf(*calendar, 3);
    click(day3.y(), day3.x());
    QCOMPARE(calendar->date(), QDate(2008, 2, 20));
}

// AppFixture adds a user and logs in. The handler is registered before runCommand, and it closes
// the dialog itself with BitBtn2 once it has read the title. The title it captured is checked
// after runCommand returns.
void CalendarTest::openedFromTheMainWindow() {
    testing::AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(), {});
    QVERIFY(app.login(QStringLiteral("0001")));
    QString lunarTitle;
    testing::whenModal("Tfrm_Wnl", [&lunarTitle](QWidget* widget) {
        // The handler is registered for the class name Tfrm_Wnl, which makes the static_cast
        // match.
        auto* dialog = static_cast<Tfrm_Wnl*>(widget);
        dialog->Calendar1->setDate(QDate(2009, 6, 23));
        lunarTitle = dialog->TitleLabel2->text();
        dialog->BitBtn2->click();
    });
    app.mainWindow()->runCommand(QStringLiteral("万年历"));
    QCOMPARE(lunarTitle, QStringLiteral("己丑(牛年)闰五月初一"));
}

QTEST_MAIN(CalendarTest)
#include "calendar_test.moc"
