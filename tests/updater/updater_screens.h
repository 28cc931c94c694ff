#pragma once

#include <QString>

class QWidget;

namespace screenshots {

// The updater's window after an update from a local server, and its confirmation dialog.
// Runs in the program folder of the current fixture; message boxes must be answered by it.
void saveUpdaterScreens(void (*save)(QWidget*, const QString&));

} // namespace screenshots
