/*
 * Runs the main window. A command table, set once, becomes the menus and the toolbar, and menu
 * entries, toolbar buttons and host requests all end in runCommand. runCommand logs the opening,
 * checks the right, then runs a function, opens an MDI child screen or executes a dialog. The
 * login dialog runs on the first show; afterLogin turns its result into the login state or ends
 * the program, and switchUser clears the state and runs it again. Child screens are remembered by
 * command id so that a repeated request raises the open one, and m_ending lets a programmatic end
 * close the window without the exit question.
 */
#include "shell/main_frm.h"

#include "db/Public_DM.h"
#include "db/sql_log.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/programs.h"
#include "shell/about_dialog.h"
#include "shell/login_frm.h"
#include "shell/message_boxes.h"
#include "shell/modify_password_frm.h"
#include "shell/public_unit.h"
#include "shell/screen_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// It can be replaced through setProgramEnder; by default it ends the event loop with exit code 0.
std::function<void()> g_programEnder = [] { QCoreApplication::exit(0); };

// Toolbar buttons take these eight colours in turn, so the ninth button gets the first colour
// again.
const QColor kToolColours[] = {QColor(0x2e, 0x75, 0xb6), QColor(0x37, 0x86, 0x3c),
                               QColor(0xc5, 0x5a, 0x11), QColor(0x7b, 0x3f, 0x9e),
                               QColor(0xb8, 0x86, 0x0b), QColor(0x00, 0x80, 0x80),
                               QColor(0x8b, 0x45, 0x13), QColor(0x44, 0x54, 0x6a)};

// A toolbar picture drawn in code: a rounded tile in the button's colour with its first
// character.
QIcon toolIcon(const QString& caption, const QColor& colour) {
    // The 64x64 picture holds a 56x56 tile with 12-pixel corners inside a 4-pixel margin; an empty
    // caption draws the tile with no letter.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(4, 4, 56, 56), Qt::AlignCenter, caption.left(1));
    return QIcon(picture);
}

// Starts the calculator or the text editor of the desktop; when there is none, or it cannot be
// started, says which Debian packages bring one.
void startDesktopTool(const std::optional<sys::ProgramCommand>& command, const QString& what,
                      const QString& packages, QWidget* parent) {
    if (command && sys::startProgram(command->program, command->arguments))
        return;
    ShowInformation(
        QStringLiteral("没有找到可以启动的%1。请让管理员安装 Debian 软件包 %2 中的一个。")
            .arg(what, packages),
        parent);
}

// The main window as the screens' host.
class MainWindowHost : public ScreenHost {
public:
    explicit MainWindowHost(TFrm_Main* main)
        : ScreenHost(main)
        , m_main(main) {
        // Relays the main window's loggedIn to the host, so anything connected to the host's
        // loggedIn hears of each login.
        connect(main, &TFrm_Main::loggedIn, this, &ScreenHost::loggedIn);
    }

    const LoginState& loginState() const override { return m_main->loginState(); }
    void runCommand(CommandId command) override { m_main->runCommand(command); }
    QWidget* openScreen(CommandId command) const override { return m_main->openScreen(command); }
    QWidget* openUnlistedScreen(CommandId id, const QString& caption, const QString& right,
                                const CommandEntry::ChildFactory& factory) override {
        return m_main->openUnlistedScreen(id, caption, right, factory);
    }
    void showStatusText(const QString& text) override { m_main->showStatusText(text); }

private:
    TFrm_Main* m_main;
};

} // namespace

TFrm_Main::TFrm_Main(TDM_Public& dataModule, QWidget* parent)
    : QMainWindow(parent)
    , m_dataModule(&dataModule) {
    SetMessageOwner(this);
    m_host = new MainWindowHost(this);
    // m_dataModule is set in the initialiser list before this line, which matters because
    // freshLoginState reads its connection.
    m_loginState = freshLoginState();
    setObjectName(QStringLiteral("TFrm_Main"));
    setWindowTitle(QStringLiteral("Vantrel V1.0"));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);

    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(i == 0 ? 420 : 300);
        // Panel 0 takes the status bar's spare width while panel 1 keeps its own; the database
        // panel sits at the right as a permanent widget.
        statusBar()->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    m_databasePanel = new QLabel(this);
    m_databasePanel->setObjectName(QStringLiteral("DatabasePanel"));
    statusBar()->addPermanentWidget(m_databasePanel);
}

