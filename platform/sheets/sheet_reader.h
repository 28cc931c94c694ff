#pragma once

#include "platform/sheets/sheet_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace sheets {

// How far a file may expand before reading stops: a small workbook can hold a sheet of many
// gigabytes of XML (a zip bomb), and a sheet can claim a million rows.
struct ReadLimits {
    qint64 maxXmlBytes = qint64(200) * 1024 * 1024; // uncompressed XML read from a workbook
    int maxRows = 1048576;                          // the last row number read
};

struct ReadOptions {
    int sheet = 0;          // index into SheetNames()
    QByteArray csvEncoding; // empty: found from the file; otherwise "UTF-8" or "GBK"
    ReadLimits limits;
    // Called now and then with the bytes (or rows) read so far and their total; returning false
    // cancels the reading (the result is then not ok and cancelled is set).
    std::function<bool(qint64 done, qint64 total)> progress;
};

enum class FileFormat { Unknown, Empty, Xlsx, Xls, EncryptedWorkbook, Text };

struct ReadResult {
    bool ok = false;
    bool cancelled = false;
    QString error; // for the user, in Chinese; empty when ok
    Table table;
    FileFormat format = FileFormat::Unknown;
    // CSV and text files only: the encoding the text was read in ("UTF-8", "GBK", "UTF-16LE",
    // "UTF-16BE"), and whether the file's bytes leave no doubt about it. When they do not, the
    // caller should ask the user, showing PreviewCsv's lines in both encodings.
    QByteArray encoding;
    bool encodingCertain = true;
};

// The format from the file's first bytes, never from its name: a zip is a workbook of the
// .xlsx kind, an OLE compound file an .xls workbook (or an encrypted .xlsx when it holds an
// EncryptedPackage stream), anything else text.
FileFormat DetectFormat(const QString& path, QString* error = nullptr);

// The names of the sheets in workbook order; a CSV or text file has one, named after the file.
// Empty with *error set when the file cannot be read.
QStringList SheetNames(const QString& path, QString* error);

// Reads one sheet into a Table: the headers from its first row that is not empty, then every row
// after it (empty rows in between kept, so that rows[i] is sheet row firstRow + i; empty rows at
// the end dropped), each padded or cut to the number of headers.
ReadResult ReadSheet(const QString& path, const ReadOptions& options = {});

// What the encoding question shows: the first lines of a text file decoded both ways (bytes
// that are not valid in an encoding show as U+FFFD), and the guess ReadSheet would make.
struct CsvPreview {
    bool ok = false;
    QString error;
    QByteArray guess;
    bool certain = true;
    QStringList utf8Lines;
    QStringList gbkLines;
};
CsvPreview PreviewCsv(const QString& path, int maxLines = 20);

// Writes a plain .xlsx with one sheet: the headers in bold in row 1, then the rows as texts.
bool WriteWorkbook(const QString& path, const QString& sheetName, const QStringList& headers,
                   const std::vector<QStringList>& rows, QString* error);

// The serial number of a day in the 1900 date system of the workbooks (the inverse of
// serialToDate for days from 1900-03-01 on; earlier days count without the phantom 1900-02-29).
double dateToSerial(const QDate& day);

// A cell as the user would read it: texts as they are, numbers without needless digits, dates
// as yyyy-MM-dd.
QString cellText(const Cell& cell);

} // namespace sheets
