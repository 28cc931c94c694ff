#pragma once

#include "db/query.h"
#include "platform/report/report_renderer.h"
#include "store/product_lookups.h"

#include <QList>

#include <optional>

class DataGrid;
class QWidget;

// Shelf labels of products: name, 规格, price and the code as a barcode, printed
// through the report layout labels.frf of the program folder.
//
// The price is the product's last sales price: the unit price of its newest sales line (类型
// 销售出库, the highest 编号), whoever bought it, as the sales screen proposes it. A product
// never sold has no price and its label shows none.

// The last sales price of exactly this product: one row at most, column 出货单价.
db::Statement LastSalesPriceSql(const ProductKey& product);

struct ProductLabel {
    ProductKey product;
    std::optional<double> price;
};

// The rows the layout prints, copies rows of each product one after the other. Columns:
// 商品大类, 商品名称, 规格, 商品编码, 单价 (the price, or no value) and 售价 (the price as
// "￥12.50", or empty).
report::ReportDataSet ProductLabelRows(const QList<ProductLabel>& labels, int copies);

// The product of a grid row (columns 商品大类, 商品名称, 规格 and 商品编码).
ProductKey ProductKeyOfRow(const DataGrid& grid, int row);
// The products of the grid's selected rows, in the grid's order.
QList<ProductKey> SelectedProducts(const DataGrid& grid);

// Reads the prices, loads labels.frf and shows the preview of copies labels per product. A
// layout that is missing or cannot be read shows its error and prints nothing. Statement
// errors throw db::SqlError. Returns whether the preview was shown.
bool PrintProductLabels(QWidget* parent, const QList<ProductKey>& products, int copies,
                        db::Query& query);
