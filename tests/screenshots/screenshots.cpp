// Renders every window of the program with sample data to PNG files, offscreen:
//   screenshots OUTPUT_FOLDER
// Each shot is one entry of the table in main(); a new screen adds its entry there.
#include "admin/company_info_frm.h"
#include "admin/databack_frm.h"
#include "admin/rzhi_frm.h"
#include "admin/user_add_frm.h"
#include "app/icons/program_icon.h"
#include "db/Public_DM.h"
#include "shell/login_frm.h"
#include "shell/main_frm.h"
#include "shell/modify_password_frm.h"
#include "shell/public_unit.h"
#include "tests/screenshots/comfort_shots.h"
#include "tests/screenshots/import_shots.h"
#include "tests/screenshots/opening_shots.h"
#include "tests/screenshots/receipt_shots.h"
#include "tests/screenshots/sample_data.h"
#include "tests/screenshots/statement_shots.h"
#include "tests/support/app_fixture.h"
#include "tests/updater/updater_screens.h"
#include "tools/Wnl_frm.h"
#include "tools/hxCalendar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include <cstdio>

namespace {

// Set once in main before any picture is saved; every file name is this folder, a slash, the shot
// name and ".png".
QString g_folder;
// A failed shot does not stop the run; main returns 1 at the end when this is not zero.
int g_failures = 0;

void save(QWidget* widget, const QString& name) {
    // Pending events are processed first so the widget has drawn the changes of the previous calls
    // before grab copies it. For example, "01_login" is written as "<folder>/01_login.png" and its
    // path is printed to stdout, while a null picture or a failed write goes to stderr and is
    // counted.
    QApplication::processEvents();
    const QPixmap picture = widget->grab();
    const QString file = g_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (picture.isNull() || !picture.save(file)) {
        std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(file));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(file));
}

