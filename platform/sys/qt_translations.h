#pragma once

class QCoreApplication;

namespace sys {

// Loads Qt's own Simplified Chinese texts (the file, print, colour and font dialogs and the
// standard buttons 是/否/确定/取消) from the system's Qt translations folder, whatever the
// desktop's language: the whole program speaks Chinese. Returns false when the translations
// are not installed (Debian package qt6-translations-l10n); Qt's English texts then stay.
bool loadQtTranslations(QCoreApplication* application);

} // namespace sys
