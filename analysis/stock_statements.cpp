/*
 * Builds the SQL text of the stock view and the product profit statement from the condition pieces
 * the query panel supplies, plus the period part of their column titles. For each line table,
 * tab_cgjh for purchases and tab_xsch for sales, the helpers write one grouped pass that sums a
 * column once per condition. They then left-join the sales pass onto the purchase pass by the four
 * product key columns. StockSql wraps that join in one outer select, and ProfitSql in two, to
 * compute the derived columns from the named sums. The filter builders produce the fragments that
 * StockQueryParts holds.
 */
#include "analysis/stock_statements.h"

#include "business/sql_values.h"
#include "db/sql_text.h"

#include <QStringList>

#include <vector>

namespace {

// The product key, in the order used by every select list, group by and join below; the
// function-local static is built on first use.
const QStringList& keyColumns() {
    static const QStringList columns = {QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                                        QStringLiteral("规格"), QStringLiteral("商品编码")};
    return columns;
}

// Gives "商品大类,商品名称,规格,商品编码", used as the group by list and as the key part of the outer selects.
QString keyList() {
    return keyColumns().join(QLatin1Char(','));
}

// One sum of a grouped pass: the column summed over the lines that meet the condition, 0 when
// none does.
struct Sum {
    // Name of the result column, which the outer selects refer to.
    QString alias;
    // The line column summed, such as 进货数量 or 合计.
    QString column;
    // An SQL predicate, either a type test or a movement condition with a person filter appended.
    QString condition;
};

// With condition C, Sum{"进货数量","进货数量",C} gives "coalesce(sum(case when C then 进货数量 end),0) as
// 进货数量". The case yields NULL for lines failing C, which sum skips, and coalesce turns a group
// with no matching line into 0.
QString sumSql(const Sum& sum) {
    return QStringLiteral("coalesce(sum(case when ") + sum.condition + QStringLiteral(" then ") +
           sum.column + QStringLiteral(" end),0) as ") + sum.alias;
}

// One pass over a line table: the sums per product of the products passing the filter.
QString groupedPass(const QString& table, const std::vector<Sum>& sums, const QString& products,
                    const QString& having = QString()) {
    // The key columns come first so the select list holds exactly the grouped columns and the
    // sums.
    QStringList list = keyColumns();
    for (const Sum& sum : sums)
        list << sumSql(sum);
    // The product filter goes in where, so it removes lines before grouping; having only tests
    // whole product groups.
    QString sql = QStringLiteral("select ") + list.join(QLatin1Char(',')) +
                  QStringLiteral(" from ") + table + QStringLiteral(" where ") + products +
                  QStringLiteral(" group by ") + keyList();
    // An empty having adds no clause, and the sales pass never gets one.
    if (!having.isEmpty())
        sql += QStringLiteral(" having ") + having;
    return sql;
}

// The purchase sums of each listed product with its sales sums beside it (0 for a product
// never sold), as the select "m". The sales pass sees the same product filter: the filter
// tests only the product's key, so every line of a listed product passes it.
QString movements(const std::vector<Sum>& purchase, const std::vector<Sum>& sales,
                  const QString& products, const QString& purchaseHaving = QString()) {
    // The keys and purchase sums come from p. The sales sums are wrapped in coalesce because the
    // left join leaves them NULL for a product with no sales lines.
    QStringList list;
    for (const QString& key : keyColumns())
        list << QStringLiteral("p.") + key + QStringLiteral(" as ") + key;
    for (const Sum& sum : purchase)
        list << QStringLiteral("p.") + sum.alias + QStringLiteral(" as ") + sum.alias;
    for (const Sum& sum : sales)
        list << QStringLiteral("coalesce(s.") + sum.alias + QStringLiteral(",0) as ") + sum.alias;
    // The join requires equality on all four keys. A product with sales lines but no purchase line
    // is absent, since the join starts from the purchase pass.
    QStringList same;
    for (const QString& key : keyColumns())
        same << QStringLiteral("s.") + key + QStringLiteral("=p.") + key;
    return QStringLiteral("(select ") + list.join(QLatin1Char(',')) + QStringLiteral(" from (") +
           groupedPass(QStringLiteral("tab_cgjh"), purchase, products, purchaseHaving) +
           QStringLiteral(") as p left join (") +
           groupedPass(QStringLiteral("tab_xsch"), sales, products) + QStringLiteral(") as s on ") +
           same.join(QStringLiteral(" and ")) + QStringLiteral(") as m");
}

// A type test over all dates; kind("采购退货") is 类型= followed by the quoted text 采购退货.
QString kind(const char* lineType) {
    return QStringLiteral("类型=") + db::quoted(QString::fromUtf8(lineType));
}

} // namespace

