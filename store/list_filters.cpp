/*
 * Turns the query panel's boxes into one statement of conditions, each starting with " and ". They
 * come in a fixed order: category, name, spec, code, partner, owner. The bound values follow that
 * same order.
 */
#include "store/list_filters.h"

#include "db/sql_text.h"

db::Statement ListFiltersSql(const db::SqlDialect& dialect, const ListFilters& filters,
                             const QString& partnerColumn, const QString& ownerColumn) {
    const auto contains = [&dialect](const QString& column, const QString& text) {
        return db::Statement{QStringLiteral(" and ")} + db::contains(dialect, column, text);
    };
    return contains(QStringLiteral("商品大类"), filters.category) +
           contains(QStringLiteral("商品名称"), filters.name) +
           contains(QStringLiteral("规格"), filters.spec) +
           contains(QStringLiteral("商品编码"), filters.code) +
           contains(partnerColumn, filters.partner) + contains(ownerColumn, filters.owner);
}
