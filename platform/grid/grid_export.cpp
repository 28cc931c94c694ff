/*
 * Writes an ExportTable as tab-separated text, CSV, HTML or RTF, and hands the xls and xlsx
 * formats to their own writers. Each writer opens an ExportSink, writes the titles, then reads
 * every row's cells through ExportCells. It uses the cell's own text when there is one and its
 * ASCII text otherwise, escaping each for its format. exportTableOf() turns a grid's visible
 * columns and chosen rows into an ExportTable whose callbacks read the grid's model.
 * exportFilters() lists the choices in the order exportFormatFromFilterIndex() maps a 1-based
 * index straight onto ExportFormat.
 */
#include "platform/grid/grid_export.h"

#include "platform/grid/data_grid.h"
#include "platform/grid/export_cells.h"
#include "platform/grid/xls_writer.h"
#include "platform/grid/xlsx_writer.h"

#include <charconv>
#include <cstring>

namespace {

using Cell = ExportCells::Cell;

// Tab-separated UTF-8; tabs and line breaks inside a value become spaces.
void writeText(const ExportTable& t, const QString& fileName) {
    ExportSink out(fileName);
    auto put = [&out](QStringView s) {
        // A first scan finds whether anything needs replacing, so most values are written in one
        // piece.
        for (const QChar c : s) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // Some to flatten: the text's pieces between them, each as it is.
                qsizetype from = 0;
                for (qsizetype i = 0; i < s.size(); ++i) {
                    const char16_t u = s[i].unicode();
                    // Each of tab, CR and LF becomes one space, so "a\r\nb" becomes "a  b" with
                    // two spaces.
                    if (u == '\t' || u == '\r' || u == '\n') {
                        out.appendUtf8(s.sliced(from, i - from));
                        out.append(' ');
                        from = i + 1;
                    }
                }
                out.appendUtf8(s.sliced(from));
                return;
            }
        }
        out.appendUtf8(s);
    };
    // Every row has as many cells as there are titles.
    const auto columns = static_cast<int>(t.titles.size());
    for (int c = 0; c < columns; ++c) {
        if (c) {
            out.append('\t');
        }
        put(t.titles.at(c));
    }
    out.append("\r\n");
    ExportCells cells(t);
    for (int r = 0; r < t.rowCount; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c) {
                out.append('\t');
            }
            // A number or date read from the store may come with only its ASCII text; nothing in
            // it needs flattening.
            const Cell& cell = cells.read(r, c);
            if (cell.text) {
                put(*cell.text);
            } else {
                out.append(cell.ascii, cell.asciiSize);
            }
        }
        out.append("\r\n");
    }
    out.close();
}

// RFC 4180: comma-separated, CRLF, fields with a comma, quote or line break in double quotes
// with inner quotes doubled; UTF-8 with a byte order mark so that spreadsheets read Chinese.
void writeCsv(const ExportTable& t, const QString& fileName) {
    ExportSink out(fileName);
    // The UTF-8 byte order mark goes first, before the titles.
    out.append("\xEF\xBB\xBF");
    auto put = [&out](QStringView s) {
        bool quoted = false;
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            // Tabs do not force quoting; only a comma, quote, CR or LF does.
            if (u == ',' || u == '"' || u == '\n' || u == '\r') {
                quoted = true;
                break;
            }
        }
        if (!quoted) {
            out.appendUtf8(s);
            return;
        }
        out.append('"');
        qsizetype from = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == QLatin1Char('"')) {
                // Each quote is written and then written again, so a"b becomes "a""b".
                out.appendUtf8(s.sliced(from, i + 1 - from));
                out.append('"');
                from = i + 1;
            }
        }
        out.appendUtf8(s.sliced(from));
        out.append('"');
    };
    auto putAscii = [&out](const char* text, qsizetype size) {
        // A number's or a date's text: only a grouped number has commas.
        if (std::memchr(text, ',', static_cast<size_t>(size))) {
            out.append('"');
            out.append(text, size);
            out.append('"');
        } else {
            out.append(text, size);
        }
    };
    const auto columns = static_cast<int>(t.titles.size());
    for (int c = 0; c < columns; ++c) {
        if (c) {
            out.append(',');
        }
        put(t.titles.at(c));
    }
    out.append("\r\n");
    ExportCells cells(t);
    for (int r = 0; r < t.rowCount; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c) {
                out.append(',');
            }
            const Cell& cell = cells.read(r, c);
            if (cell.text) {
                put(*cell.text);
            } else {
                putAscii(cell.ascii, cell.asciiSize);
            }
        }
        out.append("\r\n");
    }
    out.close();
}

