/*
 * Builds the SQL of the activity table Tab_Hdlb and the income and expense ledger Tab_jysy, and
 * runs the few reads and the one write that need a connection. Most functions return a
 * db::Statement whose ? marks take its value list in order; ActivitiesSql returns plain text. A
 * ledger query is put together as a head ending in "where", a period condition, the three like
 * clauses of LedgerClassFilterSql (each starting with " and"), then an optional group by.
 * AddLedgerEntry is the only function here that opens a transaction.
 */
#include "store/ledger_statements.h"

#include "db/dialect.h"
#include "db/sql_text.h"
#include "db/transaction.h"
#include "store/document_numbers.h"
#include "store/sql_values.h"

#include <functional>

// The name comes first and the type goes in parentheses: ActivityText(" 促销 ", "收入 ") gives
// "促销(收入)".
QString ActivityText(const QString& name, const QString& type) {
    return name.trimmed() + QLatin1Char('(') + type.trimmed() + QLatin1Char(')');
}

QString ActivitiesSql() {
    return QStringLiteral("select * from Tab_Hdlb order by 活动类型");
}

// A type of blanks only counts as empty, so "  " lists every activity; otherwise the trimmed type
// is bound and compared exactly.
db::Statement ActivitiesOfTypeSql(const QString& type) {
    if (type.trimmed().isEmpty())
        return {QStringLiteral("select * from Tab_Hdlb ")};
    return {QStringLiteral("select * from Tab_Hdlb where 活动类型=?"), {type.trimmed()}};
}

db::Statement ActivitiesNamedLikeSql(const db::SqlDialect& dialect, const QString& typed) {
    // The trim runs after the closing % is added, so it strips only the leading blanks: a typed "
    // ab " gives the pattern "%ab %".
    const QString pattern = QLatin1Char('%') + (typed + QLatin1Char('%')).trimmed();
    return {QStringLiteral("select * from Tab_Hdlb where 活动名称 like ") +
                dialect.likePlaceholder(),
            {pattern}};
}

db::Statement InsertActivitySql(const QString& type, const QString& name, const QString& remark) {
    return {QStringLiteral("Insert Into Tab_Hdlb(活动类型,活动名称,备注)Values(?,?,?)"),
            {db::textValue(type), db::textValue(name), db::textValue(remark)}};
}

db::Statement UpdateActivitySql(const QString& type, const QString& name, const QString& remark,
                                const QString& oldType, const QString& oldName) {
    // The three new values come first, then the old name and then the old type, in the order the
    // where clause names them, which is the reverse of the parameter order.
    return {QStringLiteral("update Tab_Hdlb set 活动类型=?,活动名称=?,备注=? where 活动名称=? and "
                           "活动类型=?"),
            {db::textValue(type), db::textValue(name), db::textValue(remark),
             db::textValue(oldName), db::textValue(oldType)}};
}

db::Statement DeleteActivitySql(const QString& type, const QString& name) {
    // Both the type and the name must match, so an activity of the same name under another type is
    // kept.
    return {QStringLiteral("delete  from Tab_Hdlb where  活动类型=? and 活动名称=?"),
            {db::textValue(type), db::textValue(name)}};
}

namespace {

// The texts of a select, one a row, as text() makes them of the row.
QStringList itemsOf(db::Query& query, const QString& sql,
                    const std::function<QString(const db::Query&)>& text) {
    // Each row of the result adds one text, so zero rows give an empty list.
    QStringList items;
    for (query.open(sql); !query.eof(); query.next())
        items << text(query);
    // The query is closed before returning, so the caller can pass the same query to the next
    // reader.
    query.close();
    return items;
}

} // namespace

QStringList ActivityChoices(db::Query& query) {
    // Unlike ActivityText, the stored parts are joined untrimmed, and the types are listed in
    // descending order.
    return itemsOf(query,
                   QStringLiteral("select 活动类型,活动名称 from Tab_Hdlb order by 活动类型 desc"),
                   [](const db::Query& row) {
                       return row.text(QStringLiteral("活动名称")) + QLatin1Char('(') +
                              row.text(QStringLiteral("活动类型")) + QLatin1Char(')');
                   });
}

QStringList Counterparties(db::Query& query) {
    // The group by lists each counterparty once; no order is asked for.
    return itemsOf(query, QStringLiteral("select 往来单位 from Tab_jysy group by 往来单位 "),
                   [](const db::Query& row) { return row.text(QStringLiteral("往来单位")); });
}

db::Statement LedgerOfDaySql(const QDate& day) {
    return {QStringLiteral("select * from Tab_jysy  where 日期=? order by 编号 desc "),
            {DateValue(day)}};
}

db::Statement InsertLedgerEntrySql(const QString& number, const LedgerEntry& entry) {
    // Seven columns take seven values in the same order; the number, handler and counterparty go
    // through exactText and the rest through textValue, and the amount goes through NumberValue.
    return {QStringLiteral(
                "insert into "
                "Tab_jysy(编号,活动名称,金额,经手人,往来单位,日期,备注)values(?,?,?,?,?,?,?)"),
            {db::exactText(number), db::textValue(entry.activity), NumberValue(entry.amount),
             db::exactText(entry.handler), db::exactText(entry.counterparty), DateValue(entry.date),
             db::textValue(entry.remark)}};
}

