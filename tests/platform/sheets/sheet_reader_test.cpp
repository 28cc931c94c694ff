// Reading the files a shop moves in with: .xlsx, .xls and CSV/text into one table, and the
// bad files that must end in a clear message. Fixtures are made here: workbooks with
// libxlsxwriter (or minizip for hand-made XML), .xls with Debian's python3-xlwt, text as bytes.

#include "platform/sheets/sheet_reader.h"

#include <minizip/zip.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using sheets::Cell;
using Kind = sheets::Cell::Kind;

namespace {

// A table as lines: the headers, then each row, cells joined by '|'.
QStringList dump(const sheets::Table& table) {
    QStringList lines{table.headers.join(u'|')};
    for (const auto& row : table.rows) {
        QStringList cells;
        for (const Cell& cell : row)
            cells << sheets::cellText(cell);
        lines << cells.join(u'|');
    }
    return lines;
}

// Writes a fixture under dir and returns its full path. Failing to open the file, or a short
// write, aborts the whole run with qFatal, so a later read cannot fail for the wrong reason.
QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// Returns an empty array when the file cannot be opened, so callers cannot tell a missing file
// from an empty one.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds UTF-16LE bytes by hand: the FF FE byte order mark, then each UTF-16 code unit with its
// low byte first. For example, 'A' (U+0041) becomes 41 00.
QByteArray utf16le(const QString& text) {
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// A zip of the given parts, deflated, as a writer other than ours would make it.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    // APPEND_STATUS_CREATE creates a new archive at path; a null handle means it could not be
    // created.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        qFatal("cannot create %s", qPrintable(path));
    for (const auto& [name, bytes] : parts) {
        // Each part is opened, written and closed in turn, deflated at the best compression level,
        // which keeps the repetitive sheet of the limits test small. A failure at any of the three
        // steps aborts the run.
        if (zipOpenNewFileInZip64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0,
                                  nullptr, Z_DEFLATED, Z_BEST_COMPRESSION, 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            qFatal("cannot write %s into the zip", qPrintable(name));
    }
    // Closing writes the zip's central directory; until then the archive cannot be read.
    zipClose(zip, nullptr);
}

// A workbook of one sheet whose XML is `sheetXml`; the other parts are the least a reader needs.
void writeMinimalXlsx(const QString& path, const QByteArray& sheetXml) {
    // The package holds only these three parts, with no root relationships part and no
    // content-types part. A reader must therefore find xl/workbook.xml at its usual path and
    // follow rId1 to the sheet. The sheet is named 数据, which the row-limit message in the limits
    // test repeats.
    writeZip(path,
             {{QStringLiteral("xl/workbook.xml"),
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
              {QStringLiteral("xl/_rels/workbook.xml.rels"),
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
               "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
               "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
               "</Relationships>"},
              {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml}});
}

// Rows of texts "r<row>c<column>" under headers 名称, 数量 and 单价.
std::vector<QStringList> manyRows(int count) {
    // For r = 2999 the row is 商品2999, 2999, 1.5, which is the last line the within-limits case
    // expects.
    std::vector<QStringList> rows;
    for (int r = 0; r < count; ++r)
        rows.push_back(
            {QStringLiteral("商品%1").arg(r), QString::number(r), QStringLiteral("1.5")});
    return rows;
}
// Headers for the three columns of manyRows, shared by the bad-file, limits and cancel fixtures.
const QStringList kManyHeaders{QStringLiteral("名称"), QStringLiteral("数量"),
                               QStringLiteral("单价")};

// Debian's Python (another python3 may come first on the PATH) with the given module, for the
// .xls fixtures: nothing here writes .xls otherwise.
bool havePythonModule(const QString& module) {
    // Runs python3 -c "import <module>". Only a normal exit with code 0 within 30 seconds counts
    // as the module being present. An interpreter that does not start also gives false, so callers
    // skip instead of failing.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import ") + module});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The args follow the script, so the script reads them from sys.argv[1] on. On a timeout or a
// nonzero exit code the interpreter's stderr is logged and false goes to the caller's QVERIFY.
bool runPython(const QString& script, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return false;
    }
    return true;
}

// An OLE compound file's first two sectors: the header, then a directory sector holding the
// given stream names (at 128-byte entries, or one byte off when `misaligned`).
QByteArray oleImage(const QStringList& streams, bool misaligned = false) {
    // Two zero-filled sectors of 512 bytes: the header sector, then the sector at offset 512 that
    // takes the directory entries.
    QByteArray bytes(1024, '\0');
    bytes.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    bytes[30] = 9; // sectors of 512 bytes
    // At most four 128-byte entries fit in the one directory sector; the tests pass two or three
    // names.
    for (qsizetype i = 0; i < streams.size(); ++i) {
        QByteArray name;
        // The name is stored as UTF-16LE, each character's low byte then a zero byte, which suits
        // the ASCII names passed here, followed by a two-byte terminator. "Root Entry" gives 10 ×
        // 2 + 2 = 22 bytes.
        for (QChar c : streams[i])
            name.append(char(c.unicode())).append('\0');
        name.append('\0').append('\0');
        // Entry i starts at 512 + 128 × i, so the third name sits at 768. misaligned moves every
        // entry one byte later, to 769 for the third, so no entry sits on a 128-byte boundary.
        const qsizetype at = 512 + 128 * i + (misaligned ? 1 : 0);
        bytes.replace(at, name.size(), name);
        // The byte 64 into the entry holds the name's length in bytes, terminator included: 22 for
        // Root Entry, 34 for EncryptedPackage. One byte is enough since these lengths stay below
        // 256.
        bytes[at + 64] = char(name.size());
        bytes[at + 66] = 2; // a stream
    }
    return bytes;
}

} // namespace

// QtTest runs the private slots as test functions in declaration order. A function with a matching
// _data slot runs once for each row added there.
class SheetReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void xlsxCellForms_data();
    void xlsxCellForms();
    void handMadeWorkbook();
    void sameTableFromEachFormat_data();
    void sameTableFromEachFormat();
    void xlsCellForms();
    void textFiles_data();
    void textFiles();
    void encodingPreview();
    void badFiles_data();
    void badFiles();
    void limits_data();
    void limits();
    void cancel_data();
    void cancel();
    void templateWorkbook();
    void serials_data();
    void serials();
};

void SheetReaderTest::xlsxCellForms_data() {
    // libxlsxwriter keeps texts in the shared strings table, but writes them inline in its
    // constant-memory mode: both must read the same.
    QTest::addColumn<bool>("constantMemory");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings") << true;
}

void SheetReaderTest::xlsxCellForms() {
    QFETCH(bool, constantMemory);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
    // Value-initialised, so every option except constant_memory keeps libxlsxwriter's default.
    lxw_workbook_options options{};
    options.constant_memory = constantMemory;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    // The cover sheet comes first, so the data sheet is index 1 and the read below must ask for it
    // with sheet = 1.
    lxw_worksheet* cover = workbook_add_worksheet(book, "说明");
    worksheet_write_string(cover, 0, 0, "这一页不是数据", nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "商品");
    lxw_format* isoDate = workbook_add_format(book);
    format_set_num_format(isoDate, "yyyy-mm-dd");
    lxw_format* builtInDate = workbook_add_format(book);
    // Built-in format 14 is stored only as its index, with no format string in the file, so the
    // reader must know that index to call the cell a date.
    format_set_num_format_index(builtInDate, 14);
    lxw_format* chineseDate = workbook_add_format(book);
    // The year, month and day codes stand outside the quotes, with literal Chinese text inside
    // them, so this is still a date format.
    format_set_num_format(chineseDate, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* quotedLetters = workbook_add_format(book); // a d inside quotes: not a date
    format_set_num_format(quotedLetters, "0.00\"元/d\"");
    lxw_format* bracketed = workbook_add_format(book); // the d of [Red]: not a date
    format_set_num_format(bracketed, "[Red]0.00");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Sheet row 1 stays empty: the headers are in row 2, the data from row 3.
    const char* headers[] = {"名称", "数量", "日期", "合计", "备注"};
    // Row index 1 is sheet row 2. The reader must skip the empty first row to find the headers,
    // and then reports firstRow 3 for the data.
    for (lxw_col_t c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 1, c, headers[c], nullptr);
    worksheet_write_string(sheet, 2, 0, "可乐", nullptr);
    worksheet_write_number(sheet, 2, 1, 12, nullptr);
    worksheet_write_number(sheet, 2, 2, 46027, isoDate);
    // The formula is stored with its cached result 24, which the table must show as a Number.
    worksheet_write_formula_num(sheet, 2, 3, "=B3*2", nullptr, 24);
    lxw_rich_string_tuple red{nullptr, const_cast<char*>("红")};
    lxw_rich_string_tuple colour{bold, const_cast<char*>("色瓶")};
    lxw_rich_string_tuple* runs[] = {&red, &colour, nullptr};
    // Two runs, one plain and one bold, must come back as one Text cell, 红色瓶.
    worksheet_write_rich_string(sheet, 2, 4, runs, nullptr);
    worksheet_write_string(sheet, 3, 0, "雪碧", nullptr);
    worksheet_write_number(sheet, 3, 1, 1234.5, bracketed);
    // Serial 60 must stay a Kind::Date with number 60, and cellText shows it as 1900-03-01.
    worksheet_write_number(sheet, 3, 2, 60, builtInDate);
    worksheet_write_formula_str(sheet, 3, 3, "=A4&\"!\"", nullptr, "雪碧!");
    // A boolean true comes back as the Text cell TRUE.
    worksheet_write_boolean(sheet, 3, 4, 1, nullptr);
    // Column G lies past the five headers. Rows are cut to five cells, so this value is dropped.
    worksheet_write_string(sheet, 3, 6, "表头之外", nullptr); // no header above it
    // Sheet row 5 is empty; row 6 has gaps (B and E missing).
    worksheet_write_string(sheet, 5, 0, "芬达", nullptr);
    // Serial 61 in the year-month-day format; cellText gives 1900-03-01 for it as well, the same
    // text as serial 60.
    worksheet_write_number(sheet, 5, 2, 61, chineseDate);
    worksheet_write_number(sheet, 5, 3, 5, quotedLetters);
    // Trailing rows that hold only blanks are not data.
    worksheet_write_blank(sheet, 6, 0, bold);
    worksheet_write_string(sheet, 7, 1, "  ", nullptr);
    // workbook_close writes the file and frees book and every sheet and format made from it; none
    // of them may be used afterwards.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);

    QString error;
    // SheetNames lists every sheet, the cover included, in workbook order.
    QCOMPARE(sheets::SheetNames(path, &error), (QStringList{"说明", "商品"}));
    sheets::ReadOptions read;
    read.sheet = 1;
    const sheets::ReadResult result = sheets::ReadSheet(path, read);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.format, sheets::FileFormat::Xlsx);
    const sheets::Table& table = result.table;
    QCOMPARE(table.sheetName, QStringLiteral("商品"));
    QCOMPARE(table.headers, (QStringList{"名称", "数量", "日期", "合计", "备注"}));
    // firstRow is the one-based sheet row of the first data row, here 3, not an index into rows.
    QCOMPARE(table.firstRow, 3);
    QCOMPARE(table.rows.size(), size_t(4)); // rows 3-6 of the sheet
    for (const auto& row : table.rows)
        QCOMPARE(row.size(), size_t(5));

    // One expected cell. Text cells are compared by text, every other kind by number, so Empty
    // cells must also carry number 0.
    struct Expected {
        int row; // index into rows
        int column;
        Kind kind;
        double number;
        QString text;
    };
    const Expected expected[] = {
        {0, 0, Kind::Text, 0, QStringLiteral("可乐")},
        {0, 1, Kind::Number, 12, {}},
        {0, 2, Kind::Date, 46027, {}},                   // 2026-01-05, custom date format
        {0, 3, Kind::Number, 24, {}},                    // formula, by its cached value
        {0, 4, Kind::Text, 0, QStringLiteral("红色瓶")}, // rich text runs joined
        {1, 1, Kind::Number, 1234.5, {}},
        {1, 2, Kind::Date, 60, {}}, // built-in date format 14, the phantom 1900-02-29
        {1, 3, Kind::Text, 0, QStringLiteral("雪碧!")}, // formula with a text result
        {1, 4, Kind::Text, 0, QStringLiteral("TRUE")},
        {2, 0, Kind::Empty, 0, {}}, // the empty sheet row 5 keeps its place
        {3, 0, Kind::Text, 0, QStringLiteral("芬达")},
        {3, 1, Kind::Empty, 0, {}},
        {3, 2, Kind::Date, 61, {}},  // 年月日 format
        {3, 3, Kind::Number, 5, {}}, // "元/d" is quoted: a number
        {3, 4, Kind::Empty, 0, {}},
    };
    for (const Expected& e : expected) {
        const Cell& cell = table.rows[size_t(e.row)][size_t(e.column)];
        // A "row,column" tag for the failure message, since QVERIFY2 alone would not say which
        // cell failed.
        const QByteArray where = QByteArray::number(e.row) + ',' + QByteArray::number(e.column);
        QVERIFY2(cell.kind == e.kind, where.constData());
        if (e.kind == Kind::Text)
            QCOMPARE(cell.text, e.text);
        else
            QCOMPARE(cell.number, e.number);
    }
    // cellText writes a Date as yyyy-MM-dd, so serial 46027 gives 2026-01-05.
    QCOMPARE(sheets::cellText(table.rows[0][2]), QStringLiteral("2026-01-05"));
    QCOMPARE(sheets::cellText(table.rows[1][2]), QStringLiteral("1900-03-01"));
    QCOMPARE(sheets::cellText(table.rows[3][2]), QStringLiteral("1900-03-01"));
}

void SheetReaderTest::handMadeWorkbook() {
    // What other writers do: the 1904 date system, a style list whose cellStyleXfs must not be
    // counted, rows and cells without positions, a sheet named from the root of the zip,
    // escaped control characters, error values and ISO dates.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    // The root relationships part points at book/main.xml, so the workbook must be found through
    // _rels/.rels rather than at xl/. The sheet target /book/sheets/a.xml starts with a slash and
    // is taken from the zip's root, while looks.xml is relative to book/. cellXfs entry 1 uses
    // custom format 164, a date, and entry 2 uses built-in format 4, a number. The first two rows
    // carry no r, so they are rows 1 and 2, and r="4" leaves row 3 empty.
    writeZip(
        path,
        {{QStringLiteral("_rels/.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships/officeDocument\" Target=\"book/main.xml\"/></Relationships>"},
         {QStringLiteral("book/main.xml"),
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<workbookPr date1904=\"1\"/><sheets><sheet name=\"期初\" sheetId=\"7\" r:id=\"rId3\"/>"
          "</sheets></workbook>"},
         {QStringLiteral("book/_rels/main.xml.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships/worksheet\" Target=\"/book/sheets/a.xml\"/>"
          "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships/styles\" Target=\"looks.xml\"/></Relationships>"},
         {QStringLiteral("book/looks.xml"),
          "<styleSheet><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/>"
          "</numFmts><cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
          "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"4\"/>"
          "</cellXfs></styleSheet>"},
         {QStringLiteral("book/sheets/a.xml"),
          "<worksheet><sheetData>"
          "<row><c t=\"inlineStr\"><is><t>客户</t></is></c><c t=\"inlineStr\"><is><t>日期</t>"
          "</is></c><c t=\"inlineStr\"><is><t>金额</t></is></c><c t=\"inlineStr\"><is><t>备注"
          "</t></is></c></row>"
          "<row><c t=\"inlineStr\"><is><t>张三</t></is></c><c s=\"1\"><v>44931</v></c>"
          "<c s=\"0\"><v>44931</v></c><c t=\"inlineStr\"><is><t>上_x000D_下</t></is></c></row>"
          "<row r=\"4\"><c r=\"A4\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
          "<c r=\"B4\" t=\"d\"><v>2026-01-05T00:00:00</v></c><c r=\"C4\" s=\"2\"><v>1.5E3</v>"
          "</c><c r=\"D4\" t=\"str\"><f>A4</f><v>&lt;x&gt; &amp; y</v></c></row>"
          "</sheetData></worksheet>"}});
    QString error;
    // The one sheet name is reached through the root relationships and rId3.
    QCOMPARE(sheets::SheetNames(path, &error), QStringList{"期初"});
    // Default ReadOptions read the first sheet.
    const sheets::ReadResult result = sheets::ReadSheet(path);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.table.headers, (QStringList{"客户", "日期", "金额", "备注"}));
    QCOMPARE(result.table.rows.size(), size_t(3));
    const auto& second = result.table.rows[0];
    // With date1904 set, a serial falls 1462 days later than in the 1900 count. 44931 + 1462 =
    // 46393 in the 1900 count, which cellText shows as 2027-01-06.
    QVERIFY(second[1].kind == Kind::Date); // day 44931 of 1904: 2027-01-06
    QCOMPARE(sheets::cellText(second[1]), QStringLiteral("2027-01-06"));
    QVERIFY(second[2].kind == Kind::Number); // style 0, although cellStyleXfs[0] is a date
    QCOMPARE(second[2].number, 44931.0);
    // The _x000D_ escape in the inline string becomes a carriage return.
    QCOMPARE(second[3].text, QStringLiteral("上\r下"));
    // Sheet row 3 has no row element, yet it keeps its place in rows as empty cells.
    QVERIFY(result.table.rows[1][0].kind == Kind::Empty); // sheet row 3
    const auto& fourth = result.table.rows[2];
    // An error cell (t="e") keeps its cached error text.
    QCOMPARE(fourth[0].text, QStringLiteral("#DIV/0!"));
    // A t="d" cell holds an ISO date, which comes back as Kind::Date with serial 46027 and no
    // style needed.
    QVERIFY(fourth[1].kind == Kind::Date);
    QCOMPARE(fourth[1].number, 46027.0);
    QVERIFY(fourth[2].kind == Kind::Number);
    // Exponent notation 1.5E3 gives 1500. Style 2 is built-in format 4, so the cell stays a
    // Number.
    QCOMPARE(fourth[2].number, 1500.0);
    // The entities in the cached string of a t="str" formula are decoded.
    QCOMPARE(fourth[3].text, QStringLiteral("<x> & y"));
}

void SheetReaderTest::sameTableFromEachFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
    QTest::newRow("csv") << "csv";
    QTest::newRow("csv named .txt, tabs") << "txt";
}

// All four formats must give the same dump, the same firstRow and the same sheet name for the same
// content.
void SheetReaderTest::sameTableFromEachFormat() {
    QFETCH(QString, format);
    const QStringList headers{"商品名称", "规格", "数量"};
    const std::vector<QStringList> rows{
        {"可乐", "500ml", "12"}, {"", "", ""}, {"雪碧", "", "3"}, {"“芬达”", "1,5L", "0"}};
    QTemporaryDir dir;
    // The csv and txt branches write files of this same name and drop writeBytes' result, so this
    // path must match them.
    QString path = dir.filePath(QStringLiteral("货品.") + format);
    if (format == u"xlsx") {
        QString error;
        QVERIFY2(sheets::WriteWorkbook(path, QStringLiteral("货品"), headers, rows, &error),
                 qPrintable(error));
    } else if (format == u"xls") {
        if (!havePythonModule(QStringLiteral("xlwt")))
            QSKIP("python3-xlwt is not installed");
        // The script leaves empty values unwritten, so the empty row has no cells at all in the
        // .xls, and the read must still keep it.
        QVERIFY(runPython(QStringLiteral(R"(
import sys, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('货品')
rows = [['商品名称', '规格', '数量'], ['可乐', '500ml', '12'], ['', '', ''],
        ['雪碧', '', '3'], ['“芬达”', '1,5L', '0']]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if value:
            sheet.write(r, c, value)
book.save(sys.argv[1])
)"),
                          {path}));
    } else if (format == u"csv") {
        // Comma-separated, with a UTF-8 byte order mark and CRLF endings; the quoted 1,5L keeps
        // its comma.
        writeBytes(dir, QStringLiteral("货品.csv"),
                   "\xEF\xBB\xBF商品名称,规格,数量\r\n可乐,500ml,12\r\n,,\r\n雪碧,,3\r\n"
                   "“芬达”,\"1,5L\",0\r\n");
    } else {
        // A .txt file with tabs and LF endings; the empty row is a blank line.
        writeBytes(dir, QStringLiteral("货品.txt"),
                   "商品名称\t规格\t数量\n可乐\t500ml\t12\n\n雪碧\t\t3\n“芬达”\t1,5L\t0\n");
    }
    const sheets::ReadResult result = sheets::ReadSheet(path);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(dump(result.table), (QStringList{"商品名称|规格|数量", "可乐|500ml|12", "||",
                                              "雪碧||3", "“芬达”|1,5L|0"}));
    // firstRow is 2 in all four formats, as the headers sit on the first line or sheet row.
    QCOMPARE(result.table.firstRow, 2);
    // For text files the sheet name is the file's base name, 货品, the same as the workbook's sheet.
    QCOMPARE(result.table.sheetName, QStringLiteral("货品"));
}

void SheetReaderTest::xlsCellForms() {
    if (!havePythonModule(QStringLiteral("xlwt")))
        QSKIP("python3-xlwt is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧账.xls"));
    QVERIFY(runPython(QStringLiteral(R"(
import sys, datetime, xlwt
book = xlwt.Workbook(encoding='utf-8')
book.add_sheet('说明').write(0, 0, '这一页不是数据')
sheet = book.add_sheet('期初')
day = xlwt.easyxf(num_format_str='YYYY-MM-DD')
for c, h in enumerate(['客户', '日期', '金额', '笔数']):
    sheet.write(0, c, h)
sheet.write(1, 0, '张三')
sheet.write(1, 1, datetime.date(2026, 1, 5), day)
sheet.write(1, 2, 1234.5)
sheet.write(1, 3, 7)
sheet.write(3, 0, '李四')
sheet.write(3, 2, -20.25)
book.save(sys.argv[1])
)"),
                      {path}));
    QString error;
    // Both sheet names, in workbook order.
    QCOMPARE(sheets::SheetNames(path, &error), (QStringList{"说明", "期初"}));
    sheets::ReadOptions options;
    // Index 1 skips the cover sheet.
    options.sheet = 1;
    const sheets::ReadResult result = sheets::ReadSheet(path, options);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.format, sheets::FileFormat::Xls);
    QCOMPARE(result.table.headers, (QStringList{"客户", "日期", "金额", "笔数"}));
    QCOMPARE(result.table.rows.size(), size_t(3));
    const auto& first = result.table.rows[0];
    QCOMPARE(first[0].text, QStringLiteral("张三"));
    // The YYYY-MM-DD style makes the cell a Kind::Date, stored as serial 46027.
    QVERIFY(first[1].kind == Kind::Date);
    QCOMPARE(first[1].number, 46027.0);
    QVERIFY(first[2].kind == Kind::Number);
    QCOMPARE(first[2].number, 1234.5);
    // The integer 7 comes back as the Number 7.
    QVERIFY(first[3].kind == Kind::Number);
    QCOMPARE(first[3].number, 7.0);
    // mid(2) skips the header line and the first row. Sheet row 3 was never written yet still
    // appears as four empty cells, and 李四's row has gaps in columns B and D.
    QCOMPARE(dump(result.table).mid(2), (QStringList{"|||", "李四||-20.25|"}));
}

