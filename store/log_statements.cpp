/*
 * Builds the log viewer's SQL text from patterns and a date range. The query and the delete share
 * one condition builder, so a delete removes exactly the rows a query with the same arguments
 * shows. Only LogWorkNumbers runs anything.
 */
#include "store/log_statements.h"

#include "db/query.h"
#include "db/sql_text.h"
#include "store/sql_values.h"

using db::quoted;

namespace {

// The log keeps its dates as "YYYY-MM-DD" text, as DateSql writes the bounds.
QString conditions(const QString& workNoPattern, const QString& naturePattern, const QDate& from,
                   const QDate& to) {
    // Both patterns are spliced into the text as given. They must already be quoted SQL, which is
    // the form LogPattern returns.
    return QStringLiteral(" where 工号 like ") + workNoPattern + QStringLiteral(" and 性质 like ") +
           naturePattern + QStringLiteral(" and 日期>=") + DateSql(from) +
           QStringLiteral(" and 日期<=") + DateSql(to);
}

} // namespace

// Collects 工号 from every row until eof, then closes the query. The caller's query is lent back
// with no open result.
QStringList LogWorkNumbers(db::Query& query) {
    QStringList workNumbers;
    query.open(LogWorkNumbersSql());
    for (; !query.eof(); query.next())
        workNumbers << query.text(QStringLiteral("工号"));
    query.close();
    return workNumbers;
}

QString LogWorkNumbersSql() {
    return QStringLiteral("select 工号 from 权限密码 order by 工号");
}

// An empty or blank choice, or 全部, gives the quoted pattern %%, which matches any value. Any other
// text becomes a contains pattern for the dialect.
QString LogPattern(const db::SqlDialect& dialect, const QString& choice) {
    const QString text = choice.trimmed();
    if (text.isEmpty() || text == QStringLiteral("全部"))
        return quoted(QStringLiteral("%%"));
    return db::containsPattern(dialect, text);
}

QString LogQuerySql(const QString& workNoPattern, const QString& naturePattern, const QDate& from,
                    const QDate& to) {
    return QStringLiteral("select * from tab_rz ") +
           conditions(workNoPattern, naturePattern, from, to) +
           QStringLiteral("order by 日期,时间");
}

QString LogDeleteSql(const QString& workNoPattern, const QString& naturePattern, const QDate& from,
                     const QDate& to) {
    return QStringLiteral("delete from tab_rz") +
           conditions(workNoPattern, naturePattern, from, to);
}
