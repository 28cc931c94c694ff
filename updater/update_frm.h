#pragma once

#include <QMainWindow>
#include <QMessageBox>

#include <memory>

class FileFetch;
class GbkIniFile;
class LbButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QTimer;
class TDM_Public;
class StagedInstall;
namespace sys {
class FileLock;
}

// The updater's window. "开始升级" fetches the manifest change.rar named by the server box and
// its signature change.sig, and goes on only when a release key built into the program signed
// it; asks the user; fetches the file list, whose hash the manifest carries, and every listed
// file into a staging folder, each checked against its signed size and hash; puts them all in
// place together (the main program last) while no program of this folder has the database
// open; runs the listed statements over the updater's own database connection and records the
// installed update in bdchange.ini. Anything that fails before the files are in place changes
// nothing. "关闭退出" starts the main program again. Fetches run the event loop, so the window
// stays responsive during a run; meanwhile "关闭退出" reads "停止升级" and stops the run.
class Tfrm_main : public QMainWindow {
    Q_OBJECT

public:
    explicit Tfrm_main(QWidget* parent = nullptr);
    ~Tfrm_main() override;

    void FormCreate();
    void Timer1Timer();
    void LbSpeedButton1Click();
    void LbSpeedButton2Click();
    // Fetches at most maxBytes of the address; the content goes to `content` and, when a file
    // name is given, to that file of the program folder.
    bool DownloadFile(const QString& url, const QString& fileName, qint64 maxBytes,
                      QByteArray* content);
    void RemoveTempManifests();

    QString InstalledUpdateTime() const { return m_installedUpdateTime; }
    QString ManifestExeName() const { return m_manifestExeName; }
    bool running() const { return m_running; }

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class RunEnd { Idle, Finished };
    struct PlannedFile;
    RunEnd runUpdate();
    bool openDatabase();
    // Refuses the update: the reason in the log, the box about the signature.
    RunEnd refuse(const QString& reason);
    bool planFiles(const GbkIniFile& list, int count, QList<PlannedFile>* files);
    bool enoughSpace(const QList<PlannedFile>& files);
    bool fetchFiles(const QString& server, QList<PlannedFile>& files, StagedInstall& stage);
    bool installFiles(const QList<PlannedFile>& files, StagedInstall& stage);
    bool runStatements(const GbkIniFile& list, int count, qint64 serial);
    RunEnd stopped();
    void setStoppable(bool stoppable);
    void advanceProgress();
    void appendLog(const QString& line);
    void logFailure(const QString& name, const QString& reason);
    // A message box with an OK button, "消息" as its caption unless another is given.
    void showMessage(const QString& text, QMessageBox::Icon icon = QMessageBox::Information,
                     const QString& caption = QStringLiteral("消息"));
    void closeDatabase();

    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    LbButton* LbSpeedButton1;
    LbButton* LbSpeedButton2;
    QStatusBar* StatusBar1;
    QLabel* m_panels[3];
    QProgressBar* ProgressBar1;
    QTimer* Timer1;
    FileFetch* m_fetch;

    std::unique_ptr<TDM_Public> m_dataModule;
    QString m_installedUpdateTime;
    QString m_manifestExeName;
    // The program folder's database lock: the data module's, or one of our own when the module
    // has none (a shared server without the lock file).
    sys::FileLock* databaseLock() const;
    std::unique_ptr<sys::FileLock> m_lock;
    QString m_lastFetchError;
    int m_busyTimeout = 10000;
    bool m_running = false;
    bool m_finished = false;
    bool m_stoppable = false;
    bool m_stopRequested = false;
    bool m_closeAfterRun = false;
};