// Each row gives the file's bytes, the encoding asked for (empty to let the reader guess), the
// encoding the reader reports, whether it reports it as certain, firstRow and the expected dump.
void SheetReaderTest::textFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<bool>("certain");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<QStringList>("lines");

    const QStringList coke{"商品名称|数量", "可乐|12"};
    QTest::newRow("UTF-8 with BOM, commas, CRLF")
        << QByteArray("\xEF\xBB\xBF商品名称,数量\r\n可乐,12\r\n") << QByteArray()
        << QByteArray("UTF-8") << true << 2 << coke;
    QTest::newRow("UTF-8 without BOM, tabs")
        << QByteArray("商品名称\t数量\n可乐\t12\n") << QByteArray() << QByteArray("UTF-8") << true
        << 2 << coke;
    // Semicolon-separated GBK bytes that must read as the same two lines as the UTF-8 rows.
    QTest::newRow("GBK, semicolons")
        << QByteArray(
               "\xC9\xCC\xC6\xB7\xC3\xFB\xB3\xC6;\xCA\xFD\xC1\xBF\r\n\xBF\xC9\xC0\xD6;12\r\n")
        << QByteArray() << QByteArray("GBK") << true << 2 << coke;
    // utf16le adds the FF FE mark, which settles the encoding for certain.
    QTest::newRow("UTF-16LE with BOM (Unicode text), tabs")
        << utf16le(QStringLiteral("商品名称\t数量\r\n可乐\t12\r\n")) << QByteArray()
        << QByteArray("UTF-16LE") << true << 2 << coke;
    QTest::newRow("ASCII only is UTF-8 for certain")
        << QByteArray("name;qty\nCola;12\n") << QByteArray() << QByteArray("UTF-8") << true << 2
        << QStringList{"name|qty", "Cola|12"};
    // E4 B8 AD E6 96 87 (中文 in UTF-8) are also three GBK characters; Chinese read as UTF-8
    // has no two-byte characters, which GBK read as UTF-8 would give.
    QTest::newRow("UTF-8 Chinese that is also valid GBK: UTF-8 for certain")
        << QByteArray("name,qty\n\xE4\xB8\xAD\xE6\x96\x87,1\n") << QByteArray()
        << QByteArray("UTF-8") << true << 2 << QStringList{"name|qty", "中文|1"};
    // D2 BB CA B1 (一时 in GBK) read as UTF-8 are two Hebrew-range characters: asked.
    QTest::newRow("GBK Chinese that is also valid UTF-8: uncertain")
        << QByteArray("name,qty\n\xD2\xBB\xCA\xB1,1\n") << QByteArray() << QByteArray("UTF-8")
        << false << 2 << QStringList{"name|qty", QString::fromUtf8("\xD2\xBB\xCA\xB1|1")};
    // C3 A9 is é in UTF-8 and 茅 in GBK: the bytes cannot tell.
    QTest::newRow("valid as both: uncertain, read as UTF-8")
        << QByteArray("name,qty\ncaf\xC3\xA9,1\n") << QByteArray() << QByteArray("UTF-8") << false
        << 2 << QStringList{"name|qty", "café|1"};
    // Asking for GBK makes the result certain and decodes C3 A9 as 茅.
    QTest::newRow("valid as both, read as GBK when asked")
        << QByteArray("name,qty\ncaf\xC3\xA9,1\n") << QByteArray("GBK") << QByteArray("GBK") << true
        << 2 << QStringList{"name|qty", "caf茅|1"};
    // FF is valid in neither encoding, so UTF-8 is chosen as uncertain and the byte becomes
    // U+FFFD.
    QTest::newRow("valid as neither: uncertain")
        << QByteArray("name,qty\nx\xFF,1\n") << QByteArray() << QByteArray("UTF-8") << false << 2
        << QStringList{"name|qty", "x\uFFFD|1"};
    // Quoted fields may hold the delimiter, a doubled quote standing for one quote, and a CRLF
    // line break, which comes out as \n.
    QTest::newRow("quotes: delimiters, doubled quotes, line breaks")
        << QByteArray("名称,备注\n\"可乐,大瓶\",\"他说\"\"好\"\"\"\n\"多\r\n行\",x\n")
        << QByteArray() << QByteArray("UTF-8") << true << 2
        << QStringList{"名称|备注", "可乐,大瓶|他说\"好\"", "多\n行|x"};
    // Tab is chosen as the delimiter even though a comma appears inside a field.
    QTest::newRow("tabs, with commas in some names")
        << QByteArray("名称\t备注\n可乐\t大,小\n雪碧\t中\n") << QByteArray() << QByteArray("UTF-8")
        << true << 2 << QStringList{"名称|备注", "可乐|大,小", "雪碧|中"};
    // The semicolon is chosen because commas appear only inside quotes; the first line becomes the
    // headers.
    QTest::newRow("semicolons, commas only inside quotes")
        << QByteArray("\"a,b\";c\n\"d,e\";f\n") << QByteArray() << QByteArray("UTF-8") << true << 2
        << QStringList{"a,b|c", "d,e|f"};
    QTest::newRow("headers after empty lines, empty line kept, trailing ones dropped")
        << QByteArray("\n\na,b,,\n1,2,3,4\n\n5\n\n\n") << QByteArray() << QByteArray("UTF-8")
        << true << 4 << QStringList{"a|b", "1|2", "|", "5|"};
    // The last line needs no line break, and "" reads as an empty field.
    QTest::newRow("no line break at the end, quoted empty field")
        << QByteArray("a,b\n\"\",2") << QByteArray() << QByteArray("UTF-8") << true << 2
        << QStringList{"a|b", "|2"};
}

