/*
 * Builds the purchase line rules and the look-up statements over Tab_Cgjh, with codes always bound
 * as parameters.
 */
#include "business/purchase_statements.h"

#include "business/settlement.h"
#include "store/opening_lines.h"

namespace purchase {

lines::LineRules Rules() {
    lines::LineRules rules;
    // A new line is accepted, meaning an empty refusal, when its category and name are already
    // known for the kind, or when its code is not yet used for that kind. A used code on an
    // unknown product is refused.
    rules.refuseNew = [](const lines::Line& line, const QString& kind, db::Query& query) {
        const LineTable& t = PurchaseLines();
        if (query.exists(lines::ProductKnownSql(t, line.category, line.name, kind)) ||
            !query.exists(lines::CodeOfKindUsedSql(t, line.code, kind)))
            return QString();
        return QStringLiteral("编码重复,不能新增!");
    };
    // The rules are handed on through KeepSettlementsTrue with the suppliers' settlement.
    return settlement::KeepSettlementsTrue(settlement::Suppliers(), std::move(rules));
}

db::Statement CodeLookupSql(const QString& code) {
    return {QStringLiteral(
                "Select  商品编码,商品大类,商品名称,规格 From Tab_Cgjh Where 商品编码=? and ") +
                opening::NamesProductSql(),
            {db::textValue(code)}};
}

// Only 采购入库 lines, grouped per code, number and price, with the highest 编号 first and at most 1000
// rows.
db::Statement LastPurchasePriceSql(const QString& code) {
    return {
        QStringLiteral("Select 商品编码,编号,进货单价 From Tab_Cgjh Where 商品编码=? and "
                       "类型='采购入库' Group By 商品编码,编号,进货单价 Order by 编号 desc limit "
                       "1000"),
        {db::textValue(code)}};
}

} // namespace purchase
