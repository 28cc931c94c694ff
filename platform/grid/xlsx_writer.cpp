#include "platform/grid/xlsx_writer.h"
#include "platform/widgets/number_text.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Excel counts days from 1899-12-30 (serial 1 is 1900-01-01, with the leap day 1900 never
// had); from 1900-03-01 on a date's serial is its distance from that day.
const qint64 kExcelEpochJulianDay = QDate(1899, 12, 30).toJulianDay();
const qint64 kFirstSerialDay = QDate(1900, 3, 1).toJulianDay();

[[noreturn]] void fail(const QString& fileName, const char* reason) {
    throw GridExportError("cannot write " + fileName.toStdString() + ": " + reason);
}

void check(lxw_error error, const QString& fileName) {
    if (error != LXW_NO_ERROR) {
        fail(fileName, lxw_strerror(error));
    }
}

// A date written yyyy-MM-dd (the system's date texts, as the embedded database returns date
// columns), or an invalid date. Read by hand: the cells of a large list are many.
QDate dateOfText(const QString& s) {
    if (s.size() != 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-')) {
        return {};
    }
    auto digits = [&s](int from, int count, int* value) {
        *value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9') {
                return false;
            }
            *value = *value * 10 + (c - u'0');
        }
        return true;
    };
    int year = 0;
    int month = 0;
    int day = 0;
    if (!digits(0, 4, &year) || !digits(5, 2, &month) || !digits(8, 2, &day) ||
        !QDate::isValid(year, month, day)) {
        return {};
    }
    return QDate(year, month, day);
}

// The Excel serial of a date and time of day, or NaN before 1900-03-01.
double serialOf(const QDate& date, const QTime& time = QTime(0, 0)) {
    if (!date.isValid() || date.toJulianDay() < kFirstSerialDay || date.year() > 9999) {
        return std::nan("");
    }
    return double(date.toJulianDay() - kExcelEpochJulianDay) +
           time.msecsSinceStartOfDay() / 86400000.0;
}

// A workbook abandoned on an error is freed without writing its file.
struct WorkbookFree {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

class XlsxWriter {
public:
    XlsxWriter(const ExportTable& table, const QString& fileName, int rowsPerSheet)
        : m_table(table)
        , m_rowsPerSheet(std::max(1, rowsPerSheet))
        , m_fileName(fileName)
        , m_encodedName(QFile::encodeName(fileName)) {}

    void write() {
        // Rows go to the sheets' temporary files as they are written: memory stays small for
        // any number of rows, and texts are kept in their cells (no shared string table).
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        m_book.reset(workbook_new_opt(m_encodedName.constData(), &options));
        if (!m_book) {
            fail(m_fileName, "the workbook cannot be created");
        }
        m_bold = workbook_add_format(m_book.get());
        format_set_bold(m_bold);
        m_date = workbook_add_format(m_book.get());
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_moment = workbook_add_format(m_book.get());
        format_set_num_format(m_moment, "yyyy-mm-dd hh:mm:ss");
        const auto columns = static_cast<int>(m_table.titles.size());
        m_pooled.resize(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const QString pattern = m_table.formats.value(c);
            m_numberFormats.append(pattern.isEmpty() ? nullptr : numberFormat(pattern));
        }

        int sheetRow = 0;
        lxw_worksheet* sheet = nullptr;
        for (int r = 0; r < m_table.rowCount; ++r) {
            if (!sheet || sheetRow > m_rowsPerSheet) {
                sheet = newSheet();
                sheetRow = 1;
            }
            for (int c = 0; c < columns; ++c) {
                const auto row = static_cast<lxw_row_t>(sheetRow);
                const auto col = static_cast<lxw_col_t>(c);
                if (!m_table.cell || !writeStoredCell(sheet, row, col, m_table.cell(r, c))) {
                    writeCell(sheet, row, col, r);
                }
            }
            ++sheetRow;
        }
        if (!sheet) {
            newSheet(); // titles only
        }
        const lxw_error closed = workbook_close(m_book.release());
        if (closed != LXW_NO_ERROR) {
            fail(m_fileName, lxw_strerror(closed));
        }
    }

private:
    lxw_format* numberFormat(const QString& pattern) {
        auto known = m_patterns.constFind(pattern);
        if (known != m_patterns.cend()) {
            return *known;
        }
        lxw_format* format = workbook_add_format(m_book.get());
        format_set_num_format(format, pattern.toUtf8().constData());
        m_patterns.insert(pattern, format);
        return format;
    }

    lxw_worksheet* newSheet() {
        lxw_worksheet* sheet = workbook_add_worksheet(m_book.get(), nullptr);
        if (!sheet) {
            fail(m_fileName, "a worksheet cannot be added");
        }
        const auto columns = static_cast<int>(m_table.titles.size());
        for (int c = 0; c < columns; ++c) {
            const int pixels = m_table.widths.value(c);
            if (pixels > 0) {
                check(worksheet_set_column_pixels(sheet, static_cast<lxw_col_t>(c),
                                                  static_cast<lxw_col_t>(c),
                                                  static_cast<uint32_t>(pixels), nullptr),
                      m_fileName);
            }
        }
        worksheet_freeze_panes(sheet, 1, 0);
        for (int c = 0; c < columns; ++c) {
            writeText(sheet, 0, static_cast<lxw_col_t>(c), m_table.titles.at(c), m_bold);
        }
        return sheet;
    }