void SheetReaderTest::textFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, asked);
    QFETCH(QByteArray, encoding);
    QFETCH(bool, certain);
    QFETCH(int, firstRow);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = writeBytes(dir, QStringLiteral("导出.csv"), bytes);
    sheets::ReadOptions options;
    // An empty QByteArray leaves the choice of encoding to the reader.
    options.csvEncoding = asked;
    const sheets::ReadResult result = sheets::ReadSheet(path, options);
    QVERIFY2(result.ok, qPrintable(result.error));
    // A .csv file reads as FileFormat::Text whatever its delimiter.
    QCOMPARE(result.format, sheets::FileFormat::Text);
    QCOMPARE(result.encoding, encoding);
    QCOMPARE(result.encodingCertain, certain);
    QCOMPARE(result.table.firstRow, firstRow);
    QCOMPARE(dump(result.table), lines);
    // The sheet name is the file name 导出.csv without its suffix.
    QCOMPARE(result.table.sheetName, QStringLiteral("导出"));
}

void SheetReaderTest::encodingPreview() {
    QTemporaryDir dir;
    const QString path = writeBytes(dir, QStringLiteral("a.csv"),
                                    "\xEF\xBB\xBFname\r\ncaf\xC3\xA9\r\nx\xFF\r\nlast");
    // Only the first 3 lines are previewed, so "last" is left out, and the byte order mark is
    // taken off both decodings.
    sheets::CsvPreview preview = sheets::PreviewCsv(path, 3);
    QVERIFY(preview.ok);
    QCOMPARE(preview.guess, QByteArray("UTF-8"));
    QVERIFY(preview.certain); // the byte order mark says so
    // The same bytes are decoded both ways for comparison: C3 A9 gives é in UTF-8 and 茅 in GBK,
    // and FF gives U+FFFD in both.
    QCOMPARE(preview.utf8Lines, (QStringList{"name", "café", "x\uFFFD"}));
    QCOMPARE(preview.gbkLines, (QStringList{"name", "caf茅", "x\uFFFD"}));

    const QString ambiguous = writeBytes(dir, QStringLiteral("b.csv"), "caf\xC3\xA9\n");
    // Asking for 20 lines of a one-line file gives one line; the trailing line break adds no empty
    // line.
    preview = sheets::PreviewCsv(ambiguous, 20);
    QVERIFY(preview.ok);
    // With no byte order mark and bytes valid in both encodings, the guess is not certain.
    QVERIFY(!preview.certain);
    QCOMPARE(preview.utf8Lines, QStringList{"café"});
    QCOMPARE(preview.gbkLines, QStringList{"caf茅"});
}

