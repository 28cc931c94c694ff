/*
 * Tests the main window's command routing. It covers the menu and toolbar layout, screens opened
 * through registered factories and kept at one per class, rights checks with their boxes and log
 * rows, and the arrangement of child windows. It also covers the questions for exit, backup,
 * upgrade and user switch, and starting the desktop's own programs. Each slot builds its own
 * AppFixture and registers test factories before logging in, because the login opens the start-up
 * screen through them. Commands run through runCommand with their menu caption. Answers to message
 * boxes are preset on the fixture's MessageBoxWatcher, and modal login or about dialogs are
 * answered by whenModal hooks set before the command that opens them.
 */
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/sql_text.h"
#include "shell/login_frm.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "tests/support/app_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using testing::AppFixture;

// Stand-ins for business screens: the opening rule cares only for their class and caption.
class PurchaseTestScreen : public QWidget {
    Q_OBJECT

public:
    PurchaseTestScreen() { setWindowTitle(QStringLiteral("采购进货")); }
};

class ReturnTestScreen : public QWidget {
    Q_OBJECT

public:
    ReturnTestScreen() { setWindowTitle(QStringLiteral("采购退货")); }
};

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menusAndToolbar();
    void childWindowsOpenOncePerClass();
    void startupOpensPurchaseScreenOnlyWithRight_data();
    void startupOpensPurchaseScreenOnlyWithRight();
    void failingScreenIsDiscardedSilently();
    void refusedCommandLogsAndOpensNothing();
    void closeAllWindows();
    void exitQuestion_data();
    void exitQuestion();
    void backupQuestionAnsweredNoKeepsWindows();
    void onlineUpgradeStartsUpdater();
    void onlineUpgradeWithoutUpdaterKeepsRunning();
    void aboutBoxOpensAndCloses();
    void deskPrograms();
    void statusBarNamesTheDatabase();
    void switchUserAppliesTheNewUsersRights();
    void switchUserGivenUpEndsTheProgram();

private:
    static void registerTestScreens(TFrm_Main* main, int* created = nullptr);
};

// Registers factories for the two purchase commands. Only the purchase factory counts its
// creations, through the optional counter, which lets a test tell a reused window from a new one.
// It must run before login for the start-up screen to come from here.
void MainWindowTest::registerTestScreens(TFrm_Main* main, int* created) {
    main->registerChildScreen(QStringLiteral("采购进货"), [created]() -> QWidget* {
        if (created)
            ++*created;
        return new PurchaseTestScreen;
    });
    main->registerChildScreen(QStringLiteral("采购退货"),
                              []() -> QWidget* { return new ReturnTestScreen; });
}

void MainWindowTest::menusAndToolbar() {
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    QCOMPARE(main->windowTitle(), QStringLiteral("Vantrel V1.0"));

    QStringList menus;
    QStringList entries;
    // Entries are flattened per menu, with "-" for a separator and "|" closing each menu, so the
    // whole layout compares as one string.
    for (QAction* menuAction : main->menuBar()->actions()) {
        menus << menuAction->text();
        for (QAction* entry : menuAction->menu()->actions())
            entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        entries << QStringLiteral("|");
    }
    QCOMPARE(menus, (QStringList{"采购管理", "销售管理", "库存管理", "利润统计", "人员管理",
                                 "销售统计", "数据管理", "常用工具", "帮助", "窗口排列"}));
    QCOMPARE(
        entries.join(QLatin1Char(' ')),
        QStringLiteral(
            "采购进货 采购退货 供应商对账单 供应商付款 | 销售出货 销售退货 客户对账单 客户回款 | "
            "库存查看 库存盘点 | 商品利润 "
            "经营收营 | "
            "用户权限管理 修改密码 注销/切换用户 - 客户管理 供货商管理 | 月销售统计 员工销售统计 | "
            "数据备份 数据还原 - 公司基础信息设置 系统日志 数据导入 在线升级 | "
            "计算器 万年历 计事本 | 关于... | "
            "水平平铺 层叠平铺 垂直显示 关闭所有窗口 - 退出进销存系统 |"));

    auto* bar = main->findChild<QToolBar*>(QStringLiteral("ToolBar"));
    QVERIFY(bar);
    QStringList buttons;
    // Only buttons whose object name starts with toolbar_ are counted; any other buttons the
    // toolbar holds are skipped.
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (!button->objectName().startsWith(QLatin1String("toolbar_")))
            continue;
        QString text = button->text();
        // A button with a drop-down menu lists its items in brackets after its own text.
        if (button->menu()) {
            QStringList items;
            for (QAction* a : button->menu()->actions())
                items << a->text();
            text += QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        buttons << text;
    }
    QCOMPARE(buttons,
             (QStringList{"采购进货[采购进货,采购退货]", "销售出货[销售出货,销售退货]", "库存查看",
                          "商品利润", "经营收益", "销售统计[月销售统计,员工销售统计]",
                          "客户管理[客户管理,供货商管理]", "用户管理"}));
}

