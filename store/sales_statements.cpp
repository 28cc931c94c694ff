/*
 * Gives the sales screens their rule over lines and three parameterised look-ups. Two of them read
 * purchase lines that opening::NamesProductSql admits; the third reads the newest sale price of a
 * product to a customer.
 */
#include "store/sales_statements.h"

#include "store/opening_lines.h"
#include "store/settlement.h"

namespace sales {

lines::LineRules Rules() {
    return settlement::KeepSettlementsTrue(settlement::Customers());
}

db::Statement SpecsOfProductSql(const QString& name, const QString& code) {
    return {QStringLiteral("Select 规格 From Tab_Cgjh Where 商品名称=? and 商品编码=? and ") +
                opening::NamesProductSql() +
                QStringLiteral(" Group By 规格 Order by 规格 limit 1000"),
            {db::textValue(name), db::textValue(code)}};
}

db::Statement ProductOfCodeSql(const QString& code) {
    return {QStringLiteral(
                "Select 商品大类,商品名称,规格,商品编码 From Tab_cgjh Where 商品编码=? and ") +
                opening::NamesProductSql() +
                QStringLiteral(
                    " Group By 商品编码,商品大类,商品名称,规格 Order by 商品名称 limit 1000"),
            {db::textValue(code)}};
}

db::Statement LastSalePriceSql(const QString& code, const QString& spec, const QString& customer) {
    // Ordering by 编号 descending takes the highest document number as the newest sale. Grouping
    // keeps one row per code, number and price.
    return {QStringLiteral("Select 商品编码,编号,出货单价 From Tab_xsch Where 商品编码=? and "
                           "类型='销售出库' and 规格=? and 客户=? Group By 商品编码,编号,出货单价 "
                           "Order by 编号 desc limit 1"),
            {db::textValue(code), db::textValue(spec), db::textValue(customer)}};
}

} // namespace sales
