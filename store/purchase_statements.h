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
inline db::Statement DayListSql(const db::SqlDialect& dialect, const QString& kind,
                                const QDate& day, const db::Statement& ownerFilter) {
    return lines::DayListSql(dialect, PurchaseLines(), kind, day, ownerFilter);
}
inline db::Statement AllListSql(const db::SqlDialect& dialect, const QString& kind,
                                const db::Statement& ownerFilter) {
    return lines::AllListSql(dialect, PurchaseLines(), kind, ownerFilter);
}
inline db::Statement QueryListSql(const db::SqlDialect& dialect, const QString& kind,
                                  const QString& periodCondition, const ListFilters& filters,
                                  const db::Statement& ownerFilter) {
    return lines::QueryListSql(dialect, PurchaseLines(), kind, periodCondition, filters,
                               ownerFilter);
}

} // namespace purchase
