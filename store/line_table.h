#pragma once

#include <QString>

#include <vector>

struct GridColumn;

// A table of business lines (purchase or sales): its name and the columns in which the two
// kinds of line differ. The statements (business/line_statements.h) and the add, modify and
// delete flow (business/line_flow.h) are built from it.
struct LineTable {
    QString table;    // Tab_Cgjh
    QString date;     // 进货日期
    QString partner;  // 供货商
    QString owner;    // 进货人
    QString price;    // 进货单价
    QString quantity; // 进货数量
    // The 类型 of a line and of a return line.
    QString kind;       // 采购入库
    QString returnKind; // 采购退货
    // The DocKind that builds a screen in return mode.
    QString returnMarker;
    // The lines in the log rows of deleting and exporting (采购进货/退货), and what precedes the
    // product's name in the log row of an add (新增的商品名称为).
    QString logName;
    QString addedNameLabel;
    // Extra columns: the debt written with the line (欠款金额), and a text column emptied on
    // every write (客户地址电话). Empty: the table has none.
    QString debt = {};
    QString clearedText = {};
    // The kind of the table's opening balances (期初应付, 期初应收, store/opening_lines.h): owed
    // lines of their own kind, paid and listed on statements like the lines of `kind`.
    QString opening = {};

    // The 类型 of the lines of a screen built with this DocKind.
    bool isReturn(const QString& docKind) const { return docKind == returnMarker; }
    QString kindFor(const QString& docKind) const { return isReturn(docKind) ? returnKind : kind; }
};

// Tab_Cgjh: purchases (采购入库) and the goods sent back (采购退货), by supplier, with the debt.
const LineTable& PurchaseLines();
// Tab_xsch: sales (销售出库) and the goods taken back (销售退库), by customer, with the debt.
const LineTable& SalesLines();

// The kinds of line that can owe something: "类型 in (<kind>,<opening>)". The partial indexes of
// the owed lines (db/schema.cpp) carry the same condition, written alike.
QString OwedKindsSql(const LineTable& t);

// The columns of a list in return mode: the owner, the date, the price and the quantity under
// the titles 退货人, 退货日期, 退货单价 and 退货数量.
void UseReturnTitles(std::vector<GridColumn>& columns, const LineTable& t);
