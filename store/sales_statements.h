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
inline db::Statement DayListSql(const db::SqlDialect& dialect, const QString& type,
                                const QDate& day, const db::Statement& ownerFilter) {
    return lines::DayListSql(dialect, SalesLines(), type, day, ownerFilter);
}
inline db::Statement AllListSql(const db::SqlDialect& dialect, const QString& type,
                                const db::Statement& ownerFilter) {
    return lines::AllListSql(dialect, SalesLines(), type, ownerFilter);
}
inline db::Statement QueryListSql(const db::SqlDialect& dialect, const QString& type,
                                  const QString& periodCondition, const ListFilters& filters,
                                  const db::Statement& ownerFilter) {
    return lines::QueryListSql(dialect, SalesLines(), type, periodCondition, filters, ownerFilter);
}

} // namespace sales
