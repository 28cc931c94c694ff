/*
 * Builds the column lists of a side's statement grids: the per-partner statement, the summary of
 * partners owed something, and the aging strip under a statement. Every amount column goes through
 * one local helper so that all of them share a two-decimal format. The statement and summary lists
 * take their date, quantity, price and partner fields from the side, while the aging strip uses
 * fixed field names and is the same for every side.
 */
#include "analysis/statement_kind.h"

namespace {

// Every amount column of the three lists is built here, so each one shows the "0.00" format; a
// change here changes all of them.
GridColumn money(const QString& field, const QString& title) {
    return GridColumn(field, title).withFormat(QStringLiteral("0.00"));
}

} // namespace

// The first column is hidden. The 摘要 column carries the footer label, and only the quantity and
// amount columns get footer sums. Date, quantity and price come from the side's line field names,
// so one list serves every side.
std::vector<GridColumn> StatementKind::statementColumns() const {
    return {
        GridColumn(QStringLiteral("序")).hidden(),
        GridColumn(side.lines.date, QStringLiteral("日期")).withWidth(90),
        GridColumn(QStringLiteral("编号"), QStringLiteral("单号")).withWidth(130),
        GridColumn(QStringLiteral("摘要")).withFooterText(QStringLiteral("本期合计：")),
        GridColumn(QStringLiteral("商品名称")).withWidth(120),
        GridColumn(QStringLiteral("规格")).withWidth(100),
        GridColumn(QStringLiteral("商品编码")).withWidth(90),
        GridColumn(side.lines.quantity, QStringLiteral("数量")).withFooterSum(),
        money(side.lines.price, QStringLiteral("单价")),
        money(QStringLiteral("合计"), QStringLiteral("金额")).withFooterSum(),
        money(QStringLiteral("欠款金额"), QStringLiteral("欠款金额")),
    };
}

// The partner column holds the footer label, and each of the five amount columns adds a footer
// sum.
std::vector<GridColumn> StatementKind::summaryColumns() const {
    return {
        GridColumn(side.partner()).withWidth(160).withFooterText(QStringLiteral("合计：")),
        money(QStringLiteral("欠款合计"), QStringLiteral("欠款合计")).withFooterSum(),
        money(QStringLiteral("三十天内"), QStringLiteral("账龄|0-30天")).withFooterSum(),
        money(QStringLiteral("三十一至六十天"), QStringLiteral("账龄|31-60天")).withFooterSum(),
        money(QStringLiteral("六十一至九十天"), QStringLiteral("账龄|61-90天")).withFooterSum(),
        money(QStringLiteral("九十天以上"), QStringLiteral("账龄|90天以上")).withFooterSum(),
    };
}

// Static, because it reads nothing of the side: the aging fields and titles are the same for every
// statement.
std::vector<GridColumn> StatementKind::agingColumns() {
    std::vector<GridColumn> columns{
        GridColumn(QStringLiteral("账龄日期"), QStringLiteral("截止日期")).withWidth(90),
        money(QStringLiteral("三十天内"), QStringLiteral("0-30天")).withWidth(110),
        money(QStringLiteral("三十一至六十天"), QStringLiteral("31-60天")).withWidth(110),
        money(QStringLiteral("六十一至九十天"), QStringLiteral("61-90天")).withWidth(110),
        money(QStringLiteral("九十天以上"), QStringLiteral("90天以上")).withWidth(110),
        money(QStringLiteral("欠款合计"), QStringLiteral("欠款合计")).withWidth(110),
    };
    // Each column of the strip has withoutTitleButton applied; unlike the two lists above, the
    // strip sets no footers.
    for (GridColumn& column : columns)
        column.withoutTitleButton();
    return columns;
}
