/*
 * Routes every read, sheet listing and preview to the reader that DetectFormat picks from the
 * file's first bytes, and turns the formats no reader handles into messages for the user.
 * ReadSheet, SheetNames and PreviewCsv each detect first, so the file is opened once for detection
 * and again by the reader. TableBuilder, which every reader fills, keeps the headers and pads rows
 * so that a row's index maps back to its sheet row. WriteWorkbook goes the other way through
 * libxlsxwriter, and dateToSerial and cellText convert cell values.
 */
#include "platform/sheets/sheet_reader.h"

#include "platform/sheets/readers_p.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>

namespace sheets {

namespace {

// Compared against the head read in DetectFormat; a match sends the path on to
// oleHasEncryptedPackage.
const QByteArray kOleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString notATableMessage(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A file named as a workbook gets advice to re-save it; any other name gets the list of
    // importable kinds.
    if (suffix == u"xlsx" || suffix == u"xls" || suffix == u"xlsm")
        return QStringLiteral("文件“%1”的扩展名是 .%2，内容却不是 Excel 工作簿。请在 Excel 或 WPS "
                              "中打开它并另存为 .xlsx 或 CSV，再导入。")
            .arg(fileName(path), suffix);
    return QStringLiteral("文件“%1”不是表格文件。可以导入的是 .xlsx、.xls 工作簿和 .csv、.txt "
                          "文本文件。")
        .arg(fileName(path));
}

// Gives an empty string for Xlsx, Xls and Text, so callers use it only for the formats no reader
// takes. Unknown prefers DetectFormat's own message (an open failure, for instance) over the
// generic one.
QString formatError(FileFormat format, const QString& path, const QString& detectError) {
    switch (format) {
    case FileFormat::Empty:
        return QStringLiteral("文件“%1”是空的。").arg(fileName(path));
    case FileFormat::EncryptedWorkbook:
        return QStringLiteral("工作簿“%1”设有密码（已加密），无法读取。请在 Excel 或 WPS "
                              "中打开它，取消密码后另存，再导入。")
            .arg(fileName(path));
    case FileFormat::Unknown:
        return detectError.isEmpty() ? notATableMessage(path) : detectError;
    default:
        return {};
    }
}

} // namespace

namespace detail {

// Example: headers at sheet row 3, then data at row 6. firstRow becomes 4, and rows 4 and 5 are
// pushed as empty rows of the header width, so rows[2] is row 6. An empty row only returns without
// touching m_lastRow, so it is filled in later as a gap or, at the end, never stored.
void TableBuilder::addRow(int rowNumber, std::vector<Cell>&& cells) {
    const auto last =
        std::find_if(cells.rbegin(), cells.rend(), [](const Cell& c) { return !c.isEmpty(); });
    if (last == cells.rend())
        return; // an empty row: kept only if data follows it
    if (!m_haveHeaders) {
        // Reverse-iterator distance gives the index of the last non-empty cell plus one: for
        // ["a","b"," "] last points at "b" and count is 2. Trailing blank cells add no headers.
        const int count = int(cells.rend() - last);
        for (int i = 0; i < count; ++i)
            m_table.headers << cellText(cells[i]).trimmed();
        m_haveHeaders = true;
        m_table.firstRow = rowNumber + 1;
        m_lastRow = rowNumber;
        return;
    }
    const size_t width = size_t(m_table.headers.size());
    for (int gap = m_lastRow + 1; gap < rowNumber; ++gap)
        m_table.rows.emplace_back(width);
    // Pads short rows with empty cells and cuts long ones, so every row has exactly the header
    // count.
    cells.resize(width);
    m_table.rows.push_back(std::move(cells));
    m_lastRow = rowNumber;
}

// Moves the table out and leaves the builder empty, so it is called once, after the last addRow.
Table TableBuilder::take(const QString& sheetName) {
    m_table.sheetName = sheetName;
    return std::move(m_table);
}

QString cancelledMessage() {
    return QStringLiteral("已取消读取文件。");
}

QString emptySheetMessage(const QString& sheetName) {
    return QStringLiteral("工作表“%1”是空的，没有可导入的内容。").arg(sheetName);
}

QString tooManyRowsMessage(const QString& sheetName, int maxRows) {
    return QStringLiteral("工作表“%1”超过 %2 行，已停止读取。文件可能已损坏，或不是普通的表格。")
        .arg(sheetName)
        .arg(maxRows);
}

QString noSuchSheetMessage(int index, int count) {
    return QStringLiteral("工作簿中没有第 %1 个工作表（共 %2 个）。").arg(index + 1).arg(count);
}

} // namespace detail

// Only the first 4096 bytes decide between text and unknown, so a NUL byte further on does not
// count.
FileFormat DetectFormat(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件“%1”：%2").arg(fileName(path), file.errorString());
        return FileFormat::Unknown;
    }
    // Cleared once the file opens, so Empty, Xlsx, Xls, EncryptedWorkbook and Text all return with
    // no error.
    if (error)
        error->clear();
    const QByteArray head = file.read(4096);
    if (head.isEmpty())
        return FileFormat::Empty;
    // Zip signatures: a local file header, or the end record of an empty archive.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return FileFormat::Xlsx;
    if (head.startsWith(kOleMagic)) {
        // Closed before oleHasEncryptedPackage opens the same path itself.
        file.close();
        return detail::oleHasEncryptedPackage(path) ? FileFormat::EncryptedWorkbook
                                                    : FileFormat::Xls;
    }
    // Text: anything without NUL bytes, or UTF-16 announced by its byte order mark.
    const bool text =
        head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || !head.contains('\0');
    // A text file named as a workbook is not what its name says: refuse it rather than guess.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A text file with a workbook suffix falls through to Unknown with notATableMessage.
    if (text && suffix != u"xlsx" && suffix != u"xlsm" && suffix != u"xls")
        return FileFormat::Text;
    if (error)
        *error = notATableMessage(path);
    return FileFormat::Unknown;
}

