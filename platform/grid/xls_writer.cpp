/*
 * Writes a table as a BIFF8 workbook inside a compound file, in one pass over the data for shared
 * strings and a second that writes the cells. SharedStrings numbers each distinct text; SstWriter
 * splits that list into SST and CONTINUE records; the globals are built in memory, then each
 * sheet's records are streamed to an ExportSink behind a reserved header sector. Rows are split
 * into sheets of kXlsDataRowsPerSheet, each with its own title row. After the stream come the
 * directory, FAT and DIFAT sectors; then the header and each BOUNDSHEET's stream offset, unknown
 * while writing, are patched in place.
 */
#include "platform/grid/xls_writer.h"

#include "platform/grid/export_cells.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <vector>

// BIFF8 records and the compound file (CFB version 3, 512-byte sectors) around the
// "Workbook" stream. Only what a reader needs: globals with fonts, cell formats, sheet list
// and shared strings; per sheet dimensions, window and the cells (LABELSST / NUMBER).

namespace {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kWindow2 = 0x023E;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kNumber = 0x0203;

// A record body may hold at most this many bytes; a longer shared string table goes on in CONTINUE
// records.
constexpr int kMaxRecordData = 8224;
// Titles past this count are dropped, together with their cells.
constexpr int kMaxColumns = 256;
// The cell XF is the sixteenth XF record, after the fifteen style XFs written into the globals.
constexpr quint16 kCellXf = 15;

// Special sector numbers of the compound file's allocation table; any other value is the next
// sector of a chain.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
// Matches the header's sector shift of 9 (2^9 = 512).
constexpr int kSectorSize = 512;

void put8(QByteArray& b, quint8 v) {
    b.append(static_cast<char>(v));
}
void put16(QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
    put16(b, static_cast<quint16>(v & 0xFFFF));
    put16(b, static_cast<quint16>(v >> 16));
}
// The double's bits go out little-endian, low word first, as for every other value here.
void putDouble(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    put32(b, static_cast<quint32>(bits & 0xFFFFFFFFu));
    put32(b, static_cast<quint32>(bits >> 32));
}
// The length field is 16 bits, so callers keep a body within kMaxRecordData.
void record(QByteArray& out, quint16 type, const QByteArray& body) {
    put16(out, type);
    put16(out, static_cast<quint16>(body.size()));
    out.append(body);
}
// Overwrites four bytes of an already built buffer, little-endian; used for offsets known only
// later.
void set32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// A text with any code unit above 0xFF is stored at two bytes per character; otherwise one byte
// each, the low byte of the code unit.
bool isWide(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

void putChars(QByteArray& b, const QString& s, qsizetype from, qsizetype count, bool wide) {
    for (qsizetype i = from; i < from + count; ++i) {
        const quint16 u = s.at(i).unicode();
        if (wide) {
            put16(b, u);
        } else {
            put8(b, static_cast<quint8>(u));
        }
    }
}

QByteArray bof(quint16 kind) {
    QByteArray b;
    put16(b, 0x0600); // BIFF8
    put16(b, kind);   // 0x0005 globals, 0x0010 worksheet
    put16(b, 0x0DBB); // build
    put16(b, 0x07CC); // year
    put32(b, 0);
    put32(b, 0x00000006);
    return b;
}

// The name's length takes one byte, followed by a flag of 0 that marks one byte per character.
QByteArray font() {
    QByteArray b;
    put16(b, 200);    // 10 pt
    put16(b, 0);      // attributes
    put16(b, 0x7FFF); // automatic colour
    put16(b, 400);    // normal weight
    put16(b, 0);      // no super/subscript
    put8(b, 0);       // no underline
    put8(b, 0);       // family
    put8(b, 0x86);    // GB2312 character set
    put8(b, 0);
    const QString name = QStringLiteral("Arial");
    put8(b, static_cast<quint8>(name.size()));
    put8(b, 0);
    putChars(b, name, 0, name.size(), false);
    return b;
}

// style chooses a style XF or the one cell XF; each XF uses font 0 and the General format.
QByteArray xf(bool style) {
    QByteArray b;
    put16(b, 0);                       // font
    put16(b, 0);                       // General
    put16(b, style ? 0xFFF5 : 0x0001); // style XF / cell XF locked, parent 0
    put8(b, 0x20);                     // bottom aligned
    put8(b, 0);                        // rotation
    put8(b, 0);                        // indent
    put8(b, style ? 0x00 : 0xF8);      // attributes used
    put32(b, 0);                       // borders
    put32(b, 0);
    put16(b, 0x20C0); // pattern colours: automatic
    return b;
}

// Shared string table split into SST and CONTINUE records.
class SstWriter {
public:
    explicit SstWriter(QByteArray& out)
        : m_out(out) {}

    // total counts every text reference given to SharedStrings::add, unique the strings that
    // follow.
    void begin(quint32 total, quint32 unique) {
        m_type = kSst;
        put32(m_body, total);
        put32(m_body, unique);
    }

    // Takes the string by value so truncating to 32767 characters leaves the caller's copy as it
    // was.
    void add(QString s) {
        if (s.size() > 32767) {
            s.truncate(32767);
        }
        const bool wide = isWide(s);
        const int unit = wide ? 2 : 1;
        // The string's header and its first character stay together.
        if (m_body.size() + 3 + (s.isEmpty() ? 0 : unit) > kMaxRecordData) {
            flush();
        }
        put16(m_body, static_cast<quint16>(s.size()));
        put8(m_body, wide ? 0x01 : 0x00);
        qsizetype pos = 0;
        while (pos < s.size()) {
            // Room is counted in characters; with one byte left and wide text it is 0, so a
            // two-byte character is never split.
            const qsizetype room = (kMaxRecordData - m_body.size()) / unit;
            if (room == 0) {
                flush();
                // Each continued piece begins with a width flag of its own, so it is not counted
                // as a character.
                put8(m_body, wide ? 0x01 : 0x00); // a continued string repeats its width flag
                continue;
            }
            const qsizetype take = std::min(room, s.size() - pos);
            putChars(m_body, s, pos, take, wide);
            pos += take;
        }
    }

    // Writes the last record; it is the SST itself when the table never overflowed.
    void end() {
        record(m_out, m_type, m_body);
        m_body.clear();
    }

private:
    void flush() {
        record(m_out, m_type, m_body);
        m_body.clear();
        // Every record after the first is a CONTINUE.
        m_type = kContinue;
    }

    QByteArray& m_out;
    QByteArray m_body;
    quint16 m_type = kSst;
};

// The workbook's shared strings: each distinct text once, numbered in the order first met. A
// cell's text is found again by its pool index or its day where it has one, else by the text.
class SharedStrings {
public:
    // One pool-id cache per column, since pool indexes are given per field.
    explicit SharedStrings(int columns)
        : m_pooled(static_cast<size_t>(columns)) {}

    quint32 total() const { return m_total; }
    const std::vector<QString>& strings() const { return m_strings; }

    // A title, or a text cell met the first time (counted in the total).
    quint32 add(const QString& s) {
        ++m_total;
        return refOf(s);
    }
    // Counts every text cell toward the SST's total; refOf then finds or assigns its number.
    quint32 add(const ExportCells::Cell& cell, int column) {
        ++m_total;
        return refOf(cell, column);
    }

    // The number of a non-empty text cell's text, met before.
    quint32 refOf(const ExportCells::Cell& cell, int column) {
        // A pooled text has the same poolId in every row of its column, so after the first it
        // costs an array lookup with no hashing; unseen slots hold kNone.
        if (cell.poolId >= 0) {
            std::vector<quint32>& pool = m_pooled[static_cast<size_t>(column)];
            const auto id = static_cast<size_t>(cell.poolId);
            if (pool.size() <= id) {
                pool.resize(id + 1, kNone);
            }
            if (pool[id] == kNone) {
                pool[id] = refOf(*cell.text);
            }
            return pool[id];
        }
        // Date cells give their text as ASCII bytes; caching by day builds that text once per
        // distinct day.
        if (cell.julianDay >= 0) {
            auto known = m_dates.constFind(cell.julianDay);
            if (known != m_dates.cend()) {
                return *known;
            }
            const quint32 ref =
                refOf(QString::fromLatin1(cell.ascii, static_cast<qsizetype>(cell.asciiSize)));
            m_dates.insert(cell.julianDay, ref);
            return ref;
        }
        if (cell.text) {
            return refOf(*cell.text);
        }
        return refOf(QString::fromLatin1(cell.ascii, static_cast<qsizetype>(cell.asciiSize)));
    }

    // Frees the list of strings once they are written (the index stays for the cells).
    void dropList() { std::vector<QString>().swap(m_strings); }

private:
    static constexpr quint32 kNone = 0xFFFFFFFF;

    // Numbers are given in first-met order and m_strings is pushed in the same order, so a number
    // is the string's position in the SST.
    quint32 refOf(const QString& s) {
        auto known = m_index.constFind(s);
        if (known != m_index.cend()) {
            return *known;
        }
        const auto ref = static_cast<quint32>(m_index.size());
        m_index.insert(s, ref);
        m_strings.push_back(s);
        return ref;
    }

    QHash<QString, quint32> m_index;
    std::vector<QString> m_strings;
    std::vector<std::vector<quint32>> m_pooled; // per column, by the text's pool index
    QHash<qint64, quint32> m_dates;
    quint32 m_total = 0;
};

// The name takes 32 UTF-16 units; its length is in bytes and counts the terminator ("Workbook": (8
// + 1) * 2 = 18). An empty name yields an unused entry.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start,
                          quint32 size) {
    QByteArray b;
    for (int i = 0; i < 32; ++i) {
        put16(b, i < name.size() ? name.at(i).unicode() : 0);
    }
    put16(b, name.isEmpty() ? 0 : static_cast<quint16>((name.size() + 1) * 2));
    put8(b, type);
    put8(b, name.isEmpty() ? 0 : 1); // black
    put32(b, kNoStream);             // left sibling
    put32(b, kNoStream);             // right sibling
    put32(b, child);
    b.append(QByteArray(16 + 4 + 8 + 8, '\0')); // class id, state, times
    put32(b, start);
    put32(b, size);
    put32(b, 0);
    return b;
}

} // namespace

