/*
 * Writes a statement's bound values into its text in place of each ? outside quotes, using the
 * default literal writer below or one the caller gives.
 */
#include "db/sql_text.h"

#include <QDate>

namespace db {

namespace {

QString literal(const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    // Dates are written in ISO form, year-month-day, then quoted.
    case QMetaType::QDate:
        return quoted(value.toDate().toString(Qt::ISODate));
    default:
        return quoted(value.toString());
    }
}

} // namespace

QString inlined(const Statement& statement) {
    return inlined(statement, literal);
}

QString inlined(const Statement& statement,
                const std::function<QString(const QVariant&)>& literal) {
    QString out;
    out.reserve(statement.sql.size() + 16 * statement.values.size());
    qsizetype next = 0;
    // Flips at every single quote, so a doubled quote inside a literal flips twice and leaves the
    // state unchanged; a ? between quotes is copied as text.
    bool inLiteral = false;
    for (const QChar c : statement.sql) {
        if (c == QLatin1Char('\''))
            inLiteral = !inLiteral;
        if (c == QLatin1Char('?') && !inLiteral) {
            Q_ASSERT(next < statement.values.size());
            out += literal(statement.values.value(next++));
            continue;
        }
        out += c;
    }
    Q_ASSERT(next == statement.values.size());
    return out;
}

} // namespace db
