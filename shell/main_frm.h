#pragma once

#include "shell/commands.h"
#include "store/login_state.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class ScreenHost;
class TDM_Public;
class QMdiArea;
class QMdiSubWindow;
class Tfrm_login;

// The main window: an MDI frame with the menus, the toolbar and the status bar from which
// every function is reached. Showing it runs the login; every command first asks HasRight
// for its right and refuses with NoRightMessage.
//
// The menus, the toolbar, the rights and the opening log lines come from the command table the
// program hands in once with setCommands() (app/screens.cpp): each command opens a child
// window (one per screen class), a modal dialog or runs an action, the window's own commands
// included. Screens never see the main window: they are connected to its host() (a
// ScreenHost), which passes their requests on.
//
// The window works on the connection of the data module it is given; the login state it makes
// carries that connection to every screen, report and dialog.
class TFrm_Main : public QMainWindow {
    Q_OBJECT

public:
    using ChildFactory = CommandEntry::ChildFactory;
    using DialogFactory = CommandEntry::DialogFactory;

    explicit TFrm_Main(TDM_Public& dataModule, QWidget* parent = nullptr);

    // The data module was opened again (a new one replaces the former).
    void setDataModule(TDM_Public& dataModule);
    TDM_Public& dataModule() const { return *m_dataModule; }
    // The host the screens are connected to.
    ScreenHost& host() const { return *m_host; }

    // The command table: builds the menus and the toolbar. Every entry must open something;
    // one that does not stops the program at once.
    void setCommands(QList<CommandEntry> commands, const QList<ToolbarEntry>& toolbar);
    // Replaces the screen or dialog a command opens (tests put their own in).
    void registerChildScreen(const QString& command, ChildFactory factory);
    void registerDialog(const QString& command, DialogFactory factory);

    // Runs the command of a menu entry or toolbar button, by its caption (for example
    // "采购进货" or "关闭所有窗口") or by its id.
    void runCommand(const QString& command);
    void runCommand(CommandId command);
    // Opens a child screen that no menu names (what a screen asks for about one of its rows) as
    // a command opens its screen: the right first (refused with NoRightMessage), then the
    // open screen of the id brought forward, or a new one from the factory. Returns the screen,
    // or null when none opened.
    QWidget* openUnlistedScreen(CommandId id, const QString& caption, const QString& right,
                                const ChildFactory& factory);
    // The first status panel: what a screen reports (its query timing, or nothing).
    void showStatusText(const QString& text);
    // The menu action of a command.
    QAction* commandAction(const QString& command) const;

    // The login and what follows it; run once by the first show.
    void runLogin();
    Tfrm_login* loginDialog() const { return m_login; }
    // The login state, set once after the login; the factories hand it to what they open.
    const LoginState& loginState() const { return m_loginState; }

    // Brings forward the open child window of the class and caption of the referenced screen.
    bool ActivateExistingChild(const QMetaObject* screenClass, QWidget* screen);

    QMdiArea* mdiArea() const { return m_mdiArea; }
    // The open child screen of a command, or null.
    QWidget* openScreen(CommandId command) const { return m_screenRefs.value(int(command)); }
    QList<QWidget*> childScreens() const;

    // The two status bar panels.
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // How the program ends (after a refused login, or when the updater starts). The default
    // quits the event loop; tests replace it.
    static void setProgramEnder(std::function<void()> ender);

    // The window's own commands, which the command table runs.
    // 注销/切换用户: closes the open screens (after asking), logs the user out and runs the
    // login again; a login given up there ends the program.
    void switchUser();
    void modifyPassword();
    // 在线升级: after asking, starts the updater and ends the program.
    void onlineUpgrade();
    void showAbout();
    // The desktop's calculator or text editor.
    void startCalculator();
    void startNotepad();
    // One window above the other (Qt::Vertical) or side by side (Qt::Horizontal).
    void tile(Qt::Orientation orientation);
    void cascade();
    void closeAllChildren();
    // 数据备份 or 数据还原 (after the command's right): on the embedded database, closes the
    // open windows (after asking), runs the command's dialog and logs its success.
    void backupOrRestore(bool restore);

Q_SIGNALS:
    // A user logged in: the login state is set and the opening command has run.
    void loggedIn();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const CommandEntry* entryOf(CommandId id) const;
    CommandEntry* entryOf(const QString& caption);
    void buildMenus();
    void buildToolBar(const QList<ToolbarEntry>& toolbar);
    void afterLogin();
    void openChild(const CommandEntry& command);
    // Runs the dialog of the factory (none when it is empty); true when it was accepted.
    bool execDialog(const DialogFactory& factory);
    // Before a command that needs no open window: true when none is open, or the user agreed
    // to close them all (asked with the reason) and they were closed.
    bool closeChildrenAsked(const QString& caption, const QString& reason);
    // True when the user has the right (an empty right is everyone's); otherwise the "no right"
    // message.
    bool mayUse(const QString& right);
    static void keepMinimumSize(QMdiSubWindow* sub);
    // A login state on the data module's connection, with no user yet.
    LoginState freshLoginState() const;
    void logLine(const QString& content, const QString& nature);
    // "工号为：<工号> 姓名为:<用户名称> 的操作员" and what he did.
    QString operatorLine(const QString& what) const;
    void endProgram();

    TDM_Public* m_dataModule;
    ScreenHost* m_host = nullptr;
    QMdiArea* m_mdiArea = nullptr;
    QLabel* m_panels[2] = {nullptr, nullptr};
    // Where the data live: the local file or the shared server.
    QLabel* m_databasePanel = nullptr;
    Tfrm_login* m_login = nullptr;
    LoginState m_loginState;
    bool m_loginRun = false;
    bool m_ending = false;

    QList<CommandEntry> m_commands;
    QHash<QString, QAction*> m_actions;
    // The open child screen of each command, by the command's id.
    QHash<int, QPointer<QWidget>> m_screenRefs;
};
