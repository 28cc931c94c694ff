#pragma once

#include <QString>

namespace db {
class Query;
class SqlDialect;
} // namespace db

// The statements of the business result: the goods profit of a period summed over all
// products, plus business income, less business expense, beside the purchase and sales amounts
// it is made of.
//
// The per-product period profit comes from a view of the user who refreshes, "view" followed
// by the work number, recreated at every refresh and left in the database.

// The name of a user's result view. Digits and the lower-case letters a to z stand as they are
// ("888" gives view888); every other character, upper-case letters and "_" included, is written
// as "_" and four hexadecimal digits of its UTF-16 code, so that the name is a plain
// identifier that needs no quoting on either engine, and two work numbers never share a view.
// A name longer than the engines allow ends in a hash of the work number instead.
QString ResultViewName(const QString& workNo);

// The person filter of the view's select: the sales person filter (SalesPersonFilterSql) on
// the period's sales-return lines only, so that period sale lines count whoever made them.
QString SalesReturnPersonFilterSql(const db::SqlDialect& dialect, const QString& partner,
                                   const QString& owner);

// The statements that replace the view: "drop view <name>" and "create view <name> as <select>".
QString DropViewSql(const QString& viewName);
QString CreateViewSql(const QString& viewName, const QString& select);

// The business result, one row. purchasePeriod and salesPeriod are the date parts of the chosen
// period over 进货日期 and 出货日期 (" and  datepart(year,进货日期)='2007'", …; empty for all
// time). Columns: 进货数量, 进货金额, 采购退货数量, 采购退货金额, 销售数量, 销售金额,
// 销售退货数量, 销售退货金额 (all time), 累计进货数量, 累计采购进货金额, 累计销售数量,
// 累计销售金额, 累计利润 (all time, at the business-wide average net purchase price), 进货数量1 …
// 销售退货金额1 (the period), 采购进货数, 采购进货数金额, 销售出货数, 销售出货数金额 (the period's
// sales amount, returns not deducted), 累计利润1 (the sum of the view's 累计利润1, empty when the
// view has no row), 盘盈金额1, 盘亏金额1 and 盘点损益1 (the gains and losses at cost of the stock
// counts posted in the period, the sums of the view's columns of those names), 经营支出, 经营收入
// (every ledger entry whose activity text holds the type, all dates), 最终收益, 累计支出, 累计收入
// and 经营利润 (the goods profit with the counts' gains less their losses, plus business income
// less business expense).
QString BusinessResultSql(const QString& purchasePeriod, const QString& salesPeriod,
                          const QString& viewName);

// Replaces the view: drops it when the engine's catalogue knows it, then creates it with the
// select. Statement errors throw db::SqlError.
void ReplaceView(db::Query& query, const QString& viewName, const QString& select);
