/*
 * Starts the program in order: it loads translations, sets the icon and file sharing, lets only
 * one copy run, checks that the database can be written and opened, and then shows the main window
 * with its screens registered and runs the event loop.
 */
#include "app/application.h"
#include "app/icons/program_icon.h"
#include "app/screens.h"
#include "db/Public_DM.h"
#include "db/sql_error.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/qt_translations.h"
#include "platform/sys/single_instance.h"
#include "shell/main_frm.h"
#include "shell/message_boxes.h"

#include <QFileInfo>

#include <memory>

int main(int argc, char** argv) {
    MerchdeskApplication app(argc, argv);
    sys::loadQtTranslations(&app);
    SetProgramIcon();
    sys::shareNewFilesWithFolderGroup();
    // The lock is named after the program file, before the application title is set.
    sys::SingleInstanceGuard guard(QFileInfo(QCoreApplication::applicationFilePath()).baseName());
    // A second start ends here, with status 0, after a notice.
    if (guard.anotherCopyRuns()) {
        ShowInformation(QStringLiteral("系统检测到本软件已经在运行了!"));
        return 0;
    }
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
    QApplication::setApplicationName(QStringLiteral("Vantrel"));

    // A desktop user outside the operators' group would otherwise see every save fail.
    if (const QString problem = TDM_Public::unwritableDatabaseMessage(); !problem.isEmpty()) {
        ShowError(problem);
        return 1;
    }
    // Built inside the try, so that a database error while opening ends the program with status 1
    // and its message; the database file is shared with the group after the data module is built.
    std::unique_ptr<TDM_Public> dataModule;
    try {
        dataModule = std::make_unique<TDM_Public>();
        sys::shareFileWithFolderGroup(TDM_Public::embeddedDatabaseFile());
    } catch (const db::SqlError& e) {
        ShowError(e.message());
        return 1;
    }

    TFrm_Main mainWindow(*dataModule);
    RegisterScreens(mainWindow);
    // When the guard asks for activation, the window is restored if minimized, then raised and
    // activated.
    QObject::connect(&guard, &sys::SingleInstanceGuard::activationRequested, &mainWindow,
                     [&mainWindow] {
                         if (mainWindow.isMinimized())
                             mainWindow.showNormal();
                         mainWindow.raise();
                         mainWindow.activateWindow();
                     });
    mainWindow.showMaximized();
    return app.exec();
}
