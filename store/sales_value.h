#pragma once

#include <QString>

// What a sales line is worth in the statements of profit, business result, sales charts and
// customer statements. On a sale (销售出库) 合计 is the amount paid and 欠款金额 what is still
// owed, so the sale's value is their sum (no 欠款金额 counting as 0); a sales return (销售退库)
// counts its 合计, the amount paid back.

// The value of a line known to be a sale. (Product profit adds the two up per product and
// type, stock_statements.cpp.)
inline QString SaleValueSql() {
    return QStringLiteral("(合计+coalesce(欠款金额,0))");
}
