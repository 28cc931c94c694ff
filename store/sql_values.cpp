/*
 * Turns editor values into statement text or placeholder values and reads numbers back from query
 * results. A missing number or an invalid date becomes the literal NULL in statement text, and a
 * null QVariant of string type for a placeholder. Numbers go out as the quoted text of
 * shortestNumberText, and dates as yyyy-MM-dd.
 */
#include "store/sql_values.h"

#include "db/sql_text.h"
#include "platform/widgets/number_text.h"

QString NumberSql(std::optional<double> value) {
    if (!value)
        return QStringLiteral("NULL");
    return db::quoted(shortestNumberText(*value));
}

QVariant NumberValue(std::optional<double> value) {
    if (!value)
        return QVariant(QMetaType::fromType<QString>());
    return shortestNumberText(*value);
}

QVariant DateValue(const QDate& date) {
    if (!date.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return ShortDate(date);
}

QString ShortDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateSql(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("NULL");
    return db::quoted(ShortDate(date));
}

QString TextSql(const QString& text) {
    return db::quoted(text.trimmed());
}

std::optional<double> NumberOf(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}
