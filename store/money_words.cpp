/*
 * Writes an amount in capital numerals, reading the digits of its two-decimal form from the right.
 * The unit of integer digit i, counted from 1, is the table character at 12+i: 圆 first, then 拾, 佰,
 * 仟, 万 and so on. 分 and 角 sit at 11 and 12. Digits with no room left in the table get no unit.
 */
#include "store/money_words.h"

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
        // For the units digit, "previous is zero" means the amount is below 1. A zero there then
        // writes neither 零 nor 圆: 0.5 gives 伍角整.
        const bool zprev = i == 1 ? small : isZero(digits.at(n - i + 1));
        QString digitWord;
        // A zero writes 零 only when the digit to its right is not zero and the digit is not at
        // place 1, 5 or 9. For 1005 the tens 0 gives 零 and the hundreds 0 gives nothing.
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
    // When tenths are zero but hundredths are not and the amount is at least 1, 零 fills the gap:
    // 1.05 gives 壹圆零伍分.
    if (!isZero(j))
        tenths = digitName(j) + unit(12);
    else if (!isZero(f) && !small)
        tenths = QStringLiteral("零");

    // An all-zero 万 group under a 亿 leaves "亿万": 100000000 would read 壹亿万圆, and becomes 壹亿圆整.
    integer.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    return integer + tenths + hundredths;
}
