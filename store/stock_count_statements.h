#pragma once

#include "db/query.h"
#include "store/product_lookups.h"

#include <QList>
#include <QString>

// The statements of stock counts (库存盘点): a count (Tab_pd) lists products (Tab_pdmx) whose
// counted quantities are entered as the shelves are counted; posting it writes one adjustment
// line (Tab_kctz, 类型 盘盈 or 盘亏) per counted product whose count differs from its book
// quantity at that moment, valued at the product's unit cost of the product profit screen.
// Pure functions: the text with ? placeholders and the values in order.
namespace stock_count {

inline QString counting() {
    return QStringLiteral("盘点中");
}
inline QString posted() {
    return QStringLiteral("已过账");
}
inline QString cancelled() {
    return QStringLiteral("已作废");
}
inline QString gain() {
    return QStringLiteral("盘盈");
}
inline QString loss() {
    return QStringLiteral("盘亏");
}

// The book quantity of the product of a row of `table` (its four key columns): the opening stock
// and purchases less purchase returns, less sales plus sales returns, plus the gains and less the
// losses of the counts posted so far; 0 for a product without lines. A select expression.
QString BookQuantitySql(const QString& table);
// The unit cost of the product of a row of `table`, as the product profit screen values stock:
// the net purchased amount over the net purchased quantity (the opening stock counting as
// purchased), all dates; 0 when that quantity
// is 0 or the product has no purchase lines. A select expression.
QString UnitCostOfRowSql(const QString& table);
// Whether the product of a row of `table` still has a purchase line (it is still a product
// the stock view lists). A condition.
QString ProductStillListedSql(const QString& table);

// A new count: number, scope text, counter (owner text), date, time, blind (盲盘).
db::Statement InsertCountSql(const QString& number, const QString& scope, const QString& counter,
                             const QDate& date, const QString& time, bool blind);
// The products of every purchase line (or those of one category when category is given), as
// the rows of the count, numbered in the order of the count sheet: by category, name, 规格
// and code.
db::Statement InsertProductsSql(const QString& number, const QString* category);
// One product as row `row` of the count.
db::Statement InsertProductSql(const QString& number, int row, const ProductKey& product);

// The counts, newest first: 编号, 范围, 盘点人, 开始日期, 开始时间, 状态, 盲盘, 过账人, 过账日期,
// 过账时间.
QString CountsSql();
// One count by its number (the same columns).
db::Statement CountSql(const QString& number);

// The rows of a count in sheet order: 序号, 商品大类, 商品名称, 规格, 商品编码, 盘点数量 (NULL
// while not counted), 账面数量 (the book quantity at posting once posted, the current one
// before), 差异数量 (盘点数量 − 账面数量, NULL while not counted), 计数账面.
db::Statement LinesSql(const QString& number);
// The codes scanned into a count that none of its products carries: 条码, 次数.
db::Statement UnknownCodesSql(const QString& number);

// Sets the counted quantity of a row while the count is counting (NULL: not counted); the book
// quantity at the first count is kept. Touches no row once the count is posted or cancelled.
db::Statement SetQuantitySql(const QString& number, int row, const QVariant& quantity);
// Adds to the counted quantity of a row (a scan), under the same conditions.
db::Statement AddQuantitySql(const QString& number, int row, double added);
// Counts an unknown code once more for a count.
db::Statement AddUnknownCodeSql(const QString& number, const QString& code);

// The counted rows whose book quantity changed since they were counted, or whose product has
// no purchase line left: 序号, 商品大类, 商品名称, 规格, 商品编码, 计数账面, 当前账面, 已删除
// (1 for a product no longer listed).
db::Statement ChangedSinceCountedSql(const QString& number);

// Posting, in one transaction: the count's state, then the book quantity and unit cost of its
// counted rows at this moment, then the adjustment lines.
db::Statement MarkPostedSql(const QString& number, const QString& poster, const QDate& date,
                            const QString& time);
db::Statement TakeBookQuantitiesSql(const QString& number);
db::Statement InsertAdjustmentsSql(const QString& number);
// The adjustments of a count: how many lines of each kind (类型, 行数).
db::Statement AdjustmentKindsSql(const QString& number);

// Reversal: a count posted after this one that counted one of its products (编号), which
// depends on the book quantities this one made; then the undoing.
db::Statement LaterDependentCountSql(const QString& number);
db::Statement DeleteAdjustmentsSql(const QString& number);
db::Statement ClearBookQuantitiesSql(const QString& number);
db::Statement MarkReversedSql(const QString& number);
// Cancels a count that is counting.
db::Statement MarkCancelledSql(const QString& number);

} // namespace stock_count
