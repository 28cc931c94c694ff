#pragma once

#include "db/query.h"

#include <QString>

// The look-ups with which the product boxes of the entry and query panels fill one another.
// Every product offered comes from the purchase lines (opening stock included, the opening
// payables, which name no product, left out). The first column of each result is the value for
// the box.

// The customers the sales screens offer, as their customer boxes list them.
QString CustomerNamesSql();
// The suppliers the purchase screens offer.
QString SupplierNamesSql();

// Every category ever purchased, sorted.
QString ProductCategoriesSql();
// The names of a category, sorted.
db::Statement ProductNamesSql(const QString& category);
// The 规格 values of a product name, sorted.
db::Statement ProductSpecsSql(const QString& name);
// The code of the newest purchase line with this 规格 (one row at most).
db::Statement NewestCodeOfSpecSql(const QString& spec);

// The products (商品大类, 商品名称, 规格) that carry a product code in the purchase lines, one
// row each, by name and 规格.
db::Statement ProductsOfCodeSql(const QString& code);

// A product as the entry panels name it: category, name, 规格 and code.
struct ProductKey {
    QString category;
    QString name;
    QString spec;
    QString code;
};

// How many products carry the code (ProductsOfCodeSql); the first of them in first, its code
// the one given.
int ReadProductsOfCode(const QString& code, ProductKey& first, db::Query& query);

// The lines of exactly this product: its four key columns equal to the bound values.
db::Statement ProductKeyCondition(const ProductKey& product);
// The product of a query's current row, from its four key columns.
ProductKey ProductKeyOf(const db::Query& query);

// The stock of products: the opening stock and the purchases less purchase returns, less sales
// plus sales returns, plus the gains and less the losses that stock counts posted (Tab_kctz),
// over all dates and owners.

// The seven sums of the stock as select columns 期初数量 (opening stock, store/opening_lines.h),
// 进货数量, 采购退货数量, 销售数量, 销售退货数量, 盘盈数量 and 盘亏数量, each over the lines that
// satisfy sameProduct (a condition on the key columns, which tab_cgjh, tab_xsch and tab_kctz
// share).
db::Statement StockSumsSql(const db::Statement& sameProduct);
// The stock from those seven sums: "(…) as 库存数量", a select column.
QString StockQuantitySql();
// A purchase line of exactly this product, if any (one row at most).
db::Statement ProductExistsSql(const ProductKey& product);
// The stock of exactly this product: one row, column 库存数量.
db::Statement ProductStockSql(const ProductKey& product);
// The stock of the first product whose four fields contain the texts: columns 商品大类, 商品名称,
// 规格, 商品编码 and 库存数量, one row at most.
db::Statement MatchingProductStockSql(const db::SqlDialect& dialect, const ProductKey& pattern);
// The stock of the product entered: that of the product with exactly these fields when it was
// purchased, else that of the first product whose fields contain them, else 0.
double ReadProductStock(const ProductKey& product, db::Query& query);
