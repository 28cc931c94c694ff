/*
 * Builds two SQL fragments from the opening kinds: one filter that leaves out opening payables,
 * and one case expression that shows every opening kind under the caption.
 */
#include "store/opening_lines.h"

#include "db/sql_text.h"

namespace opening {

// With alias "a" the result starts "a.类型<>". With no alias, the bare column is used.
QString NamesProductSql(const QString& alias) {
    const QString column =
        alias.isEmpty() ? QStringLiteral("类型") : alias + QStringLiteral(".类型");
    return column + QStringLiteral("<>") + db::quoted(PayableKind());
}

// The three opening kinds map to the caption. Every other 类型 is shown as stored.
QString ShownKindSql() {
    return QStringLiteral("case when 类型 in (") + db::quoted(StockKind()) + QLatin1Char(',') +
           db::quoted(PayableKind()) + QLatin1Char(',') + db::quoted(ReceivableKind()) +
           QStringLiteral(") then ") + db::quoted(Caption()) + QStringLiteral(" else 类型 end");
}

} // namespace opening
