#pragma once

#include <QDate>
#include <QString>

// The statements of the stock view and the product profit screen. Stock and profit are never
// stored: each query sums every purchase and sales line of each product.
//
// Both statements compute their sums in one grouped pass per line table (a sum per column,
// each over the lines that meet its condition) and join the sales sums to the purchased
// products. The derived columns (stock, net quantities, unit cost, profit) are computed in
// enclosing selects from the named sums, since neither engine lets a select list use the
// names given earlier in the same list.

// The pieces a stock or profit query is built from, as the query panel gives them.
struct StockQueryParts {
    // The four movement conditions: "  类型='采购入库'" followed by the date part of the
    // chosen period (see MovementCondition).
    QString purchaseIn;
    QString purchaseReturn;
    QString salesOut;
    QString salesReturn;
    // " and 供货商 like … and 进货人 like …" (stock view only).
    QString purchasePersons;
    // " and 客户 like … and 出货人 like …".
    QString salesPersons;
    // " 商品大类 like … and 商品名称 like … and 规格 like … and 商品编码 like …".
    QString products;
};

// "  类型=<lineType, quoted>" followed by the period's date part (" and  …", or empty for all
// time), two blanks first.
QString MovementCondition(const QString& lineType, const QString& datePart);

// The product filter F over the four key columns; each text is trimmed and matched anywhere.
QString ProductFilterSql(const QString& category, const QString& name, const QString& spec,
                         const QString& code);
// The purchase person filter P: the partner box against the supplier, the owner box against
// the purchase owner.
QString PurchasePersonFilterSql(const QString& partner, const QString& owner);
// The sales person filter S: the partner box against the customer, the owner box against the
// seller.
QString SalesPersonFilterSql(const QString& partner, const QString& owner);

// The stock view: one row per product found in the purchase lines (any type) that passes the
// product filter, with the columns 商品大类, 商品名称, 规格, 商品编码, 进货数量, 采购退货数量,
// 销售数量, 销售退货数量, 库存数量, 采购进货数, 采购退货数, 销售出货数 and 销售退货数. The
// period columns count the lines that meet the movement condition and the person filter of
// their table.
QString StockSql(const StockQueryParts& parts);

// Product profit: one row per product with a stock-in line that passes the product filter.
// Columns, in this order: the key, 进货数量, 进货金额, 采购退货数量, 采购退货金额, 销售数量,
// 销售金额, 销售退货数量, 销售退货金额, 库存数量, 库存金额, 累计进货数量, 累计采购进货金额,
// 累计销售数量, 累计销售金额, 累计利润, 进货数量1, 进货金额1, 采购退货数量1, 采购退货金额1,
// 销售数量1, 销售金额1, 销售退货数量1, 销售退货金额1, 采购进货数, 采购进货数金额, 销售出货数,
// 销售出货数金额 and 累计利润1. The person filter (salesPersons) reaches only the period sale
// and sales-return columns; purchasePersons is not used.
//
// The unit cost of both profit columns is the net purchased amount over the net purchased
// quantity, all dates, and 0 when that quantity is 0. 库存金额 is empty (NULL) for a product
// whose stock-in quantities add up to 0, instead of a division by zero.
QString ProfitSql(const StockQueryParts& parts);

// The period part of the period column titles: "<Y>年", "<Y>年<M>月", "<d1>日",
// "<d1>日至<d2>日", or empty for all time. year and month are taken trimmed.
enum class StockPeriod { Year, Month, Day, Range, AllTime };
QString PeriodTitleText(StockPeriod period, const QString& year, const QString& month,
                        const QDate& from, const QDate& to);
