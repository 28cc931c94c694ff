#pragma once

#include "store/product_label_rows.h"

#include <QList>

#include <functional>

class DataGrid;
class QWidget;

namespace report {
class ReportEngine;
}

// Shelf labels of products: name, 规格, price and the code as a barcode, printed
// through the report layout labels.frf of the program folder (store/product_label_rows.h).

// The product of a grid row (columns 商品大类, 商品名称, 规格 and 商品编码).
ProductKey ProductKeyOfRow(const DataGrid& grid, int row);
// The products of the grid's selected rows, in the grid's order.
QList<ProductKey> SelectedProducts(const DataGrid& grid);

// Reads the prices, loads labels.frf and shows the preview of copies labels per product, one
// after the other. Statement errors throw db::SqlError. Returns whether the preview was shown.
bool PrintProductLabels(QWidget* parent, const QList<ProductKey>& products, int copies,
                        db::Query& query);

// Loads a layout of the program folder and previews what fill hands the engine (its rows, its
// functions). A layout that is missing or cannot be read shows its error and previews nothing.
// Returns whether the preview was shown.
bool PreviewProgramLayout(QWidget* parent, const QString& layoutFile,
                          const std::function<void(report::ReportEngine&)>& fill);