void SheetReaderTest::badFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("message");

    // The temporary directory and its files go away when this function returns. The rows therefore
    // carry bytes, not paths, and badFiles writes each file afresh.
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    QString error;
    // A real 300-row workbook whose bytes feed the cut-short and no-such-sheet rows.
    if (!sheets::WriteWorkbook(good, QStringLiteral("货品"), kManyHeaders, manyRows(300), &error))
        qFatal("cannot write the fixture: %s", qPrintable(error));
    const QByteArray workbook = readBytes(good);
    const QString notABook = dir.filePath(QStringLiteral("other.zip"));
    // A valid zip that holds only a text file.
    writeZip(notABook, {{QStringLiteral("readme.txt"), "hello"}});

    // message is a substring the error must contain, so a row names only the part that matters,
    // such as the file name.
    QTest::newRow("empty file") << "空.csv" << QByteArray() << 0 << "文件“空.csv”是空的";
    // Text content behind an .xlsx suffix must be caught by looking at the bytes.
    QTest::newRow("text named .xlsx") << "货品.xlsx" << QByteArray("name,qty\n") << 0
                                      << "扩展名是 .xlsx，内容却不是 Excel 工作簿";
    QTest::newRow("binary named .csv")
        << "图片.csv" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << 0 << "不是表格文件";
    // A compound file with EncryptionInfo and EncryptedPackage streams is how an encrypted Office
    // workbook is stored, so it must be reported as encrypted.
    QTest::newRow("encrypted workbook")
        << "加密.xlsx"
        << oleImage({QStringLiteral("Root Entry"), QStringLiteral("EncryptionInfo"),
                     QStringLiteral("EncryptedPackage")})
        << 0 << "已加密";
    // The same name where no directory entry can be is not an encrypted package; the file is
    // then an .xls that freexl cannot read.
    QTest::newRow("compound file that is no workbook")
        << "文档.xls"
        << oleImage({QStringLiteral("Root Entry"), QStringLiteral("EncryptedPackage")}, true) << 0
        << "“文档.xls”";
    QTest::newRow("zip without a workbook")
        << "压缩.xlsx" << readBytes(notABook) << 0 << "压缩包，但其中没有 Excel 工作簿";
    // The first two thirds of the workbook, a zip cut before its end; only the file name is
    // required in the message.
    QTest::newRow("workbook cut short")
        << "半个.xlsx" << workbook.left(workbook.size() * 2 / 3) << 0 << "“半个.xlsx”";
    // Sheet index 3 counts from zero, while the message counts from one (第 4 个) and gives the
    // total, 1.
    QTest::newRow("no such sheet")
        << "货品.xlsx" << workbook << 3 << "没有第 4 个工作表（共 1 个）";
}

