/*
 * Reads a product's last sales price and shapes the row that a shelf label prints from that price.
 */
#include "store/product_label_rows.h"

#include "platform/widgets/number_text.h"
#include "store/sql_values.h"

db::Statement LastSalesPriceSql(const ProductKey& product) {
    // The product key condition supplies the statement's values, and ordering by 编号 descending
    // with limit 1 keeps only the newest sales line.
    return QStringLiteral("select 出货单价 from Tab_xsch where 类型='销售出库' and ") +
           ProductKeyCondition(product) + QStringLiteral(" order by 编号 desc limit 1");
}

std::optional<double> LastSalesPrice(const ProductKey& product, db::Query& query) {
    query.open(LastSalesPriceSql(product));
    std::optional<double> price;
    // The price stays empty when no sales line matches, and it also stays empty when NumberOf
    // cannot read the stored value.
    if (!query.eof())
        price = NumberOf(query.value(QStringLiteral("出货单价")));
    query.close();
    return price;
}

QStringList ProductLabelColumns() {
    return {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("规格"),
            QStringLiteral("商品编码"), QStringLiteral("单价"),     QStringLiteral("售价")};
}

QVariantList ProductLabelRow(const ProductKey& product, std::optional<double> price) {
    QVariantList row{product.category, product.name, product.spec, product.code};
    if (price)
        row << *price << QStringLiteral("￥") + formatNumber(*price, QStringLiteral("0.00"));
    else
        row << QVariant(QMetaType(QMetaType::Double)) << QString();
    return row;
}
