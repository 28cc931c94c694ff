#include "business/purchase_statements.h"

#include "db/sql_text.h"
#include "shell/sql_values.h"

namespace purchase {

namespace {

// The line's fields after its code, in the order of the insert's and the update's columns.
QVariantList amountsAndRest(const Line& line) {
    return {NumberValue(line.price),   NumberValue(line.quantity),   NumberValue(line.total),
            DateValue(line.date),      db::textValue(line.supplier), db::exactText(line.owner),
            db::textValue(line.remark)};
}

} // namespace

db::Statement ProductKnownSql(const QString& category, const QString& name, const QString& kind) {
    return {QStringLiteral("select 商品编码 From Tab_Cgjh Where  商品大类=? And 商品名称=? and "
                           "类型=?"),
            {db::exactText(category), db::exactText(name), db::exactText(kind)}};
}

db::Statement CodeOfKindUsedSql(const QString& code, const QString& kind) {
    return {QStringLiteral("select 商品编码 From Tab_Cgjh Where  商品编码=? and 类型=?"),
            {db::exactText(code), db::exactText(kind)}};
}

db::Statement CodeKnownSql(const QString& code) {
    return {QStringLiteral("select 商品编码 From Tab_cgjh Where 商品编码=?"),
            {db::exactText(code)}};
}

db::Statement InsertLineSql(const QString& number, const Line& line, const QString& kind) {
    QVariantList values{db::exactText(number), db::exactText(line.category),
                        db::exactText(line.name), db::textValue(line.spec),
                        db::exactText(line.code)};
    values << amountsAndRest(line) << db::exactText(kind);
    return {QStringLiteral("Insert Into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                           "进货数量,合计,进货日期,供货商,进货人,备注,类型,打印标志)"
                           "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
            values};
}

db::Statement UpdateLineSql(const Line& line, const QString& code, const QString& number,
                            const QString& kind) {
    QVariantList values{db::textValue(line.category), db::textValue(line.name),
                        db::textValue(line.spec)};
    values << amountsAndRest(line) << db::exactText(code) << db::exactText(number)
           << db::exactText(kind);
    return {QStringLiteral("Update Tab_Cgjh Set 商品大类=?,商品名称=?,规格=?,进货单价=?,进货数量=?,"
                           "合计=?,进货日期=?,供货商=?,进货人=?,备注=? where 商品编码=? and 编号=? "
                           "and 类型=?"),
            values};
}

db::Statement DeleteLineSql(const QString& category, const QString& name, const QString& code,
                            const QString& number) {
    return {
        QStringLiteral("delete from Tab_Cgjh where 商品大类=? and 商品名称=? and 商品编码=? and "
                       "编号=?"),
        {db::textValue(category), db::textValue(name), db::textValue(code), db::exactText(number)}};
}

db::Statement CodeLookupSql(const QString& code) {
    return {
        QStringLiteral("Select  商品编码,商品大类,商品名称,规格 From Tab_Cgjh Where 商品编码=?"),
        {db::textValue(code)}};
}

db::Statement LastPurchasePriceSql(const QString& code) {
    return {
        QStringLiteral("Select 商品编码,编号,进货单价 From Tab_Cgjh Where 商品编码=? and "
                       "类型='采购入库' Group By 商品编码,编号,进货单价 Order by 编号 desc limit "
                       "1000"),
        {db::textValue(code)}};
}

namespace {

db::Statement listSelect(const QString& kind) {
    return {QStringLiteral("select 商品大类,商品名称,规格,商品编码,进货人,进货日期,进货单价,"
                           "cast(进货数量 as double precision) as 进货数量,"
                           "cast(合计 as double precision) as 合计,供货商,备注,编号,打印标志 "
                           "from Tab_Cgjh where 类型=?"),
            {kind}};
}

const QString kNewestFirst = QStringLiteral(" order by 编号 desc ");

} // namespace

db::Statement DayListSql(const QString& kind, const QDate& day, const db::Statement& ownerFilter) {
    return listSelect(kind) + db::Statement{QStringLiteral(" and 进货日期=?"), {DateValue(day)}} +
           ownerFilter + kNewestFirst;
}

db::Statement AllListSql(const QString& kind, const db::Statement& ownerFilter) {
    return listSelect(kind) + ownerFilter + kNewestFirst;
}

db::Statement QueryListSql(const QString& kind, const QString& periodCondition,
                           const ListFilters& filters, const db::Statement& ownerFilter) {
    return listSelect(kind) + periodCondition +
           ListFiltersSql(filters, QStringLiteral("供货商"), QStringLiteral("进货人")) +
           ownerFilter + kNewestFirst;
}

QString PrintedLinesSql() {
    return QStringLiteral("select * from tab_cgjh where 打印标志=1 order by 编号,供货商 desc ");
}

} // namespace purchase
