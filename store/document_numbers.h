#pragma once

#include <QString>

namespace db {
class Query;
} // namespace db

// The next line number of a business table: today's date as yyyymmdd and a 7-digit running
// number of the day, after the table's prefix (letters; none for the line tables). Throws
// db::SqlError when the highest number of the day is not a number.
QString NewDocumentNo(const QString& tableName, db::Query& query, const QString& prefix = {});

// Adds one to a line number given as decimal text, exactly, without rounding (the running
// number carries into the date digits past 9999999). Throws db::SqlError when the text is not
// a number.
QString IncrementDocumentNo(const QString& number);
