#pragma once

#include <QString>

namespace sys {

// The program folder: where the database, the report layouts and both programs live. It is
// the folder of the running executable, unless the environment variable MERCHDESK_HOME names
// another (tests and benchmarks set it).
QString programFolder();

// A file in the program folder.
QString programFile(const QString& name);

// Several desktop users share one program folder through a group: the folder is group-writable
// with the set-group-ID bit, so new files belong to that group. When the program folder is set up
// so, files this program creates from now on are group-writable too (the database journal, the
// updater's files, saved report layouts), or the next user could not change them; and when the
// folder is closed to others (the installed one is 2770), so are those files (0660).
void shareNewFilesWithFolderGroup();

// Makes a file of this user in a shared program folder group-writable, for files whose creator
// chose a narrower mode than the mask allows (SQLite creates its database file 0644), and closed
// to others when the folder is.
void shareFileWithFolderGroup(const QString& file);

} // namespace sys
