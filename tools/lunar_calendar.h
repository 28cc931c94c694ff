#pragma once

#include <QColor>
#include <QDate>
#include <QString>

// The Chinese lunar calendar, the solar terms and the festivals of the perpetual calendar:
// pure functions of a date, without widgets.
namespace lunar {

// A lunar date. Year 0 (month 0, day 0) stands for a date outside the table.
struct LunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;

    bool isValid() const { return year != 0; }
    bool operator==(const LunarDate&) const = default;
};

// The years of the lunar table; lunar dates exist from 31 January 1900 (day 32) up to
// 31 December 2100 (the day before day 73416).
constexpr int kFirstTableYear = 1900;
constexpr int kLastTableYear = 2101;
constexpr int kFirstLunarDay = 32;
constexpr int kEndLunarDay = 73416;

// The table word of a year (0 outside the table): bits 15..4 the sizes of months 1..12 (set:
// 30 days), bits 3..0 the month after which the leap month comes (0 or 15: none). The leap
// month has 30 days when the next year's low four bits are all set.
quint16 tableWord(int year);
// The month after which the year has its leap month, 0 for none.
int leapMonth(int year);
// Days of the year's leap month, 0 when it has none.
int leapMonthDays(int year);
// Days of lunar month 1..12 of the year.
int monthDays(int year, int month);
// Days of the lunar year, its leap month included.
int yearDays(int year);

// The date counted in days from 30 December 1899 (day 0).
int dayNumber(const QDate& date);

// The lunar date of a Gregorian date.
LunarDate lunarDate(const QDate& date);

// The Gregorian date of solar term n (0 = 小寒 … 23 = 冬至) of a year.
QDate solarTermDate(int year, int n);
// The name of the solar term that falls on the date, or empty.
QString solarTerm(const QDate& date);
// The name of solar term n.
QString solarTermName(int n);

// "戊子(鼠年)" for k = 144 (k is the lunar year − 1864).
QString yearName(int k);
// "一月" … "十二月", with "闰" in front for a leap month.
QString monthName(int month, bool leap);
// "初一" … "三十"; empty outside 1..30.
QString dayName(int day);
// The lunar date as the calendar's title shows it: "戊子(鼠年)一月初一" for 7 February 2008.
// Empty for a date outside the table.
QString lunarDateText(const QDate& date);

// The festival text of the Gregorian table for the date, mark included ("*国庆节"), or empty.
QString gregorianFestival(const QDate& date);
// The festival text of the lunar table for the lunar month and day; none in a leap month.
QString lunarFestival(const LunarDate& date);

// What a day cell of the month grid shows.
struct DayCell {
    QString firstLine;  // day number, Gregorian festival, lunar festival
    QString secondLine; // solar term, lunar month name on its first day, else lunar day name
    QColor firstColour;
    QColor secondColour;
};
DayCell dayCell(const QDate& date);

} // namespace lunar