// The date part is appended exactly as given, so an empty one leaves only the type test.
QString MovementCondition(const QString& lineType, const QString& datePart) {
    return QStringLiteral("  类型=") + db::quoted(lineType) + datePart;
}

// Starts with a blank so it can follow "where" directly. The four tests are joined by and, so a
// product must match every box.
QString ProductFilterSql(const QString& category, const QString& name, const QString& spec,
                         const QString& code) {
    return QStringLiteral(" 商品大类 like ") + db::containsPattern(category) +
           QStringLiteral(" and 商品名称 like ") + db::containsPattern(name) +
           QStringLiteral(" and 规格 like ") + db::containsPattern(spec) +
           QStringLiteral(" and 商品编码 like ") + db::containsPattern(code);
}

// Starts with " and " so StockSql can append it straight after a movement condition.
QString PurchasePersonFilterSql(const QString& partner, const QString& owner) {
    return QStringLiteral(" and 供货商 like ") + db::containsPattern(partner) +
           QStringLiteral(" and 进货人 like ") + db::containsPattern(owner);
}

// Starts with " and ", like the purchase person filter, so it can follow the sales movement
// conditions.
QString SalesPersonFilterSql(const QString& partner, const QString& owner) {
    return QStringLiteral(" and 客户 like ") + db::containsPattern(partner) +
           QStringLiteral(" and 出货人 like ") + db::containsPattern(owner);
}

// The all-dates columns test only the line type. The period columns test the movement condition
// with the person filter of their own table. 库存数量 is computed in the outer select; for example,
// 100 bought, 10 returned to suppliers, 50 sold and 5 returned by customers give 100-10-50+5 = 45.
QString StockSql(const StockQueryParts& parts) {
    // Purchase lines are summed on 进货数量 and sales lines on 出货数量.
    const QString in = QStringLiteral("进货数量");
    const QString out = QStringLiteral("出货数量");
    const std::vector<Sum> purchase = {
        {QStringLiteral("进货数量"), in, kind("采购入库")},
        {QStringLiteral("采购退货数量"), in, kind("采购退货")},
        {QStringLiteral("采购进货数"), in, parts.purchaseIn + parts.purchasePersons},
        {QStringLiteral("采购退货数"), in, parts.purchaseReturn + parts.purchasePersons},
    };
    const std::vector<Sum> sales = {
        {QStringLiteral("销售数量"), out, kind("销售出库")},
        {QStringLiteral("销售退货数量"), out, kind("销售退库")},
        {QStringLiteral("销售出货数"), out, parts.salesOut + parts.salesPersons},
        {QStringLiteral("销售退货数"), out, parts.salesReturn + parts.salesPersons},
    };
    return QStringLiteral("select ") + keyList() +
           QStringLiteral(",进货数量,采购退货数量,销售数量,销售退货数量,"
                          "(进货数量-采购退货数量-销售数量+销售退货数量) as 库存数量,"
                          "采购进货数,采购退货数,销售出货数,销售退货数 from ") +
           movements(purchase, sales, parts.products);
}

