#include "updater/update_run.h"

#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "db/update_statements.h"
#include "platform/sys/file_lock.h"
#include "platform/sys/program_folder.h"
#include "updater/file_fetch.h"
#include "updater/gbk_ini.h"
#include "updater/staged_install.h"
#include "updater/update_manifest.h"
#include "updater/update_names.h"
#include "updater/update_signature.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QStorageInfo>
#include <QUrl>

namespace {

const QString kLocalRecord = QStringLiteral("bdchange.ini");
// How many statements of which update have run, as "<版本序号>:<count>", while its run is not
// complete; empty once it is.
const QString kStatementsDoneKey = QStringLiteral("已执行语句");

const QString kChangeFile = QStringLiteral("change.ini");
const QString kListFile = QStringLiteral("dataupdate.ini");
const QString kSection = QStringLiteral("currensys");
const QString kUpToDate = QStringLiteral("您好!目前您的软件产品是最新的,不需要更新!");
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

} // namespace

// A file to fetch: its signed size and hash, where it comes from and where it goes.
struct UpdateRun::PlannedFile {
    update_manifest::FileEntry entry;
    QString staged;
};

// What a run has learnt of the offered update so far.
struct UpdateRun::Plan {
    QString offered;
    QString server;
    QString description;
    update_manifest::Header header;
    bool withStatements = false;
    GbkIniFile list;
    int fileCount = 0;
    int statementCount = 0;
    QList<PlannedFile> files;
};

UpdateRun::UpdateRun(QObject* parent)
    : QObject(parent)
    , m_fetch(new FileFetch(this)) {}

UpdateRun::~UpdateRun() {
    closeDatabase();
}

QString UpdateRun::defaultProgramName() {
    return QStringLiteral("merchdesk");
}

QString UpdateRun::supportContact() {
    return QStringLiteral("800012345");
}

void UpdateRun::setFetchTimeout(int milliseconds) {
    m_fetch->setTimeout(milliseconds);
}

void UpdateRun::setFetchDeadline(int floorMilliseconds, qint64 minimumBytesPerSecond) {
    m_fetch->setDeadlineFloor(floorMilliseconds);
    m_fetch->setMinimumRate(minimumBytesPerSecond);
}

QString UpdateRun::readRecord() {
    const GbkIniFile record(sys::programFile(kLocalRecord));
    m_installedUpdateTime = record.value(kSection, QStringLiteral("更新时间"));
    return record.value(kSection, QStringLiteral("更新服务器"));
}

void UpdateRun::logFailure(const QString& name, const QString& reason) {
    Q_EMIT logLine(QStringLiteral("失败更新文件：   ") + name);
    if (!reason.isEmpty())
        Q_EMIT logLine(QStringLiteral("    原因：") + reason);
}

void UpdateRun::showMessage(const QString& text, QMessageBox::Icon icon, const QString& caption) {
    Q_EMIT message(text, icon, caption);
}

