#pragma once

#include "db/query.h"
#include "store/line_table.h"
#include "store/list_filters.h"

#include <QDate>
#include <QString>

#include <optional>

// The statements that write, test and list the lines of a line table, as pure functions: the
// text with ? placeholders and the values in order.
namespace lines {

// A line as an entry panel holds it. The texts are trimmed when bound, except the owner,
// which is written as shown.
struct Line {
    QString category; // 商品大类
    QString name;     // 商品名称
    QString spec;     // 规格
    QString code;     // 商品编码
    std::optional<double> price;
    std::optional<double> quantity;
    std::optional<double> total;
    QDate date;
    QString partner;
    QString owner;
    QString remark;                  // 备注
    std::optional<double> debt = {}; // written only where the table has the column
};

// A line of this kind under the category and name (the product is known).
db::Statement ProductKnownSql(const LineTable& t, const QString& category, const QString& name,
                              const QString& kind);
// A line of this kind with the code.
db::Statement CodeOfKindUsedSql(const LineTable& t, const QString& code, const QString& kind);
// A line of any kind with the code (before a modify).
db::Statement CodeKnownSql(const LineTable& t, const QString& code);
// The new line under a number, not yet printed.
db::Statement InsertLineSql(const LineTable& t, const QString& number, const Line& line,
                            const QString& kind);
// Every field of the line with this code, number and kind.
db::Statement UpdateLineSql(const LineTable& t, const Line& line, const QString& code,
                            const QString& number, const QString& kind);
// One line of the grid, by its product and number.
db::Statement DeleteLineSql(const LineTable& t, const QString& category, const QString& name,
                            const QString& code, const QString& number);

// The lines marked for the document report (打印标志=1), which its print reads.
QString PrintedLinesSql(const LineTable& t);

// The lists of the lines of a kind, newest number first, in the grid's columns. The owner
// filter is the login's (" and 进货人=?" or every owner).
//
// The lines of one day.
db::Statement DayListSql(const db::SqlDialect& dialect, const LineTable& t, const QString& kind,
                         const QDate& day, const db::Statement& ownerFilter);
// Every line (全部记录).
db::Statement AllListSql(const db::SqlDialect& dialect, const LineTable& t, const QString& kind,
                         const db::Statement& ownerFilter);
// The lines of the query panel: its period condition over the date (conditionOf) and its
// boxes.
db::Statement QueryListSql(const db::SqlDialect& dialect, const LineTable& t, const QString& kind,
                           const QString& periodCondition, const ListFilters& filters,
                           const db::Statement& ownerFilter);

// The three lists bound to one table, which a side names as its own (purchase::DayListSql …).
template <const LineTable& (*Table)()> struct ListsOf {
    static db::Statement DayListSql(const db::SqlDialect& dialect, const QString& kind,
                                    const QDate& day, const db::Statement& ownerFilter) {
        return lines::DayListSql(dialect, Table(), kind, day, ownerFilter);
    }
    static db::Statement AllListSql(const db::SqlDialect& dialect, const QString& kind,
                                    const db::Statement& ownerFilter) {
        return lines::AllListSql(dialect, Table(), kind, ownerFilter);
    }
    static db::Statement QueryListSql(const db::SqlDialect& dialect, const QString& kind,
                                      const QString& periodCondition, const ListFilters& filters,
                                      const db::Statement& ownerFilter) {
        return lines::QueryListSql(dialect, Table(), kind, periodCondition, filters, ownerFilter);
    }
};

} // namespace lines