void writeXlsWorkbook(const ExportTable& table, const QString& fileName) {
    // Only up to kMaxColumns titles are used; the sheet count is at least one, so an empty table
    // still gets a sheet with its titles. Example: kXlsDataRowsPerSheet * 2 + 1 rows give three
    // sheets.
    const int columns = std::min<int>(static_cast<int>(table.titles.size()), kMaxColumns);
    const int rows = table.rowCount;
    const int sheets = std::max(1, (rows + kXlsDataRowsPerSheet - 1) / kXlsDataRowsPerSheet);

    // Pass 1: the distinct strings, in the order first met; the cells are read again as the
    // sheets are written.
    SharedStrings shared(columns);
    // The titles are numbered before any cell text.
    std::vector<quint32> titleRefs;
    for (int c = 0; c < columns; ++c) {
        titleRefs.push_back(shared.add(table.titles.at(c)));
    }
    ExportCells cells(table);
    // Pass 1 reads every cell once so the SST, which the globals hold before any sheet, is
    // complete before a single sheet is written.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const ExportCells::Cell& cell = cells.read(r, c, false);
            if (!cell.numeric && !cell.isEmpty()) {
                shared.add(cell, c);
            }
        }
    }

    // Workbook globals.
    QByteArray globals;
    record(globals, kBof, bof(0x0005));
    {
        QByteArray b;
        put16(b, 1200); // UTF-16
        record(globals, kCodePage, b);
    }
    {
        QByteArray b;
        put16(b, 0);
        put16(b, 0);
        put16(b, 0x4000);
        put16(b, 0x2000);
        put16(b, 0x0038);
        put16(b, 0); // active sheet
        put16(b, 0); // first visible tab
        put16(b, 1); // selected tabs
        put16(b, 0x0258);
        record(globals, kWindow1, b);
    }
    // Five FONT records; cells only use font 0.
    for (int i = 0; i < 5; ++i) { // font 4 is never referenced by convention
        record(globals, kFont, font());
    }
    // Fifteen style XFs, then the cell XF at index 15 (kCellXf).
    for (int i = 0; i < 15; ++i) {
        record(globals, kXf, xf(true));
    }
    record(globals, kXf, xf(false)); // XF 15: the cells
    {
        QByteArray b;
        put16(b, 0x8000); // built-in style on XF 0
        put8(b, 0);       // Normal
        put8(b, 0xFF);
        record(globals, kStyle, b);
    }
    std::vector<qsizetype> sheetOffsetAt;
    for (int s = 0; s < sheets; ++s) {
        const QString name = QStringLiteral("Sheet%1").arg(s + 1);
        QByteArray b;
        put32(b, 0); // patched once the sheet's position is known
        put8(b, 0);  // visible
        put8(b, 0);  // worksheet
        put8(b, static_cast<quint8>(name.size()));
        put8(b, 0);
        putChars(b, name, 0, name.size(), false);
        // The offset field sits right after the BOUNDSHEET's four-byte record header; its place in
        // the globals is remembered for the patch at the end.
        sheetOffsetAt.push_back(globals.size() + 4);
        record(globals, kBoundSheet, b);
    }
    {
        SstWriter sst(globals);
        // Each string is written in SharedStrings' number order, so the order matches the numbers
        // the LABELSST cells carry.
        sst.begin(shared.total(), static_cast<quint32>(shared.strings().size()));
        for (const QString& s : shared.strings()) {
            sst.add(s);
        }
        sst.end();
    }
    record(globals, kEof, QByteArray());
    // The strings are no longer needed; the cells still look up their numbers through the index.
    shared.dropList();

    ExportSink sink(fileName);
    // Sector 0 is reserved for the header, so the stream starts at file offset kSectorSize and
    // counts as sector 0 of the compound file.
    sink.append(QByteArray(kSectorSize, '\0')); // header, written last
    // The sheet positions follow from the globals' size and each sheet's size.
    quint64 streamSize = static_cast<quint64>(globals.size());
    std::vector<quint32> sheetOffsets;
    sink.append(globals);
    for (int s = 0; s < sheets; ++s) {
        // A sheet's offset is where its BOF sits within the stream, that is, all bytes written
        // before it.
        sheetOffsets.push_back(static_cast<quint32>(streamSize));
        const int first = s * kXlsDataRowsPerSheet;
        const int count = std::min(kXlsDataRowsPerSheet, rows - first);
        QByteArray out;
        record(out, kBof, bof(0x0010));
        {
            QByteArray b;
            put32(b, 0);
            // The DIMENSIONS row end is one past the last row: the title row plus count data rows.
            put32(b, static_cast<quint32>(count + 1));
            put16(b, 0);
            put16(b, static_cast<quint16>(columns));
            put16(b, 0);
            record(out, kDimensions, b);
        }
        {
            QByteArray b;
            put16(b, s == 0 ? 0x06B6 : 0x00B6); // the first sheet is the selected one
            put16(b, 0);
            put16(b, 0);
            put32(b, 64);
            put16(b, 0);
            put16(b, 0);
            put32(b, 0);
            record(out, kWindow2, b);
        }
        // LABELSST body: row, column, XF and the four-byte shared string number, 10 bytes in all.
        auto label = [&](int row, int column, quint32 ref) {
            put16(out, kLabelSst);
            put16(out, 10);
            put16(out, static_cast<quint16>(row));
            put16(out, static_cast<quint16>(column));
            put16(out, kCellXf);
            put32(out, ref);
        };
        for (int c = 0; c < columns; ++c) {
            label(0, c, titleRefs[static_cast<size_t>(c)]);
        }
        for (int r = 0; r < std::max(0, count); ++r) {
            for (int c = 0; c < columns; ++c) {
                const ExportCells::Cell& cell = cells.read(first + r, c, false);
                if (cell.numeric) {
                    // NUMBER body: row, column, XF and the eight-byte double, 14 bytes in all.
                    put16(out, kNumber);
                    put16(out, 14);
                    // Row 0 holds the titles, so data rows start at 1 on every sheet.
                    put16(out, static_cast<quint16>(r + 1));
                    put16(out, static_cast<quint16>(c));
                    put16(out, kCellXf);
                    putDouble(out, cell.number);
                } else if (!cell.isEmpty()) {
                    label(r + 1, c, shared.refOf(cell, c));
                }
            }
            // Passes the sheet's buffer to the sink once it exceeds 1 MiB, keeping streamSize in
            // step, so a large sheet is never held whole in memory.
            if (out.size() > (1 << 20)) {
                streamSize += static_cast<quint64>(out.size());
                sink.append(out);
                out.clear();
            }
        }
        record(out, kEof, QByteArray());
        streamSize += static_cast<quint64>(out.size());
        sink.append(out);
    }
    // The stream size and sheet offsets are stored in 32 bits.
    if (streamSize > 0xFFFFFFF0ull) {
        throw GridExportError("too much data for one workbook: " + fileName.toStdString());
    }
    // Streams below 4096 bytes would belong in the mini stream; pad instead.
    if (streamSize < 4096) {
        sink.append(QByteArray(static_cast<qsizetype>(4096 - streamSize), '\0'));
        streamSize = 4096;
    }
    const quint64 tail = streamSize % kSectorSize;
    if (tail != 0) {
        sink.append(QByteArray(static_cast<qsizetype>(kSectorSize - tail), '\0'));
    }
    // File layout after the header: stream sectors, one directory sector, the FAT sectors, then
    // the DIFAT sectors.
    const auto streamSectors = static_cast<quint32>((streamSize + kSectorSize - 1) / kSectorSize);
    // Four 128-byte directory entries fill exactly one sector.
    const quint32 dirSector = streamSectors;
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // Finds the fewest FAT sectors whose 128 entries each cover every sector, including the FAT
    // and DIFAT sectors themselves. The header lists 109 FAT sectors, and each DIFAT sector lists
    // 127 more. Example: 20000 stream sectors need 158 FAT sectors and one DIFAT sector (158 * 128
    // = 20224 ≥ 20000 + 1 + 158 + 1).
    for (;;) {
        difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
        if (quint64(fatSectors) * 128 >= quint64(streamSectors) + 1 + fatSectors + difatSectors) {
            break;
        }
        ++fatSectors;
    }
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    // Directory: root, Workbook, two empty entries.
    QByteArray dir;
    // The root has no stream of its own (no mini stream); its child is entry 1, the Workbook
    // stream.
    dir.append(directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0));
    // The stream starts at sector 0, right after the header.
    dir.append(directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 0,
                              static_cast<quint32>(streamSize)));
    dir.append(directoryEntry(QString(), 0, kNoStream, 0, 0));
    dir.append(directoryEntry(QString(), 0, kNoStream, 0, 0));
    sink.append(dir);

    QByteArray fat;
    fat.reserve(static_cast<qsizetype>(fatSectors) * kSectorSize);
    // The stream's sectors form one chain, each pointing to the next. The directory's single
    // sector ends its chain, and FAT and DIFAT sectors are marked as such. Entries past the file's
    // end are free.
    for (quint32 i = 0; i < fatSectors * 128; ++i) {
        quint32 v = kFreeSect;
        if (i < streamSectors) {
            v = i + 1 == streamSectors ? kEndOfChain : i + 1;
        } else if (i == dirSector) {
            v = kEndOfChain;
        } else if (i >= firstFat && i < firstDifat) {
            v = kFatSect;
        } else if (i >= firstDifat && i < firstDifat + difatSectors) {
            v = kDifSect;
        }
        put32(fat, v);
    }
    sink.append(fat);

    QByteArray difat;
    // Each DIFAT sector lists the next 127 FAT sectors after the header's 109, then the number of
    // the next DIFAT sector, or an end-of-chain mark on the last.
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 k = 0; k < 127; ++k) {
            const quint32 fatIndex = 109 + d * 127 + k;
            put32(difat, fatIndex < fatSectors ? firstFat + fatIndex : kFreeSect);
        }
        put32(difat, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    sink.append(difat);

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    // Sector shift 9 and mini sector shift 6.
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0); // directory sectors (version 3)
    put32(header, fatSectors);
    put32(header, dirSector);
    put32(header, 0);
    // The mini stream cutoff, matched by the padding above.
    put32(header, 4096);
    put32(header, kEndOfChain); // no mini FAT
    put32(header, 0);
    put32(header, difatSectors > 0 ? firstDifat : kEndOfChain);
    put32(header, difatSectors);
    // The header's own list holds the first 109 FAT sector numbers.
    for (quint32 i = 0; i < 109; ++i) {
        put32(header, i < fatSectors ? firstFat + i : kFreeSect);
    }
    // Patch the header and the sheets' positions in the globals.
    sink.patch(0, header);
    // A sheet's offset field lies in the globals, which begin right after the header sector, hence
    // kSectorSize plus its place in the globals.
    for (int s = 0; s < sheets; ++s) {
        QByteArray offset(4, '\0');
        set32(offset, 0, sheetOffsets[static_cast<size_t>(s)]);
        sink.patch(kSectorSize + sheetOffsetAt[static_cast<size_t>(s)], offset);
    }
    sink.close();
}
