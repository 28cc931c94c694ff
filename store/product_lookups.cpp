/*
 * Builds the look-up statements of the partner and product boxes, and reads product stock and code
 * matches with a lent query. Product look-ups read Tab_Cgjh filtered by opening::NamesProductSql.
 * The stock statements wrap StockSumsSql's seven correlated sums in a derived table and apply
 * StockQuantitySql's arithmetic to them. ReadProductStock chooses between the exact stock
 * statement and the contains-based one. ReadProductsOfCode counts the products that carry a code
 * and keeps the first of them.
 */
#include "store/product_lookups.h"

#include "db/query.h"
#include "db/sql_text.h"
#include "store/opening_lines.h"
#include "store/sql_values.h"

QString CustomerNamesSql() {
    // Short names are listed in descending order, unlike the product look-ups, which sort
    // ascending.
    return QStringLiteral(
        "Select 客户简称 From Tab_khgl where 类型='客户资料' Order by 客户简称 Desc");
}

QString SupplierNamesSql() {
    return QStringLiteral(
        "Select 客户简称 From Tab_khgl where 类型='供商资料' Order by 客户简称 Desc");
}

// The opening payables among the purchase lines name no product (their product columns are
// empty): every look-up of products leaves them out.
QString ProductCategoriesSql() {
    // Grouping makes each category appear once, and limit 1000 caps the length of the box's list.
    return QStringLiteral("Select 商品大类 From Tab_Cgjh where ") + opening::NamesProductSql() +
           QStringLiteral(" Group By 商品大类 Order by 商品大类 limit 1000");
}

db::Statement ProductNamesSql(const QString& category) {
    return {QStringLiteral("Select 商品名称 From Tab_Cgjh Where 商品大类=? and ") +
                opening::NamesProductSql() +
                QStringLiteral(" Group By 商品名称 Order by 商品名称 limit 1000"),
            {db::textValue(category)}};
}

db::Statement ProductSpecsSql(const QString& name) {
    return {QStringLiteral("Select 规格 From Tab_Cgjh Where 商品名称=? and ") +
                opening::NamesProductSql() +
                QStringLiteral(" Group By 规格 Order by 规格 limit 1000"),
            {db::textValue(name)}};
}

db::Statement NewestCodeOfSpecSql(const QString& spec) {
    // Grouping by code and 编号 and ordering by 编号 descending picks the code of the highest-numbered
    // purchase line with this 规格.
    return {QStringLiteral("Select 商品编码,编号 From Tab_Cgjh Where 规格=? and ") +
                opening::NamesProductSql() +
                QStringLiteral(" Group By 商品编码,编号 Order by 编号 Desc limit 1"),
            {db::textValue(spec)}};
}

db::Statement ProductKeyCondition(const ProductKey& product) {
    // Values follow the column order category, name, spec, code and are bound untouched. Callers
    // append them wherever this text is placed.
    return {QStringLiteral("商品大类=? and 商品名称=? and 规格=? and 商品编码=?"),
            {product.category, product.name, product.spec, product.code}};
}

ProductKey ProductKeyOf(const db::Query& query) {
    return {query.text(QStringLiteral("商品大类")), query.text(QStringLiteral("商品名称")),
            query.text(QStringLiteral("规格")), query.text(QStringLiteral("商品编码"))};
}

db::Statement StockSumsSql(const db::Statement& sameProduct) {
    // Each sum is a scalar subquery wrapping sameProduct, so its values are repeated once per sum,
    // seven copies in all. coalesce makes a product with no lines of a kind count as 0.
    auto sum = [&sameProduct](const char* table, const char* column, const char* kind,
                              const char* alias) {
        return db::Statement{QStringLiteral("(select coalesce(sum(") + QString::fromUtf8(column) +
                             QStringLiteral("),0) from ") + QString::fromUtf8(table) +
                             QStringLiteral(" where ")} +
               sameProduct +
               (QStringLiteral(" and 类型='") + QString::fromUtf8(kind) + QStringLiteral("') as ") +
                QString::fromUtf8(alias));
    };
    const QString comma = QStringLiteral(",");
    return sum("tab_cgjh", "进货数量", "期初库存", "期初数量") + comma +
           sum("tab_cgjh", "进货数量", "采购入库", "进货数量") + comma +
           sum("tab_cgjh", "进货数量", "采购退货", "采购退货数量") + comma +
           sum("tab_xsch", "出货数量", "销售出库", "销售数量") + comma +
           sum("tab_xsch", "出货数量", "销售退库", "销售退货数量") + comma +
           sum("tab_kctz", "数量", "盘盈", "盘盈数量") + comma +
           sum("tab_kctz", "数量", "盘亏", "盘亏数量");
}