void TFrm_Main::setDataModule(TDM_Public& dataModule) {
    m_dataModule = &dataModule;
    // Only the connection changes; the logged-in user and the rights already read stay in the
    // state.
    m_loginState.Connection = dataModule.connection();
}

LoginState TFrm_Main::freshLoginState() const {
    LoginState state;
    state.Connection = m_dataModule->connection();
    return state;
}

void TFrm_Main::setProgramEnder(std::function<void()> ender) {
    g_programEnder = std::move(ender);
}

const CommandEntry* TFrm_Main::entryOf(CommandId id) const {
    // Separators have no id and never match; among duplicates, the first entry wins.
    for (const CommandEntry& entry : m_commands)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

CommandEntry* TFrm_Main::entryOf(const QString& caption) {
    for (CommandEntry& entry : m_commands)
        if (entry.id && entry.caption == caption)
            return &entry;
    return nullptr;
}

void TFrm_Main::registerChildScreen(const QString& command, ChildFactory factory) {
    // A caption not in the table is ignored. Since setCommands already demands a screen for every
    // entry, registering can only replace a factory.
    if (CommandEntry* entry = entryOf(command))
        entry->child = std::move(factory);
}

void TFrm_Main::registerDialog(const QString& command, DialogFactory factory) {
    if (CommandEntry* entry = entryOf(command))
        entry->dialog = std::move(factory);
}

void TFrm_Main::setCommands(QList<CommandEntry> commands, const QList<ToolbarEntry>& toolbar) {
    Q_ASSERT_X(m_commands.isEmpty(), "TFrm_Main::setCommands", "the commands are set once");
    m_commands = std::move(commands);
    for (const CommandEntry& entry : std::as_const(m_commands)) {
        // Every menu entry opens something: a command without a screen is a fault of the
        // table, found at the first start.
        if (entry.id && !entry.child && !entry.dialog && !entry.run)
            qFatal("the command %s has no screen", qPrintable(entry.caption));
    }
    // The menus and the toolbar are built once, from the table as it stands now, so every
    // drop-down id of the toolbar must already be in it.
    buildMenus();
    buildToolBar(toolbar);
}

void TFrm_Main::buildMenus() {
    QMenu* menu = nullptr;
    QString menuTitle;
    for (const CommandEntry& entry : std::as_const(m_commands)) {
        // A new menu starts whenever the title differs from the previous entry's, so the entries
        // of one menu must be contiguous; a title that comes back later gets a second menu of the
        // same name.
        if (!menu || entry.menu != menuTitle) {
            menuTitle = entry.menu;
            menu = menuBar()->addMenu(menuTitle);
            menu->setObjectName(QStringLiteral("menu_") + menuTitle);
        }
        // An entry without an id becomes a separator line.
        if (!entry.id) {
            menu->addSeparator();
            continue;
        }
        const CommandId id = *entry.id;
        QAction* action = menu->addAction(entry.caption);
        action->setObjectName(QStringLiteral("action_") + entry.caption);
        m_actions.insert(entry.caption, action);
        // The id is captured by value, and the entry is looked up again on each trigger.
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    }
}

void TFrm_Main::buildToolBar(const QList<ToolbarEntry>& toolbar) {
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    QFont font = bar->font();
    font.setPointSize(font.pointSize() + 1);
    int index = 0;
    for (const ToolbarEntry& spec : toolbar) {
        const QString& caption = spec.caption;
        auto* button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("toolbar_") + caption);
        button->setText(caption);
        button->setFont(font);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumSize(72, 48);
        button->setIcon(toolIcon(caption, kToolColours[index++ % std::size(kToolColours)]));
        connect(button, &QToolButton::clicked, this,
                [this, command = spec.command] { runCommand(command); });
        if (!spec.dropDown.isEmpty()) {
            auto* menu = new QMenu(button);
            menu->setObjectName(QStringLiteral("toolbarMenu_") + caption);
            for (const CommandId command : spec.dropDown) {
                const CommandEntry* entry = entryOf(command);
                Q_ASSERT(entry);
                connect(menu->addAction(entry->caption), &QAction::triggered, this,
                        [this, command] { runCommand(command); });
            }
            button->setMenu(menu);
            // In this mode a click on the button runs its own command, and the arrow beside it
            // opens the drop-down of further commands.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        bar->addWidget(button);
    }
}

QAction* TFrm_Main::commandAction(const QString& command) const {
    // A caption that has no action gives null.
    return m_actions.value(command);
}

void TFrm_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_loginRun) {
        m_loginRun = true;
        // Deferred so that the main window is shown before the modal login starts; m_loginRun
        // keeps later show events from starting another login.
        QTimer::singleShot(0, this, &TFrm_Main::runLogin);
    }
}