// & < > " ' as entities, line breaks (CRLF or LF) as <br>.
void putHtmlEscaped(ExportSink& out, QStringView s) {
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        // A CR not followed by LF passes through as it is; a CRLF pair gives one <br>.
        if (u != '&' && u != '<' && u != '>' && u != '"' && u != '\'' && u != '\n' &&
            !(u == '\r' && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))) {
            continue;
        }
        out.appendUtf8(s.sliced(from, i - from));
        switch (u) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        case '\'':
            out.append("&#39;");
            break;
        case '\r':
            ++i; // and its '\n'
            out.append("<br>");
            break;
        default:
            out.append("<br>");
            break;
        }
        from = i + 1;
    }
    out.appendUtf8(s.sliced(from));
}

void writeHtml(const ExportTable& t, const QString& fileName) {
    ExportSink out(fileName);
    out.append("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=utf-8\">\n<title></title>\n</head>\n<body>\n"
               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"
               "<thead>\n<tr>");
    const auto columns = static_cast<int>(t.titles.size());
    for (int c = 0; c < columns; ++c) {
        out.append("<th>");
        putHtmlEscaped(out, t.titles.at(c));
        out.append("</th>");
    }
    out.append("</tr>\n</thead>\n<tbody>\n");
    ExportCells cells(t);
    for (int r = 0; r < t.rowCount; ++r) {
        out.append("<tr>");
        for (int c = 0; c < columns; ++c) {
            const Cell& cell = cells.read(r, c);
            // Numbers are right-aligned, the way the grid shows them.
            if (cell.numeric) {
                out.append("<td align=\"right\">");
            } else {
                out.append("<td>");
            }
            if (cell.text) {
                putHtmlEscaped(out, *cell.text);
            } else {
                // Such text holds only digits, signs, points, commas and dashes, none of which
                // HTML escapes.
                out.append(cell.ascii, cell.asciiSize); // digits, signs, points and commas
            }
            out.append("</td>");
        }
        out.append("</tr>\n");
    }
    out.append("</tbody>\n</table>\n</body>\n</html>\n");
    out.close();
}

// RTF is 7-bit: other characters as \uN? (N the signed 16-bit code unit, '?' the fallback).
void putRtfEscaped(ExportSink& out, QStringView s) {
    // At most "\u-32768?" per code unit.
    char* p = out.reserve(s.size() * 9);
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            *p++ = '\\';
            *p++ = static_cast<char>(u);
        } else if (u == '\n') {
            std::memcpy(p, "\\line ", 6);
            p += 6;
        } else if (u == '\r') {
            // CR is dropped, so CRLF gives a single \line.
            continue;
        } else if (u == '\t') {
            std::memcpy(p, "\\tab ", 5);
            p += 5;
        } else if (u >= 0x20 && u < 0x80) {
            *p++ = static_cast<char>(u);
        } else if (u < 0x20) {
            // Other control characters are dropped.
            continue;
        } else {
            *p++ = '\\';
            *p++ = 'u';
            // Units from 0x8000 up print negative, e.g. 0xFF01 as -255.
            p = std::to_chars(p, p + 6, static_cast<qint16>(u)).ptr;
            *p++ = '?';
        }
    }
    out.commit(p);
}

