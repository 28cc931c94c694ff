#pragma once

#include "platform/sheets/sheet_table.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a shop moving in brings from its old records: the kinds of rows the data import reads
// (products with their opening stock, partners, and what partners owed or were owed on the
// first day), the fields of each kind, the matching of a sheet's headers to those fields, and
// the reading of the cells' values.
namespace import {

enum class ImportKind { Products, Partners, OpeningReceivables, OpeningPayables };

// Every kind, in the order the screen offers them.
const std::vector<ImportKind>& AllKinds();

// The kind's name, as the screen lists it and the batches record it: 商品与期初库存,
// 客户/供应商, 期初应收, 期初应付.
QString KindName(ImportKind kind);
// The kind of a name KindName gives; none for another text.
std::optional<ImportKind> KindNamed(const QString& name);

enum class FieldType { Text, Number, Date };

// One field of a kind: what a column of the sheet can mean.
struct Field {
    // The column's name in the system (the template's header), e.g. 商品名称.
    QString name;
    // Other headers shops use for it (品名 for 商品名称); matched after the names.
    QStringList synonyms;
    bool required = false;
    FieldType type = FieldType::Text;
    // The most characters the database column holds; 0 for a long text without limit.
    int maxLength = 0;
    // The value of the template's example row, as text (a number or date in the system's form).
    QString example;
};

// The fields of a kind, in the template's column order.
const std::vector<Field>& FieldsOf(ImportKind kind);
// The index of the field of this name in FieldsOf(kind); -1 when the kind has none.
int FieldIndex(ImportKind kind, const QString& name);

// The template of a kind: its sheet's name (the kind's name without '/'), the fields' names as
// its headers and one row of their examples.
struct Template {
    QString sheetName;
    QStringList headers;
    QStringList example;
};
Template TemplateOf(ImportKind kind);

// For each column of the sheet, the index in FieldsOf(kind) of the field it holds, or -1 for a
// column that is not read. The screen may change any entry; two columns naming one field read
// the first that has a value.
using Mapping = std::vector<int>;

// The field each header means: a header equal to a field's name first, then to one of its
// synonyms; compared trimmed, without letter case, with full-width letters and digits read as
// their half-width forms. A field goes to the first column that matches it; a column matching
// nothing, or a field already taken, gets -1.
Mapping MatchColumns(const QStringList& headers, ImportKind kind);

// A number as a cell holds it: a Number cell by its value; a text such as "1,234.50",
// " ¥12 ", "１２．５" (full-width digits and point), "-3". None for an empty cell, a Date
// cell, or a text that is not one number ("abc", "1.2.3", "12abc").
std::optional<double> ParseNumber(const sheets::Cell& cell);

// A date as a cell holds it: a Date or Number cell by its serial number (sheets::serialToDate);
// a text 2026-01-05, 2026/1/5, 2026.1.5, 2026年1月5日 or 20260105 (full-width digits read too).
// Invalid for an empty cell, a day that does not exist (2026-02-30) or another text.
QDate ParseDate(const sheets::Cell& cell);

// The 类型 of Tab_khgl that a partner's type in a file means: 客户 (or 客户资料) gives
// "客户资料", 供应商 / 供货商 / 供商 (or 供商资料) gives "供商资料"; empty for another text.
QString PartnerKindOf(const QString& typed);

// The 类型 of the lines each kind writes.
inline QString OpeningStockType() {
    return QStringLiteral("期初库存");
}
inline QString OpeningPayableType() {
    return QStringLiteral("期初应付");
}
inline QString OpeningReceivableType() {
    return QStringLiteral("期初应收");
}

} // namespace import
