#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Query;
class SqlDialect;
} // namespace db

// The statements of the operation log viewer, as small pure functions, and the run of the first.

// The work numbers offered in the viewer's lists.
QString LogWorkNumbersSql();
// Runs it: the work numbers in its order. Statement errors throw db::SqlError.
QStringList LogWorkNumbers(db::Query& query);

// The LIKE pattern of a list's choice: every value for no choice or "全部", otherwise every
// value that contains the choice ('%<choice>%').
QString LogPattern(const db::SqlDialect& dialect, const QString& choice);

// The log rows of a date range (both ends included), by work-number and nature pattern,
// in the order they were written.
QString LogQuerySql(const QString& workNoPattern, const QString& naturePattern, const QDate& from,
                    const QDate& to);

// Deletes the log rows that the same conditions select.
QString LogDeleteSql(const QString& workNoPattern, const QString& naturePattern, const QDate& from,
                     const QDate& to);
