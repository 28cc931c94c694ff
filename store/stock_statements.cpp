#include "store/stock_statements.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_text.h"
#include "store/opening_lines.h"
#include "store/product_lookups.h"
#include "store/sql_values.h"

#include <QStringList>
#include <QThread>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const QStringList& keyColumns() {
    static const QStringList columns = {QStringLiteral("商品大类"), QStringLiteral("商品名称"),
                                        QStringLiteral("规格"), QStringLiteral("商品编码")};
    return columns;
}

QString keyList() {
    return keyColumns().join(QLatin1Char(','));
}

// The product boxes with the column each one tests.
struct Box {
    const char* column;
    const QString* text;
};

std::vector<Box> boxesOf(const ProductFilter& f) {
    return {
        {"商品大类", &f.category}, {"商品名称", &f.name}, {"规格", &f.spec}, {"商品编码", &f.code}};
}

// F, split by where its terms are tested. Each term tests only the product's key, so it
// gives the same rows whether lines or grouped products are tested: a box holding a text is
// tested on every line (by its looked-up values where there are some), so the sums skip the
// lines of other products; an empty box (which only leaves out a key with a null part) is
// tested once per product.
struct FilterTerms {
    QStringList lines;
    QStringList products;
};

// "<column> in (<values>)"; no value at all matches no line.
QString valuesTerm(const QString& column, const QStringList& values) {
    if (values.isEmpty())
        return QStringLiteral("1=0");
    QStringList quotedValues;
    quotedValues.reserve(values.size());
    for (const QString& v : values)
        quotedValues << db::quoted(v);
    return column + QStringLiteral(" in (") + quotedValues.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

FilterTerms filterTerms(const db::SqlDialect& dialect, const ProductFilter& f) {
    FilterTerms terms;
    for (const Box& box : boxesOf(f)) {
        const QString column = QString::fromUtf8(box.column);
        if (box.text->trimmed().isEmpty())
            terms.products << db::containsCondition(dialect, column, *box.text);
        else if (const auto found = f.values.constFind(column); found != f.values.cend())
            terms.lines << valuesTerm(column, *found);
        else
            terms.lines << db::containsCondition(dialect, column, *box.text);
    }
    if (!f.keyRange.isEmpty())
        terms.lines << f.keyRange;
    return terms;
}

// A line table as one pass reads it: per product and line type, the sum of the quantity
// (数量) and, for profit, of the amount (金额), and the same over the lines that meet the
// period's conditions (期间数量, 期间金额).
struct LineTable {
    QString table;
    QString quantity;
    QString period; // the period's date part and the person filter, each " and …"
    // Lines with a debt: the pass also sums 欠款金额 (欠款, 期间欠款), so that a sale's or a
    // purchase's value, what was paid plus what is owed, is added up per product and type
    // instead of on every line.
    bool owed = false;
    // The amount column summed for profit.
    QString amount = QStringLiteral("合计");
};

// The period's conditions as one condition, or empty when they hold for every line (all
// time, no persons).
QString periodCondition(const QString& conditions) {
    const QString joiner = QStringLiteral(" and ");
    if (conditions.trimmed().isEmpty())
        return {};
    return conditions.startsWith(joiner) ? conditions.mid(joiner.size()) : conditions;
}

QString typePass(const LineTable& t, const FilterTerms& filter, bool amounts) {
    // A sum over the period's lines; when every line counts it is written as the plain sum,
    // which the engine then computes once for both columns.
    const QString condition = periodCondition(t.period);
    auto periodSum = [&condition](const QString& column) {
        if (condition.isEmpty())
            return QStringLiteral("sum(") + column + QLatin1Char(')');
        return QStringLiteral("sum(case when ") + condition + QStringLiteral(" then ") + column +
               QStringLiteral(" end)");
    };
    QString sql = QStringLiteral("select ") + keyList() + QStringLiteral(",类型,sum(") +
                  t.quantity + QStringLiteral(") as 数量,") + periodSum(t.quantity) +
                  QStringLiteral(" as 期间数量");
    if (amounts)
        sql += QStringLiteral(",sum(") + t.amount + QStringLiteral(") as 金额,") +
               periodSum(t.amount) + QStringLiteral(" as 期间金额");
    if (amounts && t.owed)
        sql += QStringLiteral(",sum(欠款金额) as 欠款,") + periodSum(QStringLiteral("欠款金额")) +
               QStringLiteral(" as 期间欠款");
    sql += QStringLiteral(" from ") + t.table;
    if (!filter.lines.isEmpty())
        sql += QStringLiteral(" where ") + filter.lines.join(QStringLiteral(" and "));
    return sql + QStringLiteral(" group by ") + keyList() + QStringLiteral(",类型");
}

// A column of the product row: one per-type sum of the pass, 0 when the product has no line
// of that type (or none that counts).
struct Column {
    QString alias;
    const char* lineType;
    const char* sum; // 数量, 期间数量, 金额 or 期间金额, or a sale's value from them
    // The opening stock (期初库存) counts in the sum as a line of lineType: it enters the
    // average cost like a purchase at its price.
    bool withOpening = false;
};

// The condition of a column's line types.
QString typesOf(const Column& c) {
    const QString type = db::quoted(QString::fromUtf8(c.lineType));
    if (!c.withOpening)
        return QStringLiteral("类型=") + type;
    return QStringLiteral("类型 in (") + type + QLatin1Char(',') +
           db::quoted(opening::StockKind()) + QLatin1Char(')');
}

// One row per product of a line table, its columns laid out from the per-type sums.
QString productRows(const LineTable& t, const std::vector<Column>& columns,
                    const FilterTerms& filter, bool amounts,
                    const QString& extraHaving = QString()) {
    QStringList list = keyColumns();
    for (const Column& c : columns)
        list << QStringLiteral("coalesce(sum(case when ") + typesOf(c) + QStringLiteral(" then ") +
                    QString::fromUtf8(c.sum) + QStringLiteral(" end),0) as ") + c.alias;
    QString sql = QStringLiteral("select ") + list.join(QLatin1Char(',')) +
                  QStringLiteral(" from (") + typePass(t, filter, amounts) +
                  QStringLiteral(") as t group by ") + keyList();
    QStringList having = filter.products;
    if (!extraHaving.isEmpty())
        having << extraHaving;
    if (!having.isEmpty())
        sql += QStringLiteral(" having ") + having.join(QStringLiteral(" and "));
    return sql;
}

// A line table whose per-product columns are joined to the purchased products.
struct JoinedTable {
    LineTable table;
    std::vector<Column> columns;
    const char* alias;
};

// The purchase columns of each listed product with the columns of the joined tables (sales,
// stock-count adjustments) beside them (0 for a product without such lines), as the select
// "m". The joined passes see the same product filter: the filter tests only the product's key,
// so every line of a listed product passes it.
QString movements(const db::SqlDialect& dialect, const LineTable& purchases,
                  const std::vector<Column>& purchaseColumns,
                  const std::vector<JoinedTable>& joined, const ProductFilter& products,
                  bool amounts, const QString& purchaseHaving) {
    const FilterTerms filter = filterTerms(dialect, products);
    QStringList list;
    for (const QString& key : keyColumns())
        list << QStringLiteral("p.") + key + QStringLiteral(" as ") + key;
    for (const Column& c : purchaseColumns)
        list << QStringLiteral("p.") + c.alias + QStringLiteral(" as ") + c.alias;
    QString from = QStringLiteral(" from (") +
                   productRows(purchases, purchaseColumns, filter, amounts, purchaseHaving) +
                   QStringLiteral(") as p");
    for (const JoinedTable& j : joined) {
        const QString alias = QString::fromUtf8(j.alias);
        for (const Column& c : j.columns)
            list << QStringLiteral("coalesce(") + alias + QLatin1Char('.') + c.alias +
                        QStringLiteral(",0) as ") + c.alias;
        QStringList same;
        for (const QString& key : keyColumns())
            same << alias + QLatin1Char('.') + key + QStringLiteral("=p.") + key;
        from += QStringLiteral(" left join (") + productRows(j.table, j.columns, filter, amounts) +
                QStringLiteral(") as ") + alias + QStringLiteral(" on ") +
                same.join(QStringLiteral(" and "));
    }
    return QStringLiteral("(select ") + list.join(QLatin1Char(',')) + from +
           QStringLiteral(") as m");
}

// The adjustments of posted stock counts, as a line table: their date is 调整日期, their
// quantity 数量 (always positive, 类型 盘盈 or 盘亏) and their value at cost 金额.
LineTable adjustmentLines(const StockQueryParts& parts) {
    LineTable t{QStringLiteral("tab_kctz"), QStringLiteral("数量"), parts.adjustmentPeriod};
    t.amount = QStringLiteral("金额");
    return t;
}

} // namespace

