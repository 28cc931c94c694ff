#pragma once

#include <QList>
#include <QString>

namespace db {
class Query;
} // namespace db

// A line of a business table as its print flag names it.
struct PrintedLine {
    QString number; // 编号
    QString code;   // 商品编码
    QString spec;   // 规格
};

// Marks the lines a report prints: the print flag 打印标志 is shared by all users, so it is
// cleared on every line of the table and set on the given lines, all under one transaction, on
// the query lent. Statement errors throw db::SqlError.
void MarkPrintedLines(db::Query& query, const QString& table, const QList<PrintedLine>& lines);