void TFrm_Main::runLogin() {
    // The flag is also set here because switchUser calls this method directly, without a show
    // event.
    m_loginRun = true;
    if (!m_login) {
        // The dialog is created once and reused by later logins, and it keeps the connection the
        // state had when it was created.
        m_login = new Tfrm_login(m_loginState.Connection, this);
        // The user is known from the moment the dialog accepts him.
        connect(m_login, &Tfrm_login::userAccepted, this, [this] {
            m_loginState.CurUserNo = m_login->workNo();
            m_loginState.CurUserName = m_login->userName();
        });
    }
    // exec blocks in a local event loop until the dialog closes; afterLogin then reads the
    // dialog's result flag.
    m_login->exec();
    afterLogin();
}

// The one place where a login becomes the login state of the run: the user the dialog
// accepted, the computer label and the owner filters.
void TFrm_Main::afterLogin() {
    // Exit and the close mark leave the flag at 0, and that ends the program.
    if (m_login->resultFlag() == 0) {
        endProgram();
        return;
    }
    m_loginState.CurComputer = QStringLiteral("当前计算机");
    setStatusPanelText(1, QStringLiteral("当前操作用户：") + m_loginState.CurUserName +
                              QStringLiteral(" 工号：") + m_loginState.CurUserNo);
    m_databasePanel->setText(m_dataModule->databaseDescription());
    RunHandler(this, [this] {
        // The rights are read before the first screen opens, so that screen's owner filter already
        // follows the right; whatever RunHandler returns, loggedIn is still emitted.
        m_loginState.SeesAllDocuments =
            m_loginState.hasRight(QStringLiteral("可以查看所有业务单据"));
        if (m_loginState.hasRight(QStringLiteral("采购进货")))
            runCommand(CommandId::PurchaseIn);
    });
    Q_EMIT loggedIn();
}

void TFrm_Main::switchUser() {
    if (!closeChildrenAsked(QStringLiteral("注销/切换用户"),
                            QStringLiteral("切换用户之前必须关闭所有业务窗口")))
        return;
    // The line is logged before the state is reset, so it still names the user who is leaving.
    logLine(operatorLine(QStringLiteral("注销了进销存软件系统")), QStringLiteral("重要"));
    // Nothing of the former user stays: the next login sets the state afresh.
    m_loginState = freshLoginState();
    setStatusPanelText(0, QString());
    setStatusPanelText(1, QString());
    if (m_login)
        m_login->Restart();
    runLogin();
}

void TFrm_Main::endProgram() {
    // Set first so that the close following the program's end is accepted without the exit
    // question.
    m_ending = true;
    if (g_programEnder)
        g_programEnder();
}

void TFrm_Main::logLine(const QString& content, const QString& nature) {
    db::Query query(m_loginState.Connection);
    AddOperationLog(m_loginState, content, nature, query);
}

QString TFrm_Main::operatorLine(const QString& what) const {
    return QStringLiteral("工号为：") + m_loginState.CurUserNo + QStringLiteral(" 姓名为:") +
           m_loginState.CurUserName + QStringLiteral(" 的操作员") + what;
}

bool TFrm_Main::closeChildrenAsked(const QString& caption, const QString& reason) {
    // With no child open, nothing is asked; refusing keeps every window and returns false.
    if (m_mdiArea->subWindowList().isEmpty())
        return true;
    if (!AskYesNo(caption, reason + QStringLiteral(",现在是否关闭所有窗口？"), this))
        return false;
    closeAllChildren();
    return true;
}

void TFrm_Main::runCommand(const QString& command) {
    if (const CommandEntry* entry = entryOf(command))
        runCommand(*entry->id);
}

void TFrm_Main::runCommand(CommandId id) {
    const CommandEntry* entry = entryOf(id);
    if (!entry)
        return;
    RunHandler(this, [this, entry] {
        // The opening is logged before the right check, so a refused attempt is logged too.
        if (!entry->openingLog.isEmpty())
            logLine(QStringLiteral("工号为：") + m_loginState.CurUserNo.trimmed() +
                        entry->openingLog,
                    QStringLiteral("一般"));
        if (!mayUse(entry->right))
            return;
        // When an entry has more than one handler, run wins over the child screen, which wins over
        // the dialog.
        if (entry->run)
            entry->run();
        else if (entry->child)
            openChild(*entry);
        else
            execDialog(entry->dialog);
    });
}

