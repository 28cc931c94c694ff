#include "shell/grid_export.h"

#include "platform/grid/data_grid.h"
#include "platform/grid/grid_export.h"
#include "platform/widgets/file_dialog.h"
#include "shell/message_boxes.h"

bool ExportDataGrid(QWidget* parent, DataGrid* grid, const QString& defaultFileName) {
    if (!grid || !grid->isOpen())
        return false;
    int filterIndex = 1;
    const QString file = FileDialog::getSaveFileName(
        parent, QStringLiteral("导出"), defaultFileName,
        QStringLiteral("Microsoft Excel 文件(*.xls)|*.XLS|文本文件(*.txt)|*.TXT|"
                       "Csv文件(*.csv)|*.Csv|HTML文件(*.htm)|*.htm|"
                       "RTF文件(*.rtf)|*.RTF"),
        QStringLiteral("xls"), &filterIndex);
    if (file.isEmpty())
        return false;
    const ExportFormat format =
        exportFormatFromFilterIndex(filterIndex).value_or(ExportFormat::Excel);
    try {
        exportGrid(*grid, file, format, ExportScope::SelectedOrAll);
    } catch (const GridExportError& e) {
        ShowError(QString::fromUtf8(e.what()), parent);
        return false;
    }
    ShowInformation(QStringLiteral("导出成功!"), parent);
    return true;
}
