#pragma once

#include <QByteArray>
#include <QString>

namespace sys {

// Writes a small file as a whole: a new file with a fresh name beside it (created exclusively,
// never through a link), synced, then renamed over the old name. A link of that name is
// replaced, never followed; the old file's mode is kept. False with the reason on failure, and
// the old file is then as it was.
bool replaceFile(const QString& path, const QByteArray& content, QString* reason = nullptr);

// True when the path itself is a symbolic link (dangling or not).
bool isSymbolicLink(const QString& path);

} // namespace sys
