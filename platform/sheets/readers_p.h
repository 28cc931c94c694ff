#pragma once

// The parts of the sheet reader behind sheet_reader.h: one reader per kind of file, and the
// builder they all fill, so that every kind ends in the same Table.

#include "platform/sheets/sheet_reader.h"

namespace sheets::detail {

// Collects a sheet's rows as the readers meet them. Rows are given with their sheet row
// number (1-based); rows that are wholly empty are not kept until a later row shows they lie
// between rows of data.
class TableBuilder {
public:
    // The number of columns a row may usefully hold: the headers' count once they are known,
    // otherwise unbounded (-1).
    int width() const { return m_haveHeaders ? int(m_table.headers.size()) : -1; }
    bool hasHeaders() const { return m_haveHeaders; }
    void addRow(int rowNumber, std::vector<Cell>&& cells);
    Table take(const QString& sheetName);

private:
    Table m_table;
    bool m_haveHeaders = false;
    int m_lastRow = 0;
};

// Calls the progress callback; false when the user asked to stop.
inline bool reportProgress(const ReadOptions& options, qint64 done, qint64 total) {
    return !options.progress || options.progress(done, total);
}

QString cancelledMessage();
QString emptySheetMessage(const QString& sheetName);
QString tooManyRowsMessage(const QString& sheetName, int maxRows);
QString noSuchSheetMessage(int index, int count);

bool xlsxSheetNames(const QString& path, QStringList* names, QString* error);
ReadResult readXlsx(const QString& path, const ReadOptions& options);

bool xlsSheetNames(const QString& path, QStringList* names, QString* error);
ReadResult readXls(const QString& path, const ReadOptions& options);

ReadResult readText(const QString& path, const ReadOptions& options);
CsvPreview previewText(const QString& path, int maxLines);

// Whether an OLE compound file's directory names an EncryptedPackage stream (the container
// Office puts a password-protected .xlsx in).
bool oleHasEncryptedPackage(const QString& path);

} // namespace sheets::detail
