/*
 * Builds the SQL text and the bound statements for the 活动 list (Tab_Hdlb) and the ledger entries
 * (Tab_jysy). Free-text filters are spliced into the SQL as quoted literals or LIKE patterns.
 * Inserts, updates and deletes return a db::Statement, whose values bind to the `?` placeholders
 * strictly in order. LedgerQuerySql puts together a period condition and the class filter from
 * LedgerClassFilterSql, and can optionally sum the amounts per activity.
 */
#include "analysis/ledger_statements.h"

#include "db/dialect.h"
#include "db/sql_text.h"
#include "shell/sql_values.h"

using db::quoted;

namespace {

// A text as typed (not trimmed), an empty one rather than NULL.
QVariant exact(const QString& text) {
    // A null QString becomes an empty one, so the column is bound as empty text and never as NULL.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

QString ActivityText(const QString& name, const QString& type) {
    // Both parts are trimmed first, so " 房租 " and "支出" give "房租(支出)".
    return name.trimmed() + QLatin1Char('(') + type.trimmed() + QLatin1Char(')');
}

QString ActivitiesSql() {
    return QStringLiteral("select * from Tab_Hdlb order by 活动类型");
}

QString ActivitiesOfTypeSql(const QString& type) {
    // A blank or all-space type drops the where clause, so every activity is listed, unordered.
    if (type.trimmed().isEmpty())
        return QStringLiteral("select * from Tab_Hdlb ");
    return QStringLiteral("select * from Tab_Hdlb where 活动类型=") + quoted(type.trimmed());
}

QString ActivitiesNamedLikeSql(const QString& typed) {
    // The trim runs after the trailing '%' is added, so it removes only leading spaces: " ab"
    // gives "%ab%".
    const QString pattern = QLatin1Char('%') + (typed + QLatin1Char('%')).trimmed();
    return QStringLiteral("select * from Tab_Hdlb where 活动名称 like ") +
           db::dialect().likePattern(pattern);
}

db::Statement InsertActivitySql(const QString& type, const QString& name, const QString& remark) {
    return {QStringLiteral("Insert Into Tab_Hdlb(活动类型,活动名称,备注)Values(?,?,?)"),
            {db::textValue(type), db::textValue(name), db::textValue(remark)}};
}

db::Statement UpdateActivitySql(const QString& type, const QString& name, const QString& remark,
                                const QString& oldType, const QString& oldName) {
    // The values follow the placeholder order, so the old name comes before the old type. Swapping
    // them would match no row.
    return {QStringLiteral("update Tab_Hdlb set 活动类型=?,活动名称=?,备注=? where 活动名称=? and "
                           "活动类型=?"),
            {db::textValue(type), db::textValue(name), db::textValue(remark),
             db::textValue(oldName), db::textValue(oldType)}};
}

db::Statement DeleteActivitySql(const QString& type, const QString& name) {
    return {QStringLiteral("delete  from Tab_Hdlb where  活动类型=? and 活动名称=?"),
            {db::textValue(type), db::textValue(name)}};
}

QString ActivityChoicesSql() {
    return QStringLiteral("select 活动类型,活动名称 from Tab_Hdlb order by 活动类型 desc");
}

QString CounterpartiesSql() {
    // Grouping returns each distinct 往来单位 once.
    return QStringLiteral("select 往来单位 from Tab_jysy group by 往来单位 ");
}

QString LedgerOfDaySql(const QDate& day) {
    // Newest 编号 first within that day.
    return QStringLiteral("select * from Tab_jysy  where 日期=") + DateSql(day) +
           QStringLiteral(" order by 编号 desc ");
}

db::Statement InsertLedgerEntrySql(const QString& number, const LedgerEntry& entry) {
    return {QStringLiteral(
                "insert into "
                "Tab_jysy(编号,活动名称,金额,经手人,往来单位,日期,备注)values(?,?,?,?,?,?,?)"),
            {exact(number), db::textValue(entry.activity), NumberValue(entry.amount),
             exact(entry.handler), exact(entry.counterparty), DateValue(entry.date),
             db::textValue(entry.remark)}};
}

db::Statement UpdateLedgerEntrySql(const LedgerEntry& entry, const QString& number,
                                   const QString& activity, const QString& counterparty) {
    return {
        QStringLiteral("update Tab_jysy set 活动名称=?,金额=?,经手人=?,往来单位=?,日期=?,备注=? "
                       "where 编号=? and 活动名称=? and 往来单位=?"),
        {db::textValue(entry.activity), NumberValue(entry.amount), exact(entry.handler),
         db::textValue(entry.counterparty), DateValue(entry.date), db::textValue(entry.remark),
         db::textValue(number), db::textValue(activity), db::textValue(counterparty)}};
}

db::Statement DeleteLedgerEntrySql(const QString& activity, const QString& counterparty,
                                   const QString& number) {
    return {QStringLiteral("delete from Tab_jysy where 活动名称=? and 往来单位=? and 编号=?"),
            {db::textValue(activity), db::textValue(counterparty), db::textValue(number)}};
}

QString LedgerClassFilterSql(const LedgerQuery& query) {
    QString pattern;
    // Each class becomes a LIKE pattern on 活动名称. Under SQL LIKE, a NULL 活动名称 is matched by none of
    // them, not even "%%".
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
        // For example, an activity of " 房租 " gives "%房租%".
        pattern = QLatin1Char('%') + query.activity.trimmed() + QLatin1Char('%');
        break;
    }
    // The result starts with " and ", so it must follow a complete condition. LedgerQuerySql's
    // where clause always ends with one.
    return QStringLiteral(" and 活动名称 like ") + db::dialect().likePattern(pattern) +
           QStringLiteral(" and 往来单位 like ") + db::containsPattern(query.counterparty) +
           QStringLiteral(" and 经手人 like ") + db::containsPattern(query.handler);
}

QString LedgerQuerySql(const LedgerQuery& query) {
    const db::SqlDialect& d = db::dialect();
    const QString date = QStringLiteral("日期");
    // Built for every period, but only Year and Month use it.
    const QString year =
        d.datePartEquals(db::SqlDialect::DatePart::Year, date, quoted(query.year.trimmed()));
    QString where;
    switch (query.period) {
    case LedgerPeriod::Year:
        where = QStringLiteral("  ") + year;
        break;
    case LedgerPeriod::Month:
        where =
            QStringLiteral("  ") +
            d.datePartEquals(db::SqlDialect::DatePart::Month, date, quoted(query.month.trimmed())) +
            QStringLiteral(" and  ") + year;
        break;
    case LedgerPeriod::Day:
        where = QStringLiteral("  日期=") + DateSql(query.from);
        break;
    case LedgerPeriod::Range:
        where = QStringLiteral("  日期>=") + DateSql(query.from) + QStringLiteral(" and 日期<=") +
                DateSql(query.to);
        break;
    case LedgerPeriod::AllTime:
        where = QStringLiteral(" 1=1 ");
        break;
    }
    const QString head =
        query.grouped ? QStringLiteral("select 活动名称,sum(金额)as 金额 from Tab_jysy where")
                      : QStringLiteral("select * from Tab_jysy where");
    QString sql = head + where + LedgerClassFilterSql(query);
    // The group by goes after the class filter, since the filter's conditions belong to the where
    // clause.
    if (query.grouped)
        sql += QStringLiteral(" group by 活动名称");
    return sql;
}
