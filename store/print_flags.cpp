/*
 * Sets the shared print flag of a business table inside one transaction: every line is cleared,
 * then the given lines are flagged.
 */
#include "store/print_flags.h"

#include "db/query.h"
#include "db/transaction.h"

void MarkPrintedLines(db::Query& query, const QString& table, const QList<PrintedLine>& lines) {
    db::Transaction transaction(query.connection());
    // Because every line is cleared first, only the given lines stay flagged afterwards. If any
    // statement throws, commit is never reached.
    query.exec(QStringLiteral("update  ") + table + QStringLiteral(" set 打印标志=0"));
    const QString flagLine =
        QStringLiteral("update  ") + table +
        QStringLiteral(" set 打印标志='1' where 编号=? and 商品编码=? and 规格=?");
    for (const PrintedLine& line : lines)
        query.exec(db::Statement{
            flagLine,
            {db::exactText(line.number), db::exactText(line.code), db::exactText(line.spec)}});
    transaction.commit();
}
