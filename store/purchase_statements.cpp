#include "store/purchase_statements.h"

#include "store/opening_lines.h"
#include "store/settlement.h"

namespace purchase {

lines::LineRules Rules() {
    lines::LineRules rules;
    // A new product may not take a code that a product of the kind already carries; the goods a
    // shop brought in as opening stock are bought as purchases of the same products.
    rules.refuseNew = [](const lines::Line& line, const QString& kind, db::Query& query) {
        const LineTable& t = PurchaseLines();
        QStringList kinds{kind};
        if (kind == t.kind)
            kinds << opening::StockKind();
        bool knownProduct = false;
        bool usedCode = false;
        for (const QString& k : std::as_const(kinds)) {
            knownProduct = knownProduct ||
                           query.exists(lines::ProductKnownSql(t, line.category, line.name, k));
            usedCode = usedCode || query.exists(lines::CodeOfKindUsedSql(t, line.code, k));
        }
        if (knownProduct || !usedCode)
            return QString();
        return QStringLiteral("编码重复,不能新增!");
    };
    return settlement::KeepSettlementsTrue(settlement::Suppliers(), std::move(rules));
}

db::Statement CodeLookupSql(const QString& code) {
    return {QStringLiteral(
                "Select  商品编码,商品大类,商品名称,规格 From Tab_Cgjh Where 商品编码=? and ") +
                opening::NamesProductSql(),
            {db::textValue(code)}};
}

db::Statement LastPurchasePriceSql(const QString& code) {
    // A product brought in as opening stock and not bought since: its cost.
    return {QStringLiteral("Select 商品编码,编号,进货单价 From Tab_Cgjh Where 商品编码=? and "
                           "类型 in ('采购入库',?) Group By 商品编码,编号,进货单价 Order by 编号 "
                           "desc limit 1000"),
            {db::textValue(code), opening::StockKind()}};
}

} // namespace purchase