void MainWindowTest::childWindowsOpenOncePerClass() {
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    int created = 0;
    registerTestScreens(main, &created);
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(),
                {QStringLiteral("采购退货"), QStringLiteral("采购进货")});
    QVERIFY(app.login(QStringLiteral("0001")));
    // The purchase screen opened by the start-up shows up after the login; it is waited for.
    QTRY_COMPARE(main->childScreens().size(), 1); // opened by the start-up
    QCOMPARE(created, 1);
    // The start-up screen is shown maximized.
    QVERIFY(main->mdiArea()->subWindowList().first()->isMaximized());

    main->runCommand(QStringLiteral("采购退货"));
    QCOMPARE(main->childScreens().size(), 2);
    QCOMPARE(main->mdiArea()->activeSubWindow()->widget()->metaObject()->className(),
             "ReturnTestScreen");

    // A repeated command brings the open window forward instead of opening another.
    main->runCommand(QStringLiteral("采购进货"));
    QCOMPARE(main->childScreens().size(), 2);
    QCOMPARE(created, 1);
    QCOMPARE(main->mdiArea()->activeSubWindow()->widget()->metaObject()->className(),
             "PurchaseTestScreen");

    // After closing, the command creates a fresh screen.
    main->mdiArea()->activeSubWindow()->widget()->close();
    // The sub-window is removed through the event loop after its widget closes, so the count is
    // waited for.
    QTRY_COMPARE(main->childScreens().size(), 1);
    main->runCommand(QStringLiteral("采购进货"));
    // The second creation shows the closed screen was not reused.
    QCOMPARE(created, 2);
    QCOMPARE(main->childScreens().size(), 2);
}

void MainWindowTest::startupOpensPurchaseScreenOnlyWithRight_data() {
    QTest::addColumn<bool>("holdsRight");
    QTest::newRow("with 采购进货") << true;
    QTest::newRow("without") << false;
}

void MainWindowTest::startupOpensPurchaseScreenOnlyWithRight() {
    QFETCH(bool, holdsRight);
    AppFixture app;
    registerTestScreens(app.mainWindow());
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(),
                holdsRight ? QStringList{QStringLiteral("采购进货")} : QStringList{});
    QVERIFY(app.login(QStringLiteral("0001")));
    // Without the right, the start-up opens nothing and shows no box about it.
    QCOMPARE(app.mainWindow()->childScreens().size(), holdsRight ? 1 : 0);
    QCOMPARE(app.boxes().count(), 0);
}

void MainWindowTest::failingScreenIsDiscardedSilently() {
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    main->registerChildScreen(QStringLiteral("销售出货"),
                              []() -> QWidget* { throw std::runtime_error("broken screen"); });
    // 888 holds the rights, so the command reaches the factory instead of being refused.
    QVERIFY(app.login(QStringLiteral("888")));
    const int before = int(main->childScreens().size());
    main->runCommand(QStringLiteral("销售出货"));
    // The exception is caught: no window is added and no box is shown.
    QCOMPARE(main->childScreens().size(), before);
    QCOMPARE(app.boxes().count(), 0);
}