void SheetReaderTest::badFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, sheet);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = writeBytes(dir, name, bytes);
    sheets::ReadOptions options;
    options.sheet = sheet;
    const sheets::ReadResult result = sheets::ReadSheet(path, options);
    QVERIFY(!result.ok);
    // A partial match lets the message carry more text around the expected part.
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    // On failure the table has no headers and no rows.
    QVERIFY(result.table.headers.isEmpty());
    QVERIFY(result.table.rows.empty());
    // SheetNames is asked only for sheet 0, since the no-such-sheet file itself can be read. For
    // the other rows it must return no names and the same message.
    if (sheet == 0) {
        QString error;
        QVERIFY(sheets::SheetNames(path, &error).isEmpty());
        QVERIFY2(error.contains(message), qPrintable(error));
    }
}

// Each row gives the fixture kind (bomb, far, xlsx or csv), the limits to read with, and the
// expected message, empty when the read must succeed.
void SheetReaderTest::limits_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("maxXmlBytes");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<QString>("message");
    QTest::newRow("zip bomb: small file, sheet of 16 MB")
        << "bomb" << qint64(1024 * 1024) << 1048576 << "解压后超过 1 MB，已停止读取";
    QTest::newRow("xlsx over the XML limit")
        << "xlsx" << qint64(20 * 1024) << 1048576 << "解压后超过 20 KB";
    QTest::newRow("xlsx over the row limit")
        << "xlsx" << qint64(200) * 1024 * 1024 << 100 << "工作表“货品”超过 100 行";
    // The file holds two rows but claims row 5000, beyond the limit of 1000, so the limit applies
    // to the row number and not to the count of rows read.
    QTest::newRow("a row number beyond the limit")
        << "far" << qint64(200) * 1024 * 1024 << 1000 << "工作表“数据”超过 1000 行";
    QTest::newRow("csv over the row limit")
        << "csv" << qint64(200) * 1024 * 1024 << 100 << "工作表“货品”超过 100 行";
    // 3001 allows the 3000 data rows, and the 1 MB limit must hold the sheet's XML.
    QTest::newRow("within the limits") << "xlsx" << qint64(1024 * 1024) << 3001 << QString();
}

