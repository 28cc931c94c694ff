#pragma once

#include "business/period_list_screen.h"
#include "db/query.h"
#include "platform/grid/grid_column.h"
#include "store/line_requests.h"
#include "store/receipt_statements.h"
#include "store/receivables_sql.h"

#include <QString>

#include <vector>

struct LoginState;

// What a side's statement screen (Tfrm_khdz, Tfrm_gysdz) is made of, and its grids' columns.
struct StatementKind {
    const settlement::Side& side;
    QString objectName;
    QString statementName;                           // 客户对账单
    QString summaryName;                             // 应收账款汇总
    QString agingTitle;                              // 应收账款账龄
    QString partners;                                // the partner look-up
    db::Statement (*ownerFilter)(const LoginState&); // of the side's lines
    QString right;                                   // of the 明细账 opened from a line
    QString statementLayout;
    QString summaryLayout;

    // The statements of the screen for a login, its owner filter of the side's lines written in
    // (the reports run them as text): the summary, a partner's statement, its aging and the
    // summary's totals. The summary and its totals take the aging on the period's aging date.
    QString summarySql(const LoginState& login, const StatementPeriod& period) const;
    QString statementSql(const LoginState& login, const QString& partner,
                         const StatementPeriod& period) const;
    QString agingSql(const LoginState& login, const QString& partner, const StatementPeriod& period,
                     const QDate& agingDate) const;
    QString totalsSql(const LoginState& login, const StatementPeriod& period) const;

    // The screen: its docked panel asks for the partner only; nothing is entered, the panel
    // chooses and the buttons print and export.
    PeriodListScreen::Setup screenSetup() const;
    // The caption of a partner's aging on a day.
    QString agingCaption(const QString& partner, const QDate& agingDate) const;
    // The 明细账 of the product of a statement's line, on that line, over the panel's period of
    // the statement; a user who sees only his own lines on the statement sees only those there.
    ProductLedgerRequest ledgerRequest(const QString& number, const ListPeriod& period,
                                       const LoginState& login) const;

    // A partner's statement: opening row, lines, closing row.
    std::vector<GridColumn> statementColumns() const;
    // One row per partner owed something, with the aging.
    std::vector<GridColumn> summaryColumns() const;
    // The aging strip under a statement.
    static std::vector<GridColumn> agingColumns();
};
