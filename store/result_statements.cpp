#include "store/result_statements.h"

#include "store/sales_value.h"
#include "store/stock_statements.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_text.h"

#include <QCryptographicHash>
#include <QStringList>

namespace {

// The longest identifier both engines keep whole (PostgreSQL cuts at 63 bytes).
constexpr int kMaxIdentifier = 63;

bool keptAsIs(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// One sum of a pass over a line table: the column over the lines meeting the condition, 0
// when none does.
QString sumOf(const QString& column, const QString& condition, const QString& alias) {
    return QStringLiteral("coalesce(sum(case when ") + condition + QStringLiteral(" then ") +
           column + QStringLiteral(" end),0) as ") + alias;
}

QString kind(const char* lineType) {
    return QStringLiteral("  类型=") + db::quoted(QString::fromUtf8(lineType));
}

} // namespace

QString ResultViewName(const QString& workNo) {
    QString encoded;
    for (const QChar c : workNo) {
        if (keptAsIs(c))
            encoded += c;
        else
            encoded +=
                QLatin1Char('_') + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    QString name = QStringLiteral("view") + encoded;
    if (name.size() > kMaxIdentifier) {
        const QByteArray hash =
            QCryptographicHash::hash(workNo.toUtf8(), QCryptographicHash::Sha1).toHex();
        name = name.left(kMaxIdentifier - 18) + QStringLiteral("_h") +
               QString::fromLatin1(hash.left(16));
    }
    return name;
}

QString SalesReturnPersonFilterSql(const db::SqlDialect& dialect, const QString& partner,
                                   const QString& owner) {
    return QStringLiteral(" and (类型<>'销售退库' or (") +
           db::containsCondition(dialect, QStringLiteral("客户"), partner) +
           QStringLiteral(" and ") +
           db::containsCondition(dialect, QStringLiteral("出货人"), owner) + QStringLiteral("))");
}

QString DropViewSql(const QString& viewName) {
    return QStringLiteral("drop view ") + viewName;
}

QString CreateViewSql(const QString& viewName, const QString& select) {
    return QStringLiteral("create view ") + viewName + QStringLiteral(" as ") + select;
}

void ReplaceView(db::Query& query, const QString& viewName, const QString& select) {
    query.close();
    query.open(query.dialect().viewExistsQuery(db::quoted(viewName)));
    const bool exists = !query.eof();
    query.close();
    if (exists)
        query.exec(DropViewSql(viewName));
    query.exec(CreateViewSql(viewName, select));
}

QString BusinessResultSql(const QString& purchasePeriod, const QString& salesPeriod,
                          const QString& viewName) {
    const QString in = QStringLiteral("进货数量");
    const QString out = QStringLiteral("出货数量");
    const QString amount = QStringLiteral("合计");
    // Two passes over each line table: the four sums of all time, and the four of the period
    // over the lines of the period only, so that each line's date is tested once.
    // The sums of one line table; the names of the period's sums end in "1".
    const auto purchaseSums = [&](const QString& suffix) {
        return QStringList{
            sumOf(in, kind("采购入库"), QStringLiteral("进货数量") + suffix),
            sumOf(amount, kind("采购入库"), QStringLiteral("进货金额") + suffix),
            sumOf(in, kind("采购退货"), QStringLiteral("采购退货数量") + suffix),
            sumOf(amount, kind("采购退货"), QStringLiteral("采购退货金额") + suffix),
        };
    };
    const auto salesSums = [&](const QString& suffix) {
        return QStringList{
            sumOf(out, kind("销售出库"), QStringLiteral("销售数量") + suffix),
            sumOf(SaleValueSql(), kind("销售出库"), QStringLiteral("销售金额") + suffix),
            sumOf(out, kind("销售退库"), QStringLiteral("销售退货数量") + suffix),
            sumOf(amount, kind("销售退库"), QStringLiteral("销售退货金额") + suffix),
        };
    };
    const QStringList purchase = purchaseSums(QString());
    const QStringList purchaseInPeriod = purchaseSums(QStringLiteral("1"));
    const QStringList sales = salesSums(QString());
    const QStringList salesInPeriod = salesSums(QStringLiteral("1"));
    auto pass = [](const QStringList& sums, const char* table, const QString& period,
                   const char* alias) {
        QString sql = QStringLiteral("(select ") + sums.join(QLatin1Char(',')) +
                      QStringLiteral(" from ") + QString::fromUtf8(table);
        if (!period.isEmpty())
            sql += QStringLiteral(" where 1=1") + period;
        return sql + QStringLiteral(") as ") + QString::fromUtf8(alias);
    };
    const QString sums = AllTimeSumsSql() + QLatin1Char(',') + PeriodSumsSql();
    // The sums side by side with the view's period profit and the ledger's business income
    // and expense. Each is a one-row aggregate in the from list, so that it is computed once
    // however often the selects around it name it.
    // All time: one pass gives both sets of sums.
    const QString lines =
        purchasePeriod.isEmpty() && salesPeriod.isEmpty()
            ? pass(purchase + purchaseInPeriod, "tab_cgjh", QString(), "p") + QLatin1Char(',') +
                  pass(sales + salesInPeriod, "tab_xsch", QString(), "s")
            : pass(purchase, "tab_cgjh", QString(), "p") + QLatin1Char(',') +
                  pass(purchaseInPeriod, "tab_cgjh", purchasePeriod, "p1") + QLatin1Char(',') +
                  pass(sales, "tab_xsch", QString(), "s") + QLatin1Char(',') +
                  pass(salesInPeriod, "tab_xsch", salesPeriod, "s1");
    const QString base =
        QStringLiteral("select ") + sums +
        QStringLiteral(",v.累计利润1,v.盘盈金额1,v.盘亏金额1,j.经营支出,j.经营收入 from ") + lines +
        QStringLiteral(
            ",(select sum(累计利润1) as 累计利润1,coalesce(sum(盘盈金额1),0) as 盘盈金额1,"
            "coalesce(sum(盘亏金额1),0) as 盘亏金额1 from ") +
        viewName +
        QStringLiteral(") as v,(select coalesce(sum(case when 活动名称 like '%经营支出%' then 金额 "
                       "end),0) as 经营支出,coalesce(sum(case when 活动名称 like '%经营收入%' "
                       "then 金额 end),0) as 经营收入 from Tab_jysy) as j");
    // The net figures, then what is formed from them.
    const QString net = QStringLiteral("select ") + sums +
                        QStringLiteral(",累计利润1,盘盈金额1,盘亏金额1,经营支出,经营收入,") +
                        NetMovementColumnsSql() +
                        QStringLiteral(",销售金额1 as 销售出货数金额 from (") + base +
                        QStringLiteral(") as b");
    return QStringLiteral("select ") + AllTimeSumsSql() +
           QStringLiteral(",累计进货数量,累计采购进货金额,累计销售数量,累计销售金额,") +
           CumulativeProfitSql() + QLatin1Char(',') + PeriodSumsSql() +
           QStringLiteral(
               ",采购进货数,采购进货数金额,销售出货数,销售出货数金额,"
               "累计利润1,盘盈金额1,盘亏金额1,(盘盈金额1-盘亏金额1) as 盘点损益1,经营支出,经营收入,"
               "(-进货金额+采购退货金额1+销售出货数金额-销售退货金额1+经营收入-经营支出) as "
               "最终收益,"
               "(进货金额+经营支出+销售退货金额1) as 累计支出,"
               "(经营收入+采购退货金额1+销售出货数金额) as 累计收入,"
               "(累计利润1+盘盈金额1-盘亏金额1-经营支出+经营收入) as 经营利润 from (") +
           net + QStringLiteral(") as n");
}