void SheetReaderTest::limits() {
    QFETCH(QString, kind);
    QFETCH(qint64, maxXmlBytes);
    QFETCH(int, maxRows);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path;
    if (kind == u"bomb" || kind == u"far") {
        // Hand-made XML: one row after another that deflates to almost nothing, or a single
        // row that claims to be far down the sheet.
        QByteArray xml = "<worksheet><sheetData>"
                         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>";
        if (kind == u"bomb") {
            const QByteArray row = "<row><c t=\"inlineStr\"><is><t>x</t></is></c></row>";
            // The row is 49 bytes, so 16 × 1024 × 1024 / 49 = 342392 copies make about 16 MB of
            // XML. Identical rows deflate to very little.
            xml += row.repeated(16 * 1024 * 1024 / row.size());
        } else {
            // A single row whose r attribute lies far beyond maxRows.
            xml += "<row r=\"5000\"><c r=\"A5000\"><v>1</v></c></row>";
        }
        xml += "</sheetData></worksheet>";
        path = dir.filePath(QStringLiteral("炸弹.xlsx"));
        writeMinimalXlsx(path, xml);
        // Checks the ratio: the zip on disk stays under 200 KB while its sheet unpacks to about 16
        // MB.
        if (kind == u"bomb")
            QVERIFY(QFileInfo(path).size() < 200 * 1024);
    } else if (kind == u"xlsx") {
        path = dir.filePath(QStringLiteral("货品.xlsx"));
        QString error;
        // 3000 rows plus headers: far above the 100-row limit, within 3001.
        QVERIFY2(sheets::WriteWorkbook(path, QStringLiteral("货品"), kManyHeaders, manyRows(3000),
                                       &error),
                 qPrintable(error));
    } else {
        // The same 3000 rows as CSV, for the text reader's row limit.
        QByteArray text = "名称,数量,单价\n";
        for (const QStringList& row : manyRows(3000))
            text += row.join(u',').toUtf8() + '\n';
        path = writeBytes(dir, QStringLiteral("货品.csv"), text);
    }
    sheets::ReadOptions options;
    options.limits.maxXmlBytes = maxXmlBytes;
    options.limits.maxRows = maxRows;
    const sheets::ReadResult result = sheets::ReadSheet(path, options);
    // An empty message means the read must succeed with all 3000 rows.
    if (message.isEmpty()) {
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.table.rows.size(), size_t(3000));
        QCOMPARE(dump(result.table).last(), QStringLiteral("商品2999|2999|1.5"));
        return;
    }
    QVERIFY(!result.ok);
    // Hitting a limit is an error, not a cancellation.
    QVERIFY(!result.cancelled);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    QVERIFY(result.table.rows.empty());
}