QString StockQuantitySql() {
    // For example, opening 10, purchased 5, returned 1, sold 6, sales returns 2, gain 1 and loss 0
    // give 10+5-1-6+2+1-0 = 11.
    return QStringLiteral(
        "(期初数量+进货数量-采购退货数量-销售数量+销售退货数量+盘盈数量-盘亏数量) as 库存数量");
}

db::Statement ProductExistsSql(const ProductKey& product) {
    return db::Statement{QStringLiteral("select 商品编码 from tab_cgjh where ") +
                         opening::NamesProductSql() + QStringLiteral(" and ")} +
           ProductKeyCondition(product) + QStringLiteral(" limit 1");
}

db::Statement ProductStockSql(const ProductKey& product) {
    return db::Statement{QStringLiteral("select ") + StockQuantitySql() +
                         QStringLiteral(" from (select ")} +
           StockSumsSql(ProductKeyCondition(product)) + QStringLiteral(") as s");
}

db::Statement MatchingProductStockSql(const db::SqlDialect& dialect, const ProductKey& pattern) {
    const QString And = QStringLiteral(" and ");
    // The four contains tests are joined by and, so a product must match every field. The leading
    // blank lets the text follow " and" directly.
    const db::Statement filter =
        db::Statement{QStringLiteral(" ")} +
        db::contains(dialect, QStringLiteral("商品大类"), pattern.category) + And +
        db::contains(dialect, QStringLiteral("商品名称"), pattern.name) + And +
        db::contains(dialect, QStringLiteral("规格"), pattern.spec) + And +
        db::contains(dialect, QStringLiteral("商品编码"), pattern.code);
    return db::Statement{QStringLiteral("select 商品大类,商品名称,规格,商品编码,") +
                         StockQuantitySql() +
                         QStringLiteral(" from (select a.商品大类,a.商品名称,a.规格,a.商品编码,")} +
           StockSumsSql(QStringLiteral("商品大类=a.商品大类 and 商品名称=a.商品名称 and "
                                       "规格=a.规格 and 商品编码=a.商品编码")) +
           QStringLiteral(" from (select 商品大类,商品名称,规格,商品编码 from tab_cgjh where ") +
           opening::NamesProductSql() + QStringLiteral(" and") + filter +
           QStringLiteral(" group by 商品大类,商品名称,规格,商品编码 limit 1) as a) as b");
}

double ReadProductStock(const ProductKey& product, db::Query& query) {
    // A product purchased under exactly these fields is read by ProductStockSql; otherwise the
    // fields are treated as texts to contain. No row, or a value NumberOf cannot read, gives 0.
    const db::Statement sql = query.exists(ProductExistsSql(product))
                                  ? ProductStockSql(product)
                                  : MatchingProductStockSql(query.dialect(), product);
    query.open(sql);
    const double stock =
        query.eof() ? 0.0 : NumberOf(query.value(QStringLiteral("库存数量"))).value_or(0.0);
    query.close();
    return stock;
}

db::Statement ProductsOfCodeSql(const QString& code) {
    return {QStringLiteral("select 商品大类,商品名称,规格 from Tab_Cgjh where 商品编码=? and ") +
                opening::NamesProductSql() +
                QStringLiteral(" group by 商品大类,商品名称,规格 order by 商品名称,规格"),
            {db::textValue(code)}};
}

int ReadProductsOfCode(const QString& code, ProductKey& first, db::Query& query) {
    query.open(ProductsOfCodeSql(code));
    int products = 0;
    // The code is kept even when no product carries it, in which case the other three fields stay
    // empty.
    first = {QString(), QString(), QString(), code};
    for (; !query.eof(); query.next()) {
        // Only the first row fills first; every later row is just counted.
        if (products++ == 0) {
            first.category = query.text(QStringLiteral("商品大类"));
            first.name = query.text(QStringLiteral("商品名称"));
            first.spec = query.text(QStringLiteral("规格"));
        }
    }
    query.close();
    return products;
}