QString MatchingProductValuesSql(const db::SqlDialect& dialect, const QString& column,
                                 const QString& text) {
    return dialect.distinctValuesMatching(QStringLiteral("tab_cgjh"), column,
                                          db::containsCondition(dialect, column, text));
}

void LookUpProductFilter(const db::Connection& connection, ProductFilter& filter, int maxValues) {
    filter.values.clear();
    db::Query query(connection);
    for (const Box& box : boxesOf(filter)) {
        const QString column = QString::fromUtf8(box.column);
        // A shop has a handful of 规格 values ("500g", "瓶装"), each on a large share of the lines:
        // reading those lines by value is slower than testing the text on every line.
        if (box.text->trimmed().isEmpty() || column == QStringLiteral("规格"))
            continue;
        // The values as stored, blanks included: they are matched for equality.
        QStringList values;
        query.open(MatchingProductValuesSql(connection.dialect(), column, *box.text));
        for (; !query.eof() && values.size() <= maxValues; query.next())
            values << query.value(0).toString();
        query.close();
        if (values.size() <= maxValues)
            filter.values.insert(column, values);
    }
}

QString ProductKeyRangeSql(const ProductSplitKey& key, bool below) {
    return QStringLiteral("(商品大类,商品名称)") + QLatin1String(below ? "<" : ">=") +
           QLatin1Char('(') + db::quoted(key.category) + QLatin1Char(',') + db::quoted(key.name) +
           QLatin1Char(')');
}

