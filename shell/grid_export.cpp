/*
 * Exports a data grid. A save dialog chooses the file and the filter, and the filter's position
 * gives the format. The file name gets the .xlsx suffix where needed, and the writer's
 * GridExportError becomes an error box instead of escaping.
 */
#include "shell/grid_export.h"

#include "platform/grid/data_grid.h"
#include "platform/grid/grid_export.h"
#include "platform/widgets/file_dialog.h"
#include "shell/message_boxes.h"

#include <QFileInfo>

namespace {

// The dialog adds the default suffix "xls" to a name typed without one; a workbook written as
// .xlsx gets the suffix of its format instead.
QString withFormatSuffix(const QString& file, ExportFormat format) {
    if (format != ExportFormat::Xlsx ||
        QFileInfo(file).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) != 0)
        return file;
    // For example "stock.xls" saved in the Xlsx format becomes "stock.xlsx"; any other suffix, or
    // any other format, is left as typed.
    return file + QLatin1Char('x');
}

} // namespace

bool ExportDataGrid(QWidget* parent, DataGrid* grid, const QString& defaultFileName) {
    if (!grid || !grid->isOpen())
        return false;
    // This is an in-and-out value: the dialog starts on the first filter and reports back the
    // chosen one, and an index with no known format falls back to Excel.
    int filterIndex = 1;
    const QString chosen =
        FileDialog::getSaveFileName(parent, QStringLiteral("导出"), defaultFileName,
                                    exportFilters(), QStringLiteral("xls"), &filterIndex);
    if (chosen.isEmpty())
        return false;
    const ExportFormat format =
        exportFormatFromFilterIndex(filterIndex).value_or(ExportFormat::Excel);
    const QString file = withFormatSuffix(chosen, format);
    try {
        exportGrid(*grid, file, format, ExportScope::SelectedOrAll);
    } catch (const GridExportError& e) {
        ShowError(QString::fromUtf8(e.what()), parent);
        return false;
    }
    ShowInformation(QStringLiteral("导出成功!"), parent);
    return true;
}