void TFrm_Main::startCalculator() {
    startDesktopTool(sys::desktopCalculator(), QStringLiteral("计算器程序"),
                     sys::calculatorPackages(), this);
}

void TFrm_Main::startNotepad() {
    startDesktopTool(sys::desktopTextEditor(), QStringLiteral("文本编辑器"),
                     sys::textEditorPackages(), this);
}

void TFrm_Main::cascade() {
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        keepMinimumSize(sub);
    m_mdiArea->cascadeSubWindows();
}

bool TFrm_Main::mayUse(const QString& right) {
    // An empty right means the command is open to every user.
    if (right.isEmpty() || m_loginState.hasRight(right))
        return true;
    NoRightMessage();
    return false;
}

QWidget* TFrm_Main::openUnlistedScreen(CommandId id, const QString& caption, const QString& right,
                                       const ChildFactory& factory) {
    bool allowed = false;
    // Returns null when RunHandler returns false or the right is refused.
    if (!RunHandler(this, [&] { allowed = mayUse(right); }) || !allowed)
        return nullptr;
    // A temporary entry carries the id, caption, right and factory, and openChild raises or
    // registers the screen under that id.
    openChild(CommandEntry{id, {}, caption, right, {}, factory});
    // Returns whatever openChild left registered under the id.
    return m_screenRefs.value(int(id));
}

void TFrm_Main::showStatusText(const QString& text) {
    setStatusPanelText(0, text);
}

bool TFrm_Main::ActivateExistingChild(const QMetaObject* screenClass, QWidget* screen) {
    if (!screen)
        return false;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* widget = sub->widget();
        // A screen matches on both its exact class and its window title, so two screens of one
        // class with different titles stay apart.
        if (!widget || widget->metaObject() != screenClass)
            continue;
        if (widget->windowTitle() != screen->windowTitle())
            continue;
        // A minimised window is restored first, then shown, activated, raised and focused.
        if (sub->isMinimized())
            sub->showNormal();
        sub->setVisible(true);
        widget->setVisible(true);
        m_mdiArea->setActiveSubWindow(sub);
        sub->raise();
        widget->setFocus();
        return true;
    }
    return false;
}

void TFrm_Main::openChild(const CommandEntry& command) {
    const int key = int(*command.id);
    QWidget* existing = m_screenRefs.value(key);
    // The screen last opened for this id is raised instead of a second one being created.
    if (existing && ActivateExistingChild(existing->metaObject(), existing))
        return;
    const ChildFactory factory = command.child;
    QPointer<QWidget> screen;
    QPointer<QMdiSubWindow> sub;
    try {
        screen = factory();
        if (!screen)
            return;
        // Both the screen and its frame delete themselves on close, and the QPointers become null
        // when that happens.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        sub = m_mdiArea->addSubWindow(screen);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        keepMinimumSize(sub);
        // The screen is registered only after its frame exists, so a failure before this line
        // leaves the id with its former screen.
        m_screenRefs.insert(key, screen);
        sub->showMaximized();
        screen->setFocus();
    } catch (const std::exception& e) {
        // A screen that fails while it is created or shown is discarded without a message,
        // and the failure goes to the log.
        db::logSilentError(e, QStringLiteral("打开 ") + command.caption);
        // Once added, the frame owns the screen, so deleting the frame removes both; before that,
        // only the bare screen exists.
        if (sub)
            delete sub;
        else
            delete screen;
    }
}

QList<QWidget*> TFrm_Main::childScreens() const {
    QList<QWidget*> screens;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget())
            screens << sub->widget();
    return screens;
}

bool TFrm_Main::execDialog(const DialogFactory& factory) {
    // A missing factory, or one that returns null, gives false without showing anything; the
    // dialog is deleted when exec returns.
    std::unique_ptr<QDialog> dialog(factory ? factory(this) : nullptr);
    return dialog && dialog->exec() == QDialog::Accepted;
}

void TFrm_Main::modifyPassword() {
    Tfrm_modify_password dialog(m_loginState, this);
    dialog.exec();
}

void TFrm_Main::showAbout() {
    AboutDialog dialog(this);
    dialog.exec();
}