std::optional<ProductSplitKey> MiddleProductKey(const db::Connection& connection, double minLines) {
    const db::SqlDialect& dialect = connection.dialect();
    const QString table = QStringLiteral("tab_cgjh");
    const QString estimate = dialect.estimatedRowCount(table);
    if (estimate.isEmpty())
        return std::nullopt;
    db::Query query(connection);
    query.open(estimate);
    const double lines = query.eof() ? 0 : query.value(0).toDouble();
    query.close();
    if (!(lines >= minLines))
        return std::nullopt;
    std::vector<ProductSplitKey> sample;
    query.open(dialect.sampleRows(table, QStringLiteral("商品大类,商品名称")));
    for (; !query.eof(); query.next()) {
        if (!query.value(0).isNull() && !query.value(1).isNull())
            sample.push_back({query.value(0).toString(), query.value(1).toString()});
    }
    query.close();
    if (sample.empty())
        return std::nullopt;
    auto middle = sample.begin() + std::ptrdiff_t(sample.size() / 2);
    std::nth_element(sample.begin(), middle, sample.end(),
                     [](const ProductSplitKey& a, const ProductSplitKey& b) {
                         return std::tie(a.category, a.name) < std::tie(b.category, b.name);
                     });
    return *middle;
}

std::vector<StockQueryParts> SplitByProduct(const db::Connection& connection,
                                            const StockQueryParts& parts, double minLines) {
    if (!parts.products.values.isEmpty() || !parts.products.keyRange.isEmpty() ||
        !connection.dialect().readsLargeListsInParts() || QThread::idealThreadCount() < 2)
        return {parts};
    const std::optional<ProductSplitKey> key = MiddleProductKey(connection, minLines);
    if (!key)
        return {parts};
    std::vector<StockQueryParts> halves(2, parts);
    halves[0].products.keyRange = ProductKeyRangeSql(*key, true);
    halves[1].products.keyRange = ProductKeyRangeSql(*key, false);
    return halves;
}

QString PurchasePersonFilterSql(const db::SqlDialect& dialect, const QString& partner,
                                const QString& owner) {
    return QStringLiteral(" and ") +
           db::containsCondition(dialect, QStringLiteral("供货商"), partner) +
           QStringLiteral(" and ") +
           db::containsCondition(dialect, QStringLiteral("进货人"), owner);
}