bool UpdateRun::DownloadFile(const QString& url, const QString& fileName, qint64 maxBytes,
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

void UpdateRun::RemoveTempManifests() {
    // Only regular files of these names: a link of the name is left alone, never followed.
    for (const QString& name : {kChangeFile, kListFile}) {
        if (StagedInstall::targetRefusal(sys::programFolder(), name).isEmpty())
            QFile::remove(sys::programFile(name));
    }
}

// The connection follows the main program's rule (TDM_Public): the data source "korvane" when
// defined, otherwise the embedded database of the program folder. It opens at the first run and
// stays open until closeDatabase(); a data module this process already has is used as it is.
// Meanwhile the run holds the program folder's database lock shared, like every program of the
// folder.
bool UpdateRun::openDatabase() {
    if (!TDM_Public::instance()) {
        try {
            m_dataModule = std::make_unique<TDM_Public>();
        } catch (const db::SqlError& e) {
            showMessage(e.message(), QMessageBox::Critical,
                        QGuiApplication::applicationDisplayName());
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
        Q_EMIT logLine(
            QStringLiteral("无法锁定 %1：%2").arg(m_lock->path(), m_lock->errorString()));
        showMessage(kCloseOthers);
        closeDatabase();
        return false;
    }
    return true;
}

sys::FileLock* UpdateRun::databaseLock() const {
    if (TDM_Public* module = TDM_Public::instance(); module && module->databaseLock())
        return module->databaseLock();
    return m_lock.get();
}

void UpdateRun::closeDatabase() {
    m_dataModule.reset();
    m_lock.reset();
}

void UpdateRun::setStoppable(bool stoppable) {
    m_stoppable = stoppable;
    Q_EMIT stoppableChanged(stoppable);
}

void UpdateRun::stop() {
    if (m_running && m_stoppable && !m_stopRequested) {
        m_stopRequested = true;
        m_fetch->abort();
    }
}

UpdateRun::End UpdateRun::run(const QString& base) {
    if (m_running)
        return End::Idle;
    m_running = true;
    m_stopRequested = false;
    setStoppable(true);
    const End end = runStages(base);
    setStoppable(false);
    m_running = false;
    return end;
}

UpdateRun::End UpdateRun::runStages(const QString& base) {
    m_manifestExeName.clear();
    m_end = End::Idle;
    Plan plan;
    if (!openDatabase() || !fetchManifest(base, plan) || !askToGoOn(plan) || !fetchList(plan) ||
        !planFiles(plan) || !enoughSpace(plan) || !lockExclusive())
        return m_end;
    // From here to the end of the statements no program of this folder may run.
    struct BackToShared {
        sys::FileLock* lock;
        ~BackToShared() { lock->tryLock(sys::FileLock::Mode::Shared); }
    } backToShared{databaseLock()};
    if (stageAndReplace(plan) && runStatements(plan) && recordUpdate(plan))
        m_end = End::Finished;
    return m_end;
}

bool UpdateRun::stopped() {
    Q_EMIT logLine(QStringLiteral("已停止升级，没有更改任何文件。"));
    return false;
}

bool UpdateRun::refuse(const QString& reason) {
    Q_EMIT logLine(QStringLiteral("已拒绝本次升级：") + reason);
    showMessage(kBadSignature);
    return false;
}

// The manifest and its signature; nothing of it is read before the signature holds.
bool UpdateRun::fetchManifest(const QString& base, Plan& plan) {
    const QString changeUrl = base + QStringLiteral("change.rar");
    QByteArray changeBytes;
    if (!DownloadFile(changeUrl, QString(), update_manifest::MaxChangeBytes, &changeBytes)) {
        if (m_stopRequested)
            return stopped();
        Q_EMIT logLine(QStringLiteral("无法下载 %1：%2").arg(changeUrl, m_lastFetchError));
        showMessage(QStringLiteral("升级失败!请检查您的[升级服务器地址]是否有误,"
                                   "或者您的电脑可以连接互联网!"));
        return false;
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
        Q_EMIT logLine(QStringLiteral("无法写入 %1：%2").arg(kChangeFile, reason));

    GbkIniFile change;
    change.parse(changeBytes);
    plan.offered = change.value(kSection, QStringLiteral("更新时间"), QStringLiteral("-"));
    if (plan.offered == m_installedUpdateTime.trimmed()) {
        showMessage(kUpToDate);
        return false;
    }
    const qint64 installedSerial =
        update_manifest::recordedSerial(GbkIniFile(sys::programFile(kLocalRecord)));
    if (const QString bad =
            update_manifest::checkHeader(change, installedSerial, update_manifest::builtSerial(),
                                         QDate::currentDate(), &plan.header);
        !bad.isEmpty())
        return refuse(bad);

    const QString offeredFlag = change.value(kSection, QStringLiteral("是否更新"));
    plan.withStatements = change.value(kSection, QStringLiteral("是否更新数据库"),
                                       QStringLiteral("0")) == QStringLiteral("1");
    plan.description = change.value(kSection, QStringLiteral("本次更新内容"));
    Q_EMIT descriptionRead(plan.description);
    m_manifestExeName = change.value(kSection, QStringLiteral("可执行文件名"));
    plan.server = change.value(kSection, QStringLiteral("更新服务器"));

    if (offeredFlag != QStringLiteral("1")) {
        showMessage(kUpToDate);
        m_end = End::Finished;
        return false;
    }
    return true;
}

bool UpdateRun::askToGoOn(const Plan& plan) {
    QString description = plan.description.trimmed();
    if (description.isEmpty())
        description = QStringLiteral("本次主要在版本方面进行升级!");
    return m_confirmation &&
           m_confirmation(QStringLiteral("本次软件主要做了如下的改动：\n") + description);
}

// The file list, whose hash the signed manifest carries, and its counts.
bool UpdateRun::fetchList(Plan& plan) {
    const QString listUrl = plan.server + QStringLiteral("dataupdate.rar");
    QByteArray listBytes;
    if (!DownloadFile(listUrl, QString(), update_manifest::MaxListBytes, &listBytes)) {
        if (m_stopRequested)
            return stopped();
        Q_EMIT logLine(QStringLiteral("无法下载 %1：%2").arg(listUrl, m_lastFetchError));
        showMessage(QStringLiteral("下载更新文件失败!请联系我们的客服QQ:") + supportContact(),
                    QMessageBox::NoIcon, QGuiApplication::applicationDisplayName());
        m_end = End::Finished;
        return false;
    }
    if (update_signature::sha256Hex(listBytes) != plan.header.listHash)
        return refuse(QStringLiteral("dataupdate.rar 的 SHA-256 摘要与更新说明中的清单摘要不符"));
    QString reason;
    if (!replaceFileInFolder(sys::programFile(kListFile), listBytes, &reason))
        Q_EMIT logLine(QStringLiteral("无法写入 %1：%2").arg(kListFile, reason));

    plan.list.parse(listBytes);
    const QString fileText =
        plan.list.value(QStringLiteral("file"), QStringLiteral("filenumber"), QStringLiteral("0"));
    const QString statementText =
        plan.list.value(QStringLiteral("sql"), QStringLiteral("sqlnumber"), QStringLiteral("0"));
    if (!parseCount(fileText, &plan.fileCount) ||
        !parseCount(statementText, &plan.statementCount)) {
        const QString message =
            QStringLiteral("更新文件清单有误：文件数“%1”或语句数“%2”不是 0 到 %3 之间的整数，"
                           "本次没有更新任何文件。")
                .arg(fileText, statementText)
                .arg(kMaxListCount);
        Q_EMIT logLine(message);
        showMessage(message, QMessageBox::Warning);
        return false;
    }
    startProgress(plan.withStatements ? plan.fileCount + plan.statementCount : plan.fileCount);
    return true;
}

// The listed files and the main program (last), each with its signed size and hash and a
// name in the program folder that may be replaced. Every file that cannot be is logged.
// In a packaged installation the programs are the package's: the update's main program and
// any listed file named like one of the programs are left out (logged and said once), and the
// rest of the update goes on.
bool UpdateRun::planFiles(Plan& plan) {
    bool ok = true;
    const GbkIniFile& list = plan.list;
    const QString folder = sys::programFolder();
    const bool packaged = sys::isPackagedInstallation();
    QStringList leftOut;
    const auto isProgram = [&](const QString& local) {
        return !local.isEmpty() && (local == defaultProgramName() || local == kUpdaterProgram ||
                                    local == m_manifestExeName.trimmed());
    };
    const auto add = [&](const QString& listed, const QString& local, const QString& section,
                         const QString& suffix, bool executable, const QString& missing) {
        if (packaged && (executable || isProgram(local))) {
            leftOut << (local.isEmpty() ? listed : local);
            Q_EMIT logLine(kPackagedProgram.arg(leftOut.last()));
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
        plan.files << file;
    };
    for (int i = 1; i <= plan.fileCount; ++i) {
        const QString listed =
            list.value(QStringLiteral("file"), QStringLiteral("filenumber%1").arg(i));
        add(listed, update_names::localName(listed), QStringLiteral("file"),
            QStringLiteral("_%1").arg(i), false,
            QStringLiteral("清单中没有第 %1 个文件的名字").arg(i));
    }
    const QString program = list.value(QStringLiteral("exe"), QStringLiteral("主程序"));
    if (!program.isEmpty())
        add(program, m_manifestExeName, QStringLiteral("exe"), QString(), true,
            QStringLiteral("更新说明中没有可执行文件名"));
    if (ok && !leftOut.isEmpty())
        showMessage(kPackagedProgram.arg(leftOut.join(QStringLiteral("、"))));
    if (!ok)
        showMessage(kFilesFailed);
    return ok;
}

bool UpdateRun::enoughSpace(const Plan& plan) {
    qint64 needed = 0;
    for (const PlannedFile& file : plan.files)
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
    Q_EMIT logLine(message);
    showMessage(message, QMessageBox::Warning);
    return false;
}

// The program folder's database lock, taken exclusive: no other program of the folder runs.
bool UpdateRun::lockExclusive() {
    sys::FileLock* lock = databaseLock();
    if (lock && lock->holdsFileAtPath() && lock->tryLock(sys::FileLock::Mode::Exclusive))
        return true;
    if (lock)
        Q_EMIT logLine(QStringLiteral("无法独占 %1：%2").arg(lock->path(), lock->errorString()));
    showMessage(kCloseOthers);
    return false;
}

// Every file fetched into a staging folder, then all of them put in place together.
bool UpdateRun::stageAndReplace(Plan& plan) {
    StagedInstall stage(sys::programFolder());
    if (!stage.isValid()) {
        Q_EMIT logLine(stage.errorString());
        showMessage(kFilesFailed);
        return false;
    }
    if (!fetchFiles(plan.server, plan.files, stage)) {
        if (m_stopRequested)
            return stopped();
        showMessage(kFilesFailed);
        return false;
    }
    // Past this point the update goes through.
    setStoppable(false);
    if (!installFiles(plan.files, stage)) {
        showMessage(kFilesFailed);
        return false;
    }
    return true;
}

bool UpdateRun::fetchFiles(const QString& server, QList<PlannedFile>& files, StagedInstall& stage) {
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

bool UpdateRun::installFiles(const QList<PlannedFile>& files, StagedInstall& stage) {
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
        Q_EMIT logLine(QStringLiteral("成功更新文件：   ") + file.entry.localName);
    return true;
}

// False when a statement did not run: the database was busy, the connection broke, the
// database refused it, or the embedded database's guard did not allow it. The run stops there,
// before the stamp is recorded, with the reason in the log and the message shown. Only a
// statement whose change the database holds already (what it makes exists, what it drops is
// gone) is passed over as applied by an earlier update.
//
// A run that stopped and is started again goes on after the statements it ran: how many of
// the update's statements ran is kept in bdchange.ini after each one, with the update's serial,
// so that a statement such as an insert never runs twice.
bool UpdateRun::runStatements(const Plan& plan) {
    if (!plan.withStatements)
        return true;
    const qint64 serial = plan.header.serial;
    db::UpdateStatements upda_ado(TDM_Public::database(), m_busyTimeout);
    GbkIniFile record(sys::programFile(kLocalRecord));
    const int ranBefore = statementsDone(record.value(kSection, kStatementsDoneKey), serial);
    for (int i = 1; i <= plan.statementCount; ++i) {
        const QString statement =
            plan.list.value(QStringLiteral("sql"), QStringLiteral("sql%1").arg(i)).trimmed();
        if (i <= ranBefore) {
            if (!statement.isEmpty())
                Q_EMIT logLine(QStringLiteral("上次升级已经执行: ") + statement);
        } else if (!statement.isEmpty()) {
            if (update_manifest::statementCount(statement) > 1) {
                Q_EMIT logLine(QStringLiteral("没有执行（一个键只能有一条语句）: ") + statement);
                showMessage(kStatementFailed, QMessageBox::Warning);
                return false;
            }
            QString message;
            switch (upda_ado.run(statement, &message)) {
            case db::UpdateStatements::Outcome::Done:
                break;
            case db::UpdateStatements::Outcome::AlreadyApplied:
                Q_EMIT logLine(QStringLiteral("已经更新: ") + statement);
                break;
            case db::UpdateStatements::Outcome::GuardRefused:
                Q_EMIT logLine(QStringLiteral("升级语句被拒绝（不允许的操作），没有执行: ") +
                               statement);
                showMessage(kStatementFailed, QMessageBox::Warning);
                return false;
            case db::UpdateStatements::Outcome::Failed:
                Q_EMIT logLine(QStringLiteral("升级语句执行失败: ") + statement);
                Q_EMIT logLine(QStringLiteral("    原因：") + message);
                showMessage(kStatementFailed, QMessageBox::Warning);
                return false;
            case db::UpdateStatements::Outcome::Interrupted:
                Q_EMIT logLine(QStringLiteral("数据库正忙或连接中断，没有执行: ") + statement);
                Q_EMIT logLine(QStringLiteral("    原因：") + message);
                showMessage(kDatabaseBusy);
                return false;
            }
            record.setValue(kSection, kStatementsDoneKey,
                            QStringLiteral("%1:%2").arg(serial).arg(i));
            if (!record.save(sys::programFile(kLocalRecord))) {
                Q_EMIT logLine(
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

// The installed update in bdchange.ini, when the manifest names its server.
bool UpdateRun::recordUpdate(const Plan& plan) {
    if (plan.server.trimmed().isEmpty())
        return true;
    GbkIniFile record(sys::programFile(kLocalRecord));
    record.setValue(kSection, QStringLiteral("更新服务器"), plan.server);
    record.setValue(kSection, QStringLiteral("是否更新"), QStringLiteral("0"));
    record.setValue(kSection, QStringLiteral("是否更新数据库"), QStringLiteral("0"));
    record.setValue(kSection, QStringLiteral("更新时间"), plan.offered);
    record.setValue(kSection, QString::fromUtf8(update_manifest::SerialKey),
                    QString::number(plan.header.serial));
    record.setValue(kSection, kStatementsDoneKey, QString());
    if (record.save(sys::programFile(kLocalRecord)))
        m_installedUpdateTime = plan.offered;
    else
        Q_EMIT logLine(QStringLiteral("无法写入 %1，本次升级没有记录下来。").arg(kLocalRecord));
    return true;
}

void UpdateRun::startProgress(int maximum) {
    m_progressMaximum = maximum;
    m_progress = qMin(1, maximum);
    Q_EMIT progressRange(maximum);
    Q_EMIT progressValue(m_progress);
}

void UpdateRun::advanceProgress() {
    m_progress = qMin(m_progress + 1, m_progressMaximum);
    Q_EMIT progressValue(m_progress);
}
