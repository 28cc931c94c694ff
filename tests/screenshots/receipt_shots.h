#pragma once

#include <QString>

class QWidget;
class TFrm_Main;

namespace screenshots {

// The customer receipts screen with a customer's owed lines, after a receipt was saved, and
// the printed 收款单; the supplier payments screen likewise with its printed 付款单, and the
// payables summary and a supplier's statement.
void saveReceiptScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&));

} // namespace screenshots
