#pragma once

#include "store/receipt_statements.h"

#include <QDate>
#include <QString>

#include <functional>

namespace db {
class Query;
}

// Saving and deleting customer receipts: each in one transaction with its log row, safe when
// two computers receive for the same customer at the same moment (the owed lines are read and
// written under the dialect's write transaction and row locks).
namespace receipts {

// Amounts are counted in cents.
qint64 Cents(double amount);

struct SaveResult {
    // Saved, or refused because the amount is more than the customer owes on the lines a
    // receipt of that day may pay (owed says how much that is; nothing was written).
    bool saved = false;
    QString number;
    double owed = 0;
    int lines = 0; // lines paid
};

// Writes the receipt under a new number (NumberPrefix, the day, a running number) and pays the
// owed lines oldest first, then runs writeLog(number) on the same query, all in one
// transaction. The amount must be above 0 (the screen checks it first). Statement errors throw
// db::SqlError and leave nothing written.
SaveResult SaveReceipt(const Receipt& receipt, const db::Statement& ownerFilter, db::Query& query,
                       const std::function<void(const QString& number)>& writeLog);

// Deletes a receipt and gives each line back exactly what the receipt paid on it, then runs
// writeLog, all in one transaction. Returns the number of lines given back.
int DeleteReceipt(const QString& number, db::Query& query, const std::function<void()>& writeLog);

// A change of a sales line in the sales screen: the line (number, code, type, as the change
// names it) and what the change makes of it.
struct LineChange {
    QString number;
    QString code;
    QString type;
    QString customer; // trimmed
    QDate date;
    double total = 0; // 合计, what was paid on the line
};

// Runs `update` (the change of the line) unless receipts paid on the line and the change would
// no longer agree with them: another customer than the receipts', a day after the earliest
// receipt's, or less paid (合计) than the receipts paid. The copies of the line's day and owner
// kept with the receipts follow the change. One transaction. Returns the refusal's text, empty
// when the change was made; statement errors throw db::SqlError and leave the line as it was.
QString ChangeSalesLine(const LineChange& change, const db::Statement& update, db::Query& query);
// The same inside the caller's transaction, begun WriteUpFront; the caller commits when the
// refusal is empty.
QString ChangeSalesLineWithin(const LineChange& change, const db::Statement& update,
                              db::Query& query);

} // namespace receipts
