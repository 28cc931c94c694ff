#pragma once

#include <QString>

class QWidget;
class TFrm_Main;

namespace screenshots {

// The receivables summary, a customer's statement with its aging and its printed form.
void saveStatementScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&));

// The stock view with minimum stocks set, the status bar's warning after login and the list of
// the warned products it opens.
void saveStockWarningScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&));

} // namespace screenshots