void MainWindowTest::refusedCommandLogsAndOpensNothing() {
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    bool opened = false;
    main->registerChildScreen(QStringLiteral("库存查看"), [&opened]() -> QWidget* {
        opened = true;
        return new QWidget;
    });
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    QVERIFY(app.login(QStringLiteral("0002")));
    // The boxes from the login are cleared so that only the refusal is counted.
    app.boxes().clear();
    main->runCommand(QStringLiteral("库存查看"));
    QVERIFY(!opened);
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("对不起,你没有操作此功能的权限,请您联系-系统管理员")});
    QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("操作提示")});
    QCOMPARE(app.boxes().icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
    // A refusal is logged as 一般 under the user's work number.
    const auto log = app.rows(QStringLiteral("select * from tab_rz where 性质='一般'"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].value(QStringLiteral("操作内容")).toString(),
             QStringLiteral("工号为：0002执行查询库存操作!"));

    // Commands without a right of their own are not refused.
    app.boxes().clear();
    main->runCommand(QStringLiteral("经营收营"));
    main->runCommand(QStringLiteral("商品利润"));
    QCOMPARE(app.boxes().count(), 2);
    // Each of the two commands shows one box of its own, not the refusal, and each adds a 一般 row:
    // the earlier one plus two makes three.
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("性质='一般'")), 3);
}

void MainWindowTest::closeAllWindows() {
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    registerTestScreens(main);
    QVERIFY(app.login(QStringLiteral("888")));
    main->runCommand(QStringLiteral("采购退货"));
    QCOMPARE(main->childScreens().size(), 2);
    // Creation order puts the start-up purchase screen first and the return screen second.
    const QList<QMdiSubWindow*> subs = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(subs.size(), 2);
    // Tiled sizes are measured against the viewport of the MDI area.
    const QRect area = main->mdiArea()->viewport()->rect();

    // 水平平铺: one above the other, each the full width.
    main->runCommand(QStringLiteral("水平平铺"));
    QCOMPARE(subs[0]->geometry().width(), area.width());
    QCOMPARE(subs[1]->geometry().width(), area.width());
    QVERIFY(subs[1]->geometry().top() >= subs[0]->geometry().bottom());

    // 层叠平铺: side by side, each the full height.
    main->runCommand(QStringLiteral("层叠平铺"));
    QCOMPARE(subs[0]->geometry().height(), area.height());
    QCOMPARE(subs[1]->geometry().height(), area.height());
    QVERIFY(subs[1]->geometry().left() >= subs[0]->geometry().right());

    // 垂直显示: cascaded, each window offset from the one before.
    main->runCommand(QStringLiteral("垂直显示"));
    QVERIFY(subs[0]->geometry().topLeft() != subs[1]->geometry().topLeft());
    QVERIFY(subs[0]->geometry().intersects(subs[1]->geometry()));

    main->runCommand(QStringLiteral("关闭所有窗口"));
    QTRY_COMPARE(main->childScreens().size(), 0);
    // Arranging no windows does nothing.
    main->runCommand(QStringLiteral("水平平铺"));
    QCOMPARE(app.boxes().count(), 0);
}

void MainWindowTest::exitQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void MainWindowTest::exitQuestion() {
    QFETCH(bool, yes);
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    const int before = app.count(QStringLiteral("tab_rz"));
    app.boxes().clear();
    // The answer is preset, and the watcher returns it when the exit question appears.
    app.boxes().answer(yes ? QMessageBox::Yes : QMessageBox::No);
    app.mainWindow()->runCommand(QStringLiteral("退出进销存系统"));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("您确定要退出本系统吗？")});
    QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("退出系统")});
    // Yes hides the main window; No keeps it shown.
    QCOMPARE(app.mainWindow()->isVisible(), !yes);
    // Only Yes writes the exit row.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), before + (yes ? 1 : 0));
    if (yes) {
        QCOMPARE(
            app.scalar(QStringLiteral("select 操作内容 from tab_rz where 操作内容 like '%退出%'"))
                .toString(),
            QStringLiteral("工号为：888 姓名为:系统管理员 的操作员成功退出了进销存软件系统"));
    }
}

