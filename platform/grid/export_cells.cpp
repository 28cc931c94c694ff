/*
 * Turns the cells of an exported table into the bytes the writers put out, and buffers those bytes
 * on their way to the file. formatNumberInto() writes a number in ASCII following a column's
 * NumberPattern, and returns nullptr wherever its text could differ from formatNumber()'s; the
 * caller then asks the table for the grid's own text. ExportSink gathers appends in one buffer,
 * writes it when full, and turns any failure to open, write, seek or close into a thrown
 * GridExportError. ExportCells reads each cell from the row store when the table has table.cell,
 * and through table.value()/table.text() otherwise. It hands back one reused Cell whose pointers
 * last until the next read().
 */
#include "platform/grid/export_cells.h"

#include "platform/widgets/number_text.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// 1 << 20 is 1048576 bytes; reserve() can still grow the buffer for a single larger request.
constexpr qsizetype kBufferSize = 1 << 20;

// Indexed by the decimal count 0..15; formatNumberInto() returns before indexing when a pattern
// asks for more.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Writes exactly width digits, zero-padded on the left, so month 3 at width 2 gives "03"; the
// caller keeps value within width digits, as read() does for years 1000..9999.
char* appendDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// The count of significant digits of a text std::to_chars wrote in scientific notation.
int significantDigits(const char* begin, const char* end) {
    int count = 0;
    for (const char* p = begin; p != end && *p != 'e'; ++p) {
        count += *p >= '0' && *p <= '9';
    }
    return count;
}

char* shortestInto(char* out, double value) {
    // -0 compares equal to 0 as well, so both write "0".
    if (value == 0) {
        *out = '0';
        return out + 1;
    }
    if (std::fabs(value) < 1e-5) {
        return nullptr;
    }
    // The value rounded to 15 significant digits, printed in its shortest fixed-point text.
    // With at most 15 digits in the shortest text the value is its own rounding. A value on a
    // tie of that rounding has exactly 16 digits ending in 5, and is its own shortest text:
    // such a rounding is formatNumber()'s to make.
    char digits[kNumberTextRoom];
    // Scientific to_chars without a precision gives the shortest digits that read back as the same
    // double.
    const auto shortest =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
    const char* mantissaEnd = std::find(digits, shortest.ptr, 'e');
    const int count = significantDigits(digits, mantissaEnd);
    double rounded = value;
    // For example 0.1 + 0.2 prints as 3.0000000000000004e-01, 17 digits, so it is rounded below,
    // not treated as a tie.
    if (count == 16 && mantissaEnd[-1] == '5') {
        // On the tie only when the value is exactly that text: its 17th digit is a 0.
        const auto seventeen =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 16);
        if (std::find(digits, seventeen.ptr, 'e')[-1] == '0') {
            return nullptr;
        }
    }
    if (count > 15) {
        // Precision 14 in scientific notation means 15 significant digits; reading them back gives
        // the rounded double, so 0.30000000000000004 becomes 0.3.
        const auto fifteen =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 14);
        if (std::from_chars(digits, fifteen.ptr, rounded).ec != std::errc()) {
            return nullptr;
        }
    }
    // Fixed notation without a precision gives the shortest fixed text of the rounded value, e.g.
    // "0.3".
    return std::to_chars(out, out + kNumberTextRoom, rounded, std::chars_format::fixed).ptr;
}

} // namespace

// "#,##0.00" gives grouped with 2 to 2 decimals, "0.####" ungrouped with 0 to 4; any non-empty
// pattern turns shortest off.
NumberPattern NumberPattern::of(const QString& pattern) {
    NumberPattern p;
    if (pattern.isEmpty()) {
        return p;
    }
    p.shortest = false;
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    // Only commas before the point count, so a comma in the decimals does not group.
    p.grouped = (point < 0 ? pattern : pattern.left(point)).contains(QLatin1Char(','));
    if (point >= 0) {
        for (qsizetype i = point + 1; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (c == QLatin1Char('0')) {
                ++p.minDecimals;
                ++p.maxDecimals;
            } else if (c == QLatin1Char('#')) {
                ++p.maxDecimals;
            } else {
                // Decimals end at the first other character, so "0.00%" reads as two decimals.
                break;
            }
        }
    }
    return p;
}

