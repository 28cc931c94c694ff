/*
 * Turns grid rows into product keys and previews shelf labels through a report layout from the
 * program folder. PrintProductLabels fills the report's main data set with one row per label copy.
 * The loading and previewing are done by PreviewProgramLayout, which the labels and other layouts
 * share.
 */
#include "analysis/product_labels.h"

#include "platform/grid/data_grid.h"
#include "platform/report/report_engine.h"
#include "platform/sys/program_folder.h"
#include "shell/message_boxes.h"

ProductKey ProductKeyOfRow(const DataGrid& grid, int row) {
    auto text = [&](const char* field) {
        return grid.value(row, QString::fromUtf8(field)).toString();
    };
    // The cells of the four columns are read as text. A missing column gives an empty part.
    return {text("商品大类"), text("商品名称"), text("规格"), text("商品编码")};
}

QList<ProductKey> SelectedProducts(const DataGrid& grid) {
    QList<ProductKey> products;
    for (int row : grid.selectedRows())
        products.append(ProductKeyOfRow(grid, row));
    return products;
}

bool PrintProductLabels(QWidget* parent, const QList<ProductKey>& products, int copies,
                        db::Query& query) {
    return PreviewProgramLayout(
        parent, QStringLiteral("labels.frf"), [&](report::ReportEngine& engine) {
            report::ReportDataSet data;
            data.columns = ProductLabelColumns();
            for (const ProductKey& product : products) {
                // The price is read once per product, then the same row is appended once per copy.
                // Two products with copies 3 give A, A, A, B, B, B.
                const QVariantList row = ProductLabelRow(product, LastSalesPrice(product, query));
                for (int copy = 0; copy < copies; ++copy)
                    data.rows.append(row);
            }
            engine.setMainData(std::move(data));
        });
}

bool PreviewProgramLayout(QWidget* parent, const QString& layoutFile,
                          const std::function<void(report::ReportEngine&)>& fill) {
    report::ReportEngine engine;
    QString error;
    // When the layout cannot be loaded, fill is never called and no preview appears.
    if (!engine.load(sys::programFile(layoutFile), &error)) {
        ShowError(error, parent);
        return false;
    }
    fill(engine);
    engine.showPreview(parent);
    return true;
}
