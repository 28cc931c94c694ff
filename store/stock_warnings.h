#pragma once

#include "db/query.h"
#include "store/product_lookups.h"

#include <QString>

// The minimum stock of products (Tab_kcyj, one row per product key with its 库存下限) and the
// statements of the stock warnings. A product is warned when its stock is negative, or at or
// below its minimum.

// Sets the minimum of a product, replacing the one it had.
db::Statement SetMinimumStockSql(const ProductKey& product, double minimum);
// Clears the minimum of a product.
db::Statement ClearMinimumStockSql(const ProductKey& product);
// Every minimum: the key and 库存下限.
QString MinimumStocksSql();

// The rows of a stock statement (columns of the key and 库存数量) that are warned.
QString WarnedOnlySql(const QString& stockSql);

// How many purchased products with a minimum are at or below it: one row, column 预警数.
db::Statement BelowMinimumCountSql();
// That count, read on the connection.
int BelowMinimumCount(const db::Connection& connection);
