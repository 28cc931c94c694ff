#pragma once

#include <QString>

class QWidget;
class TFrm_Main;

namespace screenshots {

// The printed receivables summary.
void saveReceivablesPrint(TFrm_Main* main, void (*save)(QWidget*, const QString&));

// The 明细账 of the first product of the stock view, opened by a double click on its row.
void saveProductLedger(TFrm_Main* main, void (*save)(QWidget*, const QString&));

// 库存盘点 with a count of every product started, one quantity typed and an unknown code.
void saveStockCount(TFrm_Main* main, void (*save)(QWidget*, const QString&));

// Business screens arranged by the 窗口排列 commands: side by side, one above the other and
// cascaded.
void saveArrangedScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&));

} // namespace screenshots
