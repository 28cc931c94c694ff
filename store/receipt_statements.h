#pragma once

#include "db/query.h"
#include "store/line_table.h"

#include <QDate>
#include <QString>

// The statements of settlements, as pure functions: the text with ? placeholders and the values
// in order. A settlement is a document that pays what a partner's lines owe: a customer's
// receipt (客户回款, Tab_xshk with what each paid on the sales lines in Tab_xshkmx) or a payment
// to a supplier (供应商付款, Tab_cgfk with what each paid on the purchase lines in Tab_cgfkmx).
// Both sides work alike; a Side says which tables, columns, number prefix and words are its own.
//
// A settlement pays the partner's owed lines (the line table's kind, 销售出库 or 采购入库, and its
// opening balances, 期初应收 or 期初应付, with 欠款金额 above 0) dated on or before its own day,
// oldest first: on each line 欠款金额 falls and 合计 rises by the part paid. The owner filter of
// the login (" and 出货人=?", " and 进货人=?" or every owner) limits the lines a user sees and
// pays, as in the line lists.
struct LoginState;

namespace settlement {

// The words a side's screens and messages are made of.
struct Words {
    QString module;     // 客户回款: the screen's title and the export's log module
    QString partner;    // 客户: the partner in messages and titles
    QString act;        // 回款: what the document does (回款日期, 保存回款, 回款金额)
    QString settled;    // 收回款: what a line "已…" (已收回款)
    QString document;   // 回款单
    QString printed;    // 收款单: the printed form
    QString lineWord;   // 出货: a line of the side (出货单, 出货日期)
    QString paidNow;    // 本次收款: what the document paid on a line, on the printed form
    QString layoutFile; // receipt.frf
    QString dataSet;    // receipt: the data set of the printed form's heading
};

// One side: the line table whose debts its documents pay, the documents' table and the table of
// what each paid on each line.
struct Side {
    const LineTable& lines;
    QString documents; // Tab_xshk: 编号, <partner>, <documentDate>, 金额, <method>, 经手人, 备注
    QString allocations;  // Tab_xshkmx: <documentRef>, <lineRef>, <line date>, <line owner>, 金额
    QString documentDate; // 收款日期
    QString method;       // 收款方式
    QString documentRef;  // 收款编号
    QString lineRef;      // 出货编号
    QString prefix;       // SK: the numbers' prefix (the day and a running number follow)
    Words words;
    // The partners its screens offer (those of the side's line screens), and the owner filter
    // of a login on the side's lines (SalesOwnerFilter, PurchaseOwnerFilter).
    QString (*partnerNamesSql)();
    db::Statement (*ownerFilter)(const LoginState& login);

    // The documents' partner column: the line table's (客户, 供货商).
    const QString& partner() const { return lines.partner; }
};

// Customers' receipts on the sales lines.
const Side& Customers();
// Payments to suppliers on the purchase lines.
const Side& Suppliers();

// A document as the screen holds it (texts as typed; they are trimmed when bound).
struct Document {
    QString partner = {};
    QDate date = {};
    double amount = 0;
    QString method = {};
    QString handler = {}; // 经手人
    QString remark = {};
};

// What the partner owes on the lines a document of that day may pay: one row, 欠款总额.
db::Statement OwedTotalSql(const Side& s, const db::SqlDialect& dialect, const QString& partner,
                           const QDate& date, const db::Statement& ownerFilter);
// Those lines for the screen, oldest first: <date>, 编号, 商品名称 ("期初" for an opening
// balance), 规格, <quantity>, 金额 (the
// line's value), 合计 (paid), 欠款金额.
db::Statement OwedLinesSql(const Side& s, const db::SqlDialect& dialect, const QString& partner,
                           const QDate& date, const db::Statement& ownerFilter);
// The oldest of those lines, at most `count`, with 编号, <date>, <owner> and 欠款金额, locked for
// the transaction where the engine locks rows.
db::Statement OldestOwedLinesSql(const Side& s, const db::SqlDialect& dialect,
                                 const QString& partner, const QDate& date,
                                 const db::Statement& ownerFilter, int count);
// Pays `part` on a line: 合计 rises by it, 欠款金额 becomes `owedAfter`.
db::Statement PayLineSql(const Side& s, const QString& lineNumber, double part, double owedAfter);
// Gives a line back what a document paid on it.
db::Statement RestoreLineSql(const Side& s, const QString& lineNumber, double part);

db::Statement InsertDocumentSql(const Side& s, const QString& number, const Document& document);
// What a document paid on a line, with the line's day and owner.
db::Statement InsertAllocationSql(const Side& s, const QString& documentNumber,
                                  const QString& lineNumber, const QDate& lineDate,
                                  const QString& lineOwner, double part);
// What a document paid, per line: <lineRef>, 金额.
db::Statement AllocationsSql(const Side& s, const db::SqlDialect& dialect,
                             const QString& documentNumber);
db::Statement DeleteAllocationsSql(const Side& s, const QString& documentNumber);
db::Statement DeleteDocumentSql(const Side& s, const QString& documentNumber);

// A line by number, locked for the transaction where the engine locks rows: 编号.
// The numbers of the documents that paid on the line (one row each), for refusing its delete.
db::Statement DocumentsOfLineSql(const Side& s, const QString& lineNumber);
db::Statement LockLineSql(const Side& s, const db::SqlDialect& dialect, const QString& lineNumber);
// What documents paid on the line of this number, code and type, per partner of the documents:
// 往来单位, 日期 (the earliest document's day) and 金额 (the sum paid). No row for a line no
// document paid, or for another code or type (which a modify does not change).
db::Statement LinePaymentsSql(const Side& s, const db::SqlDialect& dialect,
                              const QString& lineNumber, const QString& code, const QString& type);
// Sets the copies of a line's day and owner kept with what documents paid on it to the line's.
db::Statement FollowLineSql(const Side& s, const QString& lineNumber);

// The document list: 编号, <documentDate>, <partner>, 金额, <method>, 经手人, 备注, newest first,
// with a condition (beginning with " and ", or empty) on those columns.
db::Statement DocumentListSql(const Side& s, const db::SqlDialect& dialect,
                              const db::Statement& condition);
// The list of the query panel: its period condition over <documentDate> (conditionOf), the
// documents whose partner and 经手人 hold the typed texts, and the owner filter.
db::Statement DocumentQueryListSql(const Side& s, const db::SqlDialect& dialect,
                                   const QString& periodCondition, const QString& partner,
                                   const QString& handler, const db::Statement& ownerFilter);
// One document as the printed form reads it (data set Words::dataSet): 编号, <partner>,
// <documentDate>, 金额, <method>, 经手人, 备注.
QString DocumentHeadSql(const Side& s, const db::SqlDialect& dialect,
                        const QString& documentNumber);
// The lines a document paid, oldest first: <date>, 编号, 商品名称, 规格, <quantity>, 金额 (the
// line's value), <paidNow> (paid by the document) and 尚欠金额 (owed on the line now).
QString DocumentLinesSql(const Side& s, const db::SqlDialect& dialect,
                         const QString& documentNumber);

} // namespace settlement