    void writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, QString text,
                   lxw_format* format) {
        if (text.isEmpty()) {
            return;
        }
        if (text.size() > kXlsxMaxCellText) {
            text.truncate(kXlsxMaxCellText);
            if (text.back().isHighSurrogate()) {
                text.chop(1);
            }
        }
        check(worksheet_write_string(sheet, row, col, text.toUtf8().constData(), format),
              m_fileName);
    }

    void writeNumber(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double number,
                     lxw_format* format) {
        check(worksheet_write_number(sheet, row, col, number, format), m_fileName);
    }

    // Writes a cell read in place from the rows' store: numbers and dates as they are stored,
    // a pooled text converted once for all its rows, any other text through a reused buffer.
    // False for what only the general path writes (Other values, numbers that are not finite,
    // dates before 1900-03-01, texts longer than a cell holds).
    bool writeStoredCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col,
                         const RowStore::Cell& cell) {
        using Type = RowStore::Cell::Type;
        switch (cell.type) {
        case Type::Null:
            return true;
        case Type::Number:
            if (!std::isfinite(cell.number)) {
                return false;
            }
            writeNumber(sheet, row, col, cell.number, m_numberFormats.value(int(col)));
            return true;
        case Type::Date: {
            const double serial = serialOf(QDate::fromJulianDay(cell.julianDay));
            if (std::isnan(serial)) {
                return false;
            }
            writeNumber(sheet, row, col, serial, m_date);
            return true;
        }
        case Type::Text:
            break;
        case Type::Other:
            return false;
        }
        const QString& text = *cell.text;
        if (text.isEmpty()) {
            return true;
        }
        if (text.size() > kXlsxMaxCellText) {
            return false;
        }
        if (cell.textId >= 0) {
            std::vector<PooledText>& pool = m_pooled[col];
            const auto id = static_cast<size_t>(cell.textId);
            if (pool.size() <= id) {
                pool.resize(id + 1);
            }
            PooledText& pooled = pool[id];
            if (!pooled.made) {
                pooled.serial = serialOf(dateOfText(text));
                if (std::isnan(pooled.serial)) {
                    pooled.utf8 = text.toUtf8();
                }
                pooled.made = true;
            }
            if (std::isnan(pooled.serial)) {
                check(worksheet_write_string(sheet, row, col, pooled.utf8.constData(), nullptr),
                      m_fileName);
            } else {
                writeNumber(sheet, row, col, pooled.serial, m_date);
            }
            return true;
        }
        if (const double serial = serialOf(dateOfText(text)); !std::isnan(serial)) {
            writeNumber(sheet, row, col, serial, m_date);
            return true;
        }
        m_utf8.resize(m_encoder.requiredSpace(text.size()) + 1);
        char* end = m_encoder.appendToBuffer(m_utf8.data(), text);
        *end = '\0';
        check(worksheet_write_string(sheet, row, col, m_utf8.constData(), nullptr), m_fileName);
        return true;
    }

    void writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, int tableRow) {
        const QVariant v = m_table.value(tableRow, int(col));
        if (hasNumberType(v) && !v.isNull()) {
            const double number = v.toDouble();
            if (std::isfinite(number)) {
                writeNumber(sheet, row, col, number, m_numberFormats.value(int(col)));
                return;
            }
        } else if (v.typeId() == QMetaType::QDate) {
            if (const double serial = serialOf(v.toDate()); !std::isnan(serial)) {
                writeNumber(sheet, row, col, serial, m_date);
                return;
            }
        } else if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime moment = v.toDateTime();
            if (const double serial = serialOf(moment.date(), moment.time()); !std::isnan(serial)) {
                writeNumber(sheet, row, col, serial, m_moment);
                return;
            }
        } else if (v.typeId() == QMetaType::QString) {
            // A text is shown as it is.
            QString s = v.toString();
            if (const double serial = serialOf(dateOfText(s)); !std::isnan(serial)) {
                writeNumber(sheet, row, col, serial, m_date);
            } else {
                writeText(sheet, row, col, std::move(s), nullptr);
            }
            return;
        }
        writeText(sheet, row, col, m_table.text(tableRow, int(col)), nullptr);
    }

    const ExportTable& m_table;
    int m_rowsPerSheet;
    QString m_fileName;
    QByteArray m_encodedName;
    std::unique_ptr<lxw_workbook, WorkbookFree> m_book;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_moment = nullptr;
    QList<lxw_format*> m_numberFormats;
    QHash<QString, lxw_format*> m_patterns;

    // A pooled text of a column as written: its UTF-8 bytes, or its date serial when it is a date.
    struct PooledText {
        QByteArray utf8;
        double serial = 0;
        bool made = false;
    };
    std::vector<std::vector<PooledText>> m_pooled; // per column, by the text's pool index
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_utf8; // the last text written from outside a pool, zero-terminated
};

} // namespace

void writeXlsxWorkbook(const ExportTable& table, const QString& fileName, int rowsPerSheet) {
    XlsxWriter(table, fileName, rowsPerSheet).write();
}
