#pragma once

#include "business/list_filters.h"
#include "db/query.h"

#include <QDate>
#include <QString>

#include <optional>

// The statements of the sales screens (Tab_xsch) that change lines or test them, as pure
// functions: the text with ? placeholders and the values in order.
namespace sales {

// A sales line as the entry panel holds it (texts as typed; they are trimmed when bound).
struct Line {
    QString category; // 商品大类
    QString name;     // 商品名称
    QString spec;     // 规格
    QString code;     // 商品编码
    std::optional<double> price;
    std::optional<double> quantity;
    std::optional<double> total;
    QDate date;                 // 出货日期
    QString customer;           // 客户
    QString owner;              // 出货人
    QString remark;             // 备注
    std::optional<double> debt; // 欠款金额
};

// A sales line of any type with the code (before a modify).
db::Statement CodeSoldSql(const QString& code);
// The new line under a number (InsertWithDocumentNo draws it), not yet printed, without an
// address.
db::Statement InsertLineSql(const QString& number, const Line& line, const QString& type);
// Every field of the line with this code, number and type; the address emptied.
db::Statement UpdateLineSql(const Line& line, const QString& code, const QString& number,
                            const QString& type);
// One line of the grid, by its product and number.
db::Statement DeleteLineSql(const QString& category, const QString& name, const QString& code,
                            const QString& number);

// The specs under which a product (name and code) was purchased.
db::Statement SpecsOfProductSql(const QString& name, const QString& code);
// The purchased product of a code, for the code box.
db::Statement ProductOfCodeSql(const QString& code);
// The newest sale (销售出库) of the code and spec to the customer, with its price.
db::Statement LastSalePriceSql(const QString& code, const QString& spec, const QString& customer);

// The lines marked for the document report (打印标志=1), which its print reads.
QString PrintedLinesSql();

// The lists of the lines of a type (销售出库 or 销售退库), newest number first, in the grid's
// columns. The owner filter is the login's (SalesOwnerFilter: " and 出货人=?" or every owner).
//
// The lines of one day.
db::Statement DayListSql(const QString& type, const QDate& day, const db::Statement& ownerFilter);
// Every line (全部记录).
db::Statement AllListSql(const QString& type, const db::Statement& ownerFilter);
// The lines of the query panel: its period condition over 出货日期 (conditionOf) and its boxes.
db::Statement QueryListSql(const QString& type, const QString& periodCondition,
                           const ListFilters& filters, const db::Statement& ownerFilter);

} // namespace sales
