/*
 * Builds the SQL text and bound values for stock counts: creating a count and its product rows,
 * entering counted quantities, posting the count into adjustment lines, and reversing or
 * cancelling it. Three shared expressions are spliced into several statements: the book quantity,
 * the unit cost, and whether a product still has a purchase line. Each is tied to a row of a
 * caller-named table through the four key columns. The 状态 column guards the lifecycle: quantity
 * updates, posting and cancelling only touch a count in counting(), and reversal only touches a
 * posted one. Posting must run MarkPostedSql, then TakeBookQuantitiesSql, then
 * InsertAdjustmentsSql, because the insert reads the stamped date and poster and the frozen book
 * quantity and cost.
 */
#include "store/stock_count_statements.h"

#include "db/sql_text.h"
#include "store/opening_lines.h"
#include "store/sql_values.h"

#include <QStringList>

namespace stock_count {

namespace {

// The four columns that together identify a product. keyList() repeats them as literal text in the
// same order, so a change must be made in both places.
const char* const kKey[] = {"商品大类", "商品名称", "规格", "商品编码"};

// The lines of `alias` of the product of a row of `table`.
QString sameProduct(const QString& alias, const QString& table) {
    QStringList parts;
    for (const char* column : kKey) {
        const QString c = QString::fromUtf8(column);
        // For alias "l" and table "Tab_pdmx" this yields "l.商品大类=Tab_pdmx.商品大类 and …". Because the
        // test is equality, a key with a NULL part matches no line.
        parts << alias + QLatin1Char('.') + c + QLatin1Char('=') + table + QLatin1Char('.') + c;
    }
    return parts.join(QStringLiteral(" and "));
}

// The signed sum of a quantity over the lines of a table of the row's product: the lines of the
// types `in` (a quoted list) count positive, those of `out` negative.
QString signedSum(const char* lines, const char* quantity, const QString& in, const char* out,
                  const QString& table) {
    const QString q = QString::fromUtf8(quantity);
    // coalesce turns a product with no lines into 0 rather than NULL, and line types that are in
    // neither list add 0. For example, a purchase of 10 and a return of 3 give 7.
    return QStringLiteral("coalesce((select sum(case when l.类型 in (") + in +
           QStringLiteral(") then ") + q + QStringLiteral(" when l.类型='") +
           QString::fromUtf8(out) + QStringLiteral("' then -") + q +
           QStringLiteral(" else 0 end) from ") + QString::fromUtf8(lines) +
           QStringLiteral(" l where ") + sameProduct(QStringLiteral("l"), table) +
           QStringLiteral("),0)");
}

// The purchase line types that bring stock in, quoted.
QString stockInTypes() {
    return QStringLiteral("'采购入库',") + db::quoted(opening::StockKind());
}

// CountsSql and CountSql share this list, so readers of either get the columns at the same
// positions.
const QString kCountColumns =
    QStringLiteral("编号,范围,盘点人,开始日期,开始时间,状态,盲盘,过账人,过账日期,过账时间");

QString keyList() {
    return QStringLiteral("商品大类,商品名称,规格,商品编码");
}

} // namespace

// Each table contributes one signed sum. Purchases 10 and returns 2 give 8, sales 5 and sales
// returns 1 give −4, and 盘盈 3 gives +3, for a book quantity of 7.
QString BookQuantitySql(const QString& table) {
    // The opening stock counts in like a purchase.
    return QLatin1Char('(') + signedSum("tab_cgjh", "进货数量", stockInTypes(), "采购退货", table) +
           QLatin1Char('+') +
           signedSum("tab_xsch", "出货数量", QStringLiteral("'销售退库'"), "销售出库", table) +
           QLatin1Char('+') +
           signedSum("tab_kctz", "数量", QStringLiteral("'盘盈'"), "盘亏", table) +
           QLatin1Char(')');
}

QString UnitCostOfRowSql(const QString& table) {
    // As the profit screen: the amounts and quantities of stock-in (the opening stock
    // included) less those of purchase returns; a purchase is worth what was paid plus what is
    // still owed, a return what was paid back.
    const QString in = QStringLiteral("l.类型 in (") + stockInTypes() + QLatin1Char(')');
    // The case returns 0 when the net quantity is 0, which avoids dividing by zero. With no lines
    // at all the sums are NULL and the outer coalesce gives 0. For example, 10 bought for 90 paid
    // plus 10 owed, less 2 returned for 16, gives (100−16)/(10−2) = 10.5.
    return QStringLiteral("coalesce((select case when sum(case when ") + in +
           QStringLiteral(" then l.进货数量 else -l.进货数量 end)=0 then 0 else sum(case when ") +
           in +
           QStringLiteral(" then l.合计+coalesce(l.欠款金额,0) else -l.合计 end)/sum(case when ") +
           in +
           QStringLiteral(" then l.进货数量 else -l.进货数量 end) end from tab_cgjh l where l.类型 "
                          "in (") +
           stockInTypes() + QStringLiteral(",'采购退货') and ") +
           sameProduct(QStringLiteral("l"), table) + QStringLiteral("),0)");
}

QString ProductStillListedSql(const QString& table) {
    // This uses the same opening::NamesProductSql condition that InsertProductsSql uses to pick
    // the count's products.
    return QStringLiteral("exists(select 1 from tab_cgjh l where ") +
           sameProduct(QStringLiteral("l"), table) + QStringLiteral(" and ") +
           opening::NamesProductSql(QStringLiteral("l")) + QLatin1Char(')');
}

db::Statement InsertCountSql(const QString& number, const QString& scope, const QString& counter,
                             const QDate& date, const QString& time, bool blind) {
    // A new count starts in counting(), and blind is stored as 1 or 0.
    return {QStringLiteral("insert into Tab_pd(编号,范围,盘点人,开始日期,开始时间,状态,盲盘) "
                           "values(?,?,?,?,?,?,?)"),
            {number, scope, counter, DateValue(date), time, counting(), blind ? 1 : 0}};
}

// A null category lists the products of every category.
db::Statement InsertProductsSql(const QString& number, const QString* category) {
    // The number written in as a literal: a placeholder in a select list has no type an
    // engine can settle on before it sees the value.
    db::Statement statement{QStringLiteral("insert into Tab_pdmx(盘点编号,序号,") + keyList() +
                            QStringLiteral(") select ") + db::quoted(number) +
                            QStringLiteral(",row_number() over (order by ") + keyList() +
                            QStringLiteral("),") + keyList() + QStringLiteral(" from (select ") +
                            keyList() + QStringLiteral(" from tab_cgjh where ") +
                            opening::NamesProductSql()};
    if (category) {
        // The category is bound as a value, so it must be appended before the placeholders that
        // follow, keeping the values in text order.
        statement.sql += QStringLiteral(" and 商品大类=?");
        statement.values << *category;
    }
    // The inner group by gives one row per distinct key, and row_number then numbers those rows 1,
    // 2, 3… in sheet order, so 序号 is unique within the count.
    statement.sql += QStringLiteral(" group by ") + keyList() + QStringLiteral(") as g");
    return statement;
}

db::Statement InsertProductSql(const QString& number, int row, const ProductKey& product) {
    // The six placeholders take the number, the row and then the four key parts, in keyList order.
    return {QStringLiteral("insert into Tab_pdmx(盘点编号,序号,") + keyList() +
                QStringLiteral(") values(?,?,?,?,?,?)"),
            {number, row, product.category, product.name, product.spec, product.code}};
}

QString CountsSql() {
    return QStringLiteral("select ") + kCountColumns +
           QStringLiteral(" from Tab_pd order by 编号 desc");
}

db::Statement CountSql(const QString& number) {
    return {QStringLiteral("select ") + kCountColumns + QStringLiteral(" from Tab_pd where 编号=?"),
            {number}};
}

db::Statement LinesSql(const QString& number) {
    const QString table = QStringLiteral("Tab_pdmx");
    // 账面数量 stays NULL until posting, so the coalesce shows the live book quantity before posting
    // and the frozen one after. 差异数量 is NULL while 盘点数量 is NULL.
    return {QStringLiteral("select 序号,") + keyList() +
                QStringLiteral(",盘点数量,账面数量,(盘点数量-账面数量) as 差异数量,计数账面 from "
                               "(select 序号,") +
                keyList() + QStringLiteral(",盘点数量,计数账面,coalesce(账面数量,") +
                BookQuantitySql(table) +
                QStringLiteral(") as 账面数量 from Tab_pdmx where 盘点编号=?) as r order by 序号"),
            {number}};
}

db::Statement UnknownCodesSql(const QString& number) {
    return {QStringLiteral("select 条码,次数 from Tab_pdwm where 盘点编号=? order by 条码"),
            {number}};
}

namespace {

// The row of a count that is still counting.
const QString kWhereCountingRow = QStringLiteral(
    " where 盘点编号=? and 序号=? and exists(select 1 from Tab_pd p where p.编号=? and "
    "p.状态=?)");

} // namespace

db::Statement SetQuantitySql(const QString& number, int row, const QVariant& quantity) {
    const bool cleared = quantity.isNull();
    // Clearing also resets 计数账面, so the next count takes a fresh snapshot. Setting a quantity
    // keeps an existing snapshot through coalesce, so the snapshot comes from the first count.
    db::Statement statement{
        cleared ? QStringLiteral("update Tab_pdmx set 盘点数量=null,计数账面=null")
                : QStringLiteral("update Tab_pdmx set 盘点数量=?,计数账面=coalesce(计数账面,") +
                      BookQuantitySql(QStringLiteral("Tab_pdmx")) + QLatin1Char(')')};
    if (!cleared)
        statement.values << quantity;
    statement.sql += kWhereCountingRow;
    // These values follow the optional quantity in the order of the placeholders in
    // kWhereCountingRow: row number, row, count number, state.
    statement.values << number << row << number << counting();
    return statement;
}

db::Statement AddQuantitySql(const QString& number, int row, double added) {
    // A NULL count is treated as 0, so a first scan adding 2 gives 2 and a second scan adding 2
    // gives 4.
    return {QStringLiteral("update Tab_pdmx set 盘点数量=coalesce(盘点数量,0)+?,"
                           "计数账面=coalesce(计数账面,") +
                BookQuantitySql(QStringLiteral("Tab_pdmx")) + QLatin1Char(')') + kWhereCountingRow,
            {added, number, row, number, counting()}};
}

db::Statement AddUnknownCodeSql(const QString& number, const QString& code) {
    // The first scan of a code inserts 次数 1, and each repeat adds 1. The on conflict target relies
    // on a unique key over (盘点编号,条码).
    return {QStringLiteral("insert into Tab_pdwm(盘点编号,条码,次数) values(?,?,1) on "
                           "conflict(盘点编号,条码) do update set 次数=Tab_pdwm.次数+1"),
            {number, code}};
}

db::Statement ChangedSinceCountedSql(const QString& number) {
    const QString table = QStringLiteral("Tab_pdmx");
    // Only counted rows are checked. A NULL snapshot compares equal through coalesce, so such a
    // row is reported only when its product has no purchase line left.
    return {QStringLiteral("select 序号,") + keyList() +
                QStringLiteral(",计数账面,当前账面,已删除 from (select 序号,") + keyList() +
                QStringLiteral(",计数账面,") + BookQuantitySql(table) +
                QStringLiteral(" as 当前账面,case when ") + ProductStillListedSql(table) +
                QStringLiteral(" then 0 else 1 end as 已删除 from Tab_pdmx where 盘点编号=? and "
                               "盘点数量 is not null) as c where 已删除=1 or "
                               "当前账面<>coalesce(计数账面,当前账面) order by 序号"),
            {number}};
}

db::Statement MarkPostedSql(const QString& number, const QString& poster, const QDate& date,
                            const QString& time) {
    // The next 过账序号 is the largest so far plus 1, or 1 for the first posting. The 状态=counting()
    // guard makes a second posting of the same count update nothing.
    return {
        QStringLiteral("update Tab_pd set 状态=?,过账人=?,过账日期=?,过账时间=?,过账序号=(select "
                       "coalesce(max(p.过账序号),0)+1 from Tab_pd p) where 编号=? and 状态=?"),
        {posted(), poster, DateValue(date), time, number, counting()}};
}

db::Statement TakeBookQuantitiesSql(const QString& number) {
    const QString table = QStringLiteral("Tab_pdmx");
    // Only counted rows get a frozen book quantity and cost. Uncounted rows keep NULL and produce
    // no adjustment.
    return {QStringLiteral("update Tab_pdmx set 账面数量=") + BookQuantitySql(table) +
                QStringLiteral(",单位成本=") + UnitCostOfRowSql(table) +
                QStringLiteral(" where 盘点编号=? and 盘点数量 is not null"),
            {number}};
}

// A row becomes 盘盈 when its count exceeds the book quantity, otherwise 盘亏. For example, counted 5
// against book 7 at cost 10.5 gives 盘亏 2 worth 21. Rows that match, and products without a
// purchase line, are skipped.
db::Statement InsertAdjustmentsSql(const QString& number) {
    // The date and the handler are those the count was just marked posted with (a column of
    // the count: no value of unknown type in the select list).
    return {QStringLiteral("insert into Tab_kctz(编号,") + keyList() +
                QStringLiteral(",类型,数量,单价,金额,调整日期,经手人,账面数量,实盘数量) select "
                               "m.盘点编号,m.商品大类,m.商品名称,m.规格,m.商品编码,case when "
                               "m.盘点数量>m.账面数量 then '盘盈' else '盘亏' end,"
                               "abs(m.盘点数量-m.账面数量),m.单位成本,"
                               "abs(m.盘点数量-m.账面数量)*m.单位成本,p.过账日期,p.过账人,"
                               "m.账面数量,m.盘点数量 from Tab_pdmx m join Tab_pd p on "
                               "p.编号=m.盘点编号 where m.盘点编号=? and m.盘点数量 is not null "
                               "and m.盘点数量<>m.账面数量 and ") +
                ProductStillListedSql(QStringLiteral("m")),
            {number}};
}

db::Statement AdjustmentKindsSql(const QString& number) {
    return {QStringLiteral("select 类型,count(*) as 行数 from Tab_kctz where 编号=? group by 类型"),
            {number}};
}

db::Statement LaterDependentCountSql(const QString& number) {
    // This finds the earliest such later count, judged by 过账序号. An empty result means no later
    // posted count shares a counted product, so the reversal may proceed.
    return {QStringLiteral(
                "select p.编号 from Tab_pd p where p.状态=? and p.过账序号>(select o.过账序号 "
                "from Tab_pd o where o.编号=?) and exists(select 1 from Tab_pdmx a join "
                "Tab_pdmx b on a.商品大类=b.商品大类 and a.商品名称=b.商品名称 and a.规格=b.规格 "
                "and a.商品编码=b.商品编码 where a.盘点编号=p.编号 and a.盘点数量 is not null and "
                "b.盘点编号=? and b.盘点数量 is not null) order by p.过账序号 limit 1"),
            {posted(), number, number}};
}

db::Statement DeleteAdjustmentsSql(const QString& number) {
    return {QStringLiteral("delete from Tab_kctz where 编号=?"), {number}};
}

// The frozen values are cleared, so LinesSql and later postings compute the live book quantity and
// cost again.
db::Statement ClearBookQuantitiesSql(const QString& number) {
    return {QStringLiteral("update Tab_pdmx set 账面数量=null,单位成本=null where 盘点编号=?"),
            {number}};
}

db::Statement MarkReversedSql(const QString& number) {
    // The count returns to counting() with its posting fields and sequence number cleared. The
    // 状态=posted() guard makes this a no-op on any other state.
    return {QStringLiteral("update Tab_pd set 状态=?,过账人=null,过账日期=null,过账时间=null,"
                           "过账序号=null where 编号=? and 状态=?"),
            {counting(), number, posted()}};
}

db::Statement MarkCancelledSql(const QString& number) {
    // Only a count that is still counting can be cancelled. Posted or already-cancelled counts are
    // left untouched.
    return {QStringLiteral("update Tab_pd set 状态=? where 编号=? and 状态=?"),
            {cancelled(), number, counting()}};
}

} // namespace stock_count