void SheetReaderTest::cancel_data() {
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("csv") << "csv";
}

void SheetReaderTest::cancel() {
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("货品.") + suffix);
    if (suffix == u"xlsx") {
        QString error;
        QVERIFY(sheets::WriteWorkbook(path, QStringLiteral("货品"), kManyHeaders, manyRows(5000),
                                      &error));
    } else {
        QByteArray text = "名称,数量,单价\n";
        // 5000 rows, enough for the reader to report progress more than once.
        for (const QStringList& row : manyRows(5000))
            text += row.join(u',').toUtf8() + '\n';
        writeBytes(dir, QStringLiteral("货品.") + suffix, text);
    }
    // Reading to the end reports progress up to the total.
    sheets::ReadOptions options;
    qint64 lastDone = -1, lastTotal = -1;
    bool monotonic = true;
    // The callback returns true to go on. It records whether done never falls back and never
    // exceeds total.
    options.progress = [&](qint64 done, qint64 total) {
        monotonic = monotonic && done >= lastDone && done <= total;
        lastDone = done;
        lastTotal = total;
        return true;
    };
    QVERIFY(sheets::ReadSheet(path, options).ok);
    QVERIFY(monotonic);
    QVERIFY(lastTotal > 0);
    // The last report must show done equal to total.
    QCOMPARE(lastDone, lastTotal);

    // Stopping at the second report leaves no table.
    int calls = 0;
    // The first call returns true (1 < 2) and the second false (2 < 2), which must stop the read.
    options.progress = [&](qint64, qint64) { return ++calls < 2; };
    const sheets::ReadResult result = sheets::ReadSheet(path, options);
    // Exactly two calls: no report follows once the callback has returned false.
    QCOMPARE(calls, 2);
    QVERIFY(!result.ok);
    QVERIFY(result.cancelled);
    // A cancelled read sets cancelled, gives a fixed message and leaves no rows.
    QCOMPARE(result.error, QStringLiteral("已取消读取文件。"));
    QVERIFY(result.table.rows.empty());
}

