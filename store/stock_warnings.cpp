/*
 * Builds the minimum-stock statements. Set and clear upsert or delete the one Tab_kcyj row of a
 * product key. The warning statements compare the stock quantity with that minimum: WarnedOnlySql
 * filters an existing stock statement, and BelowMinimumCountSql computes stock only for keys with
 * a minimum that also appear in tab_cgjh.
 */
#include "store/stock_warnings.h"

#include "db/sql_text.h"
#include "store/sql_values.h"

namespace {

// The key columns of two row sources are equal.
QString sameKey(const char* left, const char* right) {
    const QString l = QString::fromUtf8(left) + QLatin1Char('.');
    const QString r = QString::fromUtf8(right) + QLatin1Char('.');
    QStringList parts;
    for (const char* column : {"商品大类", "商品名称", "规格", "商品编码"})
        parts << l + QString::fromUtf8(column) + QLatin1Char('=') + r + QString::fromUtf8(column);
    return parts.join(QStringLiteral(" and "));
}

} // namespace

db::Statement SetMinimumStockSql(const ProductKey& product, double minimum) {
    // on conflict needs a unique constraint over the four key columns, so a second call for the
    // same key overwrites 库存下限 instead of adding a row.
    return {QStringLiteral("insert into Tab_kcyj(商品大类,商品名称,规格,商品编码,库存下限)"
                           "values(?,?,?,?,?) on conflict(商品大类,商品名称,规格,商品编码) do "
                           "update set 库存下限=excluded.库存下限"),
            {product.category, product.name, product.spec, product.code, NumberValue(minimum)}};
}

db::Statement ClearMinimumStockSql(const ProductKey& product) {
    return db::Statement{QStringLiteral("delete from Tab_kcyj where ")} +
           ProductKeyCondition(product);
}

QString MinimumStocksSql() {
    return QStringLiteral("select 商品大类,商品名称,规格,商品编码,库存下限 from Tab_kcyj");
}

QString WarnedOnlySql(const QString& stockSql) {
    // A row is kept when its stock is negative even with no minimum, or when it is at or below its
    // minimum: with 库存下限 5, a stock of 5 is warned and 6 is not.
    return QStringLiteral("select * from (") + stockSql +
           QStringLiteral(") as w where 库存数量<0 or exists(select 1 from Tab_kcyj m where ") +
           sameKey("m", "w") + QStringLiteral(" and w.库存数量<=m.库存下限)");
}

db::Statement BelowMinimumCountSql() {
    // The stock quantity is derived in an enclosing select from the sums named inside; products
    // without a minimum are never counted, even at negative stock.
    return db::Statement{QStringLiteral("select count(*) as 预警数 from (select 库存下限,") +
                         StockQuantitySql() + QStringLiteral(" from (select m.库存下限,")} +
           StockSumsSql(QStringLiteral("商品大类=m.商品大类 and 商品名称=m.商品名称 and "
                                       "规格=m.规格 and 商品编码=m.商品编码")) +
           (QStringLiteral(" from Tab_kcyj m where exists(select 1 from tab_cgjh c where ") +
            sameKey("c", "m") + QStringLiteral(")) as s) as t where 库存数量<=库存下限"));
}

int BelowMinimumCount(const db::Connection& connection) {
    db::Query query(connection);
    query.open(BelowMinimumCountSql());
    return query.eof() ? 0 : query.value(QStringLiteral("预警数")).toInt();
}