void MainWindowTest::backupQuestionAnsweredNoKeepsWindows() {
    if (testing::usingSharedServer())
        QSKIP("on the shared server the backup commands only name the server's own tools");
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    registerTestScreens(main);
    bool dialogOpened = false;
    // A dialog whose backup succeeds at once.
    main->registerDialog(QStringLiteral("数据备份"), [&dialogOpened](QWidget* parent) {
        dialogOpened = true;
        auto* dialog = new QDialog(parent);
        // Accepting on the next pass of the event loop makes the dialog end at once, as a finished
        // backup would.
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return dialog;
    });
    QVERIFY(app.login(QStringLiteral("888")));
    app.boxes().clear();
    // No keeps every window and does not open the dialog.
    app.boxes().answer(QMessageBox::No);
    main->runCommand(QStringLiteral("数据备份"));
    QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("数据备份")});
    QCOMPARE(app.boxes().texts(),
             QStringList{
                 QStringLiteral("备份数据库之前必须关闭所有业务录入窗口,现在是否关闭所有窗口？")});
    QCOMPARE(main->childScreens().size(), 1);
    QVERIFY(!dialogOpened);

    // Yes closes the windows and opens the dialog; its success is logged.
    main->runCommand(QStringLiteral("数据备份"));
    QTRY_COMPARE(main->childScreens().size(), 0);
    QVERIFY(dialogOpened);
    // The accepted dialog counts as a successful backup and writes this row.
    QCOMPARE(
        app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容='工号为：888备份数据成功!'")),
        1);
}

void MainWindowTest::onlineUpgradeStartsUpdater() {
    AppFixture app;
    const QString marker = app.home() + QStringLiteral("/updater-started");
    // A script named patchrunner in the fixture's home records its arguments in the marker file;
    // the upgrade command starts it from there.
    QFile script(app.home() + QStringLiteral("/patchrunner"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    QVERIFY(app.login(QStringLiteral("888")));
    const int logRows = app.count(QStringLiteral("tab_rz"));

    app.boxes().clear();
    // With No, the program keeps running and starts nothing.
    app.boxes().answer(QMessageBox::No);
    app.mainWindow()->runCommand(QStringLiteral("在线升级"));
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("软件升级之前必须退出本软件,现在是否退出软件？")});
    QVERIFY(!app.programEnded());

    app.mainWindow()->runCommand(QStringLiteral("在线升级"));
    // With the question not answered No, the program ends at once and the updater is started with
    // -s.
    QVERIFY(app.programEnded());
    // The updater runs as its own process, so its marker file is waited for.
    QTRY_VERIFY(QFileInfo(marker).size() > 0);
    QFile args(marker);
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll().trimmed(), QByteArray("-s"));
    // No exit question and no exit line.
    QCOMPARE(app.boxes().count(), 2);
    // The upgrade writes no log row.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), logRows);
}

void MainWindowTest::onlineUpgradeWithoutUpdaterKeepsRunning() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    app.boxes().clear();
    app.mainWindow()->runCommand(QStringLiteral("在线升级"));
    // The first box is the upgrade question and the second names the missing patchrunner, after
    // which the program keeps running.
    QCOMPARE(app.boxes().count(), 2);
    QVERIFY(app.boxes().texts().at(1).contains(QStringLiteral("patchrunner")));
    QVERIFY(!app.programEnded());
}

void MainWindowTest::aboutBoxOpensAndCloses() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    bool seen = false;
    // The hook finds the about dialog by its object name and accepts it as soon as it is shown
    // modally.
    testing::whenModal("AboutDialog", [&seen](QWidget* dialog) {
        seen = true;
        static_cast<QDialog*>(dialog)->accept();
    });
    app.mainWindow()->runCommand(QStringLiteral("关于..."));
    QVERIFY(seen);
    // After it is accepted, no about dialog remains as a child of the main window.
    QVERIFY(!app.mainWindow()->findChild<QDialog*>(QStringLiteral("AboutDialog")));
}