// Nests two selects because a select cannot reuse its own aliases. The inner net select forms the
// net quantities and amounts, and the outer one forms the stock amount, the unit cost and both
// profits from them.
QString ProfitSql(const StockQueryParts& parts) {
    const QString in = QStringLiteral("进货数量");
    const QString out = QStringLiteral("出货数量");
    const QString amount = QStringLiteral("合计");
    // The suffix 1 marks period sums. Unlike the sales side, these use the movement condition
    // without the person filter.
    const std::vector<Sum> purchase = {
        {QStringLiteral("进货数量"), in, kind("采购入库")},
        {QStringLiteral("进货金额"), amount, kind("采购入库")},
        {QStringLiteral("采购退货数量"), in, kind("采购退货")},
        {QStringLiteral("采购退货金额"), amount, kind("采购退货")},
        {QStringLiteral("进货数量1"), in, parts.purchaseIn},
        {QStringLiteral("进货金额1"), amount, parts.purchaseIn},
        {QStringLiteral("采购退货数量1"), in, parts.purchaseReturn},
        {QStringLiteral("采购退货金额1"), amount, parts.purchaseReturn},
    };
    const std::vector<Sum> sales = {
        {QStringLiteral("销售数量"), out, kind("销售出库")},
        {QStringLiteral("销售金额"), amount, kind("销售出库")},
        {QStringLiteral("销售退货数量"), out, kind("销售退库")},
        {QStringLiteral("销售退货金额"), amount, kind("销售退库")},
        {QStringLiteral("销售数量1"), out, parts.salesOut + parts.salesPersons},
        {QStringLiteral("销售金额1"), amount, parts.salesOut + parts.salesPersons},
        {QStringLiteral("销售退货数量1"), out, parts.salesReturn + parts.salesPersons},
        {QStringLiteral("销售退货金额1"), amount, parts.salesReturn + parts.salesPersons},
    };
    // These two lists are repeated in both selects so that the raw sums pass through to the
    // result.
    const QString sums = QStringLiteral("进货数量,进货金额,采购退货数量,采购退货金额,销售数量,"
                                        "销售金额,销售退货数量,销售退货金额");
    // The period sums, passed through both selects in the same way.
    const QString periodSums = QStringLiteral("进货数量1,进货金额1,采购退货数量1,采购退货金额1,"
                                              "销售数量1,销售金额1,销售退货数量1,销售退货金额1");
    // The net quantities and amounts, over all dates and within the period.
    const QString net = QStringLiteral("select ") + keyList() + QLatin1Char(',') + sums +
                        QLatin1Char(',') + periodSums +
                        QStringLiteral(",(进货数量-采购退货数量-销售数量+销售退货数量) as 库存数量,"
                                       "(进货数量-采购退货数量) as 累计进货数量,"
                                       "(进货金额-采购退货金额) as 累计采购进货金额,"
                                       "(销售数量-销售退货数量) as 累计销售数量,"
                                       "(销售金额-销售退货金额) as 累计销售金额,"
                                       "(进货数量1-采购退货数量1) as 采购进货数,"
                                       "(进货金额1-采购退货金额1) as 采购进货数金额,"
                                       "(销售数量1-销售退货数量1) as 销售出货数,"
                                       "(销售金额1-销售退货金额1) as 销售出货数金额 from ") +
                        movements(purchase, sales, parts.products,
                                  QStringLiteral("count(case when 类型='采购入库' then 1 end)>0"));
    // The average net purchase price over all dates; 0 when nothing was bought on balance.
    const QString unitCost =
        QStringLiteral("(case when 累计进货数量=0 then 0 else 累计采购进货金额/累计进货数量 end)");
    // 库存金额 is the average stock-in price times the stock: 100 bought for 500 is 5 each, so a stock
    // of 45 gives 225. 累计利润 takes net sales minus net sold quantity at unit cost: 90 net bought
    // for 450 is a cost of 5, and 45 net sold for 315 gives 315-45*5 = 90.
    return QStringLiteral("select ") + keyList() + QLatin1Char(',') + sums +
           QStringLiteral(",库存数量,(case when 进货数量=0 then null else "
                          "进货金额/进货数量*库存数量 end) as 库存金额,"
                          "累计进货数量,累计采购进货金额,累计销售数量,累计销售金额,"
                          "(累计销售金额-累计销售数量*") +
           unitCost + QStringLiteral(") as 累计利润,") + periodSums +
           QStringLiteral(",采购进货数,采购进货数金额,销售出货数,销售出货数金额,"
                          "(销售出货数金额-销售出货数*") +
           unitCost + QStringLiteral(") as 累计利润1 from (") + net + QStringLiteral(") as n");
}

// AllTime leaves the switch and falls to the empty return, as does any value outside the enum.
QString PeriodTitleText(StockPeriod period, const QString& year, const QString& month,
                        const QDate& from, const QDate& to) {
    switch (period) {
    case StockPeriod::Year:
        return year.trimmed() + QStringLiteral("年");
    case StockPeriod::Month:
        return year.trimmed() + QStringLiteral("年") + month.trimmed() + QStringLiteral("月");
    case StockPeriod::Day:
        return ShortDate(from) + QStringLiteral("日");
    case StockPeriod::Range:
        return ShortDate(from) + QStringLiteral("日至") + ShortDate(to) + QStringLiteral("日");
    case StockPeriod::AllTime:
        break;
    }
    return {};
}
