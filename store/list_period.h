#pragma once

#include <QDate>
#include <QString>

namespace db {
class SqlDialect;
}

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

// The date condition of a period over a date column, beginning with " and ", or empty for all
// time. A year or month is digits only (blanks around them trimmed); any other text throws
// db::SqlError, as a statement the database refuses would.
QString PeriodCondition(const db::SqlDialect& dialect, const ListPeriod& period,
                        const QString& dateColumn);
