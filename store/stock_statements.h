#pragma once

#include "db/dialect.h"
#include "db/query.h"
#include "store/list_period.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The statements of the stock view and the product profit screen. Stock and profit are never
// stored: each query sums every purchase and sales line of each product.
//
// Both statements read each line table once: per product and line type they sum the
// quantity (and amount), all dates, and the same over the lines of the chosen period that pass
// the table's person filter. The per-type sums are then laid out as the columns of one row per
// product, and the sales sums are joined to the purchased products. Derived columns (stock,
// net quantities, unit cost, profit) are computed in enclosing selects from the named sums,
// since neither engine lets a select list use the names given earlier in the same list.

// The texts of the query panel's product boxes.
struct ProductFilter {
    QString category;
    QString name;
    QString spec;
    QString code;
    // For a box holding text, once looked up (LookUpProductFilter): the values of its column,
    // by column name, among the purchase lines that hold the text. The lines are then picked
    // by value through an index instead of matching the text on every line; the rows are the
    // same.
    QMap<QString, QStringList> values;
    // A range of product keys the lines are limited to (ProductKeyRangeSql), for a list read in
    // parts; empty for every product.
    QString keyRange;
};

// The statement listing the values of a product column (商品大类, 商品名称, 规格 or 商品编码)
// among the purchase lines that hold the trimmed text anywhere.
QString MatchingProductValuesSql(const db::SqlDialect& dialect, const QString& column,
                                 const QString& text);

// Looks up the values of each box that holds text (MatchingProductValuesSql), the 规格 box
// excepted, and keeps them in the filter when there are no more than maxValues; a text found in
// more values, and the 规格 box, are left to be matched on every line, which is then the
// quicker way. The look-ups run on the connection given.
inline constexpr int kMaxLookedUpValues = 400;
void LookUpProductFilter(const db::Connection& connection, ProductFilter& filter,
                         int maxValues = kMaxLookedUpValues);

// The pieces a stock or profit query is built from, as the query panel gives them.
struct StockQueryParts {
    // The date part of the chosen period over 进货日期 and over 出货日期: " and  datepart(…)=…",
    // " and 进货日期=…", …, or empty for all time.
    QString purchasePeriod;
    QString salesPeriod;
    // The same over 调整日期, for the adjustments of posted stock counts (Tab_kctz); empty
    // counts them over all time.
    QString adjustmentPeriod;
    // " and 供货商 like … and 进货人 like …" (the stock view's purchase person filter; an empty
    // box is written "is not null", which selects the same lines).
    QString purchasePersons;
    // " and 客户 like … and 出货人 like …".
    QString salesPersons;
    // The product filter F: " 商品大类 like … and 商品名称 like … and 规格 like … and 商品编码
    // like …", each text trimmed and matched anywhere.
    ProductFilter products;
};

// A product key (商品大类, 商品名称) where a list is split in two.
struct ProductSplitKey {
    QString category;
    QString name;
};

// The lines of the products whose (商品大类, 商品名称) sorts before the key (below) or not:
// "(商品大类,商品名称)<(…)" or ">=". A product with no category or no name is in neither half;
// no list shows one.
QString ProductKeyRangeSql(const ProductSplitKey& key, bool below);

// The product key in the middle of a sample of the purchase lines: about as many lines sort
// before it as after it. None when the shop has fewer than minLines purchase lines (or the
// engine keeps no such estimate), or the sample has no key.
std::optional<ProductSplitKey> MiddleProductKey(const db::Connection& connection, double minLines);

// The query in two halves by product key (MiddleProductKey), to be read side by side on two
// cores: on an engine that runs a statement on one core (readsLargeListsInParts), a shop with
// at least minLines purchase lines, a machine with more than one core, and a product filter
// not already picked by value (LookUpProductFilter), which is quick anyway. Otherwise the
// query as it is. Each product falls in one half with all of its lines, so the rows of the
// halves together are the rows of the whole query.
inline constexpr double kSplitMinLines = 100000;
std::vector<StockQueryParts> SplitByProduct(const db::Connection& connection,
                                            const StockQueryParts& parts,
                                            double minLines = kSplitMinLines);