QStringList SheetNames(const QString& path, QString* error) {
    QString detectError;
    const FileFormat format = DetectFormat(path, &detectError);
    QStringList names;
    QString message;
    switch (format) {
    case FileFormat::Xlsx:
        // The reader's return value is ignored: whether names came back decides the error below.
        detail::xlsxSheetNames(path, &names, &message);
        break;
    case FileFormat::Xls:
        detail::xlsSheetNames(path, &names, &message);
        break;
    case FileFormat::Text:
        names << QFileInfo(path).completeBaseName();
        break;
    default:
        message = formatError(format, path, detectError);
    }
    if (error)
        *error = names.isEmpty() ? message : QString();
    return names;
}

ReadResult ReadSheet(const QString& path, const ReadOptions& options) {
    QString detectError;
    const FileFormat format = DetectFormat(path, &detectError);
    ReadResult result;
    switch (format) {
    case FileFormat::Xlsx:
        result = detail::readXlsx(path, options);
        break;
    case FileFormat::Xls:
        result = detail::readXls(path, options);
        break;
    case FileFormat::Text:
        result = detail::readText(path, options);
        break;
    default:
        result.error = formatError(format, path, detectError);
    }
    // Set on failure too, so the caller can tell an encrypted workbook from a damaged one.
    result.format = format;
    if (!result.ok) {
        // A failed reader may have stopped halfway, so its partial table is dropped; a failure
        // without a message gets the generic one.
        result.table = {};
        if (result.error.isEmpty())
            result.error = notATableMessage(path);
    }
    return result;
}

CsvPreview PreviewCsv(const QString& path, int maxLines) {
    QString detectError;
    const FileFormat format = DetectFormat(path, &detectError);
    if (format != FileFormat::Text) {
        CsvPreview preview;
        // Unknown and Empty keep their detection messages; Xlsx, Xls and EncryptedWorkbook are all
        // refused as workbooks.
        preview.error =
            format == FileFormat::Unknown || format == FileFormat::Empty
                ? formatError(format, path, detectError)
                : QStringLiteral("文件“%1”是工作簿，不是文本文件。").arg(fileName(path));
        return preview;
    }
    return detail::previewText(path, maxLines);
}

bool WriteWorkbook(const QString& path, const QString& sheetName, const QStringList& headers,
                   const std::vector<QStringList>& rows, QString* error) {
    // A sheet name may not hold []:*?/\ and is at most 31 characters long.
    QString name = sheetName;
    // Example: "Q1/Q2" becomes "Q1_Q2". left(31) counts UTF-16 units, and a name that ends up
    // empty falls back to Sheet1.
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = u'_';
    name = name.left(31);
    if (name.isEmpty())
        name = QStringLiteral("Sheet1");

    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("无法创建文件“%1”。").arg(path);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.toUtf8().constData());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // Headers go in row 0 with width 14 for each header column; data row r goes to row r + 1.
    for (int c = 0; c < headers.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c].toUtf8().constData(), bold);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 14, nullptr);
    }
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c),
                                       rows[r][c].toUtf8().constData(), nullptr);
    // The file is written and the workbook freed here; write failures show up only in this status.
    const lxw_error status = workbook_close(workbook);
    if (status != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2")
                         .arg(path, QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    if (error)
        error->clear();
    return true;
}

// Example: 1900-03-01 is 61 days after 1899-12-30, serial 61; 1900-02-28 is 59 days after
// 1899-12-31, serial 59, so 60 is never produced. An invalid day gives 0.
double dateToSerial(const QDate& day) {
    if (!day.isValid())
        return 0;
    if (day >= QDate(1900, 3, 1))
        return double(QDate(1899, 12, 30).daysTo(day));
    return double(QDate(1899, 12, 31).daysTo(day));
}

QString cellText(const Cell& cell) {
    switch (cell.kind) {
    case Cell::Kind::Empty:
        return {};
    case Cell::Kind::Text:
        return cell.text;
    case Cell::Kind::Number:
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3.
        return QString::number(cell.number, 'g', 15);
    case Cell::Kind::Date: {
        const QDate day = serialToDate(cell.number);
        // Serials below 1, such as a time of day alone, give no valid day and show as the number.
        return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd"))
                             : QString::number(cell.number, 'g', 15);
    }
    }
    return {};
}

} // namespace sheets
