#include "shell/public_unit.h"

#include "db/query.h"
#include "db/sql_text.h"
#include "shell/message_boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>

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

void FillUserCombo(QComboBox* comboBox, db::Query& query) {
    query.close();
    query.open(QStringLiteral("select 工号,用户名称 from tab_user order by 工号 desc "));
    comboBox->clear();
    comboBox->addItem(QString());
    for (; !query.eof(); query.next())
        comboBox->addItem(
            OwnerText(query.text(QStringLiteral("工号")), query.text(QStringLiteral("用户名称"))));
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
