#pragma once

#include "platform/grid/grid_column.h"
#include "store/receipt_statements.h"

#include <QString>

#include <vector>

// What a side's statement screen (Tfrm_khdz, Tfrm_gysdz) is made of, and its grids' columns.
struct StatementKind {
    const settlement::Side& side;
    QString objectName;
    QString statementName; // 客户对账单
    QString summaryName;   // 应收账款汇总
    QString agingTitle;    // 应收账款账龄
    QString right;         // of the 明细账 opened from a line
    QString statementLayout;
    QString summaryLayout;

    // A partner's statement: opening row, lines, closing row.
    std::vector<GridColumn> statementColumns() const;
    // One row per partner owed something, with the aging.
    std::vector<GridColumn> summaryColumns() const;
    // The aging strip under a statement.
    static std::vector<GridColumn> agingColumns();
};
