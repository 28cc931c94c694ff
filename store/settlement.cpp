/*
 * Pays a partner's documents onto the oldest owed lines of one settlement side, undoes such a
 * document, and refuses line edits or deletes that would leave recorded payments untrue. Save
 * reads the total owed, then pays down batches of the oldest owed lines, and only afterwards
 * inserts the document under a fresh number with one allocation row per line paid. Delete reverses
 * this from the allocation rows. Amounts are compared and split in whole cents.
 */
#include "store/settlement.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/transaction.h"
#include "store/document_numbers.h"

#include <cmath>
#include <vector>

namespace settlement {

namespace {

// How many of the oldest owed lines are read (and locked) at a time: a document pays a few
// lines mostly, and a partner may owe on thousands.
constexpr int kLinesAtATime = 64;

// Reads the first column of OwedTotalSql for the partner, date and owner filter, then closes the
// query so the same object can run the next statement.
double owedOf(const Side& side, const QString& partner, const QDate& date,
              const db::Statement& ownerFilter, db::Query& query) {
    query.open(OwedTotalSql(side, query.dialect(), partner, date, ownerFilter));
    const double owed = query.value(0).toDouble();
    query.close();
    return owed;
}

// The document under a new number (InsertUnderNewDocumentNo: a number another computer took
// meanwhile is drawn again).
QString insertDocument(const Side& side, const Document& document, db::Query& query) {
    return InsertUnderNewDocumentNo(
        side.documents,
        [&](const QString& number) { return InsertDocumentSql(side, number, document); }, query,
        side.prefix);
}

QString moneyText(double amount) {
    return QString::number(amount, 'f', 2);
}

// The log row of a document added or deleted (verb 增加, 删除).
QString documentLogText(const Words& w, const QString& verb, const QString& number) {
    return QStringLiteral(" ") + verb + QStringLiteral("--") + w.module +
           QStringLiteral("单据成功!") + w.act + QStringLiteral("单号为：") + number;
}

// A line by number, with what it owes or what was paid on it (and its day and owner).
struct LineAmount {
    QString number;
    double amount;
    QDate date = {};
    QString owner = {};
};

} // namespace

// Rounds to the nearest cent, halves away from zero (0.125 gives 13), so that the sums and
// comparisons in Save and ChangeLineWithin work on integers.
qint64 Cents(double amount) {
    return std::llround(amount * 100.0);
}

SaveResult Save(const Side& side, const Document& document, const db::Statement& ownerFilter,
                db::Query& query, const std::function<void(const QString& number)>& writeLog) {
    SaveResult result;
    const qint64 amount = Cents(document.amount);
    db::Transaction transaction(query.connection(), db::Transaction::Kind::WriteUpFront);
    result.owed = owedOf(side, document.partner, document.date, ownerFilter, query);
    // A zero or negative amount, or one above the total owed, returns with saved false and owed
    // filled in, and commit is never reached. For example, 150.00 against 120.00 owed is 15000 >
    // 12000 cents.
    if (amount <= 0 || amount > Cents(result.owed))
        return result;

    // The lines first, under their locks; the document's number after (two computers drawing
    // the same number wait for each other only there).
    std::vector<LineAmount> paid;
    qint64 left = amount;
    // Each round reads a fresh batch of at most kLinesAtATime lines. Progress depends on lines
    // paid down to 0 in the previous round not being returned again.
    while (left > 0) {
        query.open(OldestOwedLinesSql(side, query.dialect(), document.partner, document.date,
                                      ownerFilter, kLinesAtATime));
        std::vector<LineAmount> lines;
        for (; !query.eof(); query.next())
            lines.push_back({query.text(QStringLiteral("编号")),
                             query.value(QStringLiteral("欠款金额")).toDouble(),
                             query.value(side.lines.date).toDate(),
                             query.value(side.lines.owner).toString()});
        query.close();
        if (lines.empty()) {
            // Another computer paid some of these lines since the total was read: what is
            // owed now is less than the document.
            result.owed = owedOf(side, document.partner, document.date, ownerFilter, query);
            // saved stays false, and the re-read total lets SaveResultText show what is owed now.
            return result;
        }
        for (const LineAmount& line : lines) {
            const qint64 owed = Cents(line.amount);
            if (owed <= 0 || left <= 0)
                continue;
            // Each line takes the smaller of what is left and what it owes. For example, 100.00
            // over lines owing 60.00 and 70.00 pays 60.00 (leaving 0) and then 40.00 (leaving
            // 30.00).
            const qint64 part = std::min(left, owed);
            // A line paid in full is set to exactly 0 rather than to a floating subtraction
            // residue.
            const double owedAfter = part == owed ? 0.0 : line.amount - double(part) / 100.0;
            query.exec(PayLineSql(side, line.number, double(part) / 100.0, owedAfter));
            paid.push_back({line.number, double(part) / 100.0, line.date, line.owner});
            left -= part;
        }
    }

    // The stored amount is the cent-rounded total, which equals the sum of the allocations below.
    Document stored = document;
    stored.amount = double(amount) / 100.0;
    result.number = insertDocument(side, stored, query);
    for (const LineAmount& line : paid)
        query.exec(InsertAllocationSql(side, result.number, line.number, line.date, line.owner,
                                       line.amount));
    result.lines = int(paid.size());
    // The log callback runs before commit and receives the new number.
    if (writeLog)
        writeLog(result.number);
    transaction.commit();
    result.saved = true;
    return result;
}

// Gives each line back what the document paid on it, then deletes the allocations and the document
// in one transaction, and answers how many lines were restored. A number with no allocations
// restores nothing and answers 0.
int Delete(const Side& side, const QString& number, db::Query& query,
           const std::function<void()>& writeLog) {
    db::Transaction transaction(query.connection(), db::Transaction::Kind::WriteUpFront);
    query.open(AllocationsSql(side, query.dialect(), number));
    std::vector<LineAmount> paid;
    for (; !query.eof(); query.next())
        paid.push_back({query.text(side.lineRef), query.value(QStringLiteral("金额")).toDouble()});
    query.close();
    for (const LineAmount& line : paid)
        query.exec(RestoreLineSql(side, line.number, line.amount));
    query.exec(DeleteAllocationsSql(side, number));
    query.exec(DeleteDocumentSql(side, number));
    if (writeLog)
        writeLog();
    transaction.commit();
    return int(paid.size());
}

QString AddedLogText(const Side& side, const QString& number, const Document& document) {
    const Words& w = side.words;
    return documentLogText(w, QStringLiteral("增加"), number) + QStringLiteral("，") + w.partner +
           QStringLiteral("：") + document.partner.trimmed() + QStringLiteral("，金额：") +
           moneyText(document.amount);
}

QString DeletedLogText(const Side& side, const QString& number) {
    return documentLogText(side.words, QStringLiteral("删除"), number);
}

// A refused save states the amount against the total owed read in Save. A saved one states the
// number and how many lines were paid off or reduced.
QString SaveResultText(const Side& side, const Document& document, const SaveResult& result) {
    const Words& w = side.words;
    if (!result.saved)
        return w.act + QStringLiteral("金额大于欠款总额，不能保存!") + w.act +
               QStringLiteral("金额：") + moneyText(document.amount) +
               QStringLiteral("，欠款总额：") + moneyText(result.owed);
    return w.act + QStringLiteral("保存成功!") + w.act + QStringLiteral("单号：") + result.number +
           QStringLiteral("，共付清或冲减") + QString::number(result.lines) + QStringLiteral("笔") +
           w.lineWord + QStringLiteral("单。");
}

// Commits only when ChangeLineWithin returns no refusal text.
QString ChangeLine(const Side& side, const LineChange& change, const db::Statement& update,
                   db::Query& query) {
    db::Transaction transaction(query.connection(), db::Transaction::Kind::WriteUpFront);
    const QString refusal = ChangeLineWithin(side, change, update, query);
    if (refusal.isEmpty())
        transaction.commit();
    return refusal;
}

QString ChangeLineWithin(const Side& side, const LineChange& change, const db::Statement& update,
                         db::Query& query) {
    // The line under its lock first, so that no document pays on it between the look and the
    // change.
    query.open(LockLineSql(side, query.dialect(), change.number));
    query.close();
    qint64 paid = 0;
    QDate earliest;
    QString partner;
    bool otherPartner = false;
    // Sums what was paid on the line and keeps the earliest payment day. For the message it keeps
    // the last payer other than change.partner, or else the first payer.
    query.open(LinePaymentsSql(side, query.dialect(), change.number, change.code, change.type));
    for (; !query.eof(); query.next()) {
        const QString payer = query.text(QStringLiteral("往来单位")).trimmed();
        const QDate day = query.value(QStringLiteral("日期")).toDate();
        paid += Cents(query.value(QStringLiteral("金额")).toDouble());
        if (!earliest.isValid() || (day.isValid() && day < earliest))
            earliest = day;
        if (payer != change.partner) {
            otherPartner = true;
            partner = payer;
        } else if (partner.isEmpty()) {
            partner = payer;
        }
    }
    query.close();
    // When anything was paid, a change of partner, a total below what was paid, or a date later
    // than the earliest payment is refused. For example, 80.00 paid with a new total of 50.00
    // gives 5000 < 8000 cents.
    if (paid > 0 && (otherPartner || Cents(change.total) < paid ||
                     (earliest.isValid() && change.date > earliest))) {
        const Words& w = side.words;
        return (QStringLiteral("这条") + w.lineWord + QStringLiteral("已") + w.settled +
                QStringLiteral(" %1 元（") + w.act + w.partner + QStringLiteral("：%2，最早") +
                w.act + QStringLiteral("日期：%3），不能改成其他") + w.partner +
                QStringLiteral("、晚于") + w.act + QStringLiteral("日期的") + w.lineWord +
                QStringLiteral("日期或少于已") + w.settled +
                QStringLiteral("的合计(付款金额)。如需这样修改，请先删除相关的") + w.document +
                QStringLiteral("。"))
            .arg(QString::number(double(paid) / 100.0, 'f', 2), partner,
                 earliest.toString(QStringLiteral("yyyy-MM-dd")));
    }
    query.exec(update);
    // FollowLineSql runs after the update, and only on a line that has payments.
    if (paid > 0)
        query.exec(FollowLineSql(side, change.number));
    return {};
}

// The change rule runs ChangeLineWithin inside the caller's transaction instead of opening its
// own. Both lambdas hold side by reference, so side must outlive the returned rules.
lines::LineRules KeepSettlementsTrue(const Side& side, lines::LineRules rules) {
    rules.change = [&side](const lines::Line& line, const QString& number, const QString& kind,
                           const db::Statement& update, db::Query& query) {
        return ChangeLineWithin(side,
                                {number, line.code.trimmed(), kind, line.partner.trimmed(),
                                 line.date, line.total.value_or(0)},
                                update, query);
    };
    rules.changeKind = db::Transaction::Kind::WriteUpFront;
    // A line that documents paid on stays: deleting it would leave them paying on nothing.
    rules.refuseDelete = [&side](const QString& number, db::Query& query) {
        query.open(LockLineSql(side, query.dialect(), number));
        query.close();
        QStringList documents;
        for (query.open(DocumentsOfLineSql(side, number)); !query.eof(); query.next())
            documents << query.text(QStringLiteral("编号"));
        query.close();
        if (documents.isEmpty())
            return QString();
        const Words& w = side.words;
        return QStringLiteral(
                   "编号为 %1 的%2单已%3（%4：%5），不能删除。如需删除，请先删除相关的%4。")
            .arg(number, w.lineWord, w.settled, w.document, documents.join(QStringLiteral("、")));
    };
    return rules;
}

} // namespace settlement
