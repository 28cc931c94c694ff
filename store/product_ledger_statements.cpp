/*
 * Builds the product ledger query as a union of three line tables: purchases, sales and
 * stock-count adjustments. linesOf reads each one through a Table description, and a window sum
 * over the union gives the running stock. The period and person conditions never go into a where
 * clause. They feed a 本期 flag column instead, so the running sum sees every line of the product
 * and the outer query keeps only flagged lines. All values are appended to one list in the order
 * their placeholders appear in the text. ProductOfLine finds the product behind a line number, and
 * AddLine folds listed lines into Totals.
 */
#include "store/product_ledger_statements.h"

#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "store/opening_lines.h"
#include "store/sql_values.h"

#include <QStringList>

#include <algorithm>

namespace product_ledger {

namespace {

using Mode = PeriodMode;
using Persons = ProductLedgerRequest::Persons;

// A year or month as typed: digits only, blanks around them trimmed.
int periodNumber(const QString& typed) {
    const QString text = typed.trimmed();
    // Empty text, a sign, a non-digit or more than four characters throws db::SqlError instead of
    // reaching the database. For example, " 12 " gives 12, while "12a" throws.
    const bool digits =
        !text.isEmpty() && text.size() <= 4 && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    if (!digits)
        throw db::SqlError(QStringLiteral("invalid input syntax for a number: \"%1\"").arg(text));
    return text.toInt();
}

// The conditions of the period over a date column, each with its values.
void addPeriod(const db::SqlDialect& dialect, QStringList& terms, QVariantList& values,
               const ListPeriod& period, const QString& dateColumn) {
    using Part = db::SqlDialect::DatePart;
    const db::SqlDialect& d = dialect;
    const QString placeholder = QStringLiteral("?");
    // Month mode binds the month and then the year, matching the order of its two terms. AllTime
    // adds no term, so every line falls in the period.
    switch (period.mode) {
    case Mode::Year:
        terms << d.datePartEquals(Part::Year, dateColumn, placeholder);
        values << periodNumber(period.year);
        break;
    case Mode::Month:
        terms << d.datePartEquals(Part::Month, dateColumn, placeholder)
              << d.datePartEquals(Part::Year, dateColumn, placeholder);
        values << periodNumber(period.month) << periodNumber(period.year);
        break;
    case Mode::Day:
        // Day mode compares the column to one date, while Range is inclusive at both ends.
        terms << dateColumn + QStringLiteral("=?");
        values << DateValue(period.from);
        break;
    case Mode::Range:
        terms << dateColumn + QStringLiteral(">=?") << dateColumn + QStringLiteral("<=?");
        values << DateValue(period.from) << DateValue(period.to);
        break;
    case Mode::AllTime:
        break;
    }
}

// One line table as the ledger reads it.
struct Table {
    const char* name;
    const char* date;
    const char* partner;
    const char* owner;
    const char* quantity;
    const char* price;
    const char* inType;  // counted positive
    const char* outType; // counted negative
    const char* amount;
    int source; // 1 purchases, 2 sales, 3 count adjustments: the order of lines of one date
    // Whether the partner and owner boxes filter this table's lines.
    bool persons;
    db::Statement ownerFilter; // " and <owner column>=?" or empty
    // A second type counted positive, shown as "期初": the opening stock of the purchases.
    const char* openingIn = nullptr;
};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The lines of the product in one table, with 本期 1 for those the filter lists.
QString linesOf(const db::SqlDialect& dialect, const Table& t, const Product& product,
                const Filter& filter, QVariantList& values) {
    QStringList listed;
    // Period, person and owner conditions are collected in listed. They only decide 本期 and never
    // drop a line, because the where clause tests just the product and the types.
    addPeriod(dialect, listed, values, filter.period, text(t.date));
    const auto add = [&](const db::Statement& condition) {
        listed << condition.sql;
        values << condition.values;
    };
    if (t.persons) {
        add(db::contains(dialect, text(t.partner), filter.partner));
        add(db::contains(dialect, text(t.owner), filter.owner));
    }
    // The login's owner filter is written with a leading "and " so it can be appended; stripping
    // it lets it join the other terms. For example, " and 进货人=?" becomes "进货人=?".
    if (const QString owner = t.ownerFilter.sql.trimmed(); !owner.isEmpty())
        add({owner.startsWith(QStringLiteral("and ")) ? owner.mid(4) : owner,
             t.ownerFilter.values});
    // With no condition at all, every line is marked as listed (本期 1).
    const QString flag = listed.isEmpty()
                             ? QStringLiteral("1")
                             : QStringLiteral("case when ") + listed.join(QStringLiteral(" and ")) +
                                   QStringLiteral(" then 1 else 0 end");
    const db::Statement sameProduct = ProductKeyCondition(product);
    // The product's values come after the flag's values because sameProduct.sql appears after the
    // 本期 column in the text.
    values << sameProduct.values;
    QString in = db::quoted(text(t.inType));
    QString kind = QStringLiteral("类型");
    // For purchases, the opening stock type also counts as stock-in, and the displayed 类型 is
    // replaced by opening::ShownKindSql().
    if (t.openingIn) {
        in += QLatin1Char(',') + db::quoted(text(t.openingIn));
        kind = opening::ShownKindSql() + QStringLiteral(" as 类型");
    }
    const QString out = db::quoted(text(t.outType));
    // An inbound row gets a positive 入库数量 and an outbound row a negated 出库数量, with the other
    // column null. For example, a 采购退货 line of 5 yields 入库数量 null and 出库数量 -5.
    return QStringLiteral("select ") + text(t.date) + QStringLiteral(" as 日期,") + kind +
           QStringLiteral(",编号,") + text(t.partner) + QStringLiteral(" as 往来单位,") +
           text(t.owner) + QStringLiteral(" as 经手人,case when 类型 in (") + in +
           QStringLiteral(") then ") + text(t.quantity) +
           QStringLiteral(" end as 入库数量,case when 类型=") + out + QStringLiteral(" then -") +
           text(t.quantity) + QStringLiteral(" end as 出库数量,") + text(t.price) +
           QStringLiteral(" as 单价,") + text(t.amount) + QStringLiteral(" as 金额,") +
           QString::number(t.source) + QStringLiteral(" as 来源,") + flag +
           QStringLiteral(" as 本期 from ") + text(t.name) + QStringLiteral(" where ") +
           sameProduct.sql + QStringLiteral(" and 类型 in (") + in + QLatin1Char(',') + out +
           QLatin1Char(')');
}

} // namespace

db::Statement LinesSql(const db::SqlDialect& dialect, const Product& product,
                       const Filter& filter) {
    // For stock-in lines, the purchase amount adds what is owed to what was paid, as sales do. The
    // person boxes filter purchases only when persons is Both, but filter sales whenever persons
    // is not None.
    const Table purchases = {
        "tab_cgjh",
        "进货日期",
        "供货商",
        "进货人",
        "进货数量",
        "进货单价",
        "采购入库",
        "采购退货",
        "(case when 类型='采购入库' then coalesce(合计,0)+coalesce(欠款金额,0) "
        "else 合计 end)",
        1,
        filter.persons == Persons::Both,
        filter.purchaseOwnerFilter,
        "期初库存"};
    const Table sales = {"tab_xsch",
                         "出货日期",
                         "客户",
                         "出货人",
                         "出货数量",
                         "出货单价",
                         "销售退库",
                         "销售出库",
                         "(case when 类型='销售出库' then coalesce(合计,0)+coalesce(欠款金额,0) "
                         "else 合计 end)",
                         2,
                         filter.persons != Persons::None,
                         filter.salesOwnerFilter};
    // The adjustments of posted stock counts, under the count's number.
    const Table adjustments = {"tab_kctz", "调整日期", "'库存盘点'", "经手人", "数量", "单价",
                               "盘盈",     "盘亏",     "金额",       3,        false,  {}};
    db::Statement statement;
    // One after the other: the values follow the text's order.
    QString lines = linesOf(dialect, purchases, product, filter, statement.values);
    // Each linesOf call appends its values to the same list, so these three calls must stay in the
    // order of the text.
    lines +=
        QStringLiteral(" union all ") + linesOf(dialect, sales, product, filter, statement.values);
    lines += QStringLiteral(" union all ") +
             linesOf(dialect, adjustments, product, filter, statement.values);
    const QString columns =
        QStringLiteral("日期,类型,编号,往来单位,经手人,入库数量,出库数量,单价,金额");
    const QString order = QStringLiteral("日期,编号,来源");
    // The window orders by date, number and then source, so rows of one date and number run
    // purchases first, then sales, then adjustments. The ROWS frame keeps the total running row by
    // row even among tied rows. Filtering on 本期=1 only in the outer query keeps unlisted lines in
    // the sum. For example, an opening stock of 10 followed by a sale of -3 shows 结存数量 10 and then
    // 7.
    statement.sql = QStringLiteral("select ") + columns +
                    QStringLiteral(",结存数量 from (select ") + columns +
                    QStringLiteral(",来源,本期,sum(coalesce(入库数量,0)+coalesce(出库数量,0)) over "
                                   "(order by ") +
                    order +
                    QStringLiteral(" rows between unbounded preceding and current row) as 结存数量 "
                                   "from (") +
                    lines + QStringLiteral(") as l) as r where 本期=1 order by ") + order;
    return statement;
}

std::optional<Product> ProductOfLine(db::Query& query, const QString& table,
                                     const QString& number) {
    // The number is bound as given, and only the first matching row's product is read.
    query.open(db::Statement(QStringLiteral("select 商品大类,商品名称,规格,商品编码 from ") +
                                 table + QStringLiteral(" where 编号=?"),
                             {number}));
    std::optional<Product> product;
    if (!query.eof())
        product = ProductKeyOf(query);
    query.close();
    return product;
}

// Purchase returns and sales carry a negative 出库数量, so subtracting them adds positive counts. For
// example, a sale with 出库数量 -3 and 金额 30 adds 3 to soldOut and 30 to salesAmount. Any other type,
// such as 期初, 盘盈 or 盘亏, changes nothing.
void AddLine(Totals& totals, const QString& type, double in, double out, double amount) {
    if (type == QStringLiteral("采购入库")) {
        totals.purchasedIn += in;
        totals.purchaseAmount += amount;
    } else if (type == QStringLiteral("采购退货")) {
        totals.purchaseReturns -= out;
        totals.purchaseAmount -= amount;
    } else if (type == QStringLiteral("销售出库")) {
        totals.soldOut -= out;
        totals.salesAmount += amount;
    } else if (type == QStringLiteral("销售退库")) {
        totals.salesReturns += in;
        totals.salesAmount -= amount;
    }
}

} // namespace product_ledger
