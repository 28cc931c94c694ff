#pragma once

#include <QString>

#include <functional>

namespace db {
class Query;
struct Statement;
} // namespace db

// The next line number of a business table: today's date as yyyymmdd and a 7-digit running
// number of the day, after the table's prefix (letters; none for the line tables). Throws
// db::SqlError when the highest number of the day is not a number.
QString NewDocumentNo(const QString& tableName, db::Query& query, const QString& prefix = {});

// Adds one to a line number given as decimal text, exactly, without rounding (the running
// number carries into the date digits past 9999999). Throws db::SqlError when the text is not
// a number.
QString IncrementDocumentNo(const QString& number);

// Inserts a new line of a business table under the number drawn for it. Numbers are not
// reserved, so another computer may have written a line under the same number meanwhile; the
// table's unique key refuses the second line, and the next number is drawn and tried again, a
// bounded number of times. insertStatement builds the insert for a given number (its values
// bound); prefix is that of the table's numbers. Returns the number the line was written
// under; other statement errors throw db::SqlError.
QString InsertWithDocumentNo(const QString& tableName, const QString& number,
                             const std::function<db::Statement(const QString&)>& insertStatement,
                             db::Query& query, const QString& prefix = {});

// As InsertWithDocumentNo, with the number drawn here, inside an open transaction: each try
// runs under a savepoint, so that a refused number leaves the transaction usable.
QString
InsertUnderNewDocumentNo(const QString& tableName,
                         const std::function<db::Statement(const QString&)>& insertStatement,
                         db::Query& query, const QString& prefix = {});
