#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class FileFetch;
class GbkIniFile;
class StagedInstall;
class TDM_Public;
namespace sys {
class FileLock;
}

// One online update of the program folder, without a window. run() fetches the manifest
// change.rar from the server address and its signature change.sig, and goes on only when a
// release key built into the program signed it; asks whether to go on; fetches the file list,
// whose hash the manifest carries, and every listed file into a staging folder, each checked
// against its signed size and hash; puts them all in place together (the main program last)
// while no program of this folder has the database open; runs the listed statements over the
// updater's own database connection and records the installed update in bdchange.ini.
// Anything that fails before the files are in place changes nothing.
//
// The run tells what happens through its signals (log lines, progress, the update's
// description, whether it can be stopped, messages for the user) and asks through the
// confirmation callback. Fetches run the event loop, so whoever shows the run stays responsive
// meanwhile; stop() ends the fetch under way and with it the run.
class UpdateRun : public QObject {
    Q_OBJECT

public:
    enum class End { Idle, Finished };
    // Given the description of the changes, whether the update goes on.
    using Confirmation = std::function<bool(const QString& description)>;

    explicit UpdateRun(QObject* parent = nullptr);
    ~UpdateRun() override;

    // Without a confirmation no update goes on.
    void setConfirmation(Confirmation confirmation) { m_confirmation = std::move(confirmation); }

    // Reads bdchange.ini: the installed update's stamp; returns the update server it names.
    QString readRecord();
    // One update from the server at `base` (the folder holding change.rar); the offered stamp
    // is compared with the one readRecord() read. Idle: the update did not go through and may
    // be started again; Finished: it did, or the server offers none, or its file list could not
    // be fetched. The manifests it fetched stay in the program folder until
    // RemoveTempManifests().
    End run(const QString& base);
    bool running() const { return m_running; }

    // Fetches at most maxBytes of the address; the content goes to `content` and, when a file
    // name is given, to that file of the program folder.
    bool DownloadFile(const QString& url, const QString& fileName, qint64 maxBytes,
                      QByteArray* content);
    QString lastFetchError() const { return m_lastFetchError; }
    // Removes the manifests a run leaves in the program folder.
    static void RemoveTempManifests();
    void closeDatabase();

    QString InstalledUpdateTime() const { return m_installedUpdateTime; }
    QString ManifestExeName() const { return m_manifestExeName; }

    // A fetch during which the server sends nothing for this long fails.
    void setFetchTimeout(int milliseconds);
    // A fetch fails after the floor plus the time its signed size takes at the minimum rate.
    void setFetchDeadline(int floorMilliseconds, qint64 minimumBytesPerSecond);
    // How long a statement waits for another program's lock on the database.
    void setDatabaseBusyTimeout(int milliseconds) { m_busyTimeout = milliseconds; }

    // The program started on exit when the manifest names none.
    static QString defaultProgramName();
    // The contact shown when the file list cannot be fetched.
    static QString supportContact();

public Q_SLOTS:
    // While the run may be stopped: the fetch under way ends at once and the run returns Idle.
    void stop();

Q_SIGNALS:
    void logLine(const QString& line);
    // The progress goes from 0 to `maximum`; `value` is where it stands.
    void progressRange(int maximum);
    void progressValue(int value);
    // What the offered update changes, as its manifest says.
    void descriptionRead(const QString& description);
    void stoppableChanged(bool stoppable);
    // A message for the user, to be acknowledged before the run goes on.
    void message(const QString& text, QMessageBox::Icon icon, const QString& caption);

private:
    struct PlannedFile;
    struct Plan;
    // The stages, in order; each says whether the run goes on. A stage that ends the run
    // leaves how in m_end.
    bool openDatabase();
    bool fetchManifest(const QString& base, Plan& plan);
    bool askToGoOn(const Plan& plan);
    bool fetchList(Plan& plan);
    bool planFiles(Plan& plan);
    bool enoughSpace(const Plan& plan);
    bool lockExclusive();
    bool stageAndReplace(Plan& plan);
    bool fetchFiles(const QString& server, QList<PlannedFile>& files, StagedInstall& stage);
    bool installFiles(const QList<PlannedFile>& files, StagedInstall& stage);
    bool runStatements(const Plan& plan);
    bool recordUpdate(const Plan& plan);

    End runStages(const QString& base);
    // Ends the run for a fetch that failed when it was stopped.
    bool stopped();
    // Refuses the update: the reason in the log, the message about the signature.
    bool refuse(const QString& reason);
    void setStoppable(bool stoppable);
    void startProgress(int maximum);
    void advanceProgress();
    void logFailure(const QString& name, const QString& reason);
    // A message with an OK button, "消息" as its caption unless another is given.
    void showMessage(const QString& text, QMessageBox::Icon icon = QMessageBox::Information,
                     const QString& caption = QStringLiteral("消息"));
    // The program folder's database lock: the data module's, or one of our own when the module
    // has none (a shared server without the lock file).
    sys::FileLock* databaseLock() const;

    FileFetch* m_fetch;
    Confirmation m_confirmation;
    std::unique_ptr<TDM_Public> m_dataModule;
    std::unique_ptr<sys::FileLock> m_lock;
    QString m_installedUpdateTime;
    QString m_manifestExeName;
    QString m_lastFetchError;
    int m_busyTimeout = 10000;
    int m_progress = 0;
    int m_progressMaximum = 0;
    End m_end = End::Idle;
    bool m_running = false;
    bool m_stoppable = false;
    bool m_stopRequested = false;
};
