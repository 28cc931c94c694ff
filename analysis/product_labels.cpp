#include "analysis/product_labels.h"

#include "platform/grid/data_grid.h"
#include "platform/report/report_engine.h"
#include "platform/sys/program_folder.h"
#include "platform/widgets/number_text.h"
#include "shell/message_boxes.h"
#include "store/sql_values.h"

db::Statement LastSalesPriceSql(const ProductKey& product) {
    return QStringLiteral("select 出货单价 from Tab_xsch where 类型='销售出库' and ") +
           ProductKeyCondition(product) + QStringLiteral(" order by 编号 desc limit 1");
}

report::ReportDataSet ProductLabelRows(const QList<ProductLabel>& labels, int copies) {
    report::ReportDataSet data;
    data.columns =
        QStringList{QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("规格"),
                    QStringLiteral("商品编码"), QStringLiteral("单价"),     QStringLiteral("售价")};
    for (const ProductLabel& label : labels) {
        const QVariantList row{
            label.product.category,
            label.product.name,
            label.product.spec,
            label.product.code,
            label.price ? QVariant(*label.price) : QVariant(QMetaType(QMetaType::Double)),
            label.price ? QStringLiteral("￥") + formatNumber(*label.price, QStringLiteral("0.00"))
                        : QString()};
        for (int copy = 0; copy < copies; ++copy)
            data.rows.append(row);
    }
    return data;
}

ProductKey ProductKeyOfRow(const DataGrid& grid, int row) {
    auto text = [&](const char* field) {
        return grid.value(row, QString::fromUtf8(field)).toString();
    };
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
    report::ReportEngine engine;
    QString error;
    if (!engine.load(sys::programFile(QStringLiteral("labels.frf")), &error)) {
        ShowError(error, parent);
        return false;
    }
    QList<ProductLabel> labels;
    for (const ProductKey& product : products) {
        query.open(LastSalesPriceSql(product));
        labels.append({product, query.eof() ? std::nullopt
                                            : NumberOf(query.value(QStringLiteral("出货单价")))});
        query.close();
    }
    engine.setMainData(ProductLabelRows(labels, copies));
    engine.showPreview(parent);
    return true;
}
