#pragma once

#include "business/list_filters.h"
#include "db/query.h"

#include <QDate>
#include <QString>

#include <optional>

// The statements of the purchase screens (Tab_Cgjh) that change lines or test them, as pure
// functions: the text with ? placeholders and the values in order.
namespace purchase {

// A purchase line as the entry panel holds it.
struct Line {
    QString category; // 商品大类
    QString name;     // 商品名称
    QString spec;     // 规格
    QString code;     // 商品编码
    std::optional<double> price;
    std::optional<double> quantity;
    std::optional<double> total;
    QDate date;       // 进货日期
    QString supplier; // 供货商
    QString owner;    // 进货人, written as shown
    QString remark;   // 备注
};

// A line of this kind under the category and name (the product is known).
db::Statement ProductKnownSql(const QString& category, const QString& name, const QString& kind);
// A line of this kind with the code.
db::Statement CodeOfKindUsedSql(const QString& code, const QString& kind);
// A line of any kind with the code (before a modify).
db::Statement CodeKnownSql(const QString& code);
// The new line under a number (InsertWithDocumentNo draws it), not yet printed.
db::Statement InsertLineSql(const QString& number, const Line& line, const QString& kind);
// Every field of the line with this code, number and kind.
db::Statement UpdateLineSql(const Line& line, const QString& code, const QString& number,
                            const QString& kind);
// One line of the grid, by its product and number.
db::Statement DeleteLineSql(const QString& category, const QString& name, const QString& code,
                            const QString& number);
// The products of a code, for the quick look-up.
db::Statement CodeLookupSql(const QString& code);
// The purchases (采购入库) of a code, newest number first, with their price; a return starts
// from the newest one's price too.
db::Statement LastPurchasePriceSql(const QString& code);

// The lines marked for the document report (打印标志=1), which its print reads.
QString PrintedLinesSql();

// The lists of the lines of a kind (进货 or 退货), newest number first, in the grid's columns.
// The owner filter is the login's (PurchaseOwnerFilter: " and 进货人=?" or every owner).
//
// The lines of one day.
db::Statement DayListSql(const QString& kind, const QDate& day, const db::Statement& ownerFilter);
// Every line (全部记录).
db::Statement AllListSql(const QString& kind, const db::Statement& ownerFilter);
// The lines of the query panel: its period condition over 进货日期 (conditionOf) and its boxes.
db::Statement QueryListSql(const QString& kind, const QString& periodCondition,
                           const ListFilters& filters, const db::Statement& ownerFilter);

} // namespace purchase
