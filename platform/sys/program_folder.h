#pragma once

#include <QString>

namespace sys {

// Two places matter to the programs:
//  - where the programs are: the folder of the running executable. merchdesk starts the updater
//    from there and the updater starts merchdesk again from there (programBinary);
//  - the program folder: the database below data/, the report layouts and the updater's record
//    bdchange.ini (programFolder, programFile).
// In an installation made by hand (cmake --install, or the build tree) both are the same
// folder, and the updater replaces the programs in it. The Debian package keeps the programs
// where only root may replace them (/usr/lib/vantrel) and the program folder elsewhere (the
// shared /var/lib/vantrel): a file kPackagedFolderMarker beside the programs names it.

// The name of the file beside the programs of a packaged installation that holds the path of
// its program folder.
inline constexpr char kPackagedFolderMarker[] = "program-folder";

// The program folder: MERCHDESK_HOME when the environment sets it (tests and benchmarks do);
// otherwise the one a packaged installation names; otherwise the folder of the running
// executable.
QString programFolder();

// A file in the program folder.
QString programFile(const QString& name);

// True when the programs were installed by the package (a trusted marker lies beside the
// running executable): the package manager replaces them, not the updater.
bool isPackagedInstallation();

// The program of that name that this installation starts: beside the running executable in a
// packaged installation; otherwise in the program folder, where the updater puts the new ones.
QString programBinary(const QString& name);

// The program folder that the marker in the folder `programs` names, or an empty string when
// there is none to trust: the marker must be a regular file (not a link) of root, writable by
// nobody else, holding one absolute path.
QString packagedProgramFolder(const QString& programs);

// Makes this process behave as a packaged installation whose programs are in `programs`, or
// as its marker says again when `programs` is empty. Only tests call it: a marker that root
// owns cannot be made by them, and the programs never call it.
void pretendPackagedInstallation(const QString& programs);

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
