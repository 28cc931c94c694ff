#include "app/icons/program_icon.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

void SetProgramIcon() {
    QIcon icon;
    // One PNG per size, each drawn for its size, so small icons stay sharp.
    QDirIterator files(QStringLiteral(":/icons/hicolor"), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        icon.addFile(files.next());
    Q_ASSERT_X(!icon.isNull(), "SetProgramIcon", "the icon images are not compiled in");
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QLatin1String(ProgramIconName));
}
