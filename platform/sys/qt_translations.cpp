/*
 * Installs Qt's Simplified Chinese base translation from the folder Qt reports for its
 * translations. The translator is parented to the application; when loading fails it is deleted
 * and nothing is installed.
 */
#include "platform/sys/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace sys {

namespace {
Q_LOGGING_CATEGORY(lcTranslations, "vantrel.translations", QtWarningMsg)
}

bool loadQtTranslations(QCoreApplication* application) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qCWarning(lcTranslations) << "Qt's Chinese translations are missing in" << folder;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace sys
