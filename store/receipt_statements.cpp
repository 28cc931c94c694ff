/*
 * Builds the settlement statements for both sides from one Side description. Two function-local
 * statics hold the customer and supplier tables, columns and words, and every statement below
 * takes its table and column names from the Side passed in. The owed-line statements share one
 * tail, owedLinesOf, so the total, the screen list and the locked oldest-first list cover the same
 * rows. A document pays through PayLineSql and InsertAllocationSql; undoing one needs
 * AllocationsSql read before DeleteAllocationsSql, since RestoreLineSql is given the parts those
 * rows hold. Values are bound to placeholders, except in the two printed-form statements, which
 * return inlined text.
 */
#include "store/receipt_statements.h"

#include "db/dialect.h"
#include "db/sql_text.h"
#include "store/login_state.h"
#include "store/opening_lines.h"
#include "store/product_lookups.h"
#include "store/sql_values.h"

namespace settlement {

// The side is built once, on the first call, as a function-local static, so every caller gets the
// same object and the reference stays valid; it keeps a reference to SalesLines() as its line
// table.
const Side& Customers() {
    // The word list follows the field order of Words: module, partner, act, settled, document,
    // printed, lineWord, paidNow, layoutFile, dataSet.
    static const Side side{SalesLines(),
                           QStringLiteral("Tab_xshk"),
                           QStringLiteral("Tab_xshkmx"),
                           QStringLiteral("收款日期"),
                           QStringLiteral("收款方式"),
                           QStringLiteral("收款编号"),
                           QStringLiteral("出货编号"),
                           QStringLiteral("SK"),
                           {QStringLiteral("客户回款"), QStringLiteral("客户"),
                            QStringLiteral("回款"), QStringLiteral("收回款"),
                            QStringLiteral("回款单"), QStringLiteral("收款单"),
                            QStringLiteral("出货"), QStringLiteral("本次收款"),
                            QStringLiteral("receipt.frf"), QStringLiteral("receipt")},
                           &CustomerNamesSql,
                           &SalesOwnerFilter};
    return side;
}

const Side& Suppliers() {
    // The supplier words repeat 付款 for both act and settled, and 付款单 for both the document and the
    // printed form.
    static const Side side{PurchaseLines(),
                           QStringLiteral("Tab_cgfk"),
                           QStringLiteral("Tab_cgfkmx"),
                           QStringLiteral("付款日期"),
                           QStringLiteral("付款方式"),
                           QStringLiteral("付款编号"),
                           QStringLiteral("进货编号"),
                           QStringLiteral("FK"),
                           {QStringLiteral("供应商付款"), QStringLiteral("供应商"),
                            QStringLiteral("付款"), QStringLiteral("付款"),
                            QStringLiteral("付款单"), QStringLiteral("付款单"),
                            QStringLiteral("进货"), QStringLiteral("本次付款"),
                            QStringLiteral("payment.frf"), QStringLiteral("payment")},
                           &SupplierNamesSql,
                           &PurchaseOwnerFilter};
    return side;
}

namespace {

// The owed lines of a partner up to a day: its lines of the side's kind and its opening
// balances. The kinds and the first condition on 欠款金额 are those of the index holding the owed
// lines (db/schema.cpp), so they stay written this way.
db::Statement owedLinesOf(const Side& s, const QString& partner, const QDate& date,
                          const db::Statement& ownerFilter) {
    // The text starts at " from " so each caller puts its own select list in front. The owner
    // filter comes last, after the date bound. For example, with a document day of the 10th, a
    // line dated the 10th owing 50 is included, while a line dated the 11th is not.
    const LineTable& t = s.lines;
    return db::Statement{QStringLiteral(" from ") + t.table + QStringLiteral(" where ") +
                             t.partner + QStringLiteral("=? and ") + OwedKindsSql(t) +
                             QStringLiteral(" and 欠款金额<>0 and 欠款金额>0 and ") + t.date +
                             QStringLiteral("<=?"),
                         {db::textValue(partner), DateValue(date)}} +
           ownerFilter;
}

// The product a line names; an opening balance, which names none, shows as "期初".
QString productNameSql(const LineTable& t, const QString& prefix) {
    // The prefix lets one expression serve the unqualified columns of OwedLinesSql (empty prefix)
    // and the alias x of DocumentLinesSql ("x.").
    return QStringLiteral("case when ") + prefix + QStringLiteral("类型=") + db::quoted(t.opening) +
           QStringLiteral(" then ") + db::quoted(opening::Caption()) + QStringLiteral(" else ") +
           prefix + QStringLiteral("商品名称 end as 商品名称");
}

QString number(const db::SqlDialect& dialect, const QString& column) {
    return dialect.castDouble(column);
}

// The cast value keeps the column's own name as its alias, so the result column reads the same as
// the table's.
QString asNumber(const db::SqlDialect& dialect, const QString& column) {
    return number(dialect, column) + QStringLiteral(" as ") + column;
}

} // namespace

db::Statement OwedTotalSql(const Side& s, const db::SqlDialect& dialect, const QString& partner,
                           const QDate& date, const db::Statement& ownerFilter) {
    // coalesce makes a partner with no owed lines give one row of 0 rather than null.
    return db::Statement{QStringLiteral("select coalesce(sum(") +
                         number(dialect, QStringLiteral("欠款金额")) +
                         QStringLiteral("),0) as 欠款总额")} +
           owedLinesOf(s, partner, date, ownerFilter);
}

db::Statement OwedLinesSql(const Side& s, const db::SqlDialect& dialect, const QString& partner,
                           const QDate& date, const db::Statement& ownerFilter) {
    const LineTable& t = s.lines;
    // 金额 is rebuilt as what was paid plus what is still owed. For example, 合计 30 and 欠款金额 70 give
    // 金额 100.
    return db::Statement{QStringLiteral("select ") + t.date + QStringLiteral(",编号,") +
                         productNameSql(t, QString()) + QStringLiteral(",规格,") +
                         asNumber(dialect, t.quantity) +
                         QStringLiteral(",(合计+coalesce(欠款金额,0)) as 金额,") +
                         asNumber(dialect, QStringLiteral("合计")) + QLatin1Char(',') +
                         asNumber(dialect, QStringLiteral("欠款金额"))} +
           owedLinesOf(s, partner, date, ownerFilter) +
           (QStringLiteral(" order by ") + t.date + QStringLiteral(",编号"));
}

db::Statement OldestOwedLinesSql(const Side& s, const db::SqlDialect& dialect,
                                 const QString& partner, const QDate& date,
                                 const db::Statement& ownerFilter, int count) {
    const LineTable& t = s.lines;
    // Ordering by date, then 编号, puts the oldest lines first, so `count` takes them in the order a
    // settlement pays them. The dialect's lock clause comes after the limit and locks only the
    // rows taken.
    return db::Statement{QStringLiteral("select 编号,") + t.date + QLatin1Char(',') + t.owner +
                         QLatin1Char(',') + asNumber(dialect, QStringLiteral("欠款金额"))} +
           owedLinesOf(s, partner, date, ownerFilter) +
           (QStringLiteral(" order by ") + t.date + QStringLiteral(",编号 limit ") +
            QString::number(count) + dialect.lockRowsClause());
}

db::Statement PayLineSql(const Side& s, const QString& lineNumber, double part, double owedAfter) {
    // coalesce lets a line never paid before start from 0. The caller works out owedAfter. For
    // example, 合计 null, part 40 and owedAfter 60 leave 合计 40 and 欠款金额 60.
    return {QStringLiteral("update ") + s.lines.table +
                QStringLiteral(" set 合计=coalesce(合计,0)+?,欠款金额=? where 编号=?"),
            {part, owedAfter, lineNumber}};
}

db::Statement RestoreLineSql(const Side& s, const QString& lineNumber, double part) {
    // This undoes PayLineSql for the same part. For example, 合计 40 and 欠款金额 60 with part 40 go
    // back to 0 and 100.
    return {QStringLiteral("update ") + s.lines.table +
                QStringLiteral(" set 合计=coalesce(合计,0)-?,"
                               "欠款金额=coalesce(欠款金额,0)+? where 编号=?"),
            {part, part, lineNumber}};
}

db::Statement InsertDocumentSql(const Side& s, const QString& number, const Document& document) {
    // The seven placeholders follow the column list in order. number and amount are bound as
    // given, and the texts go through db::textValue.
    return {QStringLiteral("insert into ") + s.documents + QStringLiteral("(编号,") + s.partner() +
                QLatin1Char(',') + s.documentDate + QStringLiteral(",金额,") + s.method +
                QStringLiteral(",经手人,备注)values(?,?,?,?,?,?,?)"),
            {number, db::textValue(document.partner), DateValue(document.date), document.amount,
             db::textValue(document.method), db::textValue(document.handler),
             db::textValue(document.remark)}};
}

db::Statement InsertAllocationSql(const Side& s, const QString& documentNumber,
                                  const QString& lineNumber, const QDate& lineDate,
                                  const QString& lineOwner, double part) {
    // The allocation row keeps its own copy of the line's day and owner, so statements over what
    // was paid can filter on them without reading the line; FollowLineSql keeps those copies in
    // step when the line changes.
    return {QStringLiteral("insert into ") + s.allocations + QLatin1Char('(') + s.documentRef +
                QLatin1Char(',') + s.lineRef + QLatin1Char(',') + s.lines.date + QLatin1Char(',') +
                s.lines.owner + QStringLiteral(",金额)values(?,?,?,?,?)"),
            {documentNumber, lineNumber, DateValue(lineDate), lineOwner, part}};
}

db::Statement AllocationsSql(const Side& s, const db::SqlDialect& dialect,
                             const QString& documentNumber) {
    // The rows come out ordered by line number, so giving the lines back follows a fixed order.
    return {QStringLiteral("select ") + s.lineRef + QLatin1Char(',') +
                asNumber(dialect, QStringLiteral("金额")) + QStringLiteral(" from ") +
                s.allocations + QStringLiteral(" where ") + s.documentRef +
                QStringLiteral("=? order by ") + s.lineRef,
            {db::textValue(documentNumber)}};
}

db::Statement DeleteAllocationsSql(const Side& s, const QString& documentNumber) {
    return {QStringLiteral("delete from ") + s.allocations + QStringLiteral(" where ") +
                s.documentRef + QStringLiteral("=?"),
            {db::textValue(documentNumber)}};
}

db::Statement DeleteDocumentSql(const Side& s, const QString& documentNumber) {
    return {QStringLiteral("delete from ") + s.documents + QStringLiteral(" where 编号=?"),
            {db::textValue(documentNumber)}};
}

db::Statement DocumentsOfLineSql(const Side& s, const QString& lineNumber) {
    // distinct gives each document once, even if it has several rows for the line; "order by 1"
    // sorts by the document number.
    return {QStringLiteral("select distinct ") + s.documentRef + QStringLiteral(" as 编号 from ") +
                s.allocations + QStringLiteral(" where ") + s.lineRef +
                QStringLiteral("=? order by 1"),
            {db::exactText(lineNumber)}};
}

db::Statement LockLineSql(const Side& s, const db::SqlDialect& dialect, const QString& lineNumber) {
    // The row is read only to take its lock; where the dialect's lock clause is empty, the
    // statement locks nothing.
    return {QStringLiteral("select 编号 from ") + s.lines.table + QStringLiteral(" where 编号=?") +
                dialect.lockRowsClause(),
            {db::exactText(lineNumber)}};
}

db::Statement LinePaymentsSql(const Side& s, const db::SqlDialect& dialect,
                              const QString& lineNumber, const QString& code, const QString& type) {
    // The allocations are joined to their documents and grouped by the documents' partner. The
    // exists subquery keeps only a line that still has the given code and type, so a changed line
    // gives no rows.
    return {QStringLiteral("select r.") + s.partner() + QStringLiteral(" as 往来单位,min(r.") +
                s.documentDate + QStringLiteral(") as 日期,") +
                dialect.castDouble(QStringLiteral("sum(a.金额)")) +
                QStringLiteral(" as 金额 from ") + s.allocations + QStringLiteral(" a join ") +
                s.documents + QStringLiteral(" r on r.编号=a.") + s.documentRef +
                QStringLiteral(" where a.") + s.lineRef +
                QStringLiteral("=? and exists(select 1 from ") + s.lines.table +
                QStringLiteral(" x where x.编号=a.") + s.lineRef +
                QStringLiteral(" and x.商品编码=? and x.类型=?) group by r.") + s.partner(),
            {db::exactText(lineNumber), db::exactText(code), db::exactText(type)}};
}

db::Statement FollowLineSql(const Side& s, const QString& lineNumber) {
    const LineTable& t = s.lines;
    // Each copied column becomes a correlated subquery that reads the line whose 编号 matches the
    // allocation row's line reference. For example, copy on the date column gives "<date>=(select
    // x.<date> from <table> x where x.编号=<allocations>.<lineRef>)".
    auto copy = [&](const QString& column) {
        return column + QStringLiteral("=(select x.") + column + QStringLiteral(" from ") +
               t.table + QStringLiteral(" x where x.编号=") + s.allocations + QLatin1Char('.') +
               s.lineRef + QLatin1Char(')');
    };
    // Day and owner are set in one update, so both copies come from the same reading of the line.
    return {QStringLiteral("update ") + s.allocations + QStringLiteral(" set ") + copy(t.date) +
                QLatin1Char(',') + copy(t.owner) + QStringLiteral(" where ") + s.lineRef +
                QStringLiteral("=?"),
            {db::exactText(lineNumber)}};
}

db::Statement DocumentListSql(const Side& s, const db::SqlDialect& dialect,
                              const db::Statement& condition) {
    // "where 1=1" lets the condition be empty or begin with " and " without further checks.
    return db::Statement{QStringLiteral("select 编号,") + s.documentDate + QLatin1Char(',') +
                         s.partner() + QLatin1Char(',') +
                         asNumber(dialect, QStringLiteral("金额")) + QLatin1Char(',') + s.method +
                         QStringLiteral(",经手人,备注 from ") + s.documents +
                         QStringLiteral(" where 1=1")} +
           condition + QStringLiteral(" order by 编号 desc");
}

db::Statement DocumentQueryListSql(const Side& s, const db::SqlDialect& dialect,
                                   const QString& periodCondition, const QString& partner,
                                   const QString& handler, const db::Statement& ownerFilter) {
    // The period condition is followed directly by " and ", so it must not be empty. The owner
    // filter is appended last.
    return DocumentListSql(
        s, dialect,
        db::Statement{periodCondition + QStringLiteral(" and ")} +
            db::contains(dialect, s.partner(), partner) + QStringLiteral(" and ") +
            db::contains(dialect, QStringLiteral("经手人"), handler) + ownerFilter);
}

QString DocumentHeadSql(const Side& s, const db::SqlDialect& dialect,
                        const QString& documentNumber) {
    // The trimmed number is written into the text rather than bound, because the printed form runs
    // plain text.
    return db::inlined({QStringLiteral("select 编号,") + s.partner() + QLatin1Char(',') +
                            s.documentDate + QLatin1Char(',') +
                            asNumber(dialect, QStringLiteral("金额")) + QLatin1Char(',') +
                            s.method + QStringLiteral(",经手人,备注 from ") + s.documents +
                            QStringLiteral(" where 编号=?"),
                        {db::exactText(documentNumber.trimmed())}});
}

QString DocumentLinesSql(const Side& s, const db::SqlDialect& dialect,
                         const QString& documentNumber) {
    const LineTable& t = s.lines;
    // 尚欠金额 is what the line owes when the form runs, not what it owed when the document was made.
    // The paid column takes its name from Words::paidNow, so it matches the form's field.
    return db::inlined(
        {QStringLiteral("select x.") + t.date + QStringLiteral(",x.编号,") +
             productNameSql(t, QStringLiteral("x.")) + QStringLiteral(",x.规格,") +
             dialect.castDouble(QStringLiteral("x.") + t.quantity) + QStringLiteral(" as ") +
             t.quantity + QStringLiteral(",(x.合计+coalesce(x.欠款金额,0)) as 金额,") +
             dialect.castDouble(QStringLiteral("a.金额")) + QStringLiteral(" as ") +
             s.words.paidNow + QLatin1Char(',') +
             dialect.castDouble(QStringLiteral("coalesce(x.欠款金额,0)")) +
             QStringLiteral(" as 尚欠金额 from ") + s.allocations + QStringLiteral(" a join ") +
             t.table + QStringLiteral(" x on x.编号=a.") + s.lineRef + QStringLiteral(" where a.") +
             s.documentRef + QStringLiteral("=? order by x.") + t.date + QStringLiteral(",x.编号"),
         {db::exactText(documentNumber.trimmed())}});
}

} // namespace settlement
