#pragma once

#include "store/line_flow.h"

// The purchase screens' own look-ups over Tab_Cgjh; the lines themselves are written and
// listed by business/line_statements.h.
namespace purchase {

// The purchase side's rule over its lines: a new product (no line of this kind under its
// category and name) may not take a code already used by lines of this kind
// ("编码重复,不能新增!"); a change keeps the payments to the supplier paid on the line true
// (settlement::KeepSettlementsTrue with the suppliers' side).
lines::LineRules Rules();

// The products of a code, for the quick look-up.
db::Statement CodeLookupSql(const QString& code);
// The purchases (采购入库) of a code, newest number first, with their price; a return starts
// from the newest one's price too.
db::Statement LastPurchasePriceSql(const QString& code);

// The lists of PurchaseLines() (see lines::DayListSql and the others).
using Lists = lines::ListsOf<PurchaseLines>;
inline constexpr auto& DayListSql = Lists::DayListSql;
inline constexpr auto& AllListSql = Lists::AllListSql;
inline constexpr auto& QueryListSql = Lists::QueryListSql;

} // namespace purchase
