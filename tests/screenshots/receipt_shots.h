#pragma once

#include <QString>

class QWidget;
class TFrm_Main;

namespace screenshots {

// The customer receipts screen with a customer's owed lines, after a receipt was saved, and
// the printed 收款单.
void saveReceiptScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&));

} // namespace screenshots