QString SalesPersonFilterSql(const db::SqlDialect& dialect, const QString& partner,
                             const QString& owner) {
    return QStringLiteral(" and ") +
           db::containsCondition(dialect, QStringLiteral("客户"), partner) +
           QStringLiteral(" and ") +
           db::containsCondition(dialect, QStringLiteral("出货人"), owner);
}

QString StockSql(const db::SqlDialect& dialect, const StockQueryParts& parts) {
    const LineTable purchases = {QStringLiteral("tab_cgjh"), QStringLiteral("进货数量"),
                                 parts.purchasePeriod + parts.purchasePersons};
    const LineTable sales = {QStringLiteral("tab_xsch"), QStringLiteral("出货数量"),
                             parts.salesPeriod + parts.salesPersons};
    const std::vector<Column> purchaseColumns = {
        {QStringLiteral("期初数量"), "期初库存", "数量"},
        {QStringLiteral("进货数量"), "采购入库", "数量"},
        {QStringLiteral("采购退货数量"), "采购退货", "数量"},
        {QStringLiteral("采购进货数"), "采购入库", "期间数量"},
        {QStringLiteral("采购退货数"), "采购退货", "期间数量"},
    };
    const std::vector<Column> salesColumns = {
        {QStringLiteral("销售数量"), "销售出库", "数量"},
        {QStringLiteral("销售退货数量"), "销售退库", "数量"},
        {QStringLiteral("销售出货数"), "销售出库", "期间数量"},
        {QStringLiteral("销售退货数"), "销售退库", "期间数量"},
    };
    const std::vector<Column> adjustmentColumns = {
        {QStringLiteral("盘盈数量"), "盘盈", "数量"},
        {QStringLiteral("盘亏数量"), "盘亏", "数量"},
    };
    // The opening payables among the purchase lines name no product: they list none.
    return QStringLiteral("select ") + keyList() +
           QStringLiteral(",进货数量,采购退货数量,销售数量,销售退货数量,") + StockQuantitySql() +
           QStringLiteral(",采购进货数,采购退货数,销售出货数,销售退货数,盘盈数量,盘亏数量,"
                          "期初数量 from ") +
           movements(dialect, purchases, purchaseColumns,
                     {{sales, salesColumns, "s"}, {adjustmentLines(parts), adjustmentColumns, "k"}},
                     parts.products, false,
                     QStringLiteral("count(case when ") + opening::NamesProductSql() +
                         QStringLiteral(" then 1 end)>0"));
}

