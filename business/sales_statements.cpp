/*
 * Builds the statements for the sales lines in Tab_xsch and for the product look-ups in the
 * purchase table, as pure functions that return SQL text with ? placeholders and the values bound
 * to them in the same order. The insert and the update share lineValues, which fixes the order of
 * ten line fields, and each statement places its other values around that list. The three list
 * statements start from one shared select and add their conditions to it, so the owner filter and
 * the order clause always follow the type test.
 */
#include "business/sales_statements.h"

#include "db/dialect.h"
#include "db/sql_text.h"
#include "shell/sql_values.h"

namespace sales {

namespace {

// Category to debt, in the order of the insert's and the update's columns.
QVariantList lineValues(const Line& line) {
    return {db::textValue(line.category), db::textValue(line.name),     db::textValue(line.spec),
            NumberValue(line.price),      NumberValue(line.quantity),   NumberValue(line.total),
            DateValue(line.date),         db::textValue(line.customer), db::textValue(line.owner),
            db::textValue(line.remark)};
}

} // namespace

db::Statement CodeSoldSql(const QString& code) {
    return {QStringLiteral("select 商品编码 From Tab_xsch Where 商品编码=?"),
            {db::exactText(code)}};
}

db::Statement InsertLineSql(const QString& number, const Line& line, const QString& type) {
    // The 14 values fill the 14 placeholders in this order: number, category, name and spec, then
    // code, then price through remark (seven values), then type and debt. 打印标志 and 客户地址电话 are
    // literals in the text and are not bound.
    QVariantList values{db::exactText(number)};
    const QVariantList fields = lineValues(line);
    // The product code stands after 规格 in the insert's column list.
    values << fields.mid(0, 3) << db::textValue(line.code) << fields.mid(3) << db::exactText(type)
           << NumberValue(line.debt);
    return {QStringLiteral("Insert Into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货单价,"
                           "出货数量,合计,出货日期,客户,出货人,备注,类型,欠款金额,打印标志,"
                           "客户地址电话)Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,'')"),
            values};
}

db::Statement UpdateLineSql(const Line& line, const QString& code, const QString& number,
                            const QString& type) {
    // The line's own code is not bound. The ten line values fill the first ten SET placeholders
    // and the debt fills the eleventh; code, number and type fill the three WHERE placeholders. So
    // this update never changes a line's product code.
    QVariantList values = lineValues(line);
    values << NumberValue(line.debt) << db::exactText(code) << db::exactText(number)
           << db::exactText(type);
    return {QStringLiteral("Update Tab_xsch Set 商品大类=?,商品名称=?,规格=?,出货单价=?,出货数量=?,"
                           "合计=?,出货日期=?,客户=?,出货人=?,备注=?,欠款金额=?,客户地址电话='' "
                           "where 商品编码=? and 编号=? and 类型=?"),
            values};
}

db::Statement DeleteLineSql(const QString& category, const QString& name, const QString& code,
                            const QString& number) {
    return {
        QStringLiteral("delete from Tab_xsch where 商品大类=? and 商品名称=? and 商品编码=? and "
                       "编号=?"),
        {db::textValue(category), db::exactText(name), db::textValue(code), db::exactText(number)}};
}

db::Statement SpecsOfProductSql(const QString& name, const QString& code) {
    // Group By returns each spec once, sorted by its text, so the last entry of the result is the
    // greatest spec in that order.
    return {
        QStringLiteral("Select 规格 From Tab_Cgjh Where 商品名称=? and 商品编码=? Group By 规格 "
                       "Order by 规格 limit 1000"),
        {db::textValue(name), db::textValue(code)}};
}

db::Statement ProductOfCodeSql(const QString& code) {
    return {QStringLiteral("Select 商品大类,商品名称,规格,商品编码 From Tab_cgjh Where 商品编码=? "
                           "Group By 商品编码,商品大类,商品名称,规格 Order by 商品名称 limit 1000"),
            {db::textValue(code)}};
}

db::Statement LastSalePriceSql(const QString& code, const QString& spec, const QString& customer) {
    // Only 销售出库 lines count. Ordering by 编号 descending with limit 1 picks the line with the
    // highest number, and its 出货单价 is the price returned.
    return {QStringLiteral("Select 商品编码,编号,出货单价 From Tab_xsch Where 商品编码=? and "
                           "类型='销售出库' and 规格=? and 客户=? Group By 商品编码,编号,出货单价 "
                           "Order by 编号 desc limit 1"),
            {db::textValue(code), db::textValue(spec), db::textValue(customer)}};
}

namespace {

db::Statement listSelect(const QString& type) {
    const db::SqlDialect& d = db::dialect();
    return {
        QStringLiteral("select 编号,商品大类,商品名称,规格,商品编码,出货人,出货日期,出货单价,") +
            d.castDouble(QStringLiteral("出货数量")) + QStringLiteral(" as 出货数量,") +
            d.castDouble(QStringLiteral("合计")) + QStringLiteral(" as 合计,客户,备注,") +
            d.castDouble(QStringLiteral("欠款金额")) +
            QStringLiteral(" as 欠款金额,打印标志 from Tab_xsch where 类型=?"),
        {type}};
}

const QString kNewestFirst = QStringLiteral(" order by 编号 desc ");

} // namespace

db::Statement DayListSql(const QString& type, const QDate& day, const db::Statement& ownerFilter) {
    // The date test comes before the owner filter, so the date value is bound right after the
    // type, in the order of the placeholders in the joined text.
    return listSelect(type) + db::Statement{QStringLiteral(" and 出货日期=?"), {DateValue(day)}} +
           ownerFilter + kNewestFirst;
}

db::Statement AllListSql(const QString& type, const db::Statement& ownerFilter) {
    return listSelect(type) + ownerFilter + kNewestFirst;
}

db::Statement QueryListSql(const QString& type, const QString& periodCondition,
                           const ListFilters& filters, const db::Statement& ownerFilter) {
    return listSelect(type) + periodCondition +
           ListFiltersSql(filters, QStringLiteral("客户"), QStringLiteral("出货人")) + ownerFilter +
           kNewestFirst;
}

QString PrintedLinesSql() {
    // There are no placeholders. desc applies only to 客户, so lines come by ascending number and,
    // within one number, by descending customer.
    return QStringLiteral("select * from Tab_xsch where 打印标志=1 order by 编号,客户 desc ");
}

} // namespace sales
