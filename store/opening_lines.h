#pragma once

#include <QString>

// What a shop had before its first day with this system, written into the line tables as lines
// of kinds of their own (by the data import):
//
// - opening stock (期初库存): a purchase line (Tab_Cgjh) of a product, its quantity and its cost
//   (合计 = quantity × price, 欠款金额 0). It counts in the stock, the stock counts and the
//   product's average cost like a purchase at its price, and in no purchase list or figure of
//   purchases, and no business result;
// - an opening payable (期初应付): a purchase line owing its supplier 欠款金额, and an opening
//   receivable (期初应收): a sales line owing the shop 欠款金额. Their product columns are empty
//   and their quantity and price 0. They are owed lines like purchases and sales on credit:
//   receipts and payments pay them, the partner statements and summaries show them (摘要 期初),
//   and they count in no sales, purchase, stock or profit figure and name no product.
namespace opening {

inline QString StockKind() {
    return QStringLiteral("期初库存");
}
inline QString PayableKind() {
    return QStringLiteral("期初应付");
}
inline QString ReceivableKind() {
    return QStringLiteral("期初应收");
}
// How the 明细账 and the partner statements name an opening line.
inline QString Caption() {
    return QStringLiteral("期初");
}

// The purchase lines that name a product: every kind but the opening payables ("类型<>…"), for
// the statements that find products among the purchase lines. With a table alias, "a.类型<>…".
QString NamesProductSql(const QString& alias = QString());

// The 类型 of a line as the 明细账 and the statements show it: "期初" for the opening kinds, the
// line's type otherwise (a select expression without its alias).
QString ShownKindSql();

} // namespace opening