QString ProfitSql(const db::SqlDialect& dialect, const StockQueryParts& parts) {
    // Purchases in the period count whoever made them; sales only those of the persons.
    const LineTable purchases = {QStringLiteral("tab_cgjh"), QStringLiteral("进货数量"),
                                 parts.purchasePeriod, true};
    const LineTable sales = {QStringLiteral("tab_xsch"), QStringLiteral("出货数量"),
                             parts.salesPeriod + parts.salesPersons, true};
    const std::vector<Column> purchaseColumns = {
        {QStringLiteral("进货数量"), "采购入库", "数量", true},
        {QStringLiteral("进货金额"), "采购入库", "(金额+coalesce(欠款,0))", true},
        {QStringLiteral("采购退货数量"), "采购退货", "数量"},
        {QStringLiteral("采购退货金额"), "采购退货", "金额"},
        {QStringLiteral("进货数量1"), "采购入库", "期间数量"},
        {QStringLiteral("进货金额1"), "采购入库", "(期间金额+coalesce(期间欠款,0))"},
        {QStringLiteral("采购退货数量1"), "采购退货", "期间数量"},
        {QStringLiteral("采购退货金额1"), "采购退货", "期间金额"},
    };
    const std::vector<Column> salesColumns = {
        {QStringLiteral("销售数量"), "销售出库", "数量"},
        {QStringLiteral("销售金额"), "销售出库", "(金额+coalesce(欠款,0))"},
        {QStringLiteral("销售退货数量"), "销售退库", "数量"},
        {QStringLiteral("销售退货金额"), "销售退库", "金额"},
        {QStringLiteral("销售数量1"), "销售出库", "期间数量"},
        {QStringLiteral("销售金额1"), "销售出库", "(期间金额+coalesce(期间欠款,0))"},
        {QStringLiteral("销售退货数量1"), "销售退库", "期间数量"},
        {QStringLiteral("销售退货金额1"), "销售退库", "期间金额"},
    };
    const std::vector<Column> adjustmentColumns = {
        {QStringLiteral("盘盈数量"), "盘盈", "数量"},
        {QStringLiteral("盘亏数量"), "盘亏", "数量"},
        {QStringLiteral("盘盈金额"), "盘盈", "金额"},
        {QStringLiteral("盘亏金额"), "盘亏", "金额"},
        {QStringLiteral("盘盈金额1"), "盘盈", "期间金额"},
        {QStringLiteral("盘亏金额1"), "盘亏", "期间金额"},
    };
    const QString sums = AllTimeSumsSql();
    const QString periodSums = PeriodSumsSql();
    const QString adjustments = AdjustmentSumsSql();
    // The net quantities and amounts, over all dates and within the period. Only products
    // with a stock-in line are listed.
    const QString net =
        QStringLiteral("select ") + keyList() + QLatin1Char(',') + sums + QLatin1Char(',') +
        periodSums + QLatin1Char(',') + adjustments +
        // 进货数量 holds the opening stock here.
        QStringLiteral(
            ",(进货数量-采购退货数量-销售数量+销售退货数量+盘盈数量-盘亏数量) as 库存数量") +
        QLatin1Char(',') + NetMovementColumnsSql() +
        QStringLiteral(",(销售金额1-销售退货金额1) as 销售出货数金额 from ") +
        movements(dialect, purchases, purchaseColumns,
                  {{sales, salesColumns, "s"}, {adjustmentLines(parts), adjustmentColumns, "k"}},
                  parts.products, true,
                  QStringLiteral("count(case when 类型 in ('采购入库',") +
                      db::quoted(opening::StockKind()) + QStringLiteral(") then 1 end)>0"));
    return QStringLiteral("select ") + keyList() + QLatin1Char(',') + sums +
           QStringLiteral(",库存数量,(case when 进货数量=0 then null else "
                          "进货金额/进货数量*库存数量 end) as 库存金额,"
                          "累计进货数量,累计采购进货金额,累计销售数量,累计销售金额,") +
           CumulativeProfitSql() + QLatin1Char(',') + periodSums +
           QStringLiteral(",采购进货数,采购进货数金额,销售出货数,销售出货数金额,"
                          "(销售出货数金额-销售出货数*") +
           UnitCostSql() + QStringLiteral(") as 累计利润1,") + adjustments +
           QStringLiteral(
               ",(盘盈金额-盘亏金额) as 盘点损益,(盘盈金额1-盘亏金额1) as 盘点损益1 from (") +
           net + QStringLiteral(") as n");
}

QString AdjustmentSumsSql() {
    return QStringLiteral("盘盈数量,盘亏数量,盘盈金额,盘亏金额,盘盈金额1,盘亏金额1");
}

QString AllTimeSumsSql() {
    return QStringLiteral("进货数量,进货金额,采购退货数量,采购退货金额,销售数量,销售金额,"
                          "销售退货数量,销售退货金额");
}

QString PeriodSumsSql() {
    return QStringLiteral("进货数量1,进货金额1,采购退货数量1,采购退货金额1,销售数量1,销售金额1,"
                          "销售退货数量1,销售退货金额1");
}

QString UnitCostSql() {
    return QStringLiteral(
        "(case when 累计进货数量=0 then 0 else 累计采购进货金额/累计进货数量 end)");
}

QString CumulativeProfitSql() {
    return QStringLiteral("(累计销售金额-累计销售数量*") + UnitCostSql() +
           QStringLiteral(") as 累计利润");
}

QString NetMovementColumnsSql() {
    return QStringLiteral("(进货数量-采购退货数量) as 累计进货数量,"
                          "(进货金额-采购退货金额) as 累计采购进货金额,"
                          "(销售数量-销售退货数量) as 累计销售数量,"
                          "(销售金额-销售退货金额) as 累计销售金额,"
                          "(进货数量1-采购退货数量1) as 采购进货数,"
                          "(进货金额1-采购退货金额1) as 采购进货数金额,"
                          "(销售数量1-销售退货数量1) as 销售出货数");
}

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
