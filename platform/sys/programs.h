#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sys {

// Starts a program in its own process, nothing waiting for it. Returns false when it could
// not be started (missing file, not executable).
bool startProgram(const QString& program, const QStringList& arguments = {},
                  const QString& workingFolder = {});

// The first of the named programs found on the PATH, or empty.
QString findProgram(const QStringList& candidates);

// A program to start with its arguments.
struct ProgramCommand {
    QString program;
    QStringList arguments;
};

// The command of a desktop entry (a .desktop file): its Exec line split into words, without
// the field codes (%f, %U …) that stand for files to open; nothing when the entry is hidden,
// not an application, or its program is not installed.
std::optional<ProgramCommand> desktopEntryCommand(const QString& desktopFile);

// The desktop calculator and text editor of this computer. First the desktop's own choice:
// for the editor the application associated with plain text (xdg-mime), then for both the
// installed applications of the desktop menu in the category Calculator or TextEditor; last a
// short list of common programs on the PATH. Nothing when none is installed.
std::optional<ProgramCommand> desktopCalculator();
std::optional<ProgramCommand> desktopTextEditor();

// The Debian packages that bring a calculator or a text editor, for the message that none
// was found.
QString calculatorPackages();
QString textEditorPackages();

} // namespace sys
