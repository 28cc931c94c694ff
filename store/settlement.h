#pragma once

#include "store/line_flow.h"
#include "store/receipt_statements.h"

#include <QDate>
#include <QString>

#include <functional>

namespace db {
class Query;
}

// Saving and deleting settlements (a customer's receipts, payments to suppliers) on the side
// given: each in one transaction with its log row, safe when two computers settle with the same
// partner at the same moment (the owed lines are read and written under the dialect's write
// transaction and row locks).
namespace settlement {

// Amounts are counted in cents.
qint64 Cents(double amount);

struct SaveResult {
    // Saved, or refused because the amount is more than the partner is owed on the lines a
    // document of that day may pay (owed says how much that is; nothing was written).
    bool saved = false;
    QString number;
    double owed = 0;
    int lines = 0; // lines paid
};

// Writes the document under a new number (the side's prefix, the day, a running number) and
// pays the owed lines oldest first, then runs writeLog(number) on the same query, all in one
// transaction. The amount must be above 0 (the screen checks it first). Statement errors throw
// db::SqlError and leave nothing written.
SaveResult Save(const Side& side, const Document& document, const db::Statement& ownerFilter,
                db::Query& query, const std::function<void(const QString& number)>& writeLog);

// Deletes a document and gives each line back exactly what the document paid on it, then runs
// writeLog, all in one transaction. Returns the number of lines given back.
int Delete(const Side& side, const QString& number, db::Query& query,
           const std::function<void()>& writeLog);

// The log rows of a document added (with its partner and amount) and deleted, and the message
// that answers a save: saved, with the number and the lines paid, or refused as more than owed.
QString AddedLogText(const Side& side, const QString& number, const Document& document);
QString DeletedLogText(const Side& side, const QString& number);
QString SaveResultText(const Side& side, const Document& document, const SaveResult& result);

// A change of a line in its entry screen: the line (number, code, type, as the change names
// it) and what the change makes of it.
struct LineChange {
    QString number;
    QString code;
    QString type;
    QString partner; // trimmed
    QDate date;
    double total = 0; // 合计, what was paid on the line
};

// Runs `update` (the change of the line) unless documents paid on the line and the change would
// no longer agree with them: another partner than the documents', a day after the earliest
// document's, or less paid (合计) than the documents paid. The copies of the line's day and
// owner kept with the documents follow the change. One transaction. Returns the refusal's text,
// empty when the change was made; statement errors throw db::SqlError and leave the line as it
// was.
QString ChangeLine(const Side& side, const LineChange& change, const db::Statement& update,
                   db::Query& query);
// The same inside the caller's transaction, begun WriteUpFront; the caller commits when the
// refusal is empty.
QString ChangeLineWithin(const Side& side, const LineChange& change, const db::Statement& update,
                         db::Query& query);

// The rule of a line table's flow that keeps the side's documents true of a changed line
// (ChangeLineWithin, under the lock it takes up front), and refuses deleting a line that
// documents paid on, naming them.
lines::LineRules KeepSettlementsTrue(const Side& side, lines::LineRules rules = {});

} // namespace settlement