char* formatNumberInto(char* out, double value, const NumberPattern& pattern) {
    // Values of 1e15 and above, NaN and infinities all go to formatNumber().
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) {
        return nullptr;
    }
    if (pattern.shortest) {
        return shortestInto(out, value);
    }
    const int decimals = pattern.maxDecimals;
    if (decimals > 15) {
        return nullptr;
    }
    // Both ways of rounding are exact away from ties and may differ on one (formatNumber()
    // writes 0.125 as 0.13): a value exactly on a tie is left to it. The exact scaled value is
    // the rounded product plus its error (exact, from the fused multiply-add); below 2^50 the
    // error is at most 1/16, so a tie needs a fraction near 1/2, whose distance from 1/2 is
    // exact.
    const double scale = kPowersOfTen[decimals];
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * scale;
    // Beyond 2^50 the bound on the product's error no longer holds, so such values are left to
    // formatNumber().
    if (scaled >= 0x1p50) {
        return nullptr;
    }
    // fma computes magnitude*scale - scaled without an intermediate rounding, which is exactly the
    // rounding error of scaled.
    const double error = std::fma(magnitude, scale, -scaled);
    const double fraction = scaled - std::floor(scaled);
    // The exact product has fraction exactly 1/2 when fraction - 0.5 cancels the error; 2.5 with
    // no decimals gives scaled 2.5, error 0, fraction 0.5, so the tie is left to formatNumber().
    if (fraction >= 0.4375 && fraction <= 0.5625 && fraction - 0.5 == -error) {
        return nullptr;
    }
    char* end =
        std::to_chars(out, out + kNumberTextRoom, value, std::chars_format::fixed, decimals).ptr;
    // With no decimals there is no point, and dot stands at the end of the text.
    char* dot = decimals > 0 ? end - decimals - 1 : end;
    // Trailing zeros beyond minDecimals are dropped: with "0.####", 1.5 prints "1.5000" and keeps
    // "1.5", and 2 prints "2.0000", loses every decimal and then its point, giving "2".
    if (decimals > pattern.minDecimals) {
        char* keep = end;
        while (keep > dot + 1 + pattern.minDecimals && keep[-1] == '0') {
            --keep;
        }
        if (keep == dot + 1) {
            --keep;
        }
        end = keep;
    }
    if (*out == '-') { // "-0.00" reads "0.00"
        bool zero = true;
        for (const char* p = out + 1; p != end && zero; ++p) {
            zero = *p == '0' || *p == '.';
        }
        // Only when every character after the sign is a 0 or a point, so -0.001 with "0.00" loses
        // its sign but -0.01 keeps it; dot moves left with the text.
        if (zero) {
            std::memmove(out, out + 1, static_cast<size_t>(end - out - 1));
            --end;
            --dot;
        }
    }
    if (pattern.grouped) {
        const char* start = *out == '-' ? out + 1 : out;
        // After trimming, the point may be gone, in which case the integer part runs to the end.
        const char* integerEnd = std::min(dot, end);
        const auto integerDigits = integerEnd - start;
        // One comma per full group of three beyond the first digit: 1234567 has 7 digits and gets
        // 2 commas, "1,234,567".
        const auto commas = integerDigits > 0 ? (integerDigits - 1) / 3 : 0;
        if (commas > 0) {
            // Move the text right by the commas, from its end, putting a comma every three
            // digits of the integer part.
            char* to = end + commas;
            const char* from = end;
            // The decimals are copied unchanged first, then the integer digits from the right with
            // a comma before every fourth.
            while (from > integerEnd) {
                *--to = *--from;
            }
            int run = 0;
            while (from > start) {
                if (run == 3) {
                    *--to = ',';
                    run = 0;
                }
                *--to = *--from;
                ++run;
            }
            end += commas;
        }
    }
    return end;
}

ExportSink::ExportSink(const QString& fileName)
    : m_file(fileName)
    , m_data(new char[kBufferSize])
    , m_capacity(kBufferSize) {
    // A file that cannot be opened throws from the constructor, so no sink exists without an open
    // file.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail();
    }
}

ExportSink::~ExportSink() = default;

void ExportSink::append(const char* bytes, qsizetype size) {
    if (size == 0) {
        return;
    }
    // Flushing first keeps the bytes in order; a block bigger than the whole buffer then goes
    // straight to the file.
    if (m_used + size > m_capacity) {
        flush();
        if (size > m_capacity) {
            if (m_file.write(bytes, size) != size) {
                fail();
            }
            return;
        }
    }
    std::memcpy(m_data.get() + m_used, bytes, static_cast<size_t>(size));
    m_used += size;
}

// The pointer is valid only until the next append; the caller writes at most size bytes and then
// calls commit(). After a flush m_used is 0, so a grown buffer starts empty.
char* ExportSink::reserve(qsizetype size) {
    if (m_used + size > m_capacity) {
        flush();
        if (size > m_capacity) {
            m_data.reset(new char[static_cast<size_t>(size)]);
            m_capacity = size;
        }
    }
    return m_data.get() + m_used;
}

