#include "updater/update_frm.h"

#include "db/Public_DM.h"
#include "db/query.h"
#include "db/sql_error.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/programs.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/message_box.h"
#include "updater/file_fetch.h"
#include "updater/gbk_ini.h"
#include "updater/update_buttons.h"
#include "updater/update_check_frm.h"
#include "updater/update_names.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace {

const QString kLocalRecord = QStringLiteral("bdchange.ini");
const QString kChangeFile = QStringLiteral("change.ini");
const QString kListFile = QStringLiteral("dataupdate.ini");
const QString kSection = QStringLiteral("currensys");
const QString kUpToDate = QStringLiteral("您好!目前您的软件产品是最新的,不需要更新!");
const QString kDone = QStringLiteral("升级操作完毕!");
// More files or statements than any update carries: the list is broken.
constexpr int kMaxListCount = 10000;

// A file name appended to the server's address, with the characters that mean something in an
// address ("#", "?", "%", blanks) escaped.
QString addressOf(const QString& server, const QString& name) {
    return server + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// A count of the file list: a whole number from 0 to kMaxListCount, blanks allowed around it.
bool parseCount(const QString& text, int* count) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > kMaxListCount)
        return false;
    *count = value;
    return true;
}

} // namespace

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
    , m_fetch(new FileFetch(this)) {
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
    Timer1Timer();

    setFixedSize(520, 400);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

Tfrm_main::~Tfrm_main() {
    closeDatabase();
}

QString Tfrm_main::defaultProgramName() {
    return QStringLiteral("merchdesk");
}

QString Tfrm_main::supportContact() {
    return QStringLiteral("800012345");
}

void Tfrm_main::setFetchTimeout(int milliseconds) {
    m_fetch->setTimeout(milliseconds);
}

void Tfrm_main::FormCreate() {
    const GbkIniFile record(sys::programFile(kLocalRecord));
    Edit1->setText(record.value(kSection, QStringLiteral("更新服务器")));
    m_installedUpdateTime = record.value(kSection, QStringLiteral("更新时间"));
}

void Tfrm_main::Timer1Timer() {
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[0]->setText(QStringLiteral("当前时间:") + now.toString(QStringLiteral("yyyy-MM-dd")) +
                         QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm:ss")));
}

void Tfrm_main::appendLog(const QString& line) {
    Memo1->appendPlainText(line);
}

void Tfrm_main::logFailure(const QString& name, const QString& reason) {
    appendLog(QStringLiteral("失败更新文件：   ") + name);
    if (!reason.isEmpty())
        appendLog(QStringLiteral("    原因：") + reason);
}

void Tfrm_main::showMessage(const QString& text, QMessageBox::Icon icon, const QString& caption) {
    MessageBox::show(this, {.icon = icon, .caption = caption, .text = text});
}

bool Tfrm_main::DownloadFile(const QString& url, const QString& fileName, bool executable) {
    const bool ok = m_fetch->fetch(QUrl(url), sys::programFile(fileName), executable);
    m_lastFetchError = ok ? QString() : m_fetch->errorString();
    return ok;
}

void Tfrm_main::RemoveTempManifests() {
    QFile::remove(sys::programFile(kChangeFile));
    QFile::remove(sys::programFile(kListFile));
}

// The connection follows the main program's rule (TDM_Public): the data source "korvane" when
// defined, otherwise the embedded database of the program folder. It opens at the first run and
// stays open until exit; a data module this process already has is used as it is.
bool Tfrm_main::openDatabase() {
    if (TDM_Public::instance())
        return true;
    try {
        m_dataModule = std::make_unique<TDM_Public>();
    } catch (const db::SqlError& e) {
        showMessage(e.message(), QMessageBox::Critical, QApplication::applicationDisplayName());
        return false;
    }
    return true;
}

void Tfrm_main::closeDatabase() {
    m_dataModule.reset();
}

void Tfrm_main::LbSpeedButton1Click() {
    if (m_running || m_finished)
        return;
    m_running = true;
    LbSpeedButton1->setEnabled(false);
    LbSpeedButton2->setEnabled(false);
    const RunEnd end = runUpdate();
    if (end == RunEnd::Finished) {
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
}

Tfrm_main::RunEnd Tfrm_main::runUpdate() {
    m_manifestExeName.clear();
    if (!openDatabase())
        return RunEnd::Idle;

    const QString changeUrl = Edit1->text().trimmed() + QStringLiteral("change.rar");
    if (!DownloadFile(changeUrl, kChangeFile)) {
        appendLog(QStringLiteral("无法下载 %1：%2").arg(changeUrl, m_lastFetchError));
        showMessage(QStringLiteral("升级失败!请检查您的[升级服务器地址]是否有误,"
                                   "或者您的电脑可以连接互联网!"));
        return RunEnd::Idle;
    }

    const GbkIniFile change(sys::programFile(kChangeFile));
    const QString offered = change.value(kSection, QStringLiteral("更新时间"), QStringLiteral("-"));
    if (offered == m_installedUpdateTime.trimmed()) {
        showMessage(kUpToDate);
        return RunEnd::Idle;
    }
    const QString offeredFlag = change.value(kSection, QStringLiteral("是否更新"));
    const bool withStatements = change.value(kSection, QStringLiteral("是否更新数据库"),
                                             QStringLiteral("0")) == QStringLiteral("1");
    Memo2->setPlainText(change.value(kSection, QStringLiteral("本次更新内容")));
    m_manifestExeName = change.value(kSection, QStringLiteral("可执行文件名"));
    const QString server = change.value(kSection, QStringLiteral("更新服务器"));

    if (offeredFlag != QStringLiteral("1")) {
        showMessage(kUpToDate);
        return RunEnd::Finished;
    }

    QString description = Memo2->toPlainText().trimmed();
    if (description.isEmpty())
        description = QStringLiteral("本次主要在版本方面进行升级!");
    {
        Tfrm_update_check dialog(this);
        dialog.setDescription(QStringLiteral("本次软件主要做了如下的改动：\n") + description);
        dialog.exec();
        if (dialog.tag() == 0)
            return RunEnd::Idle;
    }

    const QString listUrl = server + QStringLiteral("dataupdate.rar");
    if (!DownloadFile(listUrl, kListFile)) {
        appendLog(QStringLiteral("无法下载 %1：%2").arg(listUrl, m_lastFetchError));
        showMessage(QStringLiteral("下载更新文件失败!请联系我们的客服QQ:") + supportContact(),
                    QMessageBox::NoIcon, QApplication::applicationDisplayName());
        return RunEnd::Finished;
    }

    const GbkIniFile list(sys::programFile(kListFile));
    int fileCount = 0;
    int statementCount = 0;
    const QString fileText =
        list.value(QStringLiteral("file"), QStringLiteral("filenumber"), QStringLiteral("0"));
    const QString statementText =
        list.value(QStringLiteral("sql"), QStringLiteral("sqlnumber"), QStringLiteral("0"));
    if (!parseCount(fileText, &fileCount) || !parseCount(statementText, &statementCount)) {
        const QString message =
            QStringLiteral("更新文件清单有误：文件数“%1”或语句数“%2”不是 0 到 %3 之间的整数，"
                           "本次没有更新任何文件。")
                .arg(fileText, statementText)
                .arg(kMaxListCount);
        appendLog(message);
        showMessage(message, QMessageBox::Warning);
        return RunEnd::Idle;
    }

    ProgressBar1->setRange(0, withStatements ? fileCount + statementCount : fileCount);
    ProgressBar1->setValue(qMin(1, ProgressBar1->maximum()));
    ProgressBar1->setVisible(true);

    runFiles(list, server, fileCount);
    runMainProgram(list, server);
    if (withStatements)
        runStatements(list, statementCount);

    if (!server.trimmed().isEmpty()) {
        GbkIniFile record(sys::programFile(kLocalRecord));
        record.setValue(kSection, QStringLiteral("更新服务器"), server);
        record.setValue(kSection, QStringLiteral("是否更新"), QStringLiteral("0"));
        record.setValue(kSection, QStringLiteral("是否更新数据库"), QStringLiteral("0"));
        record.setValue(kSection, QStringLiteral("更新时间"), offered);
        if (record.save(sys::programFile(kLocalRecord)))
            m_installedUpdateTime = offered;
        else
            appendLog(QStringLiteral("无法写入 %1，本次升级没有记录下来。").arg(kLocalRecord));
    }
    return RunEnd::Finished;
}

void Tfrm_main::runFiles(const GbkIniFile& list, const QString& server, int count) {
    for (int i = 1; i <= count; ++i) {
        const QString listed =
            list.value(QStringLiteral("file"), QStringLiteral("filenumber%1").arg(i));
        const QString local = update_names::localName(listed);
        if (!update_names::isSafeLocalName(listed) || !update_names::isSafeLocalName(local)) {
            logFailure(listed, listed.isEmpty()
                                   ? QStringLiteral("清单中没有第 %1 个文件的名字").arg(i)
                                   : QStringLiteral("文件名不是程序目录中的文件名，已拒绝"));
        } else if (DownloadFile(addressOf(server, update_names::serverName(listed)), local)) {
            appendLog(QStringLiteral("成功更新文件：   ") + local);
        } else {
            logFailure(local, m_lastFetchError);
        }
        advanceProgress();
    }
}

void Tfrm_main::runMainProgram(const GbkIniFile& list, const QString& server) {
    const QString listed = list.value(QStringLiteral("exe"), QStringLiteral("主程序"));
    if (!listed.isEmpty()) {
        if (!update_names::isSafeLocalName(listed) ||
            !update_names::isSafeLocalName(m_manifestExeName)) {
            logFailure(listed, m_manifestExeName.isEmpty()
                                   ? QStringLiteral("更新说明中没有可执行文件名")
                                   : QStringLiteral("文件名不是程序目录中的文件名，已拒绝"));
        } else if (DownloadFile(addressOf(server, update_names::serverName(listed)),
                                m_manifestExeName, true)) {
            appendLog(QStringLiteral("成功更新文件：   ") + m_manifestExeName);
        } else {
            logFailure(listed, m_lastFetchError);
        }
    }
    advanceProgress();
}

void Tfrm_main::runStatements(const GbkIniFile& list, int count) {
    db::Query upda_ado;
    for (int i = 1; i <= count; ++i) {
        const QString statement =
            list.value(QStringLiteral("sql"), QStringLiteral("sql%1").arg(i)).trimmed();
        if (!statement.isEmpty()) {
            try {
                upda_ado.exec(statement);
            } catch (const db::SqlError&) {
                // Taken as a statement that an earlier update already applied.
                appendLog(QStringLiteral("已经更新: ") + statement);
            }
        }
        advanceProgress();
    }
}

void Tfrm_main::advanceProgress() {
    ProgressBar1->setValue(qMin(ProgressBar1->value() + 1, ProgressBar1->maximum()));
}

void Tfrm_main::LbSpeedButton2Click() {
    if (m_running)
        return;
    RemoveTempManifests();
    closeDatabase();
    const QString named = m_manifestExeName.trimmed();
    const QString program = sys::programFile(
        !named.isEmpty() && update_names::isSafeLocalName(named) ? named : defaultProgramName());
    if (!sys::startProgram(program, {QStringLiteral("-s")}, QString())) {
        showMessage(QStringLiteral("无法启动主程序 %1。").arg(program), QMessageBox::Warning);
    }
    close();
}

void Tfrm_main::closeEvent(QCloseEvent* event) {
    // A run ends by itself (every fetch has a time-out); closing meanwhile would pull the files
    // it is writing from under it.
    if (m_running) {
        event->ignore();
        return;
    }
    RemoveTempManifests();
    closeDatabase();
    event->accept();
}
