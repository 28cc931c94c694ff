#pragma once

#include "db/dialect.h"
#include "db/query.h"

#include <QString>

#include <functional>

namespace db {

// The one quoting helper: a value as a SQL string literal, inner single quotes doubled.
inline QString quoted(const QString& value) {
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : value) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

// The LIKE pattern that matches the trimmed text anywhere: %text%, as a value to bind.
inline QString containsValue(const QString& text) {
    return QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
}

// A LIKE pattern that matches the trimmed text anywhere: '%text%', quoted, followed by what the
// engine needs so that a backslash in the text is an ordinary character (% and _ keep their
// meaning). Write it right after `like`.
inline QString containsPattern(const SqlDialect& dialect, const QString& text) {
    return dialect.likePattern(containsValue(text));
}

// The condition that a column holds the trimmed text anywhere: "column like '%text%'", and for
// an empty text "column is not null". Both select the same rows ('%%' matches every value but
// null); the second spares matching a pattern on every row of a long scan.
inline QString containsCondition(const SqlDialect& dialect, const QString& column,
                                 const QString& text) {
    if (text.trimmed().isEmpty())
        return column + QStringLiteral(" is not null");
    return column + QStringLiteral(" like ") + containsPattern(dialect, text);
}

// The same condition with the pattern as a bound value.
inline Statement contains(const SqlDialect& dialect, const QString& column, const QString& text) {
    if (text.trimmed().isEmpty())
        return {column + QStringLiteral(" is not null")};
    return {column + QStringLiteral(" like ") + dialect.likePlaceholder(), {containsValue(text)}};
}

// The statement as one text, its values written in place of its ? placeholders as literals
// (texts and dates quoted, numbers as they are, null as NULL). For the statements that must be
// text, such as the select of a view; a ? inside a quoted literal of the text stays.
QString inlined(const Statement& statement);
// The same with each value written by `literal`.
QString inlined(const Statement& statement, const std::function<QString(const QVariant&)>& literal);

} // namespace db
