#pragma once

#include <QString>

namespace db {
class Connection;
class SqlDialect;
} // namespace db

// The statements of the two sales charts. Each figure statement returns one row: 销售金额 (the
// sale lines' 合计), 退货金额 (the sales-return lines' 合计), both 0 without lines, and
// 月份金额, the first less the second.

// Net sales of month 1..12 of a year. The year text is put in as a quoted literal, so whatever
// was typed into the year box is only ever compared as a value; one that is not a number makes
// the statement fail.
QString MonthlySalesSql(const db::SqlDialect& dialect, const QString& yearText, int month);

// The users, highest work number first.
QString SalesUsersSql();

// Runs a figures statement and answers its 月份金额; a failing statement throws db::SqlError.
double NetSales(const QString& sql, const db::Connection& connection);

// Net sales of one seller in a month of a year; the month and year texts as typed ("8" and
// "08" alike), the seller as "<工号>(<用户名称>)".
QString EmployeeSalesSql(const db::SqlDialect& dialect, const QString& yearText,
                         const QString& monthText, const QString& seller);
