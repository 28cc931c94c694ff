/*
 * One dialog backs up or restores the embedded database file; its mode fixes the captions and
 * which browse and action buttons show. The constructor closes the data module's connection if one
 * is open and remembers doing so. done() and the destructor both call reopenConnection(), which
 * reopens it at most once. A browse button fills the read-only path edit, and the action button
 * reads that path. A restore turns the module's database lock exclusive for the file swap and back
 * to shared afterwards, on success and failure alike.
 */
#include "admin/databack_frm.h"

#include "db/Public_DM.h"
#include "platform/sys/file_lock.h"
#include "platform/widgets/banner_picture.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"
#include "shell/dialog_buttons.h"
#include "shell/message_boxes.h"
#include "store/database_files.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A box whose text is the message itself; the details go underneath.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& details) {
    MessageBox::show(parent, {.icon = icon,
                              .caption = QGuiApplication::applicationDisplayName(),
                              .text = text,
                              .details = details});
}

// Appended to the details of every failed restore that leaves the current database in place.
const QString kUnchanged = QStringLiteral("当前的数据库没有任何改动。");

// "操作时间：" with today's date and the time.
QString clockText() {
    // Date and time use fixed zero-padded formats joined by one space, so the label text keeps the
    // same length as the clock ticks.
    return QStringLiteral("操作时间：") +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

Tfrm_databack::Tfrm_databack(Mode mode, TDM_Public& dataModule, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_mode(mode)
    , m_dataModule(dataModule) {
    setObjectName(QStringLiteral("Tfrm_databack"));
    const bool backup = m_mode == Mode::Backup;
    setWindowTitle(backup ? QStringLiteral("Torvek软件数据库备份系统")
                          : QStringLiteral("Torvek软件数据库还原系统"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("pictureLabel"));
    picture->setPixmap(
        bannerPicture(backup ? QStringLiteral("数据库备份") : QStringLiteral("数据库还原"),
                      {QSize(460, 64), 15, 18}));
    auto* noteLabel =
        new QLabel(backup ? QStringLiteral("注意：在备份数据库之前请关闭所有的程序窗口")
                          : QStringLiteral("注意：在还原数据库之前请关闭所有的程序窗口"),
                   this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    noteLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto* pathLabel = new QLabel(
        backup ? QStringLiteral("数据备份目的路径") : QStringLiteral("数据还原路径"), this);
    pathLabel->setObjectName(QStringLiteral("pathLabel"));
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setObjectName(QStringLiteral("pathEdit"));
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setMinimumWidth(300);

    // The other mode's buttons are there, hidden.
    auto* backupBrowse = NewPushButton(this, "backupBrowseButton", QStringLiteral("浏览..."),
                                       [this] { BackupBrowseClick(); });
    auto* restoreBrowse = NewPushButton(this, "restoreBrowseButton", QStringLiteral("浏览..."),
                                        [this] { RestoreBrowseClick(); });
    auto* backupButton =
        NewPushButton(this, "backupButton", QStringLiteral("备  份"), [this] { BackupClick(); });
    auto* restoreButton =
        NewPushButton(this, "restoreButton", QStringLiteral("还  原"), [this] { RestoreClick(); });
    for (QPushButton* button : {backupBrowse, backupButton})
        button->setVisible(backup);
    for (QPushButton* button : {restoreBrowse, restoreButton})
        button->setVisible(!backup);
    auto* cancelButton =
        NewPushButton(this, "cancelButton", QStringLiteral("取  消"), [this] { CancelClick(); });
    auto* clockLabel = new QLabel(clockText(), this);
    clockLabel->setObjectName(QStringLiteral("clockLabel"));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(backupBrowse);
    pathRow->addWidget(restoreBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clockLabel);
    buttons->addStretch();
    buttons->addWidget(backupButton);
    buttons->addWidget(restoreButton);
    buttons->addWidget(cancelButton);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(18, 10, 18, 14);
    body->setSpacing(8);
    body->addWidget(noteLabel);
    body->addWidget(pathLabel);
    body->addLayout(pathRow);
    body->addSpacing(6);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The label is rebuilt from the current time every 500 ms, so the seconds shown lag by at most
    // half a second. The timer is parented to the dialog and stopped in done().
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, [clockLabel] { clockLabel->setText(clockText()); });
    m_clock->start(500);

    // The database file is copied while nothing holds it open.
    if (m_dataModule.isConnected()) {
        m_dataModule.closeConnection();
        // The flag records that this dialog closed the connection. A module that was already
        // disconnected stays disconnected when the dialog goes.
        m_holdsConnectionClosed = true;
    }
}

Tfrm_databack::~Tfrm_databack() {
    // Covers a dialog destroyed without passing through done(); after done() the flag is already
    // cleared and this does nothing.
    reopenConnection();
}

// accept(), reject() and the window's close button all end here, so the connection is reopened
// before the dialog's result reaches whoever ran it.
void Tfrm_databack::done(int result) {
    m_clock->stop();
    reopenConnection();
    QDialog::done(result);
}

void Tfrm_databack::reopenConnection() {
    if (!m_holdsConnectionClosed)
        return;
    // The flag is cleared before reopening, so a later call from the destructor does not reopen a
    // second time, even when this reopen fails.
    m_holdsConnectionClosed = false;
    // This runs against the parent widget because this dialog is closing or being destroyed
    // whenever it is called.
    RunHandler(parentWidget(), [this] { m_dataModule.reopenConnection(); });
}

void Tfrm_databack::BackupBrowseClick() {
    // The suggested name comes from BackupFileName for today. A cancelled file dialog gives an
    // empty name, which leaves the edit unchanged.
    const QString file = FileDialog::getSaveFileName(
        this, QStringLiteral("数据库备份"), BackupFileName(QDate::currentDate()),
        QStringLiteral("*.db|*.db"), QStringLiteral("db"));
    if (!file.isEmpty())
        m_pathEdit->setText(file);
}

void Tfrm_databack::RestoreBrowseClick() {
    const QString file = FileDialog::getOpenFileName(this, QStringLiteral("数据库还原"), QString(),
                                                     QStringLiteral("*.db|*.db"));
    if (!file.isEmpty())
        m_pathEdit->setText(file);
}

void Tfrm_databack::BackupClick() {
    const QString source = TDM_Public::embeddedDatabaseFile();
    // A missing source closes the dialog as rejected, since no choice of path can help.
    if (!QFileInfo::exists(source)) {
        ShowInformation(QStringLiteral("原数据库文件不存在！文件备份失败!"), this);
        reject();
        return;
    }
    const QString target = m_pathEdit->text().trimmed();
    // An empty target only reports an error and keeps the dialog open for another choice.
    if (target.isEmpty()) {
        ShowError(QStringLiteral("请选择正确的备份路径!"), this);
        return;
    }
    // A DatabaseFileError shows its message as the details and keeps the dialog open; other
    // exception types are not caught here.
    try {
        BackupDatabaseFile(source, target);
    } catch (const DatabaseFileError& e) {
        showBox(this, QMessageBox::Critical, QStringLiteral("数据备份失败!"), e.message());
        return;
    }
    ShowInformation(QStringLiteral("数据备份成功!"), this);
    accept();
}

void Tfrm_databack::RestoreClick() {
    const QString database = TDM_Public::embeddedDatabaseFile();
    const QString chosen = m_pathEdit->text().trimmed();
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) {
        ShowInformation(QStringLiteral("数据库文件不存在！文件恢复失败!"), this);
        reject();
        return;
    }
    if (!QFileInfo::exists(database)) {
        ShowInformation(QStringLiteral("请确保本程序目录下面有数据库文件！文件恢复失败!"), this);
        reject();
        return;
    }
    // Nobody else may have the database open while it is replaced: this program's shared lock
    // becomes exclusive for the restore, and shared again afterwards.
    sys::FileLock* lock = m_dataModule.databaseLock();
    // Without a lock object, the restore goes ahead with no lock check. When the exclusive lock
    // cannot be had, the restore stops before any file is touched.
    if (lock && !lock->tryLock(sys::FileLock::Mode::Exclusive)) {
        showBox(this, QMessageBox::Critical,
                QStringLiteral("还有其他用户正在使用本数据库，请让他们先退出程序，再进行还原。"),
                kUnchanged);
        return;
    }
    // Programs started after the lock file was replaced lock the new one, which this lock does
    // not keep out.
    if (lock && !lock->holdsFileAtPath()) {
        // Drops the exclusive lock back to shared before reporting, so this program goes on using
        // the current database under its usual lock.
        lock->tryLock(sys::FileLock::Mode::Shared);
        showBox(this, QMessageBox::Critical,
                QStringLiteral("数据库的锁文件已被替换，不能确认其他用户都已退出程序。请让所有用户"
                               "退出程序后再进行还原。"),
                lock->errorString() + QStringLiteral("。") + kUnchanged);
        return;
    }
    RestoreResult result;
    try {
        result = RestoreDatabaseFile(chosen, database);
    } catch (const DatabaseFileError& e) {
        // Returning to shared here and after success means every path past the lock checks leaves
        // the lock shared.
        if (lock)
            lock->tryLock(sys::FileLock::Mode::Shared);
        // NotADatabase gets its own headline because the chosen file is at fault; every other kind
        // reads as a plain failure.
        showBox(this, QMessageBox::Critical,
                e.kind() == DatabaseFileError::Kind::NotADatabase
                    ? QStringLiteral("所选文件不是本系统的数据库文件，或者已经损坏，不能用来还原!")
                    : QStringLiteral("数据还原失败!"),
                e.message() + QStringLiteral("。") + kUnchanged);
        return;
    }
    if (lock)
        lock->tryLock(sys::FileLock::Mode::Shared);
    // result.snapshot names where the replaced database was kept. The sentence about removed
    // snapshots is added only when removedSnapshots is above zero.
    QString details =
        QStringLiteral("原来的数据库已保存为 %1，需要时可以用它还原。").arg(result.snapshot);
    if (result.removedSnapshots > 0)
        details += QStringLiteral("较早的 %1 个还原前保存的数据库已经删除，只保留最近的 %2 个。")
                       .arg(result.removedSnapshots)
                       .arg(kKeptRestoreSnapshots);
    showBox(this, QMessageBox::Information, QStringLiteral("数据还原成功!"), details);
    accept();
}

void Tfrm_databack::CancelClick() {
    reject();
}
