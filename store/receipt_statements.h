#pragma once

#include "db/query.h"

#include <QDate>
#include <QString>

// The statements of customer receipts (客户回款, Tab_xshk with what each paid on the sales lines
// in Tab_xshkmx), as pure functions: the text with ? placeholders and the values in order.
//
// A receipt pays the customer's owed sales lines (类型 "销售出库" with 欠款金额 above 0) dated
// on or before its own day, oldest first: on each line 欠款金额 falls and 合计 rises by the part
// paid. The owner filter of the login (SalesOwnerFilter, " and 出货人=?" or every owner) limits the
// lines a user sees and pays, as in the sales lists.
namespace receipts {

// The prefix of the receipt numbers (the day and a running number follow).
inline QString NumberPrefix() {
    return QStringLiteral("SK");
}

// A receipt as the screen holds it (texts as typed; they are trimmed when bound).
struct Receipt {
    QString customer = {};
    QDate date = {};
    double amount = 0;
    QString method = {};  // 收款方式
    QString handler = {}; // 经手人
    QString remark = {};
};

// What the customer owes on the lines a receipt of that day may pay: one row, 欠款总额.
db::Statement OwedTotalSql(const db::SqlDialect& dialect, const QString& customer,
                           const QDate& date, const db::Statement& ownerFilter);
// Those lines for the screen, oldest first: 出货日期, 编号, 商品名称, 规格, 出货数量, 金额 (the
// sale's value), 合计 (paid), 欠款金额.
db::Statement OwedLinesSql(const db::SqlDialect& dialect, const QString& customer,
                           const QDate& date, const db::Statement& ownerFilter);
// The oldest of those lines, at most `count`, with 编号, 出货日期, 出货人 and 欠款金额, locked for
// the transaction where the engine locks rows.
db::Statement OldestOwedLinesSql(const db::SqlDialect& dialect, const QString& customer,
                                 const QDate& date, const db::Statement& ownerFilter, int count);
// Pays `part` on a line: 合计 rises by it, 欠款金额 becomes `owedAfter`.
db::Statement PayLineSql(const QString& lineNumber, double part, double owedAfter);
// Gives a line back what a receipt paid on it.
db::Statement RestoreLineSql(const QString& lineNumber, double part);

db::Statement InsertReceiptSql(const QString& number, const Receipt& receipt);
// What a receipt paid on a line, with the line's day and owner.
db::Statement InsertAllocationSql(const QString& receiptNumber, const QString& lineNumber,
                                  const QDate& lineDate, const QString& lineOwner, double part);
// What a receipt paid, per line: 出货编号, 金额.
db::Statement AllocationsSql(const db::SqlDialect& dialect, const QString& receiptNumber);
db::Statement DeleteAllocationsSql(const QString& receiptNumber);
db::Statement DeleteReceiptSql(const QString& receiptNumber);

// A sales line by number, locked for the transaction where the engine locks rows: 编号.
db::Statement LockLineSql(const db::SqlDialect& dialect, const QString& lineNumber);
// What receipts paid on the sales line of this number, code and type, per customer of the
// receipts: 客户, 收款日期 (the earliest receipt's day) and 金额 (the sum paid). No row for a line
// no receipt paid, or for another code or type (which a modify does not change).
db::Statement LinePaymentsSql(const db::SqlDialect& dialect, const QString& lineNumber,
                              const QString& code, const QString& type);
// Sets the copies of a line's day and owner kept with what receipts paid on it to the line's.
db::Statement FollowLineSql(const QString& lineNumber);

// The receipt list: 编号, 收款日期, 客户, 金额, 收款方式, 经手人, 备注, newest first, with a
// condition (beginning with " and ", or empty) on those columns.
db::Statement ReceiptListSql(const db::SqlDialect& dialect, const db::Statement& condition);
// The list of the query panel: its period condition over 收款日期 (conditionOf), the receipts
// whose customer and 经手人 hold the typed texts, and the owner filter.
db::Statement ReceiptQueryListSql(const db::SqlDialect& dialect, const QString& periodCondition,
                                  const QString& customer, const QString& handler,
                                  const db::Statement& ownerFilter);
// One receipt as the printed 收款单 reads it (data set "receipt"): 编号, 客户, 收款日期, 金额,
// 收款方式, 经手人, 备注.
QString ReceiptHeadSql(const db::SqlDialect& dialect, const QString& receiptNumber);
// The lines a receipt paid, oldest first: 出货日期, 编号, 商品名称, 规格, 出货数量, 金额 (the
// sale's value), 本次收款 (paid by the receipt) and 尚欠金额 (owed on the line now).
QString ReceiptLinesSql(const db::SqlDialect& dialect, const QString& receiptNumber);

} // namespace receipts
