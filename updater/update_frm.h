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

// The updater's window. "开始升级" fetches the manifests named by the server box, asks the user,
// fetches the listed files into the program folder, runs the listed statements over the
// updater's own database connection and records the installed update in bdchange.ini.
// "关闭退出" starts the main program again. Fetches run the event loop, so the window stays
// responsive during a run; "开始升级" and "关闭退出" are disabled until the run ends.
class Tfrm_main : public QMainWindow {
    Q_OBJECT

public:
    explicit Tfrm_main(QWidget* parent = nullptr);
    ~Tfrm_main() override;

    void FormCreate();
    void Timer1Timer();
    void LbSpeedButton1Click();
    void LbSpeedButton2Click();
    bool DownloadFile(const QString& url, const QString& fileName, bool executable = false);
    void RemoveTempManifests();

    QString InstalledUpdateTime() const { return m_installedUpdateTime; }
    QString ManifestExeName() const { return m_manifestExeName; }
    bool running() const { return m_running; }

    // A fetch during which the server sends nothing for this long fails.
    void setFetchTimeout(int milliseconds);

    // The program started on exit when the manifest names none.
    static QString defaultProgramName();
    // The contact shown when the file list cannot be fetched.
    static QString supportContact();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class RunEnd { Idle, Finished };
    RunEnd runUpdate();
    bool openDatabase();
    void runFiles(const GbkIniFile& list, const QString& server, int count);
    void runMainProgram(const GbkIniFile& list, const QString& server);
    void runStatements(const GbkIniFile& list, int count);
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
    QString m_lastFetchError;
    bool m_running = false;
    bool m_finished = false;
};
