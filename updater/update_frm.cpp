#include "updater/update_frm.h"

#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "db/update_statements.h"
#include "platform/sys/file_lock.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/programs.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/message_box.h"
#include "updater/file_fetch.h"
#include "updater/gbk_ini.h"
#include "updater/staged_install.h"
#include "updater/update_buttons.h"
#include "updater/update_check_frm.h"
#include "updater/update_manifest.h"
#include "updater/update_names.h"
#include "updater/update_signature.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>

namespace {

const QString kLocalRecord = QStringLiteral("bdchange.ini");
// How many statements of which update have run, as "<版本序号>:<count>", while its run is not
// complete; empty once it is.
const QString kStatementsDoneKey = QStringLiteral("已执行语句");

// The statements of the update with this serial that an earlier, stopped run executed.
int statementsDone(const QString& recorded, qint64 serial) {
    const QStringList parts = recorded.trimmed().split(QLatin1Char(':'));
    bool serialOk = false;
    bool countOk = false;
    if (parts.size() != 2 || parts[0].toLongLong(&serialOk) != serial || !serialOk)
        return 0;
    const int count = parts[1].toInt(&countOk);
    return countOk && count > 0 ? count : 0;
}
const QString kChangeFile = QStringLiteral("change.ini");
const QString kListFile = QStringLiteral("dataupdate.ini");
const QString kSection = QStringLiteral("currensys");
const QString kUpToDate = QStringLiteral("您好!目前您的软件产品是最新的,不需要更新!");
const QString kDone = QStringLiteral("升级操作完毕!");
const QString kStop = QStringLiteral("停止升级");
const QString kBadSignature =
    QStringLiteral("升级文件的签名无效，已停止升级，没有更改任何文件。请联系软件供应商。");
const QString kCloseOthers = QStringLiteral("请先关闭所有正在运行的进销存程序，再开始升级。");
const QString kDatabaseBusy =
    QStringLiteral("数据库正忙或连接中断，本次升级没有完成，请稍后重试。");
const QString kStatementFailed =
    QStringLiteral("升级语句执行失败，本次升级没有完成，原因已记在升级日志中。请联系软件供应商。");
const QString kFilesFailed =
    QStringLiteral("有文件没有下载或放入成功，本次升级没有更改任何文件，请稍后重试。");
const QString kPackagedProgram =
    QStringLiteral("本机的程序由系统的软件包更新（apt），升级程序不替换程序文件：%1");
const QString kUpdaterProgram = QStringLiteral("patchrunner");
// Kept free on the disk beyond the update's files.
constexpr qint64 kSpaceReserve = 1024 * 1024;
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

// A file to fetch: its signed size and hash, where it comes from and where it goes.
struct Tfrm_main::PlannedFile {
    update_manifest::FileEntry entry;
    QString staged;
};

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

void Tfrm_main::setFetchDeadline(int floorMilliseconds, qint64 minimumBytesPerSecond) {
    m_fetch->setDeadlineFloor(floorMilliseconds);
    m_fetch->setMinimumRate(minimumBytesPerSecond);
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

bool Tfrm_main::DownloadFile(const QString& url, const QString& fileName, qint64 maxBytes,
                             QByteArray* content) {
    m_lastFetchError.clear();
    if (!m_fetch->fetchBytes(QUrl(url), maxBytes, content)) {
        m_lastFetchError = m_fetch->errorString();
        return false;
    }
    QString reason;
    if (!fileName.isEmpty() &&
        !replaceFileInFolder(sys::programFile(fileName), *content, &reason)) {
        m_lastFetchError = QStringLiteral("无法写入文件 %1：%2").arg(fileName, reason);
        return false;
    }
    return true;
}

void Tfrm_main::RemoveTempManifests() {
    // Only regular files of these names: a link of the name is left alone, never followed.
    for (const QString& name : {kChangeFile, kListFile}) {
        if (StagedInstall::targetRefusal(sys::programFolder(), name).isEmpty())
            QFile::remove(sys::programFile(name));
    }
}

// The connection follows the main program's rule (TDM_Public): the data source "korvane" when
// defined, otherwise the embedded database of the program folder. It opens at the first run and
// stays open until exit; a data module this process already has is used as it is. Meanwhile the
// updater holds the program folder's database lock shared, like every program of the folder.
bool Tfrm_main::openDatabase() {
    if (!TDM_Public::instance()) {
        try {
            m_dataModule = std::make_unique<TDM_Public>();
        } catch (const db::SqlError& e) {
            showMessage(e.message(), QMessageBox::Critical, QApplication::applicationDisplayName());
            return false;
        }
    }
    // The data module holds the lock shared already; a lock of our own on the same file would
    // be a second holder that the conversion to exclusive could never get past.
    if (TDM_Public::instance()->databaseLock())
        return true;
    if (!m_lock)
        m_lock = std::make_unique<sys::FileLock>(sys::databaseLockFile());
    if (!m_lock->tryLock(sys::FileLock::Mode::Shared)) {
        appendLog(QStringLiteral("无法锁定 %1：%2").arg(m_lock->path(), m_lock->errorString()));
        showMessage(kCloseOthers);
        closeDatabase();
        return false;
    }
    return true;
}

sys::FileLock* Tfrm_main::databaseLock() const {
    if (TDM_Public* module = TDM_Public::instance(); module && module->databaseLock())
        return module->databaseLock();
    return m_lock.get();
}

void Tfrm_main::closeDatabase() {
    m_dataModule.reset();
    m_lock.reset();
}

void Tfrm_main::setStoppable(bool stoppable) {
    m_stoppable = stoppable;
    LbSpeedButton2->setEnabled(stoppable);
}

void Tfrm_main::LbSpeedButton1Click() {
    if (m_running || m_finished)
        return;
    m_running = true;
    m_stopRequested = false;
    LbSpeedButton1->setEnabled(false);
    LbSpeedButton2->setText(kStop);
    setStoppable(true);
    const RunEnd end = runUpdate();
    setStoppable(false);
    LbSpeedButton2->setText(QStringLiteral("关闭退出"));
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
    if (m_closeAfterRun)
        close();
}

Tfrm_main::RunEnd Tfrm_main::stopped() {
    appendLog(QStringLiteral("已停止升级，没有更改任何文件。"));
    return RunEnd::Idle;
}

Tfrm_main::RunEnd Tfrm_main::refuse(const QString& reason) {
    appendLog(QStringLiteral("已拒绝本次升级：") + reason);
    showMessage(kBadSignature);
    return RunEnd::Idle;
}

Tfrm_main::RunEnd Tfrm_main::runUpdate() {
    m_manifestExeName.clear();
    if (!openDatabase())
        return RunEnd::Idle;

    // The manifest and its signature; nothing of it is read before the signature holds.
    const QString base = Edit1->text().trimmed();
    const QString changeUrl = base + QStringLiteral("change.rar");
    QByteArray changeBytes;
    if (!DownloadFile(changeUrl, QString(), update_manifest::MaxChangeBytes, &changeBytes)) {
        if (m_stopRequested)
            return stopped();
        appendLog(QStringLiteral("无法下载 %1：%2").arg(changeUrl, m_lastFetchError));
        showMessage(QStringLiteral("升级失败!请检查您的[升级服务器地址]是否有误,"
                                   "或者您的电脑可以连接互联网!"));
        return RunEnd::Idle;
    }
    QByteArray signature;
    if (!DownloadFile(base + QStringLiteral("change.sig"), QString(),
                      update_manifest::MaxSignatureBytes, &signature)) {
        if (m_stopRequested)
            return stopped();
        return refuse(QStringLiteral("无法下载签名文件 change.sig：") + m_lastFetchError);
    }
    if (const QString bad = update_signature::checkSignature(changeBytes, signature);
        !bad.isEmpty())
        return refuse(bad);
    QString reason;
    if (!replaceFileInFolder(sys::programFile(kChangeFile), changeBytes, &reason))
        appendLog(QStringLiteral("无法写入 %1：%2").arg(kChangeFile, reason));

    GbkIniFile change;
    change.parse(changeBytes);
    const QString offered = change.value(kSection, QStringLiteral("更新时间"), QStringLiteral("-"));
    if (offered == m_installedUpdateTime.trimmed()) {
        showMessage(kUpToDate);
        return RunEnd::Idle;
    }
    update_manifest::Header header;
    const qint64 installedSerial =
        update_manifest::recordedSerial(GbkIniFile(sys::programFile(kLocalRecord)));
    if (const QString bad = update_manifest::checkHeader(
            change, installedSerial, update_manifest::builtSerial(), QDate::currentDate(), &header);
        !bad.isEmpty())
        return refuse(bad);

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
    QByteArray listBytes;
    if (!DownloadFile(listUrl, QString(), update_manifest::MaxListBytes, &listBytes)) {
        if (m_stopRequested)
            return stopped();
        appendLog(QStringLiteral("无法下载 %1：%2").arg(listUrl, m_lastFetchError));
        showMessage(QStringLiteral("下载更新文件失败!请联系我们的客服QQ:") + supportContact(),
                    QMessageBox::NoIcon, QApplication::applicationDisplayName());
        return RunEnd::Finished;
    }
    if (update_signature::sha256Hex(listBytes) != header.listHash)
        return refuse(QStringLiteral("dataupdate.rar 的 SHA-256 摘要与更新说明中的清单摘要不符"));
    if (!replaceFileInFolder(sys::programFile(kListFile), listBytes, &reason))
        appendLog(QStringLiteral("无法写入 %1：%2").arg(kListFile, reason));

    GbkIniFile list;
    list.parse(listBytes);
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

    QList<PlannedFile> files;
    if (!planFiles(list, fileCount, &files)) {
        showMessage(kFilesFailed);
        return RunEnd::Idle;
    }
    if (!enoughSpace(files))
        return RunEnd::Idle;
    // From here to the end of the statements no program of this folder may run.
    sys::FileLock* lock = databaseLock();
    if (!lock || !lock->holdsFileAtPath() || !lock->tryLock(sys::FileLock::Mode::Exclusive)) {
        if (lock)
            appendLog(QStringLiteral("无法独占 %1：%2").arg(lock->path(), lock->errorString()));
        showMessage(kCloseOthers);
        return RunEnd::Idle;
    }
    struct BackToShared {
        sys::FileLock* lock;
        ~BackToShared() { lock->tryLock(sys::FileLock::Mode::Shared); }
    } backToShared{lock};

    {
        StagedInstall stage(sys::programFolder());
        if (!stage.isValid()) {
            appendLog(stage.errorString());
            showMessage(kFilesFailed);
            return RunEnd::Idle;
        }
        if (!fetchFiles(server, files, stage)) {
            if (m_stopRequested)
                return stopped();
            showMessage(kFilesFailed);
            return RunEnd::Idle;
        }
        // Past this point the update goes through.
        setStoppable(false);
        if (!installFiles(files, stage)) {
            showMessage(kFilesFailed);
            return RunEnd::Idle;
        }
    }
    if (withStatements && !runStatements(list, statementCount, header.serial))
        return RunEnd::Idle;

    if (!server.trimmed().isEmpty()) {
        GbkIniFile record(sys::programFile(kLocalRecord));
        record.setValue(kSection, QStringLiteral("更新服务器"), server);
        record.setValue(kSection, QStringLiteral("是否更新"), QStringLiteral("0"));
        record.setValue(kSection, QStringLiteral("是否更新数据库"), QStringLiteral("0"));
        record.setValue(kSection, QStringLiteral("更新时间"), offered);
        record.setValue(kSection, QString::fromUtf8(update_manifest::SerialKey),
                        QString::number(header.serial));
        record.setValue(kSection, kStatementsDoneKey, QString());
        if (record.save(sys::programFile(kLocalRecord)))
            m_installedUpdateTime = offered;
        else
            appendLog(QStringLiteral("无法写入 %1，本次升级没有记录下来。").arg(kLocalRecord));
    }
    return RunEnd::Finished;
}

// The listed files and the main program (last), each with its signed size and hash and a
// name in the program folder that may be replaced. Every file that cannot be is logged.
// In a packaged installation the programs are the package's: the update's main program and
// any listed file named like one of the programs are left out (logged and said once), and the
// rest of the update goes on.
bool Tfrm_main::planFiles(const GbkIniFile& list, int count, QList<PlannedFile>* files) {
    bool ok = true;
    const QString folder = sys::programFolder();
    const bool packaged = sys::isPackagedInstallation();
    QStringList leftOut;
    const auto isProgram = [&](const QString& local) {
        return !local.isEmpty() && (local == defaultProgramName() || local == kUpdaterProgram ||
                                    local == m_manifestExeName.trimmed());
    };
    const auto plan = [&](const QString& listed, const QString& local, const QString& section,
                          const QString& suffix, bool executable, const QString& missing) {
        if (packaged && (executable || isProgram(local))) {
            leftOut << (local.isEmpty() ? listed : local);
            appendLog(kPackagedProgram.arg(leftOut.last()));
            // The main program's step is counted when the files have been fetched.
            if (!executable)
                advanceProgress();
            return;
        }
        PlannedFile file;
        file.entry.listed = listed;
        file.entry.localName = local;
        file.entry.serverName = update_names::serverName(listed);
        file.entry.executable = executable;
        QString reason;
        if (listed.isEmpty() || local.isEmpty()) {
            reason = missing;
        } else if (!update_names::isSafeLocalName(listed) ||
                   !update_names::isSafeLocalName(local)) {
            reason = QStringLiteral("文件名不是程序目录中的文件名，已拒绝");
        } else if (update_manifest::readSignedSize(list, section, suffix, &file.entry, &reason)) {
            reason = StagedInstall::targetRefusal(folder, local);
        }
        if (!reason.isEmpty()) {
            const bool plain =
                !listed.isEmpty() && !executable && update_names::isSafeLocalName(local);
            logFailure(plain ? local : listed.isEmpty() ? local : listed, reason);
            ok = false;
            return;
        }
        *files << file;
    };
    for (int i = 1; i <= count; ++i) {
        const QString listed =
            list.value(QStringLiteral("file"), QStringLiteral("filenumber%1").arg(i));
        plan(listed, update_names::localName(listed), QStringLiteral("file"),
             QStringLiteral("_%1").arg(i), false,
             QStringLiteral("清单中没有第 %1 个文件的名字").arg(i));
    }
    const QString program = list.value(QStringLiteral("exe"), QStringLiteral("主程序"));
    if (!program.isEmpty())
        plan(program, m_manifestExeName, QStringLiteral("exe"), QString(), true,
             QStringLiteral("更新说明中没有可执行文件名"));
    if (ok && !leftOut.isEmpty())
        showMessage(kPackagedProgram.arg(leftOut.join(QStringLiteral("、"))));
    return ok;
}

bool Tfrm_main::enoughSpace(const QList<PlannedFile>& files) {
    qint64 needed = 0;
    for (const PlannedFile& file : files)
        needed += file.entry.size;
    const QStorageInfo disk(sys::programFolder());
    const qint64 available = disk.bytesAvailable();
    if (available >= 0 && needed + kSpaceReserve <= available)
        return true;
    const QLocale locale(QLocale::Chinese, QLocale::China);
    const QString message =
        QStringLiteral("磁盘空间不足：本次升级需要 %1（%2 字节），程序目录所在的磁盘只有 %3 可用。"
                       "没有更改任何文件。")
            .arg(locale.formattedDataSize(needed), QString::number(needed),
                 locale.formattedDataSize(qMax<qint64>(0, available)));
    appendLog(message);
    showMessage(message, QMessageBox::Warning);
    return false;
}

bool Tfrm_main::fetchFiles(const QString& server, QList<PlannedFile>& files, StagedInstall& stage) {
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A stop pressed between two fetches.
        if (m_stopRequested)
            return false;
        PlannedFile& file = files[i];
        file.staged = stage.stagedPath(int(i));
        const QUrl url(addressOf(server, file.entry.serverName));
        if (!m_fetch->fetchFile(url, file.staged, file.entry.size, file.entry.sha256)) {
            // A listed file by its name in the folder, the main program by its 主程序.
            if (!m_stopRequested)
                logFailure(file.entry.executable ? file.entry.listed : file.entry.localName,
                           m_fetch->errorString());
            return false;
        }
        // The files, then once for the main-program step.
        if (!file.entry.executable)
            advanceProgress();
    }
    advanceProgress();
    return true;
}

bool Tfrm_main::installFiles(const QList<PlannedFile>& files, StagedInstall& stage) {
    QList<StagedInstall::File> moves;
    for (const PlannedFile& file : files)
        moves << StagedInstall::File{file.staged, file.entry.localName, file.entry.executable};
    QString failed;
    QString reason;
    if (!stage.install(moves, &failed, &reason)) {
        logFailure(failed, reason);
        return false;
    }
    for (const PlannedFile& file : files)
        appendLog(QStringLiteral("成功更新文件：   ") + file.entry.localName);
    return true;
}

// False when a statement did not run: the database was busy, the connection broke, the
// database refused it, or the embedded database's guard did not allow it. The run stops there,
// before the stamp is recorded, with the reason in the log and the box shown. Only a statement
// whose change the database holds already (what it makes exists, what it drops is gone) is
// passed over as applied by an earlier update.
//
// A run that stopped and is started again goes on after the statements it ran: how many of
// the update's statements ran is kept in bdchange.ini after each one, with the update's serial,
// so that a statement such as an insert never runs twice.
bool Tfrm_main::runStatements(const GbkIniFile& list, int count, qint64 serial) {
    db::UpdateStatements upda_ado(TDM_Public::database(), m_busyTimeout);
    GbkIniFile record(sys::programFile(kLocalRecord));
    const int ranBefore = statementsDone(record.value(kSection, kStatementsDoneKey), serial);
    for (int i = 1; i <= count; ++i) {
        const QString statement =
            list.value(QStringLiteral("sql"), QStringLiteral("sql%1").arg(i)).trimmed();
        if (i <= ranBefore) {
            if (!statement.isEmpty())
                appendLog(QStringLiteral("上次升级已经执行: ") + statement);
        } else if (!statement.isEmpty()) {
            if (update_manifest::statementCount(statement) > 1) {
                appendLog(QStringLiteral("没有执行（一个键只能有一条语句）: ") + statement);
                showMessage(kStatementFailed, QMessageBox::Warning);
                return false;
            }
            QString message;
            switch (upda_ado.run(statement, &message)) {
            case db::UpdateStatements::Outcome::Done:
                break;
            case db::UpdateStatements::Outcome::AlreadyApplied:
                appendLog(QStringLiteral("已经更新: ") + statement);
                break;
            case db::UpdateStatements::Outcome::GuardRefused:
                appendLog(QStringLiteral("升级语句被拒绝（不允许的操作），没有执行: ") + statement);
                showMessage(kStatementFailed, QMessageBox::Warning);
                return false;
            case db::UpdateStatements::Outcome::Failed:
                appendLog(QStringLiteral("升级语句执行失败: ") + statement);
                appendLog(QStringLiteral("    原因：") + message);
                showMessage(kStatementFailed, QMessageBox::Warning);
                return false;
            case db::UpdateStatements::Outcome::Interrupted:
                appendLog(QStringLiteral("数据库正忙或连接中断，没有执行: ") + statement);
                appendLog(QStringLiteral("    原因：") + message);
                showMessage(kDatabaseBusy);
                return false;
            }
            record.setValue(kSection, kStatementsDoneKey,
                            QStringLiteral("%1:%2").arg(serial).arg(i));
            if (!record.save(sys::programFile(kLocalRecord))) {
                appendLog(
                    QStringLiteral("无法写入 %1，升级已停止；这条语句已经执行，但没有记录下来: ")
                        .arg(kLocalRecord) +
                    statement);
                showMessage(kStatementFailed, QMessageBox::Warning);
                return false;
            }
        }
        advanceProgress();
    }
    return true;
}

void Tfrm_main::advanceProgress() {
    ProgressBar1->setValue(qMin(ProgressBar1->value() + 1, ProgressBar1->maximum()));
}

void Tfrm_main::LbSpeedButton2Click() {
    if (m_running) {
        // "停止升级": the fetch under way ends at once and the run returns to idle.
        if (m_stoppable && !m_stopRequested) {
            m_stopRequested = true;
            m_fetch->abort();
        }
        return;
    }
    RemoveTempManifests();
    closeDatabase();
    // A packaged installation starts its own main program; otherwise the one the update named,
    // which it may just have put in the folder.
    const QString named = m_manifestExeName.trimmed();
    const QString program = sys::programBinary(!sys::isPackagedInstallation() && !named.isEmpty() &&
                                                       update_names::isSafeLocalName(named)
                                                   ? named
                                                   : defaultProgramName());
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
        if (m_stoppable && !m_stopRequested) {
            m_stopRequested = true;
            m_fetch->abort();
        }
        event->ignore();
        return;
    }
    RemoveTempManifests();
    closeDatabase();
    event->accept();
}
