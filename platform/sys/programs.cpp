/*
 * Finds and starts helper programs of the desktop. desktopCalculator and desktopTextEditor try
 * their sources in order: for the editor the xdg-mime default for text/plain, then for both the
 * first desktop file, by name and with the user's folders first, whose Categories include the
 * category, and last a fixed list of program names on the PATH. Desktop files are read by hand
 * into lines. desktopEntryValue picks keys from the [Desktop Entry] group, and desktopEntryCommand
 * turns the Exec line into a program path and arguments through execWords.
 */
#include "platform/sys/programs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace sys {

bool startProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder) {
    if (program.isEmpty())
        return false;
    // A name with a slash is a path, so a missing or non-executable file gives false here before
    // anything starts; a bare name is handed to QProcess unchecked.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        if (!info.isFile() || !info.isExecutable())
            return false;
    }
    return QProcess::startDetached(program, arguments, workingFolder);
}

QString findProgram(const QStringList& candidates) {
    // Candidates are tried in the order given, so the earlier name wins when several are
    // installed.
    for (const QString& name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

namespace {

// The value of a key in the [Desktop Entry] group of a desktop file. Read by hand: QSettings
// would take the ';' lists and the escapes of the format for its own syntax.
QString desktopEntryValue(const QStringList& lines, const QString& key) {
    bool inEntry = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Any group header switches the state, so keys count only between "[Desktop Entry]" and
        // the next header; the Exec of a "[Desktop Action new]" group that follows is never read.
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines without '=' or starting with it; a localised key such as
        // "Name[de]" never matches "Name", and the first matching line wins.
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QStringList readLines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // A file that cannot be opened gives an empty list; an empty file gives one empty line, which
    // then fails the Type check.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// Splits an Exec line into words (double quotes group, a backslash escapes the next character)
// and drops the field codes.
QStringList execWords(const QString& exec) {
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    // Example: `"/opt/my app/run" --x %U` gives the words "/opt/my app/run", "--x" and "%U", and
    // the last one is then dropped.
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // A lone backslash at the very end has no next character and falls through to the last
        // branch, so it is kept as itself.
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            word += exec.at(++i);
            inWord = true;
        } else if (c == QLatin1Char('"')) {
            // Quotes only toggle and are not kept; inWord is set so that `""` on its own still
            // yields an empty word.
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    QStringList kept;
    for (const QString& w : std::as_const(words)) {
        // Only whole two-character words are dropped; a code inside a longer word such as
        // "--file=%f" is kept as written.
        if (w.size() == 2 && w.at(0) == QLatin1Char('%'))
            continue; // %f, %F, %u, %U, %i, %c, %k …
        kept << QString(w).replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    return kept;
}

// The applications folders of the desktop menu, the user's first.
QStringList applicationFolders() {
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

QString findDesktopFile(const QString& id) {
    // The first folder that has the id wins, so the user's copy hides a system one of the same
    // name.
    for (const QString& folder : applicationFolders()) {
        const QString path = folder + QLatin1Char('/') + id;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// The first installed application of the desktop menu in a category, by file name.
std::optional<ProgramCommand> applicationOfCategory(const QString& category) {
    for (const QString& folder : applicationFolders()) {
        QStringList files =
            QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& name : std::as_const(files)) {
            const QString path = folder + QLatin1Char('/') + name;
            const QStringList categories =
                desktopEntryValue(readLines(path), QStringLiteral("Categories"))
                    .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (!categories.contains(category))
                continue;
            if (auto command = desktopEntryCommand(path))
                return command;
        }
    }
    return std::nullopt;
}

// The desktop file associated with a MIME type, as xdg-mime answers.
QString defaultApplicationOf(const QString& mimeType) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess process;
    process.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // A hanging xdg-mime is killed after three seconds, so the caller waits at most about four and
    // then falls back to the category search.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    const QString id = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // Only an answer ending in ".desktop" is looked up; no output, meaning no association, gives
    // an empty string.
    return id.endsWith(QStringLiteral(".desktop")) ? findDesktopFile(id) : QString();
}

std::optional<ProgramCommand> onPath(const QStringList& candidates) {
    const QString program = findProgram(candidates);
    if (program.isEmpty())
        return std::nullopt;
    // A program found by bare name on the PATH is started without arguments.
    return ProgramCommand{program, {}};
}

} // namespace

std::optional<ProgramCommand> desktopEntryCommand(const QString& desktopFile) {
    const QStringList lines = readLines(desktopFile);
    if (lines.isEmpty())
        return std::nullopt;
    const auto value = [&lines](const char* key) {
        return desktopEntryValue(lines, QLatin1String(key));
    };
    // A missing Type key reads as empty and is rejected like any other type; only Hidden=true
    // hides an entry.
    if (value("Type") != QStringLiteral("Application") || value("Hidden") == QStringLiteral("true"))
        return std::nullopt;
    const QString tryExec = value("TryExec");
    // TryExec passes when it is found on the PATH or is itself an executable path.
    if (!tryExec.isEmpty() && QStandardPaths::findExecutable(tryExec).isEmpty() &&
        !QFileInfo(tryExec).isExecutable())
        return std::nullopt;
    QStringList words = execWords(value("Exec"));
    if (words.isEmpty())
        return std::nullopt;
    QString program = words.takeFirst();
    // A bare name not found on the PATH becomes empty and is rejected just below.
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return std::nullopt;
    return ProgramCommand{program, words};
}

std::optional<ProgramCommand> desktopCalculator() {
    if (auto command = applicationOfCategory(QStringLiteral("Calculator")))
        return command;
    return onPath({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                   QStringLiteral("galculator"), QStringLiteral("qalculate-gtk"),
                   QStringLiteral("mate-calc"), QStringLiteral("xcalc")});
}

std::optional<ProgramCommand> desktopTextEditor() {
    const QString associated = defaultApplicationOf(QStringLiteral("text/plain"));
    // An associated entry that desktopEntryCommand rejects falls through to the category search
    // rather than ending the search.
    if (!associated.isEmpty())
        if (auto command = desktopEntryCommand(associated))
            return command;
    if (auto command = applicationOfCategory(QStringLiteral("TextEditor")))
        return command;
    return onPath({QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),
                   QStringLiteral("kate"), QStringLiteral("kwrite"), QStringLiteral("mousepad"),
                   QStringLiteral("pluma"), QStringLiteral("xed"), QStringLiteral("featherpad"),
                   QStringLiteral("leafpad")});
}

// Fixed names for the message, independent of which programs the search above tried.
QString calculatorPackages() {
    return QStringLiteral("galculator、gnome-calculator 或 kcalc");
}

QString textEditorPackages() {
    return QStringLiteral("mousepad、gnome-text-editor 或 kate");
}

} // namespace sys
