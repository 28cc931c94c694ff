/*
 * Derives a listed file's server name and folder name from its text before and after the first
 * dot, and checks that a name stays a plain file name in the program folder.
 */
#include "updater/update_names.h"

namespace update_names {

QString baseName(const QString& listedName) {
    const qsizetype dot = listedName.indexOf(QLatin1Char('.'));
    return dot < 0 ? listedName : listedName.left(dot);
}

QString serverName(const QString& listedName) {
    return baseName(listedName) + QStringLiteral(".rar");
}

QString localName(const QString& listedName) {
    const qsizetype dot = listedName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return listedName;
    // mid(dot, 4) keeps the dot and at most three characters after it, so "report.xlsx" becomes
    // "report.xls".
    return listedName.left(dot) + listedName.mid(dot, 4);
}

bool isSafeLocalName(const QString& name) {
    // Any "..", even inside a name like "a..b", is refused.
    if (name.isEmpty() || name == QStringLiteral(".") || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}

} // namespace update_names
