#pragma once

#include <QDate>
#include <QString>

// A period as chosen on a list's query panel: a whole year, a month of a year, one day, a range
// of days or all time, with the year and month as typed and the dates.
enum class PeriodMode { Year, Month, Day, Range, AllTime };

struct ListPeriod {
    PeriodMode mode = PeriodMode::AllTime;
    QString year = {};
    QString month = {};
    QDate from = {};
    QDate to = {};
};
