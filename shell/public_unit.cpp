#include "shell/public_unit.h"

#include "db/dialect.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "shell/message_boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

namespace {
QPointer<QWidget> g_messageOwner;
}

void SetMessageOwner(QWidget* owner) {
    g_messageOwner = owner;
}

QWidget* MessageOwner() {
    if (g_messageOwner)
        return g_messageOwner;
    return QApplication::activeWindow();
}

bool HasRight(const QString& workNo, const QString& rightName, db::Query& query) {
    query.close();
    // The right is a column name of the program's own, never typed.
    query.open(db::Statement{QStringLiteral("Select ") + rightName +
                                 QStringLiteral(" From tab_user where 工号=? and ") + rightName +
                                 QStringLiteral("='1'"),
                             {db::exactText(workNo)}});
    const bool granted = !query.eof();
    query.close();
    return granted;
}

void FillUserCombo(QComboBox* comboBox, db::Query& query) {
    query.close();
    query.open(QStringLiteral("select 工号,用户名称 from tab_user order by 工号 desc "));
    comboBox->clear();
    comboBox->addItem(QString());
    for (; !query.eof(); query.next())
        comboBox->addItem(
            OwnerText(query.text(QStringLiteral("工号")), query.text(QStringLiteral("用户名称"))));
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

QString IfElseStr(bool flag, const QString& a, const QString& b) {
    return flag ? a : b;
}

void NoRightMessage() {
    ShowWarning(QStringLiteral("操作提示"),
                QStringLiteral("对不起,你没有操作此功能的权限,请您联系-系统管理员"));
}

QString MoneyToChinese(double amount) {
    if (amount == 0)
        return QStringLiteral("零");
    static const QString table =
        QStringLiteral("零壹贰叁肆伍陆柒捌玖◇分角圆拾佰仟万拾佰仟亿拾佰仟万");
    auto unit = [](int position) { return QString(table.at(position)); };
    auto digitName = [](QChar c) {
        const int d = c.digitValue();
        return QString(table.at(d < 0 ? 0 : d));
    };
    const QString formatted = QString::number(amount, 'f', 2);
    const qsizetype point = formatted.indexOf(QLatin1Char('.'));
    const QString digits = formatted.left(point);
    const bool small = amount < 1;
    const qsizetype n = digits.size();
    auto isZero = [](QChar c) { return c.digitValue() <= 0; };

    QString integer;
    for (qsizetype i = 1; i <= n; ++i) {
        const QChar d = digits.at(n - i);
        const bool zero = isZero(d);
        const bool zprev = i == 1 ? small : isZero(digits.at(n - i + 1));
        QString digitWord;
        if (!(zero && (zprev || i == 1 || i == 5 || i == 9)))
            digitWord = digitName(d);
        QString unitWord;
        const bool hasUnit = 12 + i < table.size();
        if (!zero) {
            if (hasUnit)
                unitWord = unit(int(12 + i));
        } else if (i == 5 || i == 9) {
            unitWord = unit(int(12 + i));
        } else if (i == 1 && !small) {
            unitWord = unit(13);
        }
        integer.prepend(digitWord + unitWord);
    }

    const QChar f = formatted.at(formatted.size() - 1);
    const QChar j = formatted.at(formatted.size() - 2);
    const QString hundredths = isZero(f) ? QStringLiteral("整") : digitName(f) + unit(11);
    QString tenths;
    if (!isZero(j))
        tenths = digitName(j) + unit(12);
    else if (!isZero(f) && !small)
        tenths = QStringLiteral("零");

    integer.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    return integer + tenths + hundredths;
}
