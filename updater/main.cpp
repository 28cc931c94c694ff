#include "app/icons/program_icon.h"
#include "platform/sys/program_folder.h"
#include "platform/sys/qt_translations.h"
#include "updater/update_frm.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sys::loadQtTranslations(&app);
    SetProgramIcon();
    // The files it fetches must stay writable for the next operator who updates.
    sys::shareNewFilesWithFolderGroup();
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
    Tfrm_main window;
    window.show();
    return app.exec();
}
