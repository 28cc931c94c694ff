/*
 * Builds the statements behind the two sales charts and runs one of them. Each figure statement is
 * two scalar subqueries over tab_xsch under one shared date condition: one sums the sale lines and
 * the other the sales-return lines. MonthlySalesSql and EmployeeSalesSql differ only in the
 * condition they hand to figuresOf, and NetSales reads 月份金额 from the single row that results.
 */
#include "store/sales_chart_sql.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_text.h"
#include "store/sales_value.h"

namespace {

QString figuresOf(const QString& condition) {
    const auto sumOf = [&condition](const char* kind) {
        // A sale is summed through SaleValueSql (paid plus still owed) and a return by its 合计. The
        // coalesce makes a kind with no lines give 0, so 月份金额 is never null.
        const QString amount = QLatin1String(kind) == QLatin1String("销售出库")
                                   ? SaleValueSql()
                                   : QStringLiteral("合计");
        return QStringLiteral("(select coalesce(sum(") + amount +
               QStringLiteral("),0) as 出货金额 from tab_xsch where ") + condition +
               QStringLiteral(" and 类型='") + QString::fromUtf8(kind) + QStringLiteral("')");
    };
    return QStringLiteral(
               "select 销售金额,退货金额,(销售金额-退货金额) as 月份金额 from (select ") +
           sumOf("销售出库") + QStringLiteral(" as 销售金额,") + sumOf("销售退库") +
           QStringLiteral(" as 退货金额) figures");
}

} // namespace

QString MonthlySalesSql(const db::SqlDialect& d, const QString& yearText, int month) {
    using Part = db::SqlDialect::DatePart;
    // The month is an int and goes in unquoted, while the trimmed year goes in as a quoted
    // literal.
    return figuresOf(
        d.datePartEquals(Part::Year, QStringLiteral("出货日期"), db::quoted(yearText.trimmed())) +
        QStringLiteral(" and ") +
        d.datePartEquals(Part::Month, QStringLiteral("出货日期"), QString::number(month)));
}

QString SalesUsersSql() {
    return QStringLiteral("select 工号,用户名称 from tab_user order by 工号 desc ");
}

QString EmployeeSalesSql(const db::SqlDialect& d, const QString& yearText, const QString& monthText,
                         const QString& seller) {
    using Part = db::SqlDialect::DatePart;
    return figuresOf(
        QLatin1Char(' ') +
        d.datePartEquals(Part::Month, QStringLiteral("出货日期"), db::quoted(monthText.trimmed())) +
        QStringLiteral(" and  ") +
        d.datePartEquals(Part::Year, QStringLiteral("出货日期"), db::quoted(yearText.trimmed())) +
        QStringLiteral(" and 出货人=") + db::quoted(seller));
}

double NetSales(const QString& sql, const db::Connection& connection) {
    db::Query query(connection);
    query.open(sql);
    // The outer select reads a from-less select of two scalar subqueries, so it always yields
    // exactly one row, and the value is read without checking eof.
    return query.value(QStringLiteral("月份金额")).toDouble();
}
