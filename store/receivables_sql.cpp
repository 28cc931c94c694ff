#include "store/receivables_sql.h"

#include "db/dialect.h"
#include "db/sql_text.h"
#include "store/login_state.h"
#include "store/opening_lines.h"
#include "store/receipt_statements.h"
#include "store/sql_values.h"

#include <algorithm>

namespace {

// Lines that owe nothing add nothing to a debt; the condition is that of the index that holds
// the owing lines (db/schema.cpp), so it must stay written this way.
const QString kOwing = QStringLiteral(" and 欠款金额<>0");

// A year or month typed into the panel: digits only, within [low, high].
std::optional<int> numberIn(const QString& text, int low, int high) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 4 ||
        !std::all_of(trimmed.begin(), trimmed.end(),
                     [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return std::nullopt;
    const int value = trimmed.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

QString number(const db::SqlDialect& dialect, const QString& column) {
    return dialect.castDouble(column);
}

// The side's line kind and return kind, quoted.
QString saleOf(const settlement::Side& s) {
    return db::quoted(s.lines.kind);
}
QString returnOf(const settlement::Side& s) {
    return db::quoted(s.lines.returnKind);
}

// The documents (r) and what they paid (a) on the lines, with the line's day and owner, up to
// "where ". The few documents of a partner or a time are found first: "cross join" keeps that
// order on an engine that would otherwise start from the many rows of what was paid.
QString fromDocuments(const settlement::Side& s) {
    return QStringLiteral(" from ") + s.documents + QStringLiteral(" r cross join ") +
           s.allocations + QStringLiteral(" a where a.") + s.documentRef +
           QStringLiteral("=r.编号 and ");
}

// The owed amount of a line (empty counts as 0).
QString owed(const db::SqlDialect& dialect) {
    return QStringLiteral("coalesce(") + number(dialect, QStringLiteral("欠款金额")) +
           QStringLiteral(",0)");
}

QString agingColumns(const settlement::Side& s, const db::SqlDialect& dialect,
                     const QDate& agingDate) {
    const QString& date = s.lines.date;
    const QString d30 = DateSql(agingDate.addDays(-30));
    const QString d60 = DateSql(agingDate.addDays(-60));
    const QString d90 = DateSql(agingDate.addDays(-90));
    auto bucket = [&dialect](const QString& condition, const char* alias) {
        return QStringLiteral("coalesce(sum(case when ") + condition + QStringLiteral(" then ") +
               owed(dialect) + QStringLiteral(" else 0 end),0) as ") + QString::fromUtf8(alias);
    };
    return QStringLiteral("coalesce(sum(") + owed(dialect) + QStringLiteral("),0) as 欠款合计,") +
           bucket(date + QStringLiteral(">=") + d30, "三十天内") + QLatin1Char(',') +
           bucket(date + QLatin1Char('<') + d30 + QStringLiteral(" and ") + date +
                      QStringLiteral(">=") + d60,
                  "三十一至六十天") +
           QLatin1Char(',') +
           bucket(date + QLatin1Char('<') + d60 + QStringLiteral(" and ") + date +
                      QStringLiteral(">=") + d90,
                  "六十一至九十天") +
           QLatin1Char(',') + bucket(date + QLatin1Char('<') + d90, "九十天以上");
}

QString partnerIs(const settlement::Side& s, const QString& partner) {
    return s.partner() + QLatin1Char('=') + db::quoted(partner.trimmed()) + QStringLiteral(" and ");
}

// What documents dated after `day` paid on lines dated on or before it: on that day those lines
// owed that much more than they owe now. Rows of <partner>, <date> (the line's) and 欠款金额 (the
// part paid), for one partner or, with a null one, all.
QString paidLaterRows(const settlement::Side& s, const QString& partner, const QDate& day,
                      const QString& ownerFilter) {
    const QString& date = s.lines.date;
    QString sql = QStringLiteral("select r.") + s.partner() + QStringLiteral(" as ") + s.partner() +
                  QStringLiteral(",a.") + date + QStringLiteral(" as ") + date +
                  QStringLiteral(",a.金额 as 欠款金额") + fromDocuments(s);
    if (!partner.isNull())
        sql += QStringLiteral("r.") + partnerIs(s, partner);
    return sql + QStringLiteral("r.") + s.documentDate + QLatin1Char('>') + DateSql(day) +
           QStringLiteral(" and a.") + date + QStringLiteral("<=") + DateSql(day) + ownerFilter;
}

// The sum of paidLaterRows, as a value.
QString paidLater(const settlement::Side& s, const db::SqlDialect& dialect, const QString& partner,
                  const QDate& day, const QString& ownerFilter) {
    return QStringLiteral("(select coalesce(sum(") + owed(dialect) + QStringLiteral("),0) from (") +
           paidLaterRows(s, partner, day, ownerFilter) + QStringLiteral(") as p)");
}

// The lines of one partner (or of all, with a null one) that owe something now and whose debt
// counts at the end of the period.
QString owedNow(const settlement::Side& s, const QString& partner, const StatementPeriod& period,
                const QString& ownerFilter) {
    QString where = QStringLiteral(" from ") + s.lines.table + QStringLiteral(" where ") +
                    (partner.isNull() ? QString() : partnerIs(s, partner)) + OwedKindsSql(s.lines) +
                    kOwing;
    if (period.to.isValid())
        where += QStringLiteral(" and ") + s.lines.date + QStringLiteral("<=") + DateSql(period.to);
    return where + ownerFilter;
}

const char* const kAgingNames[] = {"欠款合计", "三十天内", "三十一至六十天", "六十一至九十天",
                                   "九十天以上"};

// The aging columns of what was owed at the end of the period: what the lines owe now, and
// what receipts dated after the period paid on them. The two are aged apart (each in one
// pass of its own index) and added up; per customer (客户 and the columns) with grouped, else
// one row. An open period has no receipts after it.
QString agedOwed(const settlement::Side& s, const db::SqlDialect& dialect, const QString& partner,
                 const StatementPeriod& period, const QDate& agingDate, const QString& ownerFilter,
                 bool grouped) {
    const QString key = grouped ? s.partner() + QLatin1Char(',') : QString();
    const QString byCustomer = grouped ? QStringLiteral(" group by ") + s.partner() : QString();
    const QString now = QStringLiteral("select ") + key + agingColumns(s, dialect, agingDate) +
                        owedNow(s, partner, period, ownerFilter) + byCustomer;
    if (!period.to.isValid())
        return now;
    QStringList sums;
    for (const char* name : kAgingNames)
        sums << QStringLiteral("sum(") + QString::fromUtf8(name) + QStringLiteral(") as ") +
                    QString::fromUtf8(name);
    return QStringLiteral("select ") + key + sums.join(QLatin1Char(',')) +
           QStringLiteral(" from (") + now + QStringLiteral(" union all select ") + key +
           agingColumns(s, dialect, agingDate) + QStringLiteral(" from (") +
           paidLaterRows(s, partner, period.to, ownerFilter) + QStringLiteral(") as p") +
           byCustomer + QStringLiteral(") as t") + byCustomer;
}

} // namespace

QDate StatementPeriod::agingDate(const QDate& today) const {
    return to.isValid() && to < today ? to : today;
}

QString StatementPeriod::text() const {
    if (!from.isValid() && !to.isValid())
        return QStringLiteral("所有时间");
    return ShortDate(from) + QStringLiteral("至") + ShortDate(to);
}

std::optional<StatementPeriod> PeriodOfQuery(const ListPeriod& query) {
    using Mode = PeriodMode;
    switch (query.mode) {
    case Mode::Year: {
        const std::optional<int> year = numberIn(query.year, 1, 9999);
        if (!year)
            return std::nullopt;
        return StatementPeriod{QDate(*year, 1, 1), QDate(*year, 12, 31)};
    }
    case Mode::Month: {
        const std::optional<int> year = numberIn(query.year, 1, 9999);
        const std::optional<int> month = numberIn(query.month, 1, 12);
        if (!year || !month)
            return std::nullopt;
        const QDate first(*year, *month, 1);
        return StatementPeriod{first, first.addMonths(1).addDays(-1)};
    }
    case Mode::Day:
        if (!query.from.isValid())
            return std::nullopt;
        return StatementPeriod{query.from, query.from};
    case Mode::Range:
        if (!query.from.isValid() || !query.to.isValid() || query.from > query.to)
            return std::nullopt;
        return StatementPeriod{query.from, query.to};
    case Mode::AllTime:
        break;
    }
    return StatementPeriod{};
}

QString StatementSql(const settlement::Side& s, const db::SqlDialect& dialect,
                     const QString& customer, const StatementPeriod& period,
                     const QString& ownerFilter) {
    const LineTable& t = s.lines;
    const QString& date = t.date;
    const QString who = partnerIs(s, customer);
    // One partner, also when none is named (the designer's empty statement).
    const QString named = customer.isNull() ? QStringLiteral("") : customer;
    const QString none = QStringLiteral("null");
    auto owedUntil = [&](const QString& dateCondition) {
        return QStringLiteral("(select coalesce(sum(") + owed(dialect) +
               QStringLiteral("),0) from ") + t.table + QStringLiteral(" where ") + who +
               OwedKindsSql(t) + kOwing + dateCondition + ownerFilter + QLatin1Char(')');
    };
    auto balanceRow = [&](int order, const QDate& day, const char* text, const QString& amount) {
        return QStringLiteral("select ") + QString::number(order) + QStringLiteral(" as 序,") +
               (day.isValid() ? DateSql(day) : none) + QStringLiteral(" as ") + date +
               QLatin1Char(',') + none + QStringLiteral(" as 编号,'") + QString::fromUtf8(text) +
               QStringLiteral("' as 摘要,") + none + QStringLiteral(" as 商品名称,") + none +
               QStringLiteral(" as 规格,") + none + QStringLiteral(" as 商品编码,") + none +
               QStringLiteral(" as ") + t.quantity + QLatin1Char(',') + none +
               QStringLiteral(" as ") + t.price + QLatin1Char(',') + none +
               QStringLiteral(" as 合计,") + amount + QStringLiteral(" as 欠款金额");
    };

    // A balance on a day is what the lines of that day and before owe now, and what documents
    // dated after it paid on them since.
    const QString opening =
        period.from.isValid()
            ? owedUntil(QStringLiteral(" and ") + date + QLatin1Char('<') + DateSql(period.from)) +
                  QLatin1Char('+') +
                  paidLater(s, dialect, named, period.from.addDays(-1), ownerFilter)
            : number(dialect, QStringLiteral("0"));
    const QString closing = period.to.isValid()
                                ? owedUntil(QStringLiteral(" and ") + date + QStringLiteral("<=") +
                                            DateSql(period.to)) +
                                      QLatin1Char('+') +
                                      paidLater(s, dialect, named, period.to, ownerFilter)
                                : owedUntil(QString());

    QString inPeriod;
    if (period.from.isValid())
        inPeriod += QStringLiteral(" and ") + date + QStringLiteral(">=") + DateSql(period.from);
    if (period.to.isValid())
        inPeriod += QStringLiteral(" and ") + date + QStringLiteral("<=") + DateSql(period.to);
    auto signedNumber = [&](const QString& column) {
        const QString value = number(dialect, column);
        return QStringLiteral("case when 类型=") + returnOf(s) + QStringLiteral(" then -") + value +
               QStringLiteral(" else ") + value + QStringLiteral(" end as ") + column;
    };
    const QString lines =
        QStringLiteral("select 1 as 序,") + date + QStringLiteral(",编号,") +
        opening::ShownKindSql() + QStringLiteral(" as 摘要,商品名称,规格,商品编码,") +
        signedNumber(t.quantity) + QLatin1Char(',') + number(dialect, t.price) +
        QStringLiteral(" as ") + t.price + QStringLiteral(",case when 类型=") + returnOf(s) +
        QStringLiteral(" then -") + number(dialect, QStringLiteral("合计")) +
        QStringLiteral(" else ") + number(dialect, QStringLiteral("合计")) + QStringLiteral("+") +
        owed(dialect) + QStringLiteral(" end as 合计") + QStringLiteral(",case when ") +
        OwedKindsSql(t) + QStringLiteral(" then ") + owed(dialect) +
        QStringLiteral("+coalesce(p.已收,0) else 0 end as 欠款金额 from ") + t.table +
        QStringLiteral(" left join (select a.") + s.lineRef +
        QStringLiteral(" as 行,sum(a.金额) as 已收 from ") + s.documents +
        QStringLiteral(" r cross join ") + s.allocations + QStringLiteral(" a where r.") +
        s.partner() + QLatin1Char('=') + db::quoted(named.trimmed()) + QStringLiteral(" and a.") +
        s.documentRef + QStringLiteral("=r.编号 group by a.") + s.lineRef +
        QStringLiteral(") p on p.行=") + t.table + QStringLiteral(".编号 where ") + who +
        QStringLiteral("类型 in (") + saleOf(s) + QLatin1Char(',') + returnOf(s) +
        QLatin1Char(',') + db::quoted(t.opening) + QLatin1Char(')') + inPeriod + ownerFilter;

    // The documents of the period, each with what it paid on the lines shown, as a debt that
    // falls: a line shows what it owed when written (what it owes now and what documents paid
    // on it), so that the closing balance is the opening one plus the rows' 欠款金额.
    QString documentsInPeriod;
    if (period.from.isValid())
        documentsInPeriod += QStringLiteral(" and r.") + s.documentDate + QStringLiteral(">=") +
                             DateSql(period.from);
    if (period.to.isValid())
        documentsInPeriod +=
            QStringLiteral(" and r.") + s.documentDate + QStringLiteral("<=") + DateSql(period.to);
    // "收款" on a customer's statement, "付款" on a supplier's: the method column's word.
    const QString documentWord = s.method.chopped(2);
    const QString documentRows =
        QStringLiteral("select 1 as 序,r.") + s.documentDate + QStringLiteral(" as ") + date +
        QStringLiteral(",r.编号 as 编号,'") + documentWord + QStringLiteral("' as 摘要,") + none +
        QStringLiteral(" as 商品名称,") + none + QStringLiteral(" as 规格,") + none +
        QStringLiteral(" as 商品编码,") + none + QStringLiteral(" as ") + t.quantity +
        QLatin1Char(',') + none + QStringLiteral(" as ") + t.price + QLatin1Char(',') + none +
        QStringLiteral(" as 合计,-sum(") + number(dialect, QStringLiteral("a.金额")) +
        QStringLiteral(") as 欠款金额") + fromDocuments(s) + QStringLiteral("r.") + s.partner() +
        QLatin1Char('=') + db::quoted(customer.trimmed()) + documentsInPeriod + ownerFilter +
        QStringLiteral(" group by r.") + s.documentDate + QStringLiteral(",r.编号");

    return balanceRow(0, period.from, "期初欠款", opening) + QStringLiteral(" union all ") + lines +
           QStringLiteral(" union all ") + documentRows + QStringLiteral(" union all ") +
           balanceRow(2, period.to, "期末欠款", closing) + QStringLiteral(" order by 序,") + date +
           QStringLiteral(",编号");
}

QString CustomerAgingSql(const settlement::Side& s, const db::SqlDialect& dialect,
                         const QString& customer, const StatementPeriod& period,
                         const QDate& agingDate, const QString& ownerFilter) {
    return QStringLiteral("select ") + db::quoted(customer.trimmed()) + QStringLiteral(" as ") +
           s.partner() + QLatin1Char(',') + db::quoted(period.text()) +
           QStringLiteral(" as 对账期间,") + DateSql(agingDate) +
           QStringLiteral(" as 账龄日期,a.* from (") +
           agedOwed(s, dialect, customer.isNull() ? QStringLiteral("") : customer, period,
                    agingDate, ownerFilter, false) +
           QStringLiteral(") as a");
}

QString ReceivablesSummarySql(const settlement::Side& s, const db::SqlDialect& dialect,
                              const StatementPeriod& period, const QDate& agingDate,
                              const QString& ownerFilter) {
    return QStringLiteral("select * from (") +
           agedOwed(s, dialect, QString(), period, agingDate, ownerFilter, true) +
           QStringLiteral(") as s where abs(欠款合计)>=0.005 order by 欠款合计 desc,") +
           s.partner();
}

QString ReceivablesTotalsSql(const settlement::Side& s, const db::SqlDialect& dialect,
                             const StatementPeriod& period, const QDate& agingDate,
                             const QString& ownerFilter) {
    return QStringLiteral("select ") + db::quoted(period.text()) + QStringLiteral(" as 对账期间,") +
           DateSql(agingDate) + QStringLiteral(" as 账龄日期,a.* from (") +
           agedOwed(s, dialect, QString(), period, agingDate, ownerFilter, false) +
           QStringLiteral(") as a");
}

PartnerStatements::PartnerStatements(const settlement::Side& side, const LoginState& login)
    : m_side(side)
    , m_login(login) {}

QString PartnerStatements::ownerFilter() const {
    return db::inlined(m_side.ownerFilter(m_login));
}

QString PartnerStatements::summary(const StatementPeriod& period) const {
    return ReceivablesSummarySql(m_side, m_login.Connection.dialect(), period,
                                 period.agingDate(QDate::currentDate()), ownerFilter());
}

QString PartnerStatements::statement(const QString& partner, const StatementPeriod& period) const {
    return StatementSql(m_side, m_login.Connection.dialect(), partner, period, ownerFilter());
}

QString PartnerStatements::aging(const QString& partner, const StatementPeriod& period,
                                 const QDate& agingDate) const {
    return CustomerAgingSql(m_side, m_login.Connection.dialect(), partner, period, agingDate,
                            ownerFilter());
}

QString PartnerStatements::totals(const StatementPeriod& period) const {
    return ReceivablesTotalsSql(m_side, m_login.Connection.dialect(), period,
                                period.agingDate(QDate::currentDate()), ownerFilter());
}
