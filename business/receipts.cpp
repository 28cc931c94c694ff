#include "business/receipts.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/transaction.h"
#include "shell/public_unit.h"

#include <cmath>
#include <vector>

namespace receipts {

namespace {

// How many of the oldest owed lines are read (and locked) at a time: a receipt pays a few
// lines mostly, and a customer may owe on thousands.
constexpr int kLinesAtATime = 64;

double owedOf(const QString& customer, const QDate& date, const db::Statement& ownerFilter,
              db::Query& query) {
    query.open(OwedTotalSql(query.dialect(), customer, date, ownerFilter));
    const double owed = query.value(0).toDouble();
    query.close();
    return owed;
}

// The receipt under a new number (InsertUnderNewDocumentNo: a number another computer took
// meanwhile is drawn again).
QString insertReceipt(const Receipt& receipt, db::Query& query) {
    return InsertUnderNewDocumentNo(
        QStringLiteral("Tab_xshk"),
        [&receipt](const QString& number) { return InsertReceiptSql(number, receipt); }, query,
        NumberPrefix());
}

// A sales line by number, with what it owes or what was paid on it (and its day and owner).
struct LineAmount {
    QString number;
    double amount;
    QDate date = {};
    QString owner = {};
};

} // namespace

qint64 Cents(double amount) {
    return std::llround(amount * 100.0);
}

SaveResult SaveReceipt(const Receipt& receipt, const db::Statement& ownerFilter, db::Query& query,
                       const std::function<void(const QString& number)>& writeLog) {
    SaveResult result;
    const qint64 amount = Cents(receipt.amount);
    db::Transaction transaction(query.connection(), db::Transaction::Kind::WriteUpFront);
    result.owed = owedOf(receipt.customer, receipt.date, ownerFilter, query);
    if (amount <= 0 || amount > Cents(result.owed))
        return result;

    // The lines first, under their locks; the receipt's number after (two computers drawing
    // the same number wait for each other only there).
    std::vector<LineAmount> paid;
    qint64 left = amount;
    while (left > 0) {
        query.open(OldestOwedLinesSql(query.dialect(), receipt.customer, receipt.date, ownerFilter,
                                      kLinesAtATime));
        std::vector<LineAmount> lines;
        for (; !query.eof(); query.next())
            lines.push_back({query.text(QStringLiteral("编号")),
                             query.value(QStringLiteral("欠款金额")).toDouble(),
                             query.value(QStringLiteral("出货日期")).toDate(),
                             query.value(QStringLiteral("出货人")).toString()});
        query.close();
        if (lines.empty()) {
            // Another computer paid some of these lines since the total was read: what is
            // owed now is less than the receipt.
            result.owed = owedOf(receipt.customer, receipt.date, ownerFilter, query);
            return result;
        }
        for (const LineAmount& line : lines) {
            const qint64 owed = Cents(line.amount);
            if (owed <= 0 || left <= 0)
                continue;
            const qint64 part = std::min(left, owed);
            const double owedAfter = part == owed ? 0.0 : line.amount - double(part) / 100.0;
            query.exec(PayLineSql(line.number, double(part) / 100.0, owedAfter));
            paid.push_back({line.number, double(part) / 100.0, line.date, line.owner});
            left -= part;
        }
    }

    Receipt stored = receipt;
    stored.amount = double(amount) / 100.0;
    result.number = insertReceipt(stored, query);
    for (const LineAmount& line : paid)
        query.exec(
            InsertAllocationSql(result.number, line.number, line.date, line.owner, line.amount));
    result.lines = int(paid.size());
    if (writeLog)
        writeLog(result.number);
    transaction.commit();
    result.saved = true;
    return result;
}

int DeleteReceipt(const QString& number, db::Query& query, const std::function<void()>& writeLog) {
    db::Transaction transaction(query.connection(), db::Transaction::Kind::WriteUpFront);
    query.open(AllocationsSql(query.dialect(), number));
    std::vector<LineAmount> paid;
    for (; !query.eof(); query.next())
        paid.push_back({query.text(QStringLiteral("出货编号")),
                        query.value(QStringLiteral("金额")).toDouble()});
    query.close();
    for (const LineAmount& line : paid)
        query.exec(RestoreLineSql(line.number, line.amount));
    query.exec(DeleteAllocationsSql(number));
    query.exec(DeleteReceiptSql(number));
    if (writeLog)
        writeLog();
    transaction.commit();
    return int(paid.size());
}

QString ChangeSalesLine(const LineChange& change, const db::Statement& update, db::Query& query) {
    db::Transaction transaction(query.connection(), db::Transaction::Kind::WriteUpFront);
    const QString refusal = ChangeSalesLineWithin(change, update, query);
    if (refusal.isEmpty())
        transaction.commit();
    return refusal;
}

QString ChangeSalesLineWithin(const LineChange& change, const db::Statement& update,
                              db::Query& query) {
    // The line under its lock first, so that no receipt pays on it between the look and the
    // change.
    query.open(LockLineSql(query.dialect(), change.number));
    query.close();
    qint64 paid = 0;
    QDate earliest;
    QString customer;
    bool otherCustomer = false;
    query.open(LinePaymentsSql(query.dialect(), change.number, change.code, change.type));
    for (; !query.eof(); query.next()) {
        const QString payer = query.text(QStringLiteral("客户")).trimmed();
        const QDate day = query.value(QStringLiteral("收款日期")).toDate();
        paid += Cents(query.value(QStringLiteral("金额")).toDouble());
        if (!earliest.isValid() || (day.isValid() && day < earliest))
            earliest = day;
        if (payer != change.customer) {
            otherCustomer = true;
            customer = payer;
        } else if (customer.isEmpty()) {
            customer = payer;
        }
    }
    query.close();
    if (paid > 0 && (otherCustomer || Cents(change.total) < paid ||
                     (earliest.isValid() && change.date > earliest)))
        return QStringLiteral("这条出货已收回款 %1 元（回款客户：%2，最早回款日期：%3），不能改成"
                              "其他客户、晚于回款日期的出货日期或少于已收回款的合计(付款金额)。如需"
                              "这样修改，请先删除相关的回款单。")
            .arg(QString::number(double(paid) / 100.0, 'f', 2), customer,
                 earliest.toString(QStringLiteral("yyyy-MM-dd")));
    query.exec(update);
    if (paid > 0)
        query.exec(FollowLineSql(change.number));
    return {};
}

} // namespace receipts
