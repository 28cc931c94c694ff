#pragma once

#include "store/line_flow.h"

// The sales screens' own look-ups; the lines themselves are written and listed by
// business/line_statements.h.
namespace sales {

// The sales side's rule over its lines: a change keeps the receipts paid on the line true
// (settlement::KeepSettlementsTrue with the customers' side).
lines::LineRules Rules();

// The specs under which a product (name and code) was purchased.
db::Statement SpecsOfProductSql(const QString& name, const QString& code);
// The purchased product of a code, for the code box.
db::Statement ProductOfCodeSql(const QString& code);
// The newest sale (销售出库) of the code and spec to the customer, with its price.
db::Statement LastSalePriceSql(const QString& code, const QString& spec, const QString& customer);

// The lists of SalesLines() (see lines::DayListSql and the others).
using Lists = lines::ListsOf<SalesLines>;
inline constexpr auto& DayListSql = Lists::DayListSql;
inline constexpr auto& AllListSql = Lists::AllListSql;
inline constexpr auto& QueryListSql = Lists::QueryListSql;

} // namespace sales
