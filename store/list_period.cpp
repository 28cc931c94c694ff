/*
 * Turns a chosen period into a condition on a date column. Year and month text is checked before
 * it reaches the dialect's date-part test. Day and range use date literals from DateSql.
 */
#include "store/list_period.h"

#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "store/sql_values.h"

#include <algorithm>

namespace {

// A year or month of a period: digits only, blanks around them trimmed, quoted.
QString periodNumber(const QString& typed) {
    // Blanks are trimmed first, so " 12 " passes as 12. An empty box or any non-digit character,
    // as in "1a", throws before any SQL is built.
    const QString text = typed.trimmed();
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digits)
        throw db::SqlError(QStringLiteral("invalid input syntax for a number: \"%1\"").arg(text));
    return db::quoted(text);
}

} // namespace

QString PeriodCondition(const db::SqlDialect& d, const ListPeriod& period,
                        const QString& dateColumn) {
    using Part = db::SqlDialect::DatePart;
    // Month tests both the month and the year, so the same month in another year is left out.
    // AllTime, and any mode not listed, falls through to an empty condition that narrows nothing.
    switch (period.mode) {
    case PeriodMode::Year:
        return QStringLiteral(" and  ") +
               d.datePartEquals(Part::Year, dateColumn, periodNumber(period.year));
    case PeriodMode::Month:
        return QStringLiteral(" and  ") +
               d.datePartEquals(Part::Month, dateColumn, periodNumber(period.month)) +
               QStringLiteral(" and  ") +
               d.datePartEquals(Part::Year, dateColumn, periodNumber(period.year));
    case PeriodMode::Day:
        return QStringLiteral(" and ") + dateColumn + QLatin1Char('=') + DateSql(period.from);
    case PeriodMode::Range:
        return QStringLiteral(" and ") + dateColumn + QStringLiteral(">=") + DateSql(period.from) +
               QStringLiteral(" and ") + dateColumn + QStringLiteral("<=") + DateSql(period.to);
    case PeriodMode::AllTime:
        break;
    }
    return {};
}