// The purchase person filter P: the partner box against the supplier, the owner box against
// the purchase owner.
QString PurchasePersonFilterSql(const db::SqlDialect& dialect, const QString& partner,
                                const QString& owner);
// The sales person filter S: the partner box against the customer, the owner box against the
// seller.
QString SalesPersonFilterSql(const db::SqlDialect& dialect, const QString& partner,
                             const QString& owner);

// The stock view: one row per product found in the purchase lines (any type but the opening
// payables, which name no product) that passes the product filter, with the columns 商品大类,
// 商品名称, 规格, 商品编码, 进货数量, 采购退货数量, 销售数量, 销售退货数量, 库存数量, 采购进货数,
// 采购退货数, 销售出货数, 销售退货数, 盘盈数量 and 盘亏数量 (the adjustments of posted stock
// counts, all dates) and 期初数量 (the opening stock, all dates); 库存数量 includes the last
// three. The period columns count the lines that meet the movement condition and the person filter
// of their table; the cumulative columns see only the product filter.
QString StockSql(const db::SqlDialect& dialect, const StockQueryParts& parts);

// Product profit: one row per product with a stock-in or opening stock line that passes the
// product filter. The opening stock (期初库存) counts in 进货数量 and 进货金额 (and so in the net
// columns of all dates, 库存金额 and the unit cost) like a purchase at its price, and in none of
// the period's purchase columns.
// Columns, in this order: the key, 进货数量, 进货金额, 采购退货数量, 采购退货金额, 销售数量,
// 销售金额, 销售退货数量, 销售退货金额, 库存数量, 库存金额, 累计进货数量, 累计采购进货金额,
// 累计销售数量, 累计销售金额, 累计利润, 进货数量1, 进货金额1, 采购退货数量1, 采购退货金额1,
// 销售数量1, 销售金额1, 销售退货数量1, 销售退货金额1, 采购进货数, 采购进货数金额, 销售出货数,
// 销售出货数金额, 累计利润1, then the adjustments of posted stock counts (AdjustmentSumsSql)
// and their net gain 盘点损益 (盘盈金额 − 盘亏金额, all dates) and 盘点损益1 (the period's). The
// adjustments are valued at the cost the count was posted at and never count as purchases or
// sales; 库存数量 (and so 库存金额) includes their quantities. The person filter (salesPersons)
// reaches only the period sale and sales-return columns; purchases in the period count whoever made
// them (purchasePersons is not used).
//
// The unit cost of both profit columns is the net purchased amount over the net purchased
// quantity, all dates, and 0 when that quantity is 0. 库存金额 is empty (NULL) for a product
// whose stock-in quantities add up to 0, instead of a division by zero.
QString ProfitSql(const db::SqlDialect& dialect, const StockQueryParts& parts);

// The names of the eight sums over all dates (进货数量, 进货金额, 采购退货数量, 采购退货金额,
// 销售数量, 销售金额, 销售退货数量, 销售退货金额) and of the same within the period (each name
// followed by 1), separated by commas.
QString AllTimeSumsSql();
QString PeriodSumsSql();

// The sums of the adjustments of posted stock counts in the profit statement: 盘盈数量,
// 盘亏数量, 盘盈金额, 盘亏金额 over all dates and 盘盈金额1, 盘亏金额1 within the period.
QString AdjustmentSumsSql();

// The average net purchase price over all dates, from 累计进货数量 and 累计采购进货金额; 0 when
// nothing was bought on balance.
QString UnitCostSql();
// "(…) as 累计利润": the net sales over all dates less their cost at that price.
QString CumulativeProfitSql();

// The net columns derived from the named sums of all dates and of the period, by the names
// 累计进货数量, 累计采购进货金额, 累计销售数量, 累计销售金额, 采购进货数, 采购进货数金额 and
// 销售出货数, separated by commas (no comma before or after).
QString NetMovementColumnsSql();

// The period part of the period column titles: "<Y>年", "<Y>年<M>月", "<d1>日",
// "<d1>日至<d2>日", or empty for all time. year and month are taken trimmed.
// The query panel's period modes.
using StockPeriod = PeriodMode;
QString PeriodTitleText(StockPeriod period, const QString& year, const QString& month,
                        const QDate& from, const QDate& to);
