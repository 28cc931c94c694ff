#pragma once

#include "platform/grid/grid_export.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// What the exporters share: the cells of a table as they are written, read in place from the
// rows' store where the table allows, and a file written through a byte buffer.

// A number column's display pattern ("0.00", "#,##0.00", "0.####"; empty: the shortest text),
// read once for all the column's cells.
struct NumberPattern {
    bool shortest = true;
    bool grouped = false;
    int minDecimals = 0;
    int maxDecimals = 0;

    static NumberPattern of(const QString& pattern);
};

// Room for any text formatNumberInto() writes.
constexpr int kNumberTextRoom = 64;

// Writes formatNumber(value, pattern) in ASCII at out and returns the end of the text, or
// nullptr for a value whose text only formatNumber() makes: not finite, 1e15 or more, below
// 1e-5 with the shortest text, within a hair of a tie of rounding, more than 15 decimals.
char* formatNumberInto(char* out, double value, const NumberPattern& pattern);

// A file written through a buffer of about 1 MB; the sequences of bytes go in as they are made.
class ExportSink {
public:
    explicit ExportSink(const QString& fileName);
    ~ExportSink();
    ExportSink(const ExportSink&) = delete;
    ExportSink& operator=(const ExportSink&) = delete;

    void append(char c) {
        if (m_used == m_capacity) {
            flush();
        }
        m_data[m_used++] = c;
    }
    void append(const char* bytes, qsizetype size);
    template <qsizetype N> void append(const char (&text)[N]) { append(text, N - 1); }
    void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }
    // Appends the text in UTF-8 (a lone surrogate as '?', as QString::toUtf8() writes it).
    void appendUtf8(QStringView text);
    // Room for size bytes at the end of the buffer; commit() then says how many were written.
    char* reserve(qsizetype size);
    void commit(const char* end) { m_used = end - m_data.get(); }
    // Flushes the buffer and writes at a position of the file already written.
    void patch(qint64 at, const QByteArray& bytes);
    void close();

private:
    void flush();
    [[noreturn]] void fail();

    QFile m_file;
    std::unique_ptr<char[]> m_data;
    qsizetype m_capacity;
    qsizetype m_used = 0;
};

// The cells of a table in the order of its rows: whether each is a number (its value), and the
// text the grid shows for it. Read from the rows' store (table.cell) a number's text is made
// by the column's pattern in ASCII, a date's as yyyy-MM-dd, and a text is the stored one; any
// other cell, and every cell of a table without a store, from table.value() and table.text().
class ExportCells {
public:
    explicit ExportCells(const ExportTable& table);

    struct Cell {
        bool numeric = false;
        double number = 0;       // numeric
        const char* ascii = {};  // the shown text in ASCII, when text is null
        qsizetype asciiSize = 0; //
        const QString* text = {};
        qint64 poolId = -1;    // a stored text kept in its field's pool: the pool index
        qint64 julianDay = -1; // a stored date: its day; its text is then in ascii
        bool isEmpty() const { return text ? text->isEmpty() : asciiSize == 0; }
    };

    // The cell at a row and column; valid until the next read(). Without withNumberText a
    // number's shown text is left unmade (ascii and text null).
    const Cell& read(int row, int column, bool withNumberText = true);

private:
    void readGeneral(int row, int column, bool withNumberText);
    void shownText(int row, int column);

    const ExportTable& m_table;
    std::vector<NumberPattern> m_patterns;
    Cell m_cell;
    QString m_text;
    char m_ascii[kNumberTextRoom];
};
