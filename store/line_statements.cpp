/*
 * Builds the statements that check, write and list the lines of one line table. The columns that
 * differ between tables (price, quantity, date, partner, owner, and the optional debt and cleared
 * text) come from a LineTable, so one set of builders serves every line table. The insert and the
 * update share restColumns and amountsAndRest, whose orders must stay in step or values land in
 * the wrong columns. Every list starts from listSelect, bound by kind, adds its day, period,
 * filter and owner conditions, and ends with the newest number first.
 */
#include "store/line_statements.h"

#include "db/dialect.h"
#include "db/sql_text.h"
#include "store/sql_values.h"

namespace lines {

namespace {

// The head of the existence checks, "select 商品编码 From <table> Where ", to which each check appends
// its conditions.
QString where(const LineTable& t) {
    return QStringLiteral("select 商品编码 From ") + t.table + QStringLiteral(" Where ");
}

// The written columns after the product, in the order of their values (amountsAndRest).
QString restColumns(const LineTable& t) {
    // Seven names: price, quantity, 合计, date, partner, owner, 备注.
    return t.price + QLatin1Char(',') + t.quantity + QStringLiteral(",合计,") + t.date +
           QLatin1Char(',') + t.partner + QLatin1Char(',') + t.owner + QStringLiteral(",备注");
}

QVariantList amountsAndRest(const Line& line) {
    // Seven values that match restColumns one for one; the owner goes in through exactText, while
    // the partner and remark go through textValue.
    return {NumberValue(line.price),   NumberValue(line.quantity),  NumberValue(line.total),
            DateValue(line.date),      db::textValue(line.partner), db::exactText(line.owner),
            db::textValue(line.remark)};
}

} // namespace

db::Statement ProductKnownSql(const LineTable& t, const QString& category, const QString& name,
                              const QString& kind) {
    return {where(t) + QStringLiteral("商品大类=? And 商品名称=? and 类型=?"),
            {db::exactText(category), db::exactText(name), db::exactText(kind)}};
}

db::Statement CodeOfKindUsedSql(const LineTable& t, const QString& code, const QString& kind) {
    return {where(t) + QStringLiteral("商品编码=? and 类型=?"),
            {db::exactText(code), db::exactText(kind)}};
}

db::Statement CodeKnownSql(const LineTable& t, const QString& code) {
    return {where(t) + QStringLiteral("商品编码=?"), {db::exactText(code)}};
}

db::Statement InsertLineSql(const LineTable& t, const QString& number, const Line& line,
                            const QString& kind) {
    // The five product columns, the seven of restColumns and 类型 make 13 columns, matching the 13
    // marks below and the 13 values.
    QString columns = QStringLiteral("编号,商品大类,商品名称,规格,商品编码,") + restColumns(t) +
                      QStringLiteral(",类型");
    QString marks = QStringLiteral("?,?,?,?,?,?,?,?,?,?,?,?,?");
    QVariantList values{db::exactText(number), db::textValue(line.category),
                        db::textValue(line.name), db::textValue(line.spec),
                        db::textValue(line.code)};
    values << amountsAndRest(line) << db::exactText(kind);
    // The debt column, its mark and its value are added together, which keeps the three counts
    // equal (14 with debt).
    if (!t.debt.isEmpty()) {
        columns += QLatin1Char(',') + t.debt;
        marks += QStringLiteral(",?");
        values << NumberValue(line.debt);
    }
    columns += QStringLiteral(",打印标志");
    // 打印标志 is written as the literal 0 and the cleared text as the literal '', with no bound
    // value, so the values line up with the ? marks only.
    marks += QStringLiteral(",0");
    if (!t.clearedText.isEmpty()) {
        columns += QLatin1Char(',') + t.clearedText;
        marks += QStringLiteral(",''");
    }
    return {QStringLiteral("Insert Into ") + t.table + QLatin1Char('(') + columns +
                QStringLiteral(")Values(") + marks + QLatin1Char(')'),
            values};
}

db::Statement UpdateLineSql(const LineTable& t, const Line& line, const QString& code,
                            const QString& number, const QString& kind) {
    // Splitting the rest columns on commas and joining them with "=?," plus a final "=?" turns
    // "a,b,c" into "a=?,b=?,c=?". With the three product columns this gives ten marks for the ten
    // values that follow.
    QString sets = QStringLiteral("商品大类=?,商品名称=?,规格=?,") +
                   restColumns(t).split(QLatin1Char(',')).join(QStringLiteral("=?,")) +
                   QStringLiteral("=?");
    QVariantList values{db::textValue(line.category), db::textValue(line.name),
                        db::textValue(line.spec)};
    values << amountsAndRest(line);
    if (!t.debt.isEmpty()) {
        sets += QLatin1Char(',') + t.debt + QStringLiteral("=?");
        values << NumberValue(line.debt);
    }
    // Each change empties the cleared text column when the table has one.
    if (!t.clearedText.isEmpty())
        sets += QLatin1Char(',') + t.clearedText + QStringLiteral("=''");
    // The three where values come last, after any debt value, in the where clause's order: code,
    // number, kind.
    values << db::exactText(code) << db::exactText(number) << db::exactText(kind);
    return {QStringLiteral("Update ") + t.table + QStringLiteral(" Set ") + sets +
                QStringLiteral(" where 商品编码=? and 编号=? and 类型=?"),
            values};
}

db::Statement DeleteLineSql(const LineTable& t, const QString& category, const QString& name,
                            const QString& code, const QString& number) {
    // The category and code go through textValue, and the name and number through exactText.
    return {
        QStringLiteral("delete from ") + t.table +
            QStringLiteral(" where 商品大类=? and 商品名称=? and 商品编码=? and 编号=?"),
        {db::textValue(category), db::exactText(name), db::textValue(code), db::exactText(number)}};
}

QString PrintedLinesSql(const LineTable& t) {
    // Lists the lines marked for printing (打印标志=1), by number ascending and then by partner
    // descending, since the desc applies only to the partner.
    return QStringLiteral("select * from ") + t.table +
           QStringLiteral(" where 打印标志=1 order by 编号,") + t.partner +
           QStringLiteral(" desc ");
}

namespace {

db::Statement listSelect(const db::SqlDialect& d, const LineTable& t, const QString& kind) {
    // Each column is cast through the dialect and keeps its own name as an alias, ending with a
    // comma. Quantity, 合计 and debt come out as numbers, while price is not cast.
    auto asDouble = [&d](const QString& column) {
        return d.castDouble(column) + QStringLiteral(" as ") + column + QLatin1Char(',');
    };
    // The list of columns always ends with a comma, so 打印标志 closes it whether or not the debt was
    // added.
    QString columns = QStringLiteral("编号,商品大类,商品名称,规格,商品编码,") + t.owner +
                      QLatin1Char(',') + t.date + QLatin1Char(',') + t.price + QLatin1Char(',') +
                      asDouble(t.quantity) + asDouble(QStringLiteral("合计")) + t.partner +
                      QStringLiteral(",备注,");
    if (!t.debt.isEmpty())
        columns += asDouble(t.debt);
    // The kind is bound as it is given, not through exactText.
    return {QStringLiteral("select ") + columns + QStringLiteral("打印标志 from ") + t.table +
                QStringLiteral(" where 类型=?"),
            {kind}};
}

const QString kNewestFirst = QStringLiteral(" order by 编号 desc ");

} // namespace

db::Statement DayListSql(const db::SqlDialect& dialect, const LineTable& t, const QString& kind,
                         const QDate& day, const db::Statement& ownerFilter) {
    // The order of the pieces sets the binding order: kind, then day, then the owner filter's
    // values.
    return listSelect(dialect, t, kind) +
           db::Statement{QStringLiteral(" and ") + t.date + QStringLiteral("=?"),
                         {DateValue(day)}} +
           ownerFilter + kNewestFirst;
}

db::Statement AllListSql(const db::SqlDialect& dialect, const LineTable& t, const QString& kind,
                         const db::Statement& ownerFilter) {
    return listSelect(dialect, t, kind) + ownerFilter + kNewestFirst;
}

db::Statement QueryListSql(const db::SqlDialect& dialect, const LineTable& t, const QString& kind,
                           const QString& periodCondition, const ListFilters& filters,
                           const db::Statement& ownerFilter) {
    // periodCondition is plain text and carries no values, so the binding order is kind, the list
    // filters' values, then the owner filter's values.
    return listSelect(dialect, t, kind) + periodCondition +
           ListFiltersSql(dialect, filters, t.partner, t.owner) + ownerFilter + kNewestFirst;
}

} // namespace lines
