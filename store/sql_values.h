#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// Values of the editors as they go into statements.

// A number as a quoted decimal in the shortest general form (2.5, 10, 0.9999); an empty editor
// writes NULL, since the numeric columns take no empty text.
QString NumberSql(std::optional<double> value);

// A date in the system's short date form yyyy-MM-dd, quoted; an invalid date writes NULL.
QString DateSql(const QDate& date);

// The same values for a placeholder: the number as the same decimal text, or NULL; the date in
// the short form, or NULL.
QVariant NumberValue(std::optional<double> value);
QVariant DateValue(const QDate& date);

// The short date form of the system.
QString ShortDate(const QDate& date);

// A text box's value: trimmed and quoted.
QString TextSql(const QString& text);

// A value read from the database as a number; none for null or a value that is not a number.
std::optional<double> NumberOf(const QVariant& value);