void writeRtf(const ExportTable& t, const QString& fileName) {
    ExportSink out(fileName);
    out.append("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
               "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n\\f0\\fs18\n");
    const auto columns = static_cast<int>(t.titles.size());
    QByteArray rowDefinition("\\trowd\\trgaph60\\trleft0");
    int right = 0;
    for (int c = 0; c < columns; ++c) {
        // Missing or zero widths count as 100 pixels; at 15 twips a pixel, widths 80 and 120 give
        // \cellx1200 and \cellx3000, right edges adding up.
        const int pixels = c < t.widths.size() && t.widths.at(c) > 0 ? t.widths.at(c) : 100;
        right += pixels * 15; // twips at 96 dpi
        rowDefinition += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
                         QByteArray::number(right);
    }
    rowDefinition += '\n';
    out.append(rowDefinition);
    out.append("\\pard\\intbl\\b ");
    for (int c = 0; c < columns; ++c) {
        putRtfEscaped(out, t.titles.at(c));
        out.append("\\cell ");
    }
    out.append("\\b0\\row\n");
    ExportCells cells(t);
    for (int r = 0; r < t.rowCount; ++r) {
        // RTF wants the row definition before each row, so the same one is repeated.
        out.append(rowDefinition);
        out.append("\\pard\\intbl ");
        for (int c = 0; c < columns; ++c) {
            const Cell& cell = cells.read(r, c);
            // Both texts are 4 bytes, alignment keyword and its space.
            out.append(cell.numeric ? "\\qr " : "\\ql ", 4);
            if (cell.text) {
                putRtfEscaped(out, *cell.text);
            } else {
                out.append(cell.ascii, cell.asciiSize); // nothing RTF escapes
            }
            out.append("\\cell ");
        }
        out.append("\\row\n");
    }
    out.append("\\pard\n}\n");
    out.close();
}

} // namespace

QString exportFilters() {
    // Description and pattern alternate, separated by '|', one pair per format.
    return QStringLiteral("Microsoft Excel 文件(*.xls)|*.XLS|文本文件(*.txt)|*.TXT|"
                          "Csv文件(*.csv)|*.Csv|HTML文件(*.htm)|*.htm|RTF文件(*.rtf)|*.RTF|"
                          "Excel 2007+ (*.xlsx)|*.xlsx");
}

std::optional<ExportFormat> exportFormatFromFilterIndex(int index) {
    // Only 1..6 name a format; the cast relies on ExportFormat's values following the filter
    // order.
    if (index < 1 || index > 6) {
        return std::nullopt;
    }
    return static_cast<ExportFormat>(index);
}

ExportTable exportTableOf(const DataGrid& grid, ExportScope scope) {
    const std::vector<int> columns = grid.visibleColumns();
    QList<int> rows;
    bool allRows = scope == ExportScope::AllRows;
    if (!allRows) {
        rows = grid.selectedRows();
        // SelectedOrAll with nothing selected exports every row; any other scope exports just the
        // selected rows, none when nothing is selected.
        allRows = scope == ExportScope::SelectedOrAll && rows.isEmpty();
    }
    ExportTable table;
    for (int c : columns) {
        table.titles.append(grid.columns()[static_cast<size_t>(c)].title);
        // Widths are the grid's current pixel widths, which the RTF writer turns into twips.
        table.widths.append(grid.columnWidth(c));
        table.formats.append(grid.columns()[static_cast<size_t>(c)].displayFormat);
    }
    table.rowCount = allRows ? grid.rowCount() : static_cast<int>(rows.size());
    const GridModel* model = grid.gridModel();
    // Table row r is grid row r when all rows are exported, else the r-th selected row; table
    // column c is the c-th visible column.
    auto gridRow = [allRows, rows](int r) { return allRows ? r : rows.at(r); };
    // The callbacks hold the model by pointer, so the table is to be written while the grid's
    // model is alive and holds the same rows.
    table.value = [model, columns, gridRow](int r, int c) {
        return model->value(gridRow(r), columns[static_cast<size_t>(c)]);
    };
    table.text = [model, columns, gridRow](int r, int c) {
        return model->cellText(gridRow(r), columns[static_cast<size_t>(c)]);
    };
    table.cell = [model, columns, gridRow](int r, int c) {
        return model->cell(gridRow(r), columns[static_cast<size_t>(c)]);
    };
    return table;
}

void writeExport(const ExportTable& table, const QString& fileName, ExportFormat format) {
    // A format outside these six writes nothing.
    switch (format) {
    case ExportFormat::Excel:
        writeXlsWorkbook(table, fileName);
        break;
    case ExportFormat::Text:
        writeText(table, fileName);
        break;
    case ExportFormat::Csv:
        writeCsv(table, fileName);
        break;
    case ExportFormat::Html:
        writeHtml(table, fileName);
        break;
    case ExportFormat::Rtf:
        writeRtf(table, fileName);
        break;
    case ExportFormat::Xlsx:
        writeXlsxWorkbook(table, fileName);
        break;
    }
}

void exportGrid(const DataGrid& grid, const QString& fileName, ExportFormat format,
                ExportScope scope) {
    // The table is built and written in one call, so it never outlives the grid's current rows.
    writeExport(exportTableOf(grid, scope), fileName, format);
}
