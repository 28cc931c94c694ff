#pragma once

#include "platform/grid/row_store.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <stdexcept>

class DataGrid;

// File formats of the grid export, numbered as the entries of exportFilters().
enum class ExportFormat { Excel = 1, Text = 2, Csv = 3, Html = 4, Rtf = 5, Xlsx = 6 };

enum class ExportScope {
    AllRows,
    SelectedRows,
    SelectedOrAll, // the selected rows, or every row when none is selected
};

// A write failure; the message names the file.
class GridExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an exporter writes: titles, then rows of cells. Numbers (integer or floating values)
// go to workbooks as numbers, and to the .xlsx workbook dates (date values, or texts written
// yyyy-MM-dd) as dates; every other cell, and every cell of the text formats, as text.
struct ExportTable {
    QStringList titles;
    QList<int> widths;   // pixels per column, may be empty
    QStringList formats; // number display pattern per column ("0.00"), may be empty
    int rowCount = 0;
    std::function<QVariant(int row, int column)> value;
    std::function<QString(int row, int column)> text;
    // Optional: the cell read in place from the rows' store, for writers that go through every
    // cell of a large list. Its text must be what text() gives: a number's made by formats
    // (shortest text without a pattern), a date's yyyy-MM-dd, a text as stored. A cell of type
    // Other is read with value() and text().
    std::function<RowStore::Cell(int row, int column)> cell;
};

// The save dialog's filter: Excel, text, CSV, HTML, RTF and Excel 2007+, in ExportFormat order.
QString exportFilters();
std::optional<ExportFormat> exportFormatFromFilterIndex(int index);

// The grid's visible columns, in the order shown, under their titles as designed (a two-level
// title is written whole, "band|caption"), with the cells' shown texts.
ExportTable exportTableOf(const DataGrid& grid, ExportScope scope);

// Writes the table; throws GridExportError when the file cannot be written.
void writeExport(const ExportTable& table, const QString& fileName, ExportFormat format);

// exportTableOf() + writeExport().
void exportGrid(const DataGrid& grid, const QString& fileName, ExportFormat format,
                ExportScope scope = ExportScope::SelectedOrAll);