// The main window with one of its menus open, drawn into one picture.
void saveWithMenu(TFrm_Main* main, QMenu* menu, const QString& name) {
    QAction* action = menu->menuAction();
    const QRect at = main->menuBar()->actionGeometry(action);
    // The menu pops up just under its title, found by mapping the bottom-left corner of that title
    // in the menu bar to global coordinates.
    menu->popup(main->menuBar()->mapToGlobal(at.bottomLeft()));
    QApplication::processEvents();
    QPixmap picture = main->grab();
    QPainter painter(&picture);
    // The popup is a window of its own, so the grab of main does not contain it; its own grab is
    // painted over main at its position mapped back into main's coordinates.
    const QPoint where = main->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0)));
    painter.drawPixmap(where, menu->grab());
    painter.end();
    // Hidden so the next menu and later shots start from the main window alone.
    menu->hide();
    const QString file = g_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A failed write is counted without a message; a written file prints its path as save does.
    if (!picture.save(file))
        ++g_failures;
    else
        std::printf("%s\n", qPrintable(file));
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, since the platform plugin is chosen then; offscreen lets
    // the run work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramIcon(); // the windows as the program shows them
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
    // The first argument names the output folder, else "screenshots" under the working folder;
    // mkpath also makes missing parent folders.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(g_folder);

    testing::AppFixture fixture;
    // The sample data goes in before any window opens, so every screen shows it.
    screenshots::fillSampleData(fixture);

    {
        // The login dialog lives only in this block and is destroyed before the main window logs
        // in; its form is filled but never submitted, so the picture shows the filled form.
        Tfrm_login login(fixture.dataModule()->connection());
        login.show();
        login.findChild<QComboBox*>(QStringLiteral("workNoBox"))
            ->setEditText(QStringLiteral("0001"));
        login.Lookup();
        login.findChild<QLineEdit*>(QStringLiteral("passwordBox"))->setText(QStringLiteral("1234"));
        save(&login, QStringLiteral("01_login"));
    }

    TFrm_Main* main = fixture.mainWindow();
    main->resize(1280, 800);
    // All later screens need a logged-in user, so a failed login ends the run with 1 before any
    // more pictures.
    if (!fixture.login(QStringLiteral("0001"), QStringLiteral("1234"))) {
        std::fprintf(stderr, "screenshots: the sample user could not log in\n");
        return 1;
    }
    main->showNormal();
    // Sized again once shown, so the picture is 1280 by 800.
    main->resize(1280, 800);
    save(main, QStringLiteral("02_main_window"));
    // Numbers only the menu-bar entries that have a menu, in menu-bar order, zero-padded to two
    // digits: 03_menu_01, 03_menu_02 and so on.
    int index = 0;
    for (QAction* menuAction : main->menuBar()->actions()) {
        if (QMenu* menu = menuAction->menu())
            saveWithMenu(main, menu,
                         QStringLiteral("03_menu_%1").arg(++index, 2, 10, QLatin1Char('0')));
    }

    {
        // Each dialog has its own block, so it is destroyed before the next one is made.
        Tfrm_modify_password dialog(main->loginState(), main);
        dialog.show();
        save(&dialog, QStringLiteral("10_modify_password"));
    }
    {
        Tfrm_reprot dialog(main->loginState(), main);
        dialog.show();
        save(&dialog, QStringLiteral("11_company_info"));
    }
    {
        Tfrm_user_add dialog(main->loginState(), main);
        dialog.show();
        save(&dialog, QStringLiteral("60_users_browse"));
        // 60 shows the browse state; ModifyClick switches to editing for 61, and DiscardClick
        // leaves editing before the dialog is destroyed.
        dialog.ModifyClick();
        save(&dialog, QStringLiteral("61_users_edit"));
        dialog.DiscardClick();
    }
    {
        Tfrm_option_system_rz dialog(main, main->loginState().Connection);
        // The window state is cleared and the size set so the log viewer is drawn as a 1200 by 640
        // window; QueryClick loads the list before 62.
        dialog.setWindowState(Qt::WindowNoState);
        dialog.resize(1200, 640);
        dialog.show();
        dialog.QueryClick();
        save(&dialog, QStringLiteral("62_log_viewer"));
        dialog.DeleteLogClick();
        save(&dialog, QStringLiteral("63_log_delete_panel"));
    }
    // One dialog per mode, named 64_backup or 65_restore, each closed with CancelClick before the
    // next is made.
    for (const auto mode : {Tfrm_databack::Mode::Backup, Tfrm_databack::Mode::Restore}) {
        Tfrm_databack dialog(mode, *fixture.dataModule(), main);
        dialog.show();
        save(&dialog, mode == Tfrm_databack::Mode::Backup ? QStringLiteral("64_backup")
                                                          : QStringLiteral("65_restore"));
        dialog.CancelClick();
    }

    {
        // February 2008 (the spring festival on the 7th) and June 2009 (a leap 5th month).
        Tfrm_Wnl dialog(main);
        dialog.show();
        // Each month is shown by setting the calendar date and then the two spin boxes to that
        // year and month.
        dialog.Calendar1->setDate(QDate(2008, 2, 7));
        dialog.SpinEdit1->setValue(2008);
        dialog.SpinEdit2->setValue(2);
        save(&dialog, QStringLiteral("12_calendar_2008_02"));
        dialog.Calendar1->setDate(QDate(2009, 6, 23));
        dialog.SpinEdit1->setValue(2009);
        dialog.SpinEdit2->setValue(6);
        save(&dialog, QStringLiteral("13_calendar_2009_06_leap_month"));
        dialog.Calendar1->setDate(QDate(2026, 7, 1));
        dialog.SpinEdit1->setValue(2026);
        dialog.SpinEdit2->setValue(7);
        save(&dialog, QStringLiteral("14_calendar_2026_07"));
    }

    // Every other group of shots gets the same save function; the updater screens are saved
    // without the main window.
    screenshots::saveScreens(main, &save);
    screenshots::saveStatementScreens(main, &save);
    screenshots::saveReceivablesPrint(main, &save);
    screenshots::saveReceiptScreens(main, &save);
    screenshots::saveStockWarningScreens(main, &save);
    screenshots::saveProductLedger(main, &save);
    screenshots::saveStockCount(main, &save);
    screenshots::saveOpeningScreens(main, &save);
    screenshots::saveDataImport(main, &save);
    screenshots::saveArrangedScreens(main, &save);
    screenshots::saveUpdaterScreens(&save);

    // The exit code is 1 when any picture failed.
    return g_failures == 0 ? 0 : 1;
}
