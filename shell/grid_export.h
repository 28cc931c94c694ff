#pragma once

#include <QString>

class DataGrid;
class QWidget;

// Writes the grid to a file the user chooses ("导出" dialog: Excel, text, Csv, HTML, RTF and
// Excel 2007+), in the format of the chosen filter entry: the selected rows, or every row when
// none is selected.
// Shows "导出成功!" afterwards, or the writer's message in the error box. Returns false when
// the list is closed, the dialog was cancelled or the file could not be written.
bool ExportDataGrid(QWidget* parent, DataGrid* grid, const QString& defaultFileName);
