// Workbooks of the Excel 97-2003 kind (.xls), read with libfreexl.

#include "platform/sheets/readers_p.h"

#include <freexl.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace sheets::detail {

namespace {

// Closes the workbook however the reading ends (freexl wants a close even after a failed open).
class FreeXlHandle {
public:
    // freexl_open writes into m_handle, which is already null by then because it is declared
    // first.
    explicit FreeXlHandle(const QString& path)
        : m_status(freexl_open(QFile::encodeName(path).constData(), &m_handle)) {}
    // The handle is closed only when freexl_open set it, whatever path the reading took.
    ~FreeXlHandle() {
        if (m_handle)
            freexl_close(m_handle);
    }
    // Copies are deleted so that each handle is closed exactly once.
    FreeXlHandle(const FreeXlHandle&) = delete;
    FreeXlHandle& operator=(const FreeXlHandle&) = delete;
    int status() const { return m_status; }
    const void* get() const { return m_handle; }

private:
    // Must stay declared before m_status: otherwise its null initializer would run after
    // freexl_open and overwrite the handle.
    const void* m_handle = nullptr;
    int m_status;
};

QString openMessage(const QString& path, int status) {
    const QString name = QFileInfo(path).fileName();
    // These two statuses mean the file holds no Excel workbook; any other failure is reported as
    // damage, with the status code.
    if (status == FREEXL_BIFF_WORKBOOK_NOT_FOUND || status == FREEXL_INVALID_CFBF_HEADER)
        return QStringLiteral("文件“%1”不是 Excel 工作簿（可能是其他 Office 文档）。").arg(name);
    return QStringLiteral("Excel 97-2003 工作簿“%1”已损坏，无法读取（错误 %2）。")
        .arg(name)
        .arg(status);
}

bool openWorkbook(const QString& path, const FreeXlHandle& handle, QString* error) {
    if (handle.status() != FREEXL_OK) {
        *error = openMessage(path, handle.status());
        return false;
    }
    // When the password query fails, reading goes on and any error surfaces later.
    unsigned int password = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("工作簿“%1”设有密码（已加密），无法读取。请在 Excel 或 WPS "
                                "中打开它，取消密码后另存，再导入。")
                     .arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

// Appends to *names without clearing it first.
bool readNames(const QString& path, const FreeXlHandle& handle, QStringList* names,
               QString* error) {
    unsigned int count = 0;
    // A failure here is reported with the same message as a file that is not a workbook.
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        *error = openMessage(path, FREEXL_BIFF_WORKBOOK_NOT_FOUND);
        return false;
    }
    // Names freexl cannot give are filled as Sheet1, Sheet2, … by 1-based position, so indexes
    // still match options.sheet.
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle.get(), static_cast<unsigned short>(i), &name) !=
            FREEXL_OK)
            name = nullptr;
        *names << (name ? QString::fromUtf8(name) : QStringLiteral("Sheet%1").arg(i + 1));
    }
    if (names->isEmpty()) {
        *error = QStringLiteral("工作簿“%1”中没有工作表。").arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

// freexl gives dates and times as texts ("2026-01-05", "2026-01-05 08:30:00", "08:30:00").
Cell dateCell(const char* text) {
    const QString value = QString::fromLatin1(text);
    // Formats are tried from longest to shortest. Example: 08:30:00 is 30600000 ms, and 30600000 /
    // 86400000 ≈ 0.354 of a day, added to the day's serial. A time alone gives a serial below 1.
    // Text matching no format is kept as text.
    const QDateTime when = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (when.isValid())
        return Cell::ofDate(dateToSerial(when.date()) +
                            when.time().msecsSinceStartOfDay() / 86400000.0);
    const QDate day = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return Cell::ofDate(dateToSerial(day));
    const QTime time = QTime::fromString(value, QStringLiteral("HH:mm:ss"));
    if (time.isValid())
        return Cell::ofDate(time.msecsSinceStartOfDay() / 86400000.0);
    return Cell::ofText(value);
}

} // namespace

bool xlsSheetNames(const QString& path, QStringList* names, QString* error) {
    const FreeXlHandle handle(path);
    // Names are read only after a successful open, since && stops at the first failure.
    return openWorkbook(path, handle, error) && readNames(path, handle, names, error);
}

ReadResult readXls(const QString& path, const ReadOptions& options) {
    ReadResult result;
    const FreeXlHandle handle(path);
    QStringList names;
    if (!openWorkbook(path, handle, &result.error) ||
        !readNames(path, handle, &names, &result.error))
        return result;
    // Checked against the names list before freexl is asked to select the sheet.
    if (options.sheet < 0 || options.sheet >= names.size()) {
        result.error = noSuchSheetMessage(options.sheet, int(names.size()));
        return result;
    }
    const QString sheetName = names[options.sheet];
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle.get(), static_cast<unsigned short>(options.sheet)) !=
            FREEXL_OK ||
        freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK) {
        // A failed select or size query is reported as damage, with that status's code.
        result.error = openMessage(path, FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
        return result;
    }
    // Refused before any row is read, using the sheet's stated row count.
    if (qint64(rows) > options.limits.maxRows) {
        result.error = tooManyRowsMessage(sheetName, options.limits.maxRows);
        return result;
    }
    TableBuilder builder;
    for (unsigned int r = 0; r < rows; ++r) {
        // Until the headers are known every column is read. After that, columns beyond the header
        // count are skipped, because addRow would cut them anyway.
        const int width = builder.width() >= 0 ? builder.width() : int(columns);
        std::vector<Cell> cells(size_t(std::min<int>(width, columns)));
        for (size_t c = 0; c < cells.size(); ++c) {
            FreeXL_CellValue value;
            // A cell freexl cannot read stays empty rather than failing the whole sheet.
            if (freexl_get_cell_value(handle.get(), r, static_cast<unsigned short>(c), &value) !=
                FREEXL_OK)
                continue;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cells[c] = Cell::ofNumber(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cells[c] = Cell::ofNumber(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cells[c] = Cell::ofText(QString::fromUtf8(value.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cells[c] = dateCell(value.value.text_value);
                break;
            // Other types, blank cells among them, leave the cell empty.
            default:
                break;
            }
        }
        // freexl rows are 0-based, while sheet rows as the user sees them start at 1.
        builder.addRow(int(r) + 1, std::move(cells));
        // Progress here counts rows, not bytes, every 1000 rows.
        if ((r + 1) % 1000 == 0 && !reportProgress(options, r + 1, rows)) {
            result.cancelled = true;
            result.error = cancelledMessage();
            return result;
        }
    }
    // The final report cannot cancel: its result is ignored.
    reportProgress(options, rows, rows);
    // No non-empty row was found, so the sheet is refused as empty.
    if (!builder.hasHeaders()) {
        result.error = emptySheetMessage(sheetName);
        return result;
    }
    result.table = builder.take(sheetName);
    result.ok = true;
    return result;
}

} // namespace sheets::detail