void TFrm_Main::backupOrRestore(bool restore) {
    const QString verb = restore ? QStringLiteral("还原") : QStringLiteral("备份");
    const QString right = QStringLiteral("数据") + verb;
    if (m_dataModule->databaseFile().isEmpty()) {
        // The data lives on the shared server, not in a file of this computer.
        ShowWarning(
            right,
            QStringLiteral("本系统的数据保存在共享的数据库服务器上，不能在这台电脑上%1。\n"
                           "请系统管理员在数据库服务器上用 PostgreSQL 的 %2 %1数据库。")
                .arg(verb, restore ? QStringLiteral("pg_restore") : QStringLiteral("pg_dump")),
            this);
        return;
    }
    if (!closeChildrenAsked(right, verb + QStringLiteral("数据库之前必须关闭所有业务录入窗口")))
        return;
    const CommandEntry* entry = entryOf(restore ? CommandId::Restore : CommandId::Backup);
    // The dialog is accepted only when its backup or restore succeeded; a cancelled or failed
    // one has shown its own message and logs nothing.
    if (!entry || !execDialog(entry->dialog))
        return;
    logLine(QStringLiteral("工号为：") + m_loginState.CurUserNo.trimmed() + verb +
                QStringLiteral("数据成功!"),
            QStringLiteral("重要"));
}

void TFrm_Main::closeAllChildren() {
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Closes the newest window first, each screen before its frame.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        QMdiSubWindow* sub = *it;
        if (QWidget* widget = sub->widget())
            widget->close();
        sub->close();
    }
}

void TFrm_Main::keepMinimumSize(QMdiSubWindow* sub) {
    // A child window is never made smaller than its screen's layout needs, so that its
    // controls never cover one another; where the frame is too small, the area scrolls.
    sub->setMinimumSize(sub->minimumSizeHint());
}

void TFrm_Main::tile(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            subs << sub;
    if (subs.isEmpty())
        return;
    // One above the other, each the full width, or side by side, each the full height.
    const bool vertical = orientation == Qt::Vertical;
    const QSize area = m_mdiArea->viewport()->size();
    const int count = int(subs.size());
    // Integer division applies here: three windows side by side in a 1000x600 viewport each get
    // 333x600, and one pixel column stays empty.
    const QSize share = vertical ? QSize(area.width(), area.height() / count)
                                 : QSize(area.width() / count, area.height());
    // Each window gets its share of the area, or its minimum size when that is larger; the
    // next one starts where it ends.
    int position = 0;
    for (QMdiSubWindow* sub : subs) {
        // A maximised window is made normal first so that it can take its tile geometry.
        if (sub->isMaximized())
            sub->showNormal();
        keepMinimumSize(sub);
        const QRect r(vertical ? QPoint(0, position) : QPoint(position, 0),
                      share.expandedTo(sub->minimumSize()));
        position += vertical ? r.height() : r.width();
        sub->setGeometry(r);
    }
}

void TFrm_Main::onlineUpgrade() {
    if (!AskYesNo(QStringLiteral("软件升级"),
                  QStringLiteral("软件升级之前必须退出本软件,现在是否退出软件？"), this))
        return;
    const QString updater = sys::programBinary(QStringLiteral("patchrunner"));
    // The updater is started first, with the flag -s, and the program ends only once it is
    // running.
    if (!sys::startProgram(updater, {QStringLiteral("-s")})) {
        // Ending the program without an updater would leave the user with nothing running.
        ShowWarning(QStringLiteral("软件升级"),
                    QStringLiteral("找不到升级程序 %1，无法在线升级。").arg(updater), this);
        return;
    }
    endProgram();
    hide();
}

QString TFrm_Main::statusPanelText(int panel) const {
    // The panel index is 0 or 1; there are no other panels.
    return m_panels[panel]->text();
}

void TFrm_Main::setStatusPanelText(int panel, const QString& text) {
    m_panels[panel]->setText(text);
}

void TFrm_Main::closeEvent(QCloseEvent* event) {
    if (m_ending) {
        event->accept();
        return;
    }
    if (!AskYesNo(QStringLiteral("退出系统"), QStringLiteral("您确定要退出本系统吗？"), this)) {
        event->ignore();
        return;
    }
    // The log line is written through RunHandler, and the exit goes on whatever it reports.
    RunHandler(this, [this] {
        logLine(operatorLine(QStringLiteral("成功退出了进销存软件系统")), QStringLiteral("重要"));
    });
    // Set before the children close, so a later close of this window is accepted at once.
    m_ending = true;
    closeAllChildren();
    event->accept();
}
