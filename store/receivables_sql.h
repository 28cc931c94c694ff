#pragma once

#include "db/dialect.h"
#include "store/list_period.h"
#include "store/login_state.h"

#include <QDate>
#include <QString>

#include <optional>

namespace settlement {
struct Side;
}

// The statements of the partner statements and their summaries, on a settlement side
// (business/receipt_statements.h): the customer statement (客户对账单) and the receivables
// summary (应收账款汇总) on the customers' side, the supplier statement (供应商对账单) and the
// payables summary (应付账款汇总) on the suppliers'.
//
// What a customer owes is the 欠款金额 of its sales lines (类型 "销售出库") and of its opening
// receivables (期初应收); what the shop owes a supplier the 欠款金额 of its purchase lines (类型
// "采购入库") and of its opening payables (期初应付). A document of the side (客户回款,
// Tab_xshk; 供应商付款, Tab_cgfk) lowers it on the lines it paid and keeps what it paid on each,
// so what a line owed on an earlier day is what it owes now and what documents dated after that
// day paid on it. Returns are listed on a statement, with their quantity and amount negative,
// but owe nothing. Every statement takes the owner filter of the login for the side's lines
// (" and 出货人=…", " and 进货人=…") so that a user sees no other lines than in the line lists.
//
// Below, the sales side's columns name the side's own: 客户 its partner column, 出货日期,
// 出货数量 and 出货单价 its date, quantity and price.

// The days of a statement: from `from` to `to`, both included. An invalid date leaves that end
// open (all time).
struct StatementPeriod {
    QDate from;
    QDate to;

    // The day on which the age of the owed lines is taken: the end of the period, or today when
    // the period ends later or is open.
    QDate agingDate(const QDate& today) const;
    // "2007-01-01至2007-12-31", "至2007-12-31" or "所有时间".
    QString text() const;
};

// The period of a query panel's settings: a whole year, a month of a year, one day, a range or
// all time. Empty when the year or month is not a number (year 1–9999, month 1–12) or a range
// ends before it starts.
std::optional<StatementPeriod> PeriodOfQuery(const ListPeriod& query);

// The statement of one customer: an opening row (序 0, 摘要 "期初欠款": owed before the
// period), the sales and sales-return lines, the opening receivables and the receipts of the
// period (序 1, 摘要 the line type, "期初" or "收款", oldest first; a sale shows what it owed when
// sold, a receipt what it paid as a negative 欠款金额) and a closing row (序 2, 摘要 "期末欠款":
// owed at the end of the period). Columns 序, 出货日期, 编号, 摘要, 商品名称, 规格, 商品编码,
// 出货数量, 出货单价, 合计, 欠款金额.
QString StatementSql(const settlement::Side& side, const db::SqlDialect& dialect,
                     const QString& customer, const StatementPeriod& period,
                     const QString& ownerFilter);

// The aging columns of what is owed at the end of a period, by the age of the lines on
// agingDate: 三十天内 (0–30 days), 三十一至六十天, 六十一至九十天, 九十天以上 and their sum
// 欠款合计. A line dated after agingDate counts as 0 days old.

// One row for one customer, also when it owes nothing: 客户, 对账期间 (the period's text), 账龄日期
// and the aging columns. Layouts read it as the data set "statement".
QString CustomerAgingSql(const settlement::Side& side, const db::SqlDialect& dialect,
                         const QString& customer, const StatementPeriod& period,
                         const QDate& agingDate, const QString& ownerFilter);

// One row per customer that owes something at the end of the period: 客户 and the aging columns,
// the largest debt first.
QString ReceivablesSummarySql(const settlement::Side& side, const db::SqlDialect& dialect,
                              const StatementPeriod& period, const QDate& agingDate,
                              const QString& ownerFilter);

// The heading of the printed summary: one row with 对账期间, 账龄日期 and the aging columns over
// every customer. Layouts read it as the data set "receivables".
QString ReceivablesTotalsSql(const settlement::Side& side, const db::SqlDialect& dialect,
                             const StatementPeriod& period, const QDate& agingDate,
                             const QString& ownerFilter);

// The statements above on one side for a login, with the side's owner filter of the login
// written in (the reports run them as text). The summary and its totals take the aging on the
// period's aging date as of today.
class PartnerStatements {
public:
    PartnerStatements(const settlement::Side& side, const LoginState& login);

    QString summary(const StatementPeriod& period) const;
    QString statement(const QString& partner, const StatementPeriod& period) const;
    QString aging(const QString& partner, const StatementPeriod& period,
                  const QDate& agingDate) const;
    QString totals(const StatementPeriod& period) const;

private:
    QString ownerFilter() const;

    const settlement::Side& m_side;
    const LoginState m_login;
};
