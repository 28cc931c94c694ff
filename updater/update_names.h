#pragma once

#include <QString>

// The naming rules between the update server and the program folder.
namespace update_names {

// The part of a listed name before its first "." (the whole name when it has none).
QString baseName(const QString& listedName);

// The name on the server: <base>.rar.
QString serverName(const QString& listedName);

// The name in the program folder: the base followed by the first four characters from the
// first "." on (a.exe stays a.exe, a.html becomes a.htm, a.tar.gz becomes a.tar). A name
// without a "." is stored as it is.
QString localName(const QString& listedName);

// True when the name is a plain file name that stays inside the program folder: not empty,
// no path separators, no "..", no drive or control characters, not "." itself.
bool isSafeLocalName(const QString& name);

} // namespace update_names
