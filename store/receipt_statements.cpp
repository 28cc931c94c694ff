#include "store/receipt_statements.h"

#include "db/dialect.h"
#include "db/sql_text.h"
#include "store/sql_values.h"

namespace receipts {

namespace {

// The owed sales lines of a customer up to a day. The first condition on 欠款金额 is that of
// the index holding the owed lines (db/schema.cpp), so it stays written this way.
db::Statement owedLinesOf(const QString& customer, const QDate& date,
                          const db::Statement& ownerFilter) {
    return db::Statement{QStringLiteral(" from Tab_xsch where 客户=? and 类型='销售出库' and "
                                        "欠款金额<>0 and 欠款金额>0 and 出货日期<=?"),
                         {db::textValue(customer), DateValue(date)}} +
           ownerFilter;
}

QString number(const db::SqlDialect& dialect, const char* column) {
    return dialect.castDouble(QString::fromUtf8(column));
}

} // namespace

db::Statement OwedTotalSql(const db::SqlDialect& dialect, const QString& customer,
                           const QDate& date, const db::Statement& ownerFilter) {
    return db::Statement{QStringLiteral("select coalesce(sum(") + number(dialect, "欠款金额") +
                         QStringLiteral("),0) as 欠款总额")} +
           owedLinesOf(customer, date, ownerFilter);
}

db::Statement OwedLinesSql(const db::SqlDialect& dialect, const QString& customer,
                           const QDate& date, const db::Statement& ownerFilter) {
    return db::Statement{QStringLiteral("select 出货日期,编号,商品名称,规格,") +
                         number(dialect, "出货数量") +
                         QStringLiteral(" as 出货数量,(合计+coalesce(欠款金额,0)) as 金额,") +
                         number(dialect, "合计") + QStringLiteral(" as 合计,") +
                         number(dialect, "欠款金额") + QStringLiteral(" as 欠款金额")} +
           owedLinesOf(customer, date, ownerFilter) + QStringLiteral(" order by 出货日期,编号");
}

db::Statement OldestOwedLinesSql(const db::SqlDialect& dialect, const QString& customer,
                                 const QDate& date, const db::Statement& ownerFilter, int count) {
    return db::Statement{QStringLiteral("select 编号,出货日期,出货人,") +
                         number(dialect, "欠款金额") + QStringLiteral(" as 欠款金额")} +
           owedLinesOf(customer, date, ownerFilter) +
           (QStringLiteral(" order by 出货日期,编号 limit ") + QString::number(count) +
            dialect.lockRowsClause());
}

db::Statement PayLineSql(const QString& lineNumber, double part, double owedAfter) {
    return {QStringLiteral("update Tab_xsch set 合计=coalesce(合计,0)+?,欠款金额=? where 编号=?"),
            {part, owedAfter, lineNumber}};
}

db::Statement RestoreLineSql(const QString& lineNumber, double part) {
    return {QStringLiteral("update Tab_xsch set 合计=coalesce(合计,0)-?,"
                           "欠款金额=coalesce(欠款金额,0)+? where 编号=?"),
            {part, part, lineNumber}};
}

db::Statement InsertReceiptSql(const QString& number, const Receipt& receipt) {
    return {QStringLiteral("insert into Tab_xshk(编号,客户,收款日期,金额,收款方式,经手人,备注)"
                           "values(?,?,?,?,?,?,?)"),
            {number, db::textValue(receipt.customer), DateValue(receipt.date), receipt.amount,
             db::textValue(receipt.method), db::textValue(receipt.handler),
             db::textValue(receipt.remark)}};
}

db::Statement InsertAllocationSql(const QString& receiptNumber, const QString& lineNumber,
                                  const QDate& lineDate, const QString& lineOwner, double part) {
    return {QStringLiteral(
                "insert into Tab_xshkmx(收款编号,出货编号,出货日期,出货人,金额)values(?,?,?,?,?)"),
            {receiptNumber, lineNumber, DateValue(lineDate), lineOwner, part}};
}

db::Statement AllocationsSql(const db::SqlDialect& dialect, const QString& receiptNumber) {
    return {QStringLiteral("select 出货编号,") + number(dialect, "金额") +
                QStringLiteral(" as 金额 from Tab_xshkmx where 收款编号=? order by 出货编号"),
            {db::textValue(receiptNumber)}};
}

db::Statement DeleteAllocationsSql(const QString& receiptNumber) {
    return {QStringLiteral("delete from Tab_xshkmx where 收款编号=?"),
            {db::textValue(receiptNumber)}};
}

db::Statement DeleteReceiptSql(const QString& receiptNumber) {
    return {QStringLiteral("delete from Tab_xshk where 编号=?"), {db::textValue(receiptNumber)}};
}

db::Statement LockLineSql(const db::SqlDialect& dialect, const QString& lineNumber) {
    return {QStringLiteral("select 编号 from Tab_xsch where 编号=?") + dialect.lockRowsClause(),
            {db::exactText(lineNumber)}};
}

db::Statement LinePaymentsSql(const db::SqlDialect& dialect, const QString& lineNumber,
                              const QString& code, const QString& type) {
    return {QStringLiteral("select r.客户 as 客户,min(r.收款日期) as 收款日期,") +
                dialect.castDouble(QStringLiteral("sum(a.金额)")) +
                QStringLiteral(" as 金额 from Tab_xshkmx a join Tab_xshk r on r.编号=a.收款编号 "
                               "where a.出货编号=? and exists(select 1 from Tab_xsch x where "
                               "x.编号=a.出货编号 and x.商品编码=? and x.类型=?) group by r.客户"),
            {db::exactText(lineNumber), db::exactText(code), db::exactText(type)}};
}

db::Statement FollowLineSql(const QString& lineNumber) {
    return {QStringLiteral("update Tab_xshkmx set 出货日期=(select x.出货日期 from Tab_xsch x "
                           "where x.编号=Tab_xshkmx.出货编号),出货人=(select x.出货人 from "
                           "Tab_xsch x where x.编号=Tab_xshkmx.出货编号) where 出货编号=?"),
            {db::exactText(lineNumber)}};
}

db::Statement ReceiptListSql(const db::SqlDialect& dialect, const db::Statement& condition) {
    return db::Statement{QStringLiteral("select 编号,收款日期,客户,") + number(dialect, "金额") +
                         QStringLiteral(" as 金额,收款方式,经手人,备注 from Tab_xshk where 1=1")} +
           condition + QStringLiteral(" order by 编号 desc");
}

db::Statement ReceiptQueryListSql(const db::SqlDialect& dialect, const QString& periodCondition,
                                  const QString& customer, const QString& handler,
                                  const db::Statement& ownerFilter) {
    return ReceiptListSql(dialect, db::Statement{periodCondition + QStringLiteral(" and ")} +
                                       db::contains(dialect, QStringLiteral("客户"), customer) +
                                       QStringLiteral(" and ") +
                                       db::contains(dialect, QStringLiteral("经手人"), handler) +
                                       ownerFilter);
}

QString ReceiptHeadSql(const db::SqlDialect& dialect, const QString& receiptNumber) {
    return db::inlined(
        {QStringLiteral("select 编号,客户,收款日期,") + number(dialect, "金额") +
             QStringLiteral(" as 金额,收款方式,经手人,备注 from Tab_xshk where 编号=?"),
         {db::exactText(receiptNumber.trimmed())}});
}

QString ReceiptLinesSql(const db::SqlDialect& dialect, const QString& receiptNumber) {
    return db::inlined(
        {QStringLiteral("select x.出货日期,x.编号,x.商品名称,x.规格,") +
             dialect.castDouble(QStringLiteral("x.出货数量")) +
             QStringLiteral(" as 出货数量,(x.合计+coalesce(x.欠款金额,0)) as 金额,") +
             dialect.castDouble(QStringLiteral("a.金额")) + QStringLiteral(" as 本次收款,") +
             dialect.castDouble(QStringLiteral("coalesce(x.欠款金额,0)")) +
             QStringLiteral(" as 尚欠金额 from Tab_xshkmx a join Tab_xsch x on x.编号=a.出货编号 "
                            "where a.收款编号=? order by x.出货日期,x.编号"),
         {db::exactText(receiptNumber.trimmed())}});
}

} // namespace receipts
