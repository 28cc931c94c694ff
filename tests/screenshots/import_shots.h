#pragma once

#include <QString>

class QWidget;
class TFrm_Main;

namespace screenshots {

// 数据导入 after a small file of products was imported (its batch listed), with a second file
// checked and its problems listed.
void saveDataImport(TFrm_Main* main, void (*save)(QWidget*, const QString&));

} // namespace screenshots
