#pragma once

#include <QMainWindow>
#include <QMessageBox>

class LbButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QTimer;
class UpdateRun;

// The updater's window: it shows its UpdateRun. "开始升级" runs the update from the server box,
// which fetches the signed manifest, asks the user (Tfrm_update_check), fetches and puts the
// files in place, runs the statements and records the update; the log, the progress and the
// run's messages are shown here. "关闭退出" starts the main program again. Fetches run the event
// loop, so the window stays responsive during a run; meanwhile "关闭退出" reads "停止升级" and
// stops the run.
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

    QString InstalledUpdateTime() const;
    QString ManifestExeName() const;
    bool running() const { return m_running; }

    // A fetch during which the server sends nothing for this long fails.
    void setFetchTimeout(int milliseconds);
    // A fetch fails after the floor plus the time its signed size takes at the minimum rate.
    void setFetchDeadline(int floorMilliseconds, qint64 minimumBytesPerSecond);
    // How long a statement waits for another program's lock on the database.
    void setDatabaseBusyTimeout(int milliseconds);

    // The program started on exit when the manifest names none.
    static QString defaultProgramName();
    // The contact shown when the file list cannot be fetched.
    static QString supportContact();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void appendLog(const QString& line);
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
    UpdateRun* m_run;
    bool m_running = false;
    bool m_finished = false;
    bool m_closeAfterRun = false;
};
