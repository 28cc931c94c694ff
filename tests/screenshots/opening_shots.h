#pragma once

#include <QString>

class QWidget;
class TFrm_Main;

namespace screenshots {

// What a shop brought when it moved in: the 明细账 of a product with opening stock, and a
// customer statement with an opening receivable.
void saveOpeningScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&));

} // namespace screenshots