void SheetReaderTest::templateWorkbook() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("客户模板.xlsx"));
    const QStringList headers{"客户简称", "类型", "电话"};
    QString error;
    // One data row under the headers, in a sheet named with a slash.
    QVERIFY2(sheets::WriteWorkbook(path, QStringLiteral("客户/供应商"), headers,
                                   {{"张三商行", "客户", "021-1234567"}}, &error),
             qPrintable(error));
    // A sheet name may not hold "/".
    QCOMPARE(sheets::SheetNames(path, &error), QStringList{"客户_供应商"});
    // Reading the written file back gives the headers and the one row unchanged.
    const sheets::ReadResult result = sheets::ReadSheet(path);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(dump(result.table), (QStringList{"客户简称|类型|电话", "张三商行|客户|021-1234567"}));

    // Writing into a directory that does not exist must fail, with an error naming that directory.
    QVERIFY(!sheets::WriteWorkbook(dir.filePath(QStringLiteral("无此目录/模板.xlsx")),
                                   QStringLiteral("x"), headers, {}, &error));
    QVERIFY(error.contains(QStringLiteral("无此目录")));

    // Without openpyxl the test is reported as skipped, after the checks above have already run.
    if (!havePythonModule(QStringLiteral("openpyxl")))
        QSKIP("python3-openpyxl is not installed: the bold headers are not checked");
    // In openpyxl, sheet[1] is the first row. Every header cell must be bold, and no cell of the
    // data row.
    QVERIFY(runPython(QStringLiteral(R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
assert all(cell.font.b for cell in sheet[1]), 'headers not bold'
assert not any(cell.font.b for cell in sheet[2]), 'data bold'
)"),
                      {path}));
}

// Each row pairs a day with its serial in the 1900 system. Serial 60 belongs to no QDate, so
// 1900-02-28 is 59 and 1900-03-01 is 61.
void SheetReaderTest::serials_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<double>("serial");
    QTest::newRow("first day") << QDate(1900, 1, 1) << 1.0;
    QTest::newRow("before the phantom 1900-02-29") << QDate(1900, 2, 28) << 59.0;
    QTest::newRow("after it") << QDate(1900, 3, 1) << 61.0;
    QTest::newRow("2026") << QDate(2026, 1, 5) << 46027.0;
    // From 46027 on 2026-01-05, 365 + 365 days to 2028-01-05 give 46757. Then 26 days to the end
    // of January and 29 into February give 46812.
    QTest::newRow("leap day 2028") << QDate(2028, 2, 29) << 46812.0;
}

void SheetReaderTest::serials() {
    QFETCH(QDate, day);
    QFETCH(double, serial);
    // Both directions are checked, so each listed day and its serial must convert into each other.
    QCOMPARE(sheets::dateToSerial(day), serial);
    QCOMPARE(sheets::serialToDate(serial), day);
}

// QTEST_GUILESS_MAIN gives the test a main with a QCoreApplication and no GUI, which is all
// QProcess and QTemporaryDir need here.
QTEST_GUILESS_MAIN(SheetReaderTest)
#include "sheet_reader_test.moc"
