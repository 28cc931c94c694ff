#include "store/document_numbers.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/sql_text.h"

#include <QDate>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

QString IncrementDocumentNo(const QString& number) {
    const QString text = number.trimmed();
    bool digitsOnly = !text.isEmpty() && text.size() <= 18;
    for (const QChar c : text)
        digitsOnly = digitsOnly && c.isDigit() && c.unicode() < 128;
    if (digitsOnly)
        return QString::number(text.toULongLong() + 1);
    // Not a plain run of digits: read it as a number the way the platform would, and give
    // the sum in plain decimal notation.
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw db::SqlError(QStringLiteral("'%1' is not a valid floating point value").arg(number));
    return QString::number(value + 1, 'f', 15)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString NewDocumentNo(const QString& tableName, db::Query& query, const QString& prefix) {
    query.close();
    QString serverDate = query.dialect().serverDateYmd();
    if (!prefix.isEmpty())
        serverDate = db::quoted(prefix) + QStringLiteral("||") + serverDate;
    // The first condition only lets the index skip the earlier days; the second is the rule.
    query.open(QStringLiteral("select  编号 from ") + tableName + QStringLiteral(" where 编号>=") +
               serverDate + QStringLiteral(" and substring(编号,1,") +
               QString::number(prefix.size() + 8) + QStringLiteral(")=") + serverDate +
               QStringLiteral("  order by 编号 desc limit 1"));
    const QString today = prefix + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString highest = query.text(QStringLiteral("编号"));
    if (highest.isEmpty())
        return today + QStringLiteral("0000001");
    if (highest.trimmed().left(today.size()) != today)
        return today + QStringLiteral("0000001");
    return prefix + IncrementDocumentNo(highest.trimmed().mid(prefix.size()));
}

namespace {

// The insert under `number`, and under the next numbers drawn while the table's unique key
// refuses it. With a savepoint each try leaves the surrounding transaction usable.
QString insertTrying(const QString& tableName, const QString& number,
                     const std::function<db::Statement(const QString&)>& insertStatement,
                     db::Query& query, const QString& prefix, bool underSavepoint) {
    const QString savepoint = QStringLiteral("savepoint document_number");
    constexpr int attempts = 50;
    QString current = number;
    for (int attempt = 1;; ++attempt) {
        if (underSavepoint)
            query.exec(savepoint);
        try {
            query.exec(insertStatement(current));
            if (underSavepoint)
                query.exec(QStringLiteral("release ") + savepoint);
            return current;
        } catch (const db::SqlError& e) {
            if (attempt >= attempts || !query.dialect().isUniqueViolation(e))
                throw;
        }
        if (underSavepoint)
            query.exec(QStringLiteral("rollback to ") + savepoint);
        // Two computers that keep drawing in step would keep colliding: wait a moment of
        // random length before drawing again.
        QThread::msleep(QRandomGenerator::global()->bounded(1, 5 + 5 * attempt));
        const QString next = NewDocumentNo(tableName, query, prefix);
        // The highest number of the day may still be older than ours if the colliding line
        // is not yet visible; never go backwards.
        current = next.size() == current.size() && next <= current
                      ? prefix + IncrementDocumentNo(current.mid(prefix.size()))
                      : next;
    }
}

} // namespace

QString InsertWithDocumentNo(const QString& tableName, const QString& number,
                             const std::function<db::Statement(const QString&)>& insertStatement,
                             db::Query& query, const QString& prefix) {
    return insertTrying(tableName, number, insertStatement, query, prefix, false);
}

QString
InsertUnderNewDocumentNo(const QString& tableName,
                         const std::function<db::Statement(const QString&)>& insertStatement,
                         db::Query& query, const QString& prefix) {
    return insertTrying(tableName, NewDocumentNo(tableName, query, prefix), insertStatement, query,
                        prefix, true);
}
