#pragma once

#include <QList>
#include <QString>

// The files of one update, fetched into a staging folder of their own inside the program folder
// (the same file system, so putting them in place is a rename) and put in place together: when
// one cannot be, those already moved are put back, so the folder holds either all the new files
// or all the old ones. A rename replaces the directory entry itself: a name in the program
// folder that is a symbolic link, a folder or anything but a regular file is refused, never
// written through.
class StagedInstall {
public:
    struct File {
        QString staged; // path in the staging folder
        QString name;   // plain name in the program folder
        bool executable = false;
    };

    // Makes a new staging folder ".update-XXXXXX" in the folder.
    explicit StagedInstall(const QString& folder);
    // Removes the staging folder with whatever it still holds.
    ~StagedInstall();
    StagedInstall(const StagedInstall&) = delete;
    StagedInstall& operator=(const StagedInstall&) = delete;

    bool isValid() const { return !m_staging.isEmpty(); }
    QString errorString() const { return m_error; }
    // A path in the staging folder for the file of this number.
    QString stagedPath(int number) const;

    // Why the name in the folder may not be replaced, or empty when it is absent or a regular
    // file.
    static QString targetRefusal(const QString& folder, const QString& name);

    // Puts the files in place in their order. The new file keeps the permissions of the one it
    // replaces; an executable one gets the run permission wherever it has the read permission.
    // False, with the file and the reason, when one could not be put in place; the folder is
    // then as it was.
    bool install(const QList<File>& files, QString* failedName, QString* reason);

private:
    QString m_folder;
    QString m_staging;
    QString m_error;
};

// Writes a small file of the folder as a whole: a new file beside it, renamed over the old
// name (a link of that name is replaced, not followed). False with the reason on failure.
bool replaceFileInFolder(const QString& path, const QByteArray& content, QString* reason = nullptr);
