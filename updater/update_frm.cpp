#include "updater/update_frm.h"

#include "platform/sys/program_folder.h"
#include "platform/sys/programs.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/message_box.h"
#include "updater/update_buttons.h"
#include "updater/update_check_frm.h"
#include "updater/update_names.h"
#include "updater/update_run.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace {

const QString kDone = QStringLiteral("升级操作完毕!");
const QString kStop = QStringLiteral("停止升级");

} // namespace

// Builds the updater's main window and wires it to an UpdateRun that does the work. The run's
// signals feed the log, the hidden description box, the progress bar and message boxes. Its
// confirmation callback shows Tfrm_update_check modally. LbSpeedButton1Click runs the whole update
// inside m_run->run while fetches spin the event loop, so m_running guards against re-entry and
// turns the second button and the close box into stopping the run. After a finished run,
// m_finished keeps the start button disabled.
Tfrm_main::Tfrm_main(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , Edit1(new QLineEdit)
    , Memo1(new QPlainTextEdit)
    , Memo2(new QPlainTextEdit)
    , LbSpeedButton1(new LbButton(QStringLiteral("开始升级")))
    , LbSpeedButton2(new LbButton(QStringLiteral("关闭退出")))
    , StatusBar1(new QStatusBar)
    , ProgressBar1(new QProgressBar)
    , Timer1(new QTimer(this))
    , m_run(new UpdateRun(this)) {
    setObjectName(QStringLiteral("Tfrm_main"));
    setWindowTitle(QStringLiteral("Vantrel 在线升级"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setVisible(false);
    bindButton(LbSpeedButton1, QStringLiteral("LbSpeedButton1"), [this] { LbSpeedButton1Click(); });
    LbSpeedButton1->setToolTip(QStringLiteral("点击开始升级"));
    bindButton(LbSpeedButton2, QStringLiteral("LbSpeedButton2"), [this] { LbSpeedButton2Click(); });
    LbSpeedButton2->setToolTip(QStringLiteral("点击完成升级"));

    auto* central = new QWidget;
    auto* layout = new QGridLayout(central);
    auto* serverLabel = new QLabel(QStringLiteral("升级服务器地址："));
    serverLabel->setBuddy(Edit1);
    layout->addWidget(serverLabel, 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("升级日志信息：")), 1, 0, 1, 2);
    layout->addWidget(Memo1, 2, 0, 1, 2);
    layout->addWidget(Memo2, 3, 0, 1, 2);
    layout->addLayout(centredButtonPair(LbSpeedButton1, LbSpeedButton2), 4, 0, 1, 2);
    setCentralWidget(central);

    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 shows the clock, panel 1 labels the progress bar, and panel 2 stays empty. The
    // stretch factors are 2, 0, 2 and 1.
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel;
        m_panels[i]->setObjectName(QStringLiteral("panel%1").arg(i));
    }
    m_panels[1]->setText(QStringLiteral("升级进度："));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    StatusBar1->addWidget(m_panels[0], 2);
    StatusBar1->addWidget(m_panels[1]);
    StatusBar1->addWidget(ProgressBar1, 2);
    StatusBar1->addWidget(m_panels[2], 1);
    setStatusBar(StatusBar1);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    // Called once directly, so the clock shows at once instead of after the first second.
    Timer1Timer();

    connect(m_run, &UpdateRun::logLine, this, &Tfrm_main::appendLog);
    connect(m_run, &UpdateRun::message, this, &Tfrm_main::showMessage);
    connect(m_run, &UpdateRun::descriptionRead, Memo2, &QPlainTextEdit::setPlainText);
    // While a run is under way, the run itself enables or disables the stop button.
    connect(m_run, &UpdateRun::stoppableChanged, LbSpeedButton2, &QWidget::setEnabled);
    connect(m_run, &UpdateRun::progressRange, this, [this](int maximum) {
        ProgressBar1->setRange(0, maximum);
        ProgressBar1->setVisible(true);
    });
    connect(m_run, &UpdateRun::progressValue, ProgressBar1, &QProgressBar::setValue);
    // exec blocks until the dialog closes. The update proceeds only when the tag is non-zero,
    // which only "确认升级" sets.
    m_run->setConfirmation([this](const QString& description) {
        Tfrm_update_check dialog(this);
        dialog.setDescription(description);
        dialog.exec();
        return dialog.tag() != 0;
    });

    setFixedSize(520, 400);
    // Centres the fixed-size window on the primary screen, when there is one.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Fills the server box from the value the run has recorded.
    FormCreate();
}

Tfrm_main::~Tfrm_main() {
    closeDatabase();
}

QString Tfrm_main::defaultProgramName() {
    return UpdateRun::defaultProgramName();
}

QString Tfrm_main::supportContact() {
    return UpdateRun::supportContact();
}

QString Tfrm_main::InstalledUpdateTime() const {
    return m_run->InstalledUpdateTime();
}

QString Tfrm_main::ManifestExeName() const {
    return m_run->ManifestExeName();
}

void Tfrm_main::setFetchTimeout(int milliseconds) {
    m_run->setFetchTimeout(milliseconds);
}

void Tfrm_main::setFetchDeadline(int floorMilliseconds, qint64 minimumBytesPerSecond) {
    m_run->setFetchDeadline(floorMilliseconds, minimumBytesPerSecond);
}

void Tfrm_main::setDatabaseBusyTimeout(int milliseconds) {
    m_run->setDatabaseBusyTimeout(milliseconds);
}

void Tfrm_main::FormCreate() {
    Edit1->setText(m_run->readRecord());
}

void Tfrm_main::Timer1Timer() {
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[0]->setText(QStringLiteral("当前时间:") + now.toString(QStringLiteral("yyyy-MM-dd")) +
                         QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm:ss")));
}

void Tfrm_main::appendLog(const QString& line) {
    Memo1->appendPlainText(line);
}

void Tfrm_main::showMessage(const QString& text, QMessageBox::Icon icon, const QString& caption) {
    MessageBox::show(this, {.icon = icon, .caption = caption, .text = text});
}

bool Tfrm_main::DownloadFile(const QString& url, const QString& fileName, qint64 maxBytes,
                             QByteArray* content) {
    return m_run->DownloadFile(url, fileName, maxBytes, content);
}

void Tfrm_main::RemoveTempManifests() {
    UpdateRun::RemoveTempManifests();
}

void Tfrm_main::closeDatabase() {
    m_run->closeDatabase();
}

void Tfrm_main::LbSpeedButton1Click() {
    // Fetches process events, so the button can be clicked again during a run. Such a click, or
    // one after a finished run, does nothing.
    if (m_running || m_finished)
        return;
    m_running = true;
    LbSpeedButton1->setEnabled(false);
    LbSpeedButton2->setText(kStop);
    // Returns only when the run has ended. Until then the second button reads as the stop command.
    const UpdateRun::End end = m_run->run(Edit1->text().trimmed());
    LbSpeedButton2->setText(QStringLiteral("关闭退出"));
    // Only a finished run logs and announces completion. Any other end just restores the buttons.
    if (end == UpdateRun::End::Finished) {
        appendLog(kDone);
        showMessage(kDone);
        m_finished = true;
        LbSpeedButton2->setText(QStringLiteral("完成"));
    }
    // Whichever way the run ended.
    RemoveTempManifests();
    ProgressBar1->setVisible(false);
    m_running = false;
    LbSpeedButton1->setEnabled(!m_finished);
    LbSpeedButton2->setEnabled(true);
    // A close requested during the run was deferred until this point.
    if (m_closeAfterRun)
        close();
}

void Tfrm_main::LbSpeedButton2Click() {
    if (m_running) {
        // "停止升级": the fetch under way ends at once and the run returns to idle.
        m_run->stop();
        return;
    }
    RemoveTempManifests();
    closeDatabase();
    // A packaged installation starts its own main program; otherwise the one the update named,
    // which it may just have put in the folder.
    const QString named = m_run->ManifestExeName().trimmed();
    // When the installation is not packaged and the manifest names a safe plain name, such as
    // "abc.exe", that program starts. Otherwise the default program starts.
    const QString program = sys::programBinary(!sys::isPackagedInstallation() && !named.isEmpty() &&
                                                       update_names::isSafeLocalName(named)
                                                   ? named
                                                   : defaultProgramName());
    // The program starts with "-s". A failure to start shows a warning, but the window still
    // closes.
    if (!sys::startProgram(program, {QStringLiteral("-s")}, QString())) {
        showMessage(QStringLiteral("无法启动主程序 %1。").arg(program), QMessageBox::Warning);
    }
    close();
}

void Tfrm_main::closeEvent(QCloseEvent* event) {
    // During a run the close box stops it first (as "停止升级" does) and closes the window when
    // it has ended; the files it is putting in place are never pulled from under it.
    if (m_running) {
        m_closeAfterRun = true;
        m_run->stop();
        event->ignore();
        return;
    }
    // Same cleanup as the second button, without starting the main program.
    RemoveTempManifests();
    closeDatabase();
    event->accept();
}
