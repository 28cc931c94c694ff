#pragma once

#include "platform/grid/grid_export.h"

// Writes an Excel 2007+ workbook (Office Open XML) through libxlsxwriter: the titles in bold
// in a frozen first row, the columns as wide as in the grid, numbers as numbers (in the
// column's display pattern when it has one), dates and moments as dates, everything else as
// text (a text value as it is, any other value as shown). Up to rowsPerSheet rows (what a sheet
// holds below the titles) go on one sheet; longer tables continue on further sheets, each with
// the titles. A text longer than a cell holds is cut to kXlsxMaxCellText characters.
constexpr int kXlsxDataRowsPerSheet = 1048575;
constexpr int kXlsxMaxCellText = 32767;

void writeXlsxWorkbook(const ExportTable& table, const QString& fileName,
                       int rowsPerSheet = kXlsxDataRowsPerSheet);
