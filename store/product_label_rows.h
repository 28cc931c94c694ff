#pragma once

#include "db/query.h"
#include "store/product_lookups.h"

#include <QStringList>
#include <QVariantList>

#include <optional>

// What the shelf labels of products print. The price is the product's last sales price: the
// unit price of its newest sales line (类型 销售出库, the highest 编号), whoever bought it, as the
// sales screen proposes it. A product never sold has no price and its label shows none.

// The last sales price of exactly this product: one row at most, column 出货单价.
db::Statement LastSalesPriceSql(const ProductKey& product);
// That price read with the query; none for a product never sold.
std::optional<double> LastSalesPrice(const ProductKey& product, db::Query& query);

// The columns of a label: 商品大类, 商品名称, 规格, 商品编码, 单价 (the price, or no value) and
// 售价 (the price as "￥12.50", or empty).
QStringList ProductLabelColumns();
QVariantList ProductLabelRow(const ProductKey& product, std::optional<double> price);