void ExportSink::appendUtf8(QStringView text) {
    const qsizetype n = text.size();
    // Three bytes per code unit suffice: a BMP character takes at most 3, and a surrogate pair
    // takes 4 bytes for its 2 units.
    char* out = reserve(n * 3);
    const char16_t* s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            *out++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *out++ = static_cast<char>(0xC0 | (u >> 6));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0xD800 || u > 0xDFFF) {
            *out++ = static_cast<char>(0xE0 | (u >> 12));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = '?'; // a lone surrogate
        }
    }
    commit(out);
}

void ExportSink::patch(qint64 at, const QByteArray& bytes) {
    // Flushing first makes pos() the end of all data written, and the seek back there lets later
    // appends continue at the end.
    flush();
    const qint64 end = m_file.pos();
    if (!m_file.seek(at) || m_file.write(bytes) != bytes.size() || !m_file.seek(end)) {
        fail();
    }
}

void ExportSink::close() {
    flush();
    m_file.close();
    // Errors of the final write surface on close, so they are checked afterwards.
    if (m_file.error() != QFile::NoError) {
        fail();
    }
}

void ExportSink::flush() {
    // On success the buffer empties; a failed write throws before m_used is reset.
    if (m_used > 0 && m_file.write(m_data.get(), m_used) != m_used) {
        fail();
    }
    m_used = 0;
}

void ExportSink::fail() {
    // The message carries the file name and Qt's error string for the last file operation.
    throw GridExportError("cannot write " + m_file.fileName().toStdString() + ": " +
                          m_file.errorString().toStdString());
}

ExportCells::ExportCells(const ExportTable& table)
    : m_table(table) {
    for (qsizetype c = 0; c < table.titles.size(); ++c) {
        // formats.value() gives an empty string past its end, so a column without a format gets
        // the shortest text.
        m_patterns.push_back(NumberPattern::of(table.formats.value(c)));
    }
}

const ExportCells::Cell& ExportCells::read(int row, int column, bool withNumberText) {
    // A table without a store reads every cell the general way.
    if (!m_table.cell) {
        readGeneral(row, column, withNumberText);
        return m_cell;
    }
    using Type = RowStore::Cell::Type;
    const RowStore::Cell stored = m_table.cell(row, column);
    // Resetting drops pointers left from the previous read.
    m_cell = Cell();
    switch (stored.type) {
    case Type::Null:
        break;
    case Type::Number:
        m_cell.numeric = true;
        m_cell.number = stored.number;
        if (withNumberText) {
            const char* end =
                formatNumberInto(m_ascii, stored.number, m_patterns[static_cast<size_t>(column)]);
            if (end) {
                m_cell.ascii = m_ascii;
                m_cell.asciiSize = end - m_ascii;
            } else {
                // A number formatNumberInto() refuses gets the grid's own text.
                shownText(row, column);
            }
        }
        break;
    case Type::Date: {
        int year = 0;
        int month = 0;
        int day = 0;
        QDate::fromJulianDay(stored.julianDay).getDate(&year, &month, &day);
        // Years outside four digits would not fit appendDigits(m_ascii, year, 4), so the grid's
        // text is used.
        if (year < 1000 || year > 9999) {
            shownText(row, column);
            break;
        }
        char* out = appendDigits(m_ascii, year, 4);
        *out++ = '-';
        out = appendDigits(out, month, 2);
        *out++ = '-';
        out = appendDigits(out, day, 2);
        m_cell.ascii = m_ascii;
        m_cell.asciiSize = out - m_ascii;
        m_cell.julianDay = stored.julianDay;
        break;
    }
    case Type::Text:
        // Points at the store's text, with no copy; poolId lets writers reuse a shared-string
        // index.
        m_cell.text = stored.text;
        m_cell.poolId = stored.textId;
        break;
    case Type::Other:
        readGeneral(row, column, withNumberText);
        break;
    }
    return m_cell;
}

void ExportCells::readGeneral(int row, int column, bool withNumberText) {
    m_cell = Cell();
    const QVariant v = m_table.value(row, column);
    // A null value of a number type counts as text, which is then the shown text.
    m_cell.numeric = hasNumberType(v) && !v.isNull();
    if (m_cell.numeric) {
        m_cell.number = v.toDouble();
    }
    // Texts are always made; a number's text only when asked.
    if (!m_cell.numeric || withNumberText) {
        shownText(row, column);
    }
}

void ExportCells::shownText(int row, int column) {
    // The copy in m_text keeps cell.text valid until the next read.
    m_text = m_table.text(row, column);
    m_cell.text = &m_text;
}