void AddLedgerEntry(const db::Connection& connection, const LedgerEntry& entry) {
    // The number is read and then written: hence the write lock up front.
    db::Query query(connection);
    // The transaction begins before the next number is read, so the read and the insert run under
    // one write lock.
    db::Transaction transaction(connection, db::Transaction::Kind::WriteUpFront);
    InsertUnderNewDocumentNo(
        QStringLiteral("Tab_jysy"),
        [&entry](const QString& number) { return InsertLedgerEntrySql(number, entry); }, query);
    // The commit is reached only after the insert returns.
    transaction.commit();
}

db::Statement UpdateLedgerEntrySql(const LedgerEntry& entry, const LedgerRow& row) {
    // The six new values come first, then the row's number, activity and counterparty for the
    // where clause. The counterparty is set through textValue here, whereas an insert writes it
    // through exactText.
    return {
        QStringLiteral("update Tab_jysy set 活动名称=?,金额=?,经手人=?,往来单位=?,日期=?,备注=? "
                       "where 编号=? and 活动名称=? and 往来单位=?"),
        {db::textValue(entry.activity), NumberValue(entry.amount), db::exactText(entry.handler),
         db::textValue(entry.counterparty), DateValue(entry.date), db::textValue(entry.remark),
         db::textValue(row.number), db::textValue(row.activity), db::textValue(row.counterparty)}};
}

db::Statement DeleteLedgerEntrySql(const LedgerRow& row) {
    // The values are bound in the where clause's order (activity, counterparty, number), not in
    // the order of LedgerRow's fields.
    return {
        QStringLiteral("delete from Tab_jysy where 活动名称=? and 往来单位=? and 编号=?"),
        {db::textValue(row.activity), db::textValue(row.counterparty), db::textValue(row.number)}};
}

db::Statement LedgerClassFilterSql(const db::SqlDialect& dialect, const LedgerQuery& query) {
    QString pattern;
    // Income and Expense match any activity text that contains 收入 or 支出, as in "房租(支出)". All uses
    // "%%", which every non-null name matches. Activity uses containsValue of the chosen activity.
    switch (query.entryClass) {
    case LedgerClass::Income:
        pattern = QStringLiteral("%收入%");
        break;
    case LedgerClass::Expense:
        pattern = QStringLiteral("%支出%");
        break;
    case LedgerClass::All:
        pattern = QStringLiteral("%%");
        break;
    case LedgerClass::Activity:
        pattern = db::containsValue(query.activity);
        break;
    }
    // The same like text serves all three columns, so the values bind as class pattern,
    // counterparty, handler.
    const QString like = QStringLiteral(" like ") + dialect.likePlaceholder();
    return {QStringLiteral(" and 活动名称") + like + QStringLiteral(" and 往来单位") + like +
                QStringLiteral(" and 经手人") + like,
            {pattern, db::containsValue(query.counterparty), db::containsValue(query.handler)}};
}

db::Statement LedgerQuerySql(const db::SqlDialect& d, const LedgerQuery& query) {
    const QString date = QStringLiteral("日期");
    const QString placeholder = QStringLiteral("?");
    // The year condition is built once. Year mode uses it on its own, and Month mode appends it
    // after the month, so the month's value binds first: month "3" and year "2026" bind "3", then
    // "2026".
    const db::Statement year{d.datePartEquals(db::SqlDialect::DatePart::Year, date, placeholder),
                             {db::exactText(query.period.year.trimmed())}};
    db::Statement where;
    switch (query.period.mode) {
    case PeriodMode::Year:
        where = db::Statement{QStringLiteral("  ")} + year;
        break;
    case PeriodMode::Month:
        where =
            db::Statement{QStringLiteral("  ") +
                              d.datePartEquals(db::SqlDialect::DatePart::Month, date, placeholder) +
                              QStringLiteral(" and  "),
                          {db::exactText(query.period.month.trimmed())}} +
            year;
        break;
    case PeriodMode::Day:
        where = {QStringLiteral("  日期=?"), {DateValue(query.period.from)}};
        break;
    case PeriodMode::Range:
        where = {QStringLiteral("  日期>=? and 日期<=?"),
                 {DateValue(query.period.from), DateValue(query.period.to)}};
        break;
    case PeriodMode::AllTime:
        where = {QStringLiteral(" 1=1 ")};
        break;
    }
    // Grouped, the sum keeps the name 金额, so the grid reads the same column either way.
    const QString head =
        query.grouped ? QStringLiteral("select 活动名称,sum(金额)as 金额 from Tab_jysy where")
                      : QStringLiteral("select * from Tab_jysy where");
    db::Statement statement = db::Statement{head} + where + LedgerClassFilterSql(d, query);
    // The group by goes after every condition; neither form asks for an order.
    if (query.grouped)
        statement += QStringLiteral(" group by 活动名称");
    return statement;
}