// The calculator and text editor commands start the desktop's programs: an application of the
// desktop menu in the category Calculator or TextEditor first, else a common one on the PATH;
// without any, a box names the packages that bring one.
void MainWindowTest::deskPrograms() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    QTemporaryDir bin, data;
    // These variables decide where programs and desktop menu entries are found. They are saved
    // here and restored by the guard, even when a check returns early.
    const QList<QByteArray> variables = {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    QList<QByteArray> saved;
    for (const QByteArray& name : variables)
        saved << qgetenv(name.constData());
    const auto restore = qScopeGuard([&] {
        for (qsizetype i = 0; i < variables.size(); ++i)
            qputenv(variables[i].constData(), saved[i]);
    });
    // PATH holds only the empty temporary folder, so no calculator or editor can be found at
    // first.
    qputenv("PATH", bin.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (data.path() + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (data.path() + QStringLiteral("/system")).toLocal8Bit());
    const auto writeScript = [&bin](const QString& name) {
        QFile script(bin.path() + QLatin1Char('/') + name);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Each fake program creates a file named after itself; any arguments it gets become files
        // of their own.
        script.write(QStringLiteral("#!/bin/sh\n/usr/bin/touch \"%1/%2.started\" \"$@\"\n")
                         .arg(bin.path(), name)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    };
    const auto started = [&bin](const QString& name) {
        return QFile::exists(bin.path() + QLatin1Char('/') + name + QStringLiteral(".started"));
    };

    app.boxes().clear();
    // With nothing on PATH and no menu entries, each command shows one box naming packages to
    // install.
    app.mainWindow()->runCommand(QStringLiteral("计算器"));
    app.mainWindow()->runCommand(QStringLiteral("计事本"));
    QCOMPARE(
        app.boxes().texts(),
        (QStringList{QStringLiteral("没有找到可以启动的计算器程序。请让管理员安装 Debian "
                                    "软件包 galculator、gnome-calculator 或 kcalc 中的一个。"),
                     QStringLiteral("没有找到可以启动的文本编辑器。请让管理员安装 Debian "
                                    "软件包 mousepad、gnome-text-editor 或 kate 中的一个。")}));

    writeScript(QStringLiteral("gnome-calculator"));
    // gedit is accepted for the editor command even though the box's list does not name it.
    writeScript(QStringLiteral("gedit"));
    app.boxes().clear();
    app.mainWindow()->runCommand(QStringLiteral("计算器"));
    app.mainWindow()->runCommand(QStringLiteral("计事本"));
    QTRY_VERIFY(started(QStringLiteral("gnome-calculator")));
    QTRY_VERIFY(started(QStringLiteral("gedit")));
    QCOMPARE(app.boxes().count(), 0);

    // The desktop menu's calculator comes first; its field codes are not passed on.
    writeScript(QStringLiteral("my calc"));
    // XDG_DATA_HOME points at data/home, so the entry in its applications folder is found as a
    // desktop menu entry.
    QVERIFY(QDir().mkpath(data.path() + QStringLiteral("/home/applications")));
    QFile entry(data.path() + QStringLiteral("/home/applications/my-calc.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // The Exec path is quoted because it contains a blank, and %U is a field code the launcher
    // removes.
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=My calc\n"
                               "Exec=\"%1/my calc\" %U\nCategories=Utility;Calculator;\n")
                    .arg(bin.path())
                    .toUtf8());
    entry.close();
    app.mainWindow()->runCommand(QStringLiteral("计算器"));
    // The menu entry wins over the gnome-calculator on PATH.
    QTRY_VERIFY(started(QStringLiteral("my calc")));
    QCOMPARE(app.boxes().count(), 0);
}

// The status bar says whether the program works on the local file or on a server.
void MainWindowTest::statusBarNamesTheDatabase() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    auto* panel = app.mainWindow()->findChild<QLabel*>(QStringLiteral("DatabasePanel"));
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    // The text follows the engine behind the connection: the local file for SQLite, otherwise the
    // server host and database.
    if (db::dialect().engine() == db::SqlDialect::Engine::SQLite)
        QCOMPARE(panel->text(), QStringLiteral("本地数据库"));
    else
        QCOMPARE(panel->text(), QStringLiteral("服务器 127.0.0.1/kvmdui"));
}

namespace {

// Answers the next login dialog with a work number and password, or gives it up (empty work
// number) with its exit button.
void answerLogin(const QString& workNo, const QString& password = QString()) {
    // The work number and password are captured by value because the hook runs later, when the
    // dialog opens.
    testing::whenModal("Tfrm_login", [workNo, password](QWidget* widget) {
        auto* dialog = static_cast<Tfrm_login*>(widget);
        if (!workNo.isEmpty()) {
            dialog->findChild<QComboBox*>(QStringLiteral("workNoBox"))->setEditText(workNo);
            dialog->findChild<QLineEdit*>(QStringLiteral("passwordBox"))->setText(password);
            dialog->LoginClick();
        }
        // A refused login or an empty number leaves the dialog open, and the exit button then
        // gives it up.
        if (dialog->isVisible())
            dialog->ExitClick();
    });
}

} // namespace

void MainWindowTest::switchUserAppliesTheNewUsersRights() {
    AppFixture app;
    TFrm_Main* main = app.mainWindow();
    int created = 0;
    registerTestScreens(main, &created);
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QStringLiteral("pw"),
                {QStringLiteral("采购进货")});
    // The administrator's login opens the purchase screen, which is the first creation.
    QVERIFY(app.login(QStringLiteral("888")));
    QCOMPARE(main->childScreens().size(), 1);
    // The log is emptied so that only the rows from the user switch are counted.
    app.exec(QStringLiteral("delete from tab_rz"));

    // No keeps the screens and the user.
    app.boxes().clear();
    app.boxes().answer(QMessageBox::No);
    main->runCommand(QStringLiteral("注销/切换用户"));
    QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("注销/切换用户")});
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral(
                                      "切换用户之前必须关闭所有业务窗口,现在是否关闭所有窗口？")});
    QCOMPARE(main->childScreens().size(), 1);
    QCOMPARE(main->loginState().CurUserNo, QStringLiteral("888"));
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);

    // Yes closes them, logs the user out and the next one in.
    answerLogin(QStringLiteral("0002"), QStringLiteral("pw"));
    main->runCommand(QStringLiteral("注销/切换用户"));
    QVERIFY(!app.programEnded());
    const LoginState& state = main->loginState();
    QCOMPARE(state.CurUserNo, QStringLiteral("0002"));
    QCOMPARE(state.CurUserName, QStringLiteral("李四"));
    QCOMPARE(state.CurComputer, QStringLiteral("当前计算机"));
    QCOMPARE(main->statusPanelText(1), QStringLiteral("当前操作用户：李四 工号：0002"));
    // The former user saw every line; the new one sees its own.
    QCOMPARE(db::inlined(SalesOwnerFilter(state)), QStringLiteral(" and 出货人='0002(李四)'"));
    QCOMPARE(db::inlined(PurchaseOwnerFilter(state)), QStringLiteral(" and 进货人='0002(李四)'"));
    // The new user's opening screen is a new one: the former user's was closed.
    QCOMPARE(created, 2);
    QCOMPARE(main->childScreens().size(), 1);
    QStringList log;
    for (const QVariantMap& row : app.rows(QStringLiteral("select * from tab_rz")))
        log << row.value(QStringLiteral("工号")).toString() + QLatin1Char('|') +
                   row.value(QStringLiteral("操作内容")).toString();
    // Rows can share a timestamp, so the lines are sorted before comparing.
    log.sort();
    QCOMPARE(log, (QStringList{"0002|工号为：0002 姓名为:李四 的操作员成功登入了进销存软件系统",
                               "888|工号为：888 姓名为:系统管理员 的操作员注销了进销存软件系统"}));

    // The new user's rights apply: what the administrator could, this user cannot.
    app.boxes().clear();
    // 0002 holds only the purchase right, so the backup command is refused.
    main->runCommand(QStringLiteral("数据备份"));
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("对不起,你没有操作此功能的权限,请您联系-系统管理员")});
}

void MainWindowTest::switchUserGivenUpEndsTheProgram() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    app.exec(QStringLiteral("delete from tab_rz"));
    // An empty work number makes the hook close the login dialog without logging in.
    answerLogin(QString());
    app.mainWindow()->runCommand(QStringLiteral("注销/切换用户"));
    // Giving up the login after a switch ends the program and leaves nobody logged in.
    QVERIFY(app.programEnded());
    QVERIFY(!app.mainWindow()->loginState().isLoggedIn());
    // The logout is written; no login follows it.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 1);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
