/*
 * Tests the grid exporters by writing a DataGrid, or an ExportTable built by hand, to xls, xlsx,
 * tab text, CSV, HTML and RTF, and checking the files that result. The binary workbooks are read
 * back by a Python child process with xlrd or openpyxl, which prints each sheet as JSON. The other
 * formats are compared as bytes, either in full or as pieces in order. initTestCase looks for the
 * Python modules once, and each test that needs one skips when it is absent. Two fixtures supply
 * the rows: ExportGrid is a small list loaded from SQL, and CellKindsGrid holds every cell kind,
 * for comparison with the files kept in export_expected/.
 */
#include "platform/grid/data_grid.h"
#include "platform/grid/export_cells.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/xls_writer.h"
#include "platform/grid/xlsx_writer.h"

#include "platform/widgets/number_text.h"

#include "grid_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads a workbook with xlrd; every sheet as {name, rows: [[{t: type, v: value}]]}.
const char* const kReadWorkbook = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for s in book.sheets():
    rows = [[{"t": c.ctype, "v": c.value} for c in s.row(r)] for r in range(s.nrows)]
    out.append({"name": s.name, "rows": rows})
sys.stdout.write(json.dumps(out))
)";

// Reads an .xlsx workbook with openpyxl; every sheet as {name, frozen, widths: {column letter:
// width}, rows: [[{t: "n"|"s"|"d"|null, v: value (a date as its ISO text), b: bold,
// f: number format}]]}.
const char* const kReadXlsx = R"(
import datetime, json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
for s in book.worksheets:
    rows = []
    for row in s.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if isinstance(v, (datetime.datetime, datetime.date)):
                v = v.isoformat()
            t = "d" if c.is_date else (c.data_type if c.value is not None else None)
            cells.append({"t": t, "v": v, "b": bool(c.font.b), "f": c.number_format})
        rows.append(cells)
    widths = {k: d.width for k, d in s.column_dimensions.items()}
    out.append({"name": s.title, "frozen": s.freeze_panes, "widths": widths, "rows": rows})
sys.stdout.write(json.dumps(out))
)";

// Debian's Python, which has python3-openpyxl (another python3 may come first on the PATH).
bool haveOpenpyxl() {
    // A zero exit from importing the module is the whole probe; the code it runs reads nothing and
    // writes nothing.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // Only a normal exit with code 0 counts, so a python3 that crashes, hangs past 20 s or lacks
    // the module gives false.
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs the openpyxl script on the file with the same /usr/bin/python3 that haveOpenpyxl probed,
// and parses what it prints as a JSON array of sheets.
QJsonArray readXlsx(const QString& fileName) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(kReadXlsx), fileName});
    // On a timeout or a non-zero exit the child's stderr is logged and an empty array is returned,
    // so the caller's sheet-count comparison fails and the Python error stays visible.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Returns the first interpreter that can import xlrd, trying /usr/bin/python3 before whichever
// python3 the PATH finds; an empty result makes every xls read-back test skip.
QString pythonWithXlrd() {
    for (const QString& candidate :
         {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit &&
            p.exitCode() == 0) {
            // The first working candidate wins, so the PATH is consulted only when
            // /usr/bin/python3 has no xlrd.
            return candidate;
        }
    }
    return QString();
}

// Runs the xlrd script with the interpreter that pythonWithXlrd found; the cell types come back as
// xlrd's numeric ctype values, which the kText, kNumber and kEmpty constants below match.
QJsonArray readWorkbook(const QString& python, const QString& fileName) {
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kReadWorkbook), fileName});
    // The 120 s limit allows for the 70,000-row workbook, whose parse is slow; a failure logs
    // stderr and yields an empty array, as readXlsx does.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// An unreadable file gives an empty array, which the callers' comparisons then report as a
// mismatch.
QByteArray readAll(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of an RTF file with its \uN? escapes turned back into characters.
QString rtfUnescaped(const QByteArray& rtf) {
    // Latin-1 maps each byte to one character, and the RTF writer is expected to emit 7-bit text
    // only, so no byte is lost before the escapes are replaced.
    QString text = QString::fromLatin1(rtf);
    // Matches a backslash, u, an optional minus sign, decimal digits and the placeholder question
    // mark that follows each escape.
    static const QRegularExpression escape(QStringLiteral("\\\\u(-?\\d+)\\?"));
    QString out;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        out += QChar(static_cast<char16_t>(static_cast<qint16>(m.captured(1).toInt())));
        at = m.capturedEnd();
    }
    // The text after the last escape, or the whole text when there is none, is appended unchanged.
    return out + text.mid(at);
}

// xlrd's cell type codes as they appear in the "t" field: 1 is text, 2 is a number and 0 is an
// empty cell.
constexpr int kText = 1;
constexpr int kNumber = 2;
constexpr int kEmpty = 0;

// The rows the exporters are checked on: Chinese, numbers, nulls, characters that formats
// must escape, a hidden column and a two-level title.
struct ExportGrid {
    // An in-memory database that lives as long as the fixture; the grid is loaded from a query on
    // it in the constructor.
    MemoryDatabase database;
    DataGrid grid;

    ExportGrid() {
        // The columns cover texts, a real, an integer and a remark, so each exporter meets both
        // numbers and strings.
        database.exec(QStringLiteral(
            "create table t(编号 text, 商品名称 text, 单价 real, 数量 integer, 备注 text)"));
        database.exec(
            QStringLiteral("insert into t values "
                           "('200708150000001', '可口可乐', 2.5, 4, 'a,b'), "
                           "('200708150000002', '雪碧 \"大瓶\"', 0.3333, null, '行一\n行二'), "
                           "('200708150000003', '<b>&x</b>', null, -7, null)"));
        // 编号 stays loaded but is hidden, so exporters must leave it out; the "|" in the two titles
        // is the two-level title, which the checks expect to be written as the literal text
        // "进货|单价".
        grid.setColumns({GridColumn(QStringLiteral("编号")).hidden(),
                         GridColumn(QStringLiteral("商品名称")),
                         GridColumn(QStringLiteral("单价"), QStringLiteral("进货|单价")),
                         GridColumn(QStringLiteral("数量"), QStringLiteral("进货|数量")),
                         GridColumn(QStringLiteral("备注"))});
        // Ordering by 编号 fixes the load order: 可口可乐 is row 0, 雪碧 row 1 and <b>&x</b> row 2, and
        // selectedRowsOnly selects rows by these indexes.
        QSqlQuery q = database.select(QStringLiteral("select * from t order by 编号"));
        grid.load(q);
    }
};

// Cells of every kind the grid's store keeps, with the display patterns of number columns, for
// comparing the exported files byte for byte with the files kept in export_expected/: texts
// that each format escapes (tabs, quotes, commas, line breaks, <>&', braces, backslashes, a
// character beyond 16 bits and a lone surrogate), numbers on ties of rounding, beyond 15
// digits, negative, zero and null, a whole number past a double's precision, dates (one
// before the year 1000), date-times and a column that mixes numbers and texts.
struct CellKindsGrid {
    DataGrid grid;

    CellKindsGrid() {
        const QStringList fields{QStringLiteral("名称"), QStringLiteral("单价"),
                                 QStringLiteral("数量"), QStringLiteral("金额"),
                                 QStringLiteral("比例"), QStringLiteral("原值"),
                                 QStringLiteral("件数"), QStringLiteral("日期"),
                                 QStringLiteral("时刻"), QStringLiteral("混合")};
        const QVariant null;
        // 0xD800 with no low surrogate after it is not valid UTF-16, so each exporter's handling
        // of broken text becomes part of the kept bytes.
        const QString loneSurrogate = QStringLiteral("孤") + QChar(0xD800);
        // Each inner list is one row in the order of fields; a default QVariant is a null cell and
        // QString() is an empty text, and these two are kept apart in the data.
        const QList<QVariantList> rows{
            {QStringLiteral("可口可乐"), 2.5, 4, 1234567.891, 0.5, 100.0, 3, QDate(2007, 8, 15),
             QDateTime(QDate(2007, 8, 15), QTime(13, 5, 9)), 1},
            {QStringLiteral("雪碧\t\"大瓶\""), -0.004, -7, -1234.565, 0.33333, 0.1 + 0.2, -12,
             QDate(999, 1, 1), null, QStringLiteral("文,字")},
            {QStringLiteral("a,b,c"), 0.125, 0, 0.0, -0.00001, 12345678.00390625, 0,
             QDate(2024, 2, 29), null, 2},
            {QStringLiteral("行一\n行二"), 0.0, qlonglong(9007199254740993), 1e15, 2.0, 1e-7,
             qlonglong(-9007199254740993), null, null, null},
            {QStringLiteral("回车\r\n换行"), -1e15, 1, null, 1.23456789, 1e15 + 0.5, null,
             QDate(1899, 12, 31), null, 3},
            {QStringLiteral("<b>&x</b> 'q'"), 1234.005, 2147483648LL, -0.0, null, -0.0, 7,
             QDate(9999, 12, 31), null, QStringLiteral("<\"'>")},
            {QStringLiteral("{花括号}\\反斜杠"), null, null, 999.995, 0.00005, 123456789012.345, 99,
             QDate(2000, 1, 1), null, null},
            {QStringLiteral("😀表情"), 99.9 * 37, 12, 0.1 * 3, 10.0, -2.675, 5, QDate(2007, 1, 31),
             null, 4},
            {QString(), 1.005, 5, 1000.0, 0.99995, 3.0000000000000004, 5, null, null, 5},
            {null, 12345678901234.25, 6, -999999.999, -0.5, 0.000123, 6, QDate(1970, 1, 1), null,
             6},
            {loneSurrogate, -2.5, 7, 2.675, 7.0, 5e-324, 7, QDate(2007, 12, 1), null, 7},
        };
        // Only columns given withFormat have a display pattern; 数量, 原值, 日期 and 时刻 are written with
        // no pattern, and 混合 applies "0" to its numbers while its texts stay as they are.
        grid.setColumns({GridColumn(QStringLiteral("名称")),
                         GridColumn(QStringLiteral("单价"), QStringLiteral("进货|单价"))
                             .withFormat(QStringLiteral("0.00")),
                         GridColumn(QStringLiteral("数量")),
                         GridColumn(QStringLiteral("金额")).withFormat(QStringLiteral("#,##0.00")),
                         GridColumn(QStringLiteral("比例")).withFormat(QStringLiteral("0.####")),
                         GridColumn(QStringLiteral("原值")),
                         GridColumn(QStringLiteral("件数")).withFormat(QStringLiteral("0.0")),
                         GridColumn(QStringLiteral("日期")), GridColumn(QStringLiteral("时刻")),
                         GridColumn(QStringLiteral("混合")).withFormat(QStringLiteral("0"))});
        // loadRows takes the field names and the value lists directly, so the cell kinds reach the
        // grid's store without passing through SQL typing.
        grid.loadRows(fields, rows);
    }
};

} // namespace

class GridExportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void workbookReadsBackWithTitlesTextsAndNumbers();
    void selectedRowsOnly_data();
    void selectedRowsOnly();
    void workbookContinuesOnFurtherSheetsAndSplitsLongStrings();
    void xlsxKeepsTypesWidthsAndFrozenTitles();
    void xlsxCutsLongTextsContinuesOnSheetsAndWritesTitlesOfAnEmptyList();
    void xlsxFromTheRowStoreEqualsTheGeneralPath();
    void textFormats_data();
    void textFormats();
    void everyCellKindWritesTheExpectedBytes_data();
    void everyCellKindWritesTheExpectedBytes();
    void numberTextsAreTheShownOnes();
    void unwritableFileThrows_data();
    void unwritableFileThrows();
    void filterIndexChoosesFormat();

private:
    // The interpreter that has xlrd, or empty when none was found; tests that read .xls skip on
    // empty.
    QString m_python;
    // Whether /usr/bin/python3 can import openpyxl; tests that read .xlsx skip when this is false.
    bool m_openpyxl = false;
    // Every written file goes here, and the directory and its contents are removed when the test
    // object is destroyed.
    QTemporaryDir m_dir;
};

// An invalid temporary directory fails the whole run at this point, before any test tries to write
// into it.
void GridExportTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_python = pythonWithXlrd();
    m_openpyxl = haveOpenpyxl();
}

void GridExportTest::workbookReadsBackWithTitlesTextsAndNumbers() {
    if (m_python.isEmpty()) {
        QSKIP("python3 with xlrd is not installed");
    }
    ExportGrid g;
    // With true the rows come out with the largest 编号 first, as the checks below expect: <b>&x</b>
    // (…003) in row 1 and 可口可乐 (…001) in row 3.
    g.grid.sortBy(QStringLiteral("编号"), true); // written in grid order
    const QString file = m_dir.filePath(QStringLiteral("导出.xls"));
    // No scope is passed, so this call uses exportGrid's default scope; no row is selected, so all
    // three rows are expected.
    exportGrid(g.grid, file, ExportFormat::Excel);
    // The leading bytes are checked before xlrd parses the file, so a writer that produced another
    // format fails here rather than with a parse error.
    QVERIFY(readAll(file).startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")));

    const QJsonArray sheets = readWorkbook(m_python, file);
    QCOMPARE(sheets.size(), 1);
    const QJsonArray rows = sheets[0].toObject()[QStringLiteral("rows")].toArray();
    // One title row and three data rows; the titles are a single row even though two of them
    // contain a "|".
    QCOMPARE(rows.size(), 4);
    auto cell = [&](int r, int c) { return rows[r].toArray()[c].toObject(); };
    const QStringList titles{QStringLiteral("商品名称"), QStringLiteral("进货|单价"),
                             QStringLiteral("进货|数量"), QStringLiteral("备注")};
    QCOMPARE(rows[0].toArray().size(), titles.size()); // the hidden 编号 is not written
    for (int c = 0; c < titles.size(); ++c) {
        QCOMPARE(cell(0, c)[QStringLiteral("v")].toString(), titles[c]);
    }
    QCOMPARE(cell(1, 0)[QStringLiteral("v")].toString(), QStringLiteral("<b>&x</b>"));
    // The null 单价 of <b>&x</b> must be an empty cell, not a zero or an empty text.
    QCOMPARE(cell(1, 1)[QStringLiteral("t")].toInt(), kEmpty);
    QCOMPARE(cell(1, 2)[QStringLiteral("t")].toInt(), kNumber);
    QCOMPARE(cell(1, 2)[QStringLiteral("v")].toDouble(), -7.0);
    QCOMPARE(cell(2, 0)[QStringLiteral("v")].toString(), QStringLiteral("雪碧 \"大瓶\""));
    QCOMPARE(cell(2, 1)[QStringLiteral("v")].toDouble(), 0.3333); // whole, not as shown
    QCOMPARE(cell(2, 3)[QStringLiteral("v")].toString(), QStringLiteral("行一\n行二"));
    QCOMPARE(cell(3, 0)[QStringLiteral("v")].toString(), QStringLiteral("可口可乐"));
    QCOMPARE(cell(3, 1)[QStringLiteral("t")].toInt(), kNumber);
    QCOMPARE(cell(3, 1)[QStringLiteral("v")].toDouble(), 2.5);
    // The remark "a,b" is text and stays text: it contains a comma but is not taken for a number.
    QCOMPARE(cell(3, 3)[QStringLiteral("t")].toInt(), kText);
}

void GridExportTest::selectedRowsOnly_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("xls") << ExportFormat::Excel;
    QTest::newRow("text") << ExportFormat::Text;
    QTest::newRow("csv") << ExportFormat::Csv;
    QTest::newRow("html") << ExportFormat::Html;
    QTest::newRow("rtf") << ExportFormat::Rtf;
    QTest::newRow("xlsx") << ExportFormat::Xlsx;
}

void GridExportTest::selectedRowsOnly() {
    QFETCH(ExportFormat, format);
    ExportGrid g;
    // Rows 2 and 0 are selected out of order; 雪碧, at row 1, is the one left out.
    g.grid.setRowSelected(2, true);
    g.grid.setRowSelected(0, true);
    // openpyxl reads files named .xlsx only.
    const QString file = m_dir.filePath(
        QStringLiteral("selected.%1%2")
            .arg(QString::number(int(format)),
                 format == ExportFormat::Xlsx ? QStringLiteral(".xlsx") : QString()));
    // With rows selected, SelectedOrAll writes only those rows, so the read-back must contain a
    // title row and two data rows.
    exportGrid(g.grid, file, format, ExportScope::SelectedOrAll);

    QString content;
    if (format == ExportFormat::Excel) {
        if (m_python.isEmpty()) {
            QSKIP("python3 with xlrd is not installed");
        }
        // Only column 0 of each row is collected, one line each, so the content checks below work
        // the same for the workbook formats as for the text ones.
        const QJsonArray rows =
            readWorkbook(m_python, file)[0].toObject()[QStringLiteral("rows")].toArray();
        // Three rows: the titles plus the two selected rows.
        QCOMPARE(rows.size(), 3);
        for (const auto& row : rows) {
            content +=
                row.toArray()[0].toObject()[QStringLiteral("v")].toString() + QLatin1Char('\n');
        }
    } else if (format == ExportFormat::Xlsx) {
        if (!m_openpyxl) {
            QSKIP("/usr/bin/python3 with openpyxl is not installed");
        }
        const QJsonArray sheets = readXlsx(file);
        QCOMPARE(sheets.size(), 1);
        const QJsonArray rows = sheets[0].toObject()[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 3);
        for (const auto& row : rows) {
            content +=
                row.toArray()[0].toObject()[QStringLiteral("v")].toString() + QLatin1Char('\n');
        }
    } else if (format == ExportFormat::Rtf) {
        content = rtfUnescaped(readAll(file));
    } else {
        content = QString::fromUtf8(readAll(file));
    }
    QVERIFY(content.contains(QStringLiteral("可口可乐")));
    // HTML escapes & to &amp; while the other formats keep the plain text, so either form is
    // accepted here.
    QVERIFY(content.contains(QStringLiteral("&amp;x")) || content.contains(QStringLiteral("&x")));
    QVERIFY(!content.contains(QStringLiteral("大瓶"))); // the unselected row

    // SelectedRows with nothing selected writes titles only; SelectedOrAll writes every row.
    g.grid.clearSelection();
    // With nothing selected, SelectedOrAll falls back to writing every row.
    exportGrid(g.grid, file, format, ExportScope::SelectedOrAll);
    auto written = [&] {
        return format == ExportFormat::Rtf ? rtfUnescaped(readAll(file))
                                           : QString::fromUtf8(readAll(file));
    };
    // These checks read the raw file as UTF-8 or RTF text, which the binary xls and zipped xlsx
    // files do not allow, so those two formats stop after the first half.
    if (format != ExportFormat::Excel && format != ExportFormat::Xlsx) {
        QVERIFY(written().contains(QStringLiteral("大瓶")));
        // SelectedRows with an empty selection must still write the title row, and no data row.
        exportGrid(g.grid, file, format, ExportScope::SelectedRows);
        const QString titlesOnly = written();
        QVERIFY(titlesOnly.contains(QStringLiteral("商品名称")));
        QVERIFY(!titlesOnly.contains(QStringLiteral("可口可乐")));
    }
}

void GridExportTest::workbookContinuesOnFurtherSheetsAndSplitsLongStrings() {
    if (m_python.isEmpty()) {
        QSKIP("python3 with xlrd is not installed");
    }
    // 70,000 rows: one full sheet of 65,535 rows and 4,465 more; unique texts make a shared
    // string table of several MB (many CONTINUE records) and the file large enough to need
    // more FAT sectors than the header lists.
    const int rows = 70000;
    // 9,001 CJK characters, followed by one more, in the string for r == 1; it lands in sheet 1,
    // row 2, and has to be read back whole even though the writer splits long strings across
    // records.
    const QString longWide = QString(9000, QChar(0x4E2D)) + QStringLiteral("尾");
    const QString longLatin = QString(20000, QLatin1Char('x')) + QStringLiteral("end");
    ExportTable table;
    table.titles =
        QStringList{QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("说明"),
                    QStringLiteral("a"),    QStringLiteral("b"),    QStringLiteral("c"),
                    QStringLiteral("d"),    QStringLiteral("e")};
    table.rowCount = rows;
    // Columns 1 and 3 to 7 have numbers r + c/10, for example 69999.7 for r = 69999 and c = 7;
    // columns 0 and 2 have null values, so their cells come from the text function.
    table.value = [](int r, int c) -> QVariant {
        return c == 1 || c >= 3 ? QVariant(double(r) + c / 10.0) : QVariant();
    };
    // The text function is called only where the value is null: column 0 gives a distinct name for
    // each row and column 2 gives the long texts, while every other column gives empty text.
    table.text = [&](int r, int c) -> QString {
        if (c == 0) {
            return QStringLiteral("商品%1").arg(r);
        }
        if (c == 2) {
            return r == 1 ? longWide : r == 65536 ? longLatin : QStringLiteral("说明");
        }
        return QString();
    };
    const QString file = m_dir.filePath(QStringLiteral("big.xls"));
    writeExport(table, file, ExportFormat::Excel);
    // The byte count must exceed this product so that, as the comment above says, the file needs
    // more FAT sectors than its header can list.
    QVERIFY(QFile(file).size() > 109 * 128 * 512);

    const QJsonArray sheets = readWorkbook(m_python, file);
    QCOMPARE(sheets.size(), 2);
    const QJsonArray first = sheets[0].toObject()[QStringLiteral("rows")].toArray();
    const QJsonArray second = sheets[1].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sheet2"));
    // The first sheet holds kXlsDataRowsPerSheet data rows plus its title row; the checks below
    // put 商品65534 at row 65535, so that constant is 65,535.
    QCOMPARE(first.size(), kXlsDataRowsPerSheet + 1);
    // 70,000 − 65,535 = 4,465 data rows plus the repeated title row gives 4,466 rows on Sheet2.
    QCOMPARE(second.size(), rows - kXlsDataRowsPerSheet + 1);
    auto value = [](const QJsonArray& sheet, int r, int c) {
        return sheet[r].toArray()[c].toObject()[QStringLiteral("v")];
    };
    QCOMPARE(value(second, 0, 0).toString(), QStringLiteral("名称")); // titles repeated
    QCOMPARE(value(first, 1, 0).toString(), QStringLiteral("商品0"));
    // The last data row of sheet 1 is r = 65534, and Sheet2 continues with r = 65535 in its row 1.
    QCOMPARE(value(first, 65535, 0).toString(), QStringLiteral("商品65534"));
    QCOMPARE(value(second, 1, 0).toString(), QStringLiteral("商品65535"));
    QCOMPARE(value(second, 4465, 0).toString(), QStringLiteral("商品69999"));
    // r = 69999 is at Sheet2 row 69999 − 65535 + 1 = 4465, and column 7 holds 69999 + 0.7.
    QCOMPARE(value(second, 4465, 7).toDouble(), 69999.7);
    QCOMPARE(value(first, 2, 2).toString(), longWide);
    // r = 65536 is at Sheet2 row 65536 − 65535 + 1 = 2, so the long Latin string is read back from
    // the second sheet.
    QCOMPARE(value(second, 2, 2).toString(), longLatin);
    QCOMPARE(value(second, 3, 2).toString(), QStringLiteral("说明"));
}

void GridExportTest::xlsxKeepsTypesWidthsAndFrozenTitles() {
    if (!m_openpyxl) {
        QSKIP("/usr/bin/python3 with openpyxl is not installed");
    }
    // Dates as the embedded database returns them (texts) and as the server does (dates), a
    // text that only looks like a date, a number pattern and two column widths.
    MemoryDatabase database;
    database.exec(QStringLiteral("create table t(名称 text, 日期 text, 单价 real, 数量 integer)"));
    database.exec(QStringLiteral("insert into t values ('可口可乐', '2024-03-05', 2.5, 4), "
                                 "('雪碧', '2024-13-01', 0.3333, null), ('芬达', '', null, -7)"));
    DataGrid grid;
    grid.setColumns({GridColumn(QStringLiteral("名称")).withWidth(150),
                     GridColumn(QStringLiteral("日期")).withWidth(80),
                     GridColumn(QStringLiteral("单价"), QStringLiteral("进货|单价"))
                         .withFormat(QStringLiteral("0.00")),
                     GridColumn(QStringLiteral("数量"))});
    // Sorting by 名称 in descending order gives the grid order 雪碧, 芬达, 可口可乐, which the row indexes
    // below follow.
    QSqlQuery q = database.select(QStringLiteral("select * from t order by 名称 desc"));
    grid.load(q);
    const QString file = m_dir.filePath(QStringLiteral("导出.xlsx"));
    // AllRows writes every row regardless of any selection; the file is a zip archive, hence the
    // "PK" check.
    exportGrid(grid, file, ExportFormat::Xlsx, ExportScope::AllRows);
    QVERIFY(readAll(file).startsWith("PK"));

    const QJsonArray sheets = readXlsx(file);
    QCOMPARE(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    // A frozen pane at A2 keeps the title row, and only that row, in view while scrolling.
    QCOMPARE(sheet[QStringLiteral("frozen")].toString(), QStringLiteral("A2"));
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 4);
    auto cell = [&](int r, int c) { return rows[r].toArray()[c].toObject(); };
    auto type = [&](int r, int c) { return cell(r, c)[QStringLiteral("t")].toString(); };
    auto value = [&](int r, int c) { return cell(r, c)[QStringLiteral("v")]; };
    const QStringList titles{QStringLiteral("名称"), QStringLiteral("日期"),
                             QStringLiteral("进货|单价"), QStringLiteral("数量")};
    for (int c = 0; c < titles.size(); ++c) {
        QCOMPARE(value(0, c).toString(), titles[c]);
        QVERIFY(cell(0, c)[QStringLiteral("b")].toBool());
    }
    QVERIFY(!cell(1, 0)[QStringLiteral("b")].toBool());
    // Rows in grid order: 雪碧, 芬达, 可口可乐.
    QCOMPARE(value(1, 0).toString(), QStringLiteral("雪碧"));
    QCOMPARE(type(1, 1), QStringLiteral("s")); // no such month: stays text
    QCOMPARE(value(1, 1).toString(), QStringLiteral("2024-13-01"));
    QCOMPARE(type(1, 2), QStringLiteral("n"));
    QCOMPARE(value(1, 2).toDouble(), 0.3333); // whole, shown as 0.33
    QCOMPARE(cell(1, 2)[QStringLiteral("f")].toString(), QStringLiteral("0.00"));
    QVERIFY(value(1, 3).isNull());
    // The empty text in 芬达's 日期 column becomes an empty cell, so openpyxl reads None.
    QVERIFY(value(2, 1).isNull()); // empty text: empty cell
    QCOMPARE(value(2, 3).toDouble(), -7.0);
    QCOMPARE(type(3, 1), QStringLiteral("d"));
    // The text '2024-03-05' of 可口可乐 is written as a date cell, which openpyxl reports as a
    // datetime at midnight.
    QCOMPARE(value(3, 1).toString(), QStringLiteral("2024-03-05T00:00:00"));
    QCOMPARE(type(3, 3), QStringLiteral("n"));
    QCOMPARE(value(3, 3).toDouble(), 4.0);

    // Column widths follow the grid's, in characters of about 7 pixels.
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    const double wide = widths[QStringLiteral("A")].toDouble();
    const double narrow = widths[QStringLiteral("B")].toDouble();
    // Widths are expected in characters of about 7 pixels: 150 px gives about 21.4 and 80 px about
    // 11.4, each allowed within 1.5.
    QVERIFY2(qAbs(wide - 150 / 7.0) < 1.5, qPrintable(QString::number(wide)));
    QVERIFY2(qAbs(narrow - 80 / 7.0) < 1.5, qPrintable(QString::number(narrow)));

    // Date and moment values, as the server returns date columns.
    ExportTable table;
    table.titles = QStringList{QStringLiteral("日期"), QStringLiteral("时刻")};
    table.rowCount = 1;
    // Values of type QDate and QDateTime, as the server returns them for date columns; the shown
    // text "shown" must not be written in their place.
    table.value = [](int, int c) -> QVariant {
        return c == 0 ? QVariant(QDate(2007, 8, 15))
                      : QVariant(QDateTime(QDate(2007, 8, 15), QTime(13, 30, 5)));
    };
    // Each cell has a non-null value, so the text is ignored; the read-back shows the dates, not
    // "shown".
    table.text = [](int, int) { return QStringLiteral("shown"); };
    writeExport(table, file, ExportFormat::Xlsx);
    const QJsonArray datedSheets = readXlsx(file);
    QCOMPARE(datedSheets.size(), 1);
    const QJsonArray dated = datedSheets[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(dated.size(), 2);
    QCOMPARE(dated[1].toArray()[0].toObject()[QStringLiteral("v")].toString(),
             QStringLiteral("2007-08-15T00:00:00"));
    QCOMPARE(dated[1].toArray()[1].toObject()[QStringLiteral("v")].toString(),
             QStringLiteral("2007-08-15T13:30:05"));
}

void GridExportTest::xlsxCutsLongTextsContinuesOnSheetsAndWritesTitlesOfAnEmptyList() {
    if (!m_openpyxl) {
        QSKIP("/usr/bin/python3 with openpyxl is not installed");
    }
    ExportTable table;
    table.titles = QStringList{QStringLiteral("说明")};
    table.rowCount = 1;
    table.value = [](int, int) { return QVariant(); };
    // 40,000 characters, more than one xlsx cell may hold, so the writer must cut the text to
    // kXlsxMaxCellText.
    table.text = [](int, int) { return QString(40000, QChar(0x4E2D)); };
    const QString file = m_dir.filePath(QStringLiteral("long.xlsx"));
    writeExport(table, file, ExportFormat::Xlsx);
    QJsonArray sheets = readXlsx(file);
    QCOMPARE(sheets.size(), 1);
    QJsonArray rows = sheets[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 2);
    // The cell keeps exactly the first kXlsxMaxCellText characters, which checks that the text is
    // cut rather than dropped or split.
    QCOMPARE(rows[1].toArray()[0].toObject()[QStringLiteral("v")].toString(),
             QString(kXlsxMaxCellText, QChar(0x4E2D)));

    // Rows past what a sheet holds continue on the next sheet below the titles again (a sheet
    // of two rows here, for a file small enough to read).
    table.rowCount = 5;
    table.value = [](int r, int) { return QVariant(r); };
    // The third argument sets the number of data rows per sheet to 2, so 5 rows need ⌈5/2⌉ = 3
    // sheets; the values are the ints r, and the long text is not used.
    writeXlsxWorkbook(table, file, 2);
    sheets = readXlsx(file);
    QCOMPARE(sheets.size(), 3);
    // Row indexes expected on each sheet: rows 0 and 1, rows 2 and 3, then row 4 alone, each below
    // a repeated title row.
    const QList<QList<int>> expected{{0, 1}, {2, 3}, {4}};
    for (int s = 0; s < 3; ++s) {
        rows = sheets[s].toObject()[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), expected[s].size() + 1);
        QCOMPARE(rows[0].toArray()[0].toObject()[QStringLiteral("v")].toString(),
                 QStringLiteral("说明"));
        QCOMPARE(sheets[s].toObject()[QStringLiteral("frozen")].toString(), QStringLiteral("A2"));
        for (int r = 0; r < expected[s].size(); ++r)
            QCOMPARE(rows[r + 1].toArray()[0].toObject()[QStringLiteral("v")].toInt(),
                     expected[s][r]);
    }

    table.rowCount = 0;
    // An empty list still gives one sheet, holding only the title row.
    writeExport(table, file, ExportFormat::Xlsx);
    sheets = readXlsx(file);
    QCOMPARE(sheets.size(), 1);
    rows = sheets[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].toArray()[0].toObject()[QStringLiteral("v")].toString(),
             QStringLiteral("说明"));
}

// The .xlsx writer reads a grid's cells in place from its rows' store; what it writes must be
// what the general path (values and shown texts) writes, for every kind the store keeps:
// pooled texts (two columns whose pool indexes coincide), mostly distinct texts, dates, numbers
// with a pattern, nulls, mixed values, and rows in an order of the grid's own.
void GridExportTest::xlsxFromTheRowStoreEqualsTheGeneralPath() {
    if (!m_openpyxl) {
        QSKIP("/usr/bin/python3 with openpyxl is not installed");
    }
    const QStringList fields{QStringLiteral("编号"), QStringLiteral("类别"),
                             QStringLiteral("客户"), QStringLiteral("日期"),
                             QStringLiteral("金额"), QStringLiteral("混合")};
    QList<QVariantList> rows;
    const int count = 1500; // past the pool's limit: 编号 is kept as distinct texts
    for (int i = 0; i < count; ++i) {
        QVariant serial = QStringLiteral("单%1 <&> \"x\"").arg(i, 5, 10, QLatin1Char('0'));
        if (i == 7) {
            serial = QStringLiteral("2024-02-29"); // a date among distinct texts
        } else if (i == 8) {
            serial = QString(); // empty
        }
        // Conditions are tested in order, so the smaller moduli win: i = 0 gives null, i = 5 the
        // date text, i = 3 an empty text and i = 1 "类别1"; i = 55 is null because 55 % 11 == 0 is
        // tested first.
        const QVariant kind = i % 11 == 0  ? QVariant()
                              : i % 5 == 0 ? QVariant(QStringLiteral("2023-12-31"))
                              : i % 3 == 0 ? QVariant(QString())
                                           : QVariant(QStringLiteral("类别%1").arg(i % 4));
        // Every 13th row has a date before the start of the spreadsheet's date serials, so both
        // writing paths must treat it the same way.
        const QVariant day = i % 13 == 0 ? QVariant(QDate(1899, 12, 31)) // before serials
                                         : QVariant(QDate(2007, 1, 1).addDays(i));
        // Every 7th amount is null; the others run from −300 for i = 0 (which is null) up to 1499
        // × 1.25 − 300 = 1573.75 for i = 1499.
        const QVariant amount = i % 7 == 0 ? QVariant() : QVariant(i * 1.25 - 300);
        const QVariant mixed = i % 2 ? QVariant(i) : QVariant(QStringLiteral("文%1").arg(i));
        rows.append({serial, kind, QStringLiteral("客户%1").arg(i % 3), day, amount, mixed});
    }
    DataGrid grid;
    grid.setColumns({GridColumn(QStringLiteral("编号")), GridColumn(QStringLiteral("类别")),
                     GridColumn(QStringLiteral("客户")), GridColumn(QStringLiteral("日期")),
                     GridColumn(QStringLiteral("金额")).withFormat(QStringLiteral("0.00")),
                     GridColumn(QStringLiteral("混合"))});
    grid.loadRows(fields, rows);
    QVERIFY(grid.sortBy(QStringLiteral("金额"), true)); // grid order apart from load order

    // An ExportTable taken from the grid has a cell accessor that reads the store in place,
    // besides its value and text functions.
    ExportTable table = exportTableOf(grid, ExportScope::AllRows);
    // Without the cell accessor both writes below would take the general path, and the comparison
    // would prove nothing.
    QVERIFY(table.cell);
    const QString inPlace = m_dir.filePath(QStringLiteral("in-place.xlsx"));
    writeExport(table, inPlace, ExportFormat::Xlsx);
    // Clearing cell makes the writer use the value and text functions instead, which gives the
    // second, general-path file from the same rows.
    table.cell = nullptr;
    const QString general = m_dir.filePath(QStringLiteral("general.xlsx"));
    writeExport(table, general, ExportFormat::Xlsx);

    const QJsonArray written = readXlsx(inPlace);
    QCOMPARE(written.size(), 1);
    const QJsonArray sheet = written[0].toObject()[QStringLiteral("rows")].toArray();
    QCOMPARE(sheet.size(), count + 1);
    // Both files must read back the same through openpyxl, down to the types, values, bold fonts
    // and number formats of every cell.
    QCOMPARE(written, readXlsx(general));

    // The first grid row is the largest amount: the last row loaded.
    const QJsonArray first = sheet[1].toArray();
    // i = 1499 has the largest amount and is not a multiple of 7, so sorting by 金额 in descending
    // order puts it first.
    QCOMPARE(first[0].toObject()[QStringLiteral("v")].toString(),
             QStringLiteral("单01499 <&> \"x\""));
    QCOMPARE(first[3].toObject()[QStringLiteral("t")].toString(), QStringLiteral("d"));
    QCOMPARE(first[4].toObject()[QStringLiteral("v")].toDouble(), 1499 * 1.25 - 300);
    QCOMPARE(first[4].toObject()[QStringLiteral("f")].toString(), QStringLiteral("0.00"));
    int dates = 0;
    int texts = 0;
    for (qsizetype r = 1; r < sheet.size(); ++r) {
        const QJsonObject category = sheet[r].toArray()[1].toObject();
        // Counts how many category cells became dates (from "2023-12-31") and how many are texts,
        // so both kinds are shown to survive in one column.
        dates += category[QStringLiteral("t")].toString() == QStringLiteral("d");
        texts += category[QStringLiteral("v")].toString().startsWith(QStringLiteral("类别"));
    }
    QVERIFY(dates > 0);
    QVERIFY(texts > 0);
}

void GridExportTest::textFormats_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QByteArray>("expected"); // whole file, or pieces separated by "…"

    QTest::newRow("text: tabs, UTF-8, line breaks flattened")
        << ExportFormat::Text
        << QByteArray("商品名称\t进货|单价\t进货|数量\t备注\r\n"
                      "可口可乐\t2.5\t4\ta,b\r\n"
                      "雪碧 \"大瓶\"\t0.3333\t\t行一 行二\r\n"
                      "<b>&x</b>\t\t-7\t\r\n");
    QTest::newRow("csv: BOM and RFC 4180 quoting")
        << ExportFormat::Csv
        << QByteArray("\xEF\xBB\xBF商品名称,进货|单价,进货|数量,备注\r\n"
                      "可口可乐,2.5,4,\"a,b\"\r\n"
                      "\"雪碧 \"\"大瓶\"\"\",0.3333,,\"行一\n行二\"\r\n"
                      "<b>&x</b>,,-7,\r\n");
    QTest::newRow("html: UTF-8 table, escaped")
        << ExportFormat::Html
        << QByteArray("<meta charset=\"utf-8\">…<th>商品名称</th><th>进货|单价</th>…"
                      "<td>可口可乐</td><td align=\"right\">2.5</td>…"
                      "<td>雪碧 &quot;大瓶&quot;</td>…<td>行一<br>行二</td>…"
                      "<td>&lt;b&gt;&amp;x&lt;/b&gt;</td><td></td><td align=\"right\">-7</td>…"
                      "</table>");
    QTest::newRow("rtf: table with Unicode escapes")
        << ExportFormat::Rtf
        << QByteArray("{\\rtf1…\\trowd…\\cellx…\\b \\u21830?\\u21697?\\u21517?\\u31216?\\cell "
                      "…\\u21487?\\u21475?\\u21487?\\u20048?\\cell \\qr 2.5\\cell \\qr 4\\cell "
                      "\\ql a,b\\cell \\row…\\u-30644?\\u19968?\\line \\u-30644?\\u20108?…"
                      "<b>&x</b>…\\row\n\\pard\n}\n");
}

void GridExportTest::textFormats() {
    QFETCH(ExportFormat, format);
    QFETCH(QByteArray, expected);
    ExportGrid g;
    // Each format writes to its own file, named by the enum value, so the cases do not overwrite
    // one another.
    const QString file = m_dir.filePath(QStringLiteral("all.%1").arg(int(format)));
    exportGrid(g.grid, file, format, ExportScope::AllRows);
    const QByteArray written = readAll(file);
    // The ellipsis in the expected data stands for any run of bytes, and a case with no ellipsis
    // must match the file exactly.
    const QByteArray gap("…");
    if (!expected.contains(gap)) {
        // The text and CSV cases give the whole file, including the line ends, the CSV byte-order
        // mark, and the empty fields for nulls.
        QCOMPARE(written, expected);
        return;
    }
    // Pieces in order.
    qsizetype at = 0;
    // Splitting on the ellipsis's first UTF-8 byte leaves its other two bytes at the start of
    // every piece after the first; the CJK characters in the data have other first bytes.
    for (const QByteArray& piece : expected.split('\xE2')) {
        // The leftover bytes of the ellipsis are dropped, and the first piece, which has none, is
        // kept as it is.
        const QByteArray text = piece.startsWith("\x80\xA6") ? piece.mid(2) : piece;
        const qsizetype found = written.indexOf(text, at);
        if (found < 0) {
            qWarning().noquote() << QString::fromUtf8(written);
        }
        QVERIFY2(found >= 0, text.constData());
        // The next piece is looked for after the end of this one, so the pieces must appear in
        // order and must not overlap.
        at = found + text.size();
    }
    if (format == ExportFormat::Rtf) {
        for (char c : written) {
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, "RTF must be 7-bit");
        }
    }
}

void GridExportTest::everyCellKindWritesTheExpectedBytes_data() {
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("xls") << ExportFormat::Excel << QStringLiteral("cells.xls");
    QTest::newRow("txt") << ExportFormat::Text << QStringLiteral("cells.txt");
    QTest::newRow("csv") << ExportFormat::Csv << QStringLiteral("cells.csv");
    QTest::newRow("htm") << ExportFormat::Html << QStringLiteral("cells.htm");
    QTest::newRow("rtf") << ExportFormat::Rtf << QStringLiteral("cells.rtf");
}

// The cells read in place from the store and the general path (values and shown texts) both
// write exactly the kept files.
void GridExportTest::everyCellKindWritesTheExpectedBytes() {
    QFETCH(ExportFormat, format);
    QFETCH(QString, expected);
    CellKindsGrid g;
    // EXPORT_EXPECTED_DIR comes from the build and names the folder where the kept files are.
    const QByteArray kept = readAll(QStringLiteral(EXPORT_EXPECTED_DIR "/") + expected);
    // A kept file that is missing or empty would make readAll return nothing, so the test stops
    // here rather than comparing against nothing.
    QVERIFY(!kept.isEmpty());
    // exportTableOf on CellKindsGrid must provide the in-place cell accessor, as in the .xlsx
    // comparison above.
    ExportTable table = exportTableOf(g.grid, ExportScope::AllRows);
    QVERIFY(table.cell);
    const QString inPlace = m_dir.filePath(QStringLiteral("in-place-") + expected);
    writeExport(table, inPlace, format);
    table.cell = nullptr;
    const QString general = m_dir.filePath(QStringLiteral("general-") + expected);
    writeExport(table, general, format);
    // Line by line, so that a difference shows where it is.
    QCOMPARE(readAll(inPlace).split('\n'), kept.split('\n'));
    QCOMPARE(readAll(general).split('\n'), kept.split('\n'));
}

// The exporters' own number texts are formatNumber()'s for every pattern, on the values a list
// holds (prices, quantities, their products, amounts in the millions) and on the hard ones;
// only a few values are left to formatNumber().
void GridExportTest::numberTextsAreTheShownOnes() {
    const QStringList patterns{QString(),
                               QStringLiteral("0"),
                               QStringLiteral("0.0"),
                               QStringLiteral("0.00"),
                               QStringLiteral("0.000"),
                               QStringLiteral("#,##0"),
                               QStringLiteral("#,##0.00"),
                               QStringLiteral("0.####"),
                               QStringLiteral("0.00##")};
    std::vector<double> values{0.0,
                               -0.0,
                               0.125,
                               -0.125,
                               2.5,
                               0.5,
                               1.005,
                               2.675,
                               -2.675,
                               999.995,
                               1e-5,
                               0.00001,
                               0.1 + 0.2,
                               99.9 * 37,
                               1e14,
                               -1e14,
                               999999999999999.0,
                               123456.789,
                               -0.004,
                               12345678.00390625,
                               12345678901234.25,
                               9007199254740993.0,
                               1e15,
                               -1e15,
                               1e300,
                               5e-324,
                               1e-7};
    // A fixed seed gives the same 24,000 extra values on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(20070815);
    for (int i = 0; i < 4000; ++i) {
        // A whole number of cents in [−1e9, 1e9), divided by 100, gives amounts up to ±10,000,000
        // with two decimals; prices run from 0 to 1000 with three decimals.
        const double cents = std::round(random.bounded(2e9) - 1e9) / 100.0;
        const double price = std::round(random.bounded(1e6)) / 1000.0;
        // The upper bound is exclusive, so quantities run from 1 to 999, and price × quantity
        // produces the products that lists hold.
        const double quantity = double(random.bounded(1, 1000));
        values.insert(values.end(), {cents, price, price * quantity, cents * 1.17,
                                     random.bounded(2e9) - 1e9, random.bounded(1.0)});
    }
    int declined = 0;
    for (const QString& pattern : patterns) {
        // Each pattern is compiled once and reused for all 24,027 values.
        const NumberPattern compiled = NumberPattern::of(pattern);
        for (const double value : values) {
            // formatNumberInto writes into this buffer of kNumberTextRoom bytes and returns the
            // end of the text, or null when it declines a value.
            char text[kNumberTextRoom];
            const char* end = formatNumberInto(text, value, compiled);
            // A declined value is left to formatNumber, so it is counted but not compared.
            if (!end) {
                ++declined;
                continue;
            }
            const QString made = QString::fromLatin1(text, end - text);
            const QString shown = formatNumber(value, pattern);
            QVERIFY2(made == shown, qPrintable(QStringLiteral("%1 by \"%2\": %3, shown %4")
                                                   .arg(value, 0, 'g', 17)
                                                   .arg(pattern, made, shown)));
        }
    }
    const auto total = static_cast<int>(patterns.size() * values.size());
    // 9 patterns × 24,027 values = 216,243 texts, so at most 2,162 may be declined, which keeps
    // declines under 1%.
    QVERIFY2(declined * 100 < total,
             qPrintable(QStringLiteral("%1 of %2 declined").arg(declined).arg(total)));
}

void GridExportTest::unwritableFileThrows_data() {
    // The failure cases run once per format, the same six as selectedRowsOnly.
    selectedRowsOnly_data();
}

void GridExportTest::unwritableFileThrows() {
    QFETCH(ExportFormat, format);
    ExportGrid g;
    // The directory does not exist, so opening the file fails, and exportGrid must throw
    // GridExportError rather than return quietly.
    QVERIFY_THROWS_EXCEPTION(
        GridExportError,
        exportGrid(g.grid, m_dir.filePath(QStringLiteral("no/such/dir/x")), format));
    // A file that opens but takes no bytes: the failed write is told, not lost.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        QVERIFY_THROWS_EXCEPTION(GridExportError,
                                 exportGrid(g.grid, QStringLiteral("/dev/full"), format));
    }
}

void GridExportTest::filterIndexChoosesFormat() {
    const QStringList parts = exportFilters().split(QLatin1Char('|'));
    // The filter is six description and pattern pairs joined by "|", giving 12 parts; index n's
    // pattern is at parts[2n − 1], so index 1 is *.XLS, 5 is *.RTF and 6 is *.xlsx.
    QCOMPARE(parts.size(), 12);
    QCOMPARE(parts[1], QStringLiteral("*.XLS"));
    QCOMPARE(parts[9], QStringLiteral("*.RTF"));
    QCOMPARE(parts[10], QStringLiteral("Excel 2007+ (*.xlsx)"));
    QCOMPARE(parts[11], QStringLiteral("*.xlsx"));
    // Filter indexes start at 1, so 1 is Excel, 3 is CSV, 5 is RTF and 6 is xlsx.
    QCOMPARE(exportFormatFromFilterIndex(1), std::optional(ExportFormat::Excel));
    QCOMPARE(exportFormatFromFilterIndex(3), std::optional(ExportFormat::Csv));
    QCOMPARE(exportFormatFromFilterIndex(5), std::optional(ExportFormat::Rtf));
    // 0 and 7 lie outside the six filters and give no format.
    QVERIFY(!exportFormatFromFilterIndex(0));
    QCOMPARE(exportFormatFromFilterIndex(6), std::optional(ExportFormat::Xlsx));
    QVERIFY(!exportFormatFromFilterIndex(7));
}

QTEST_MAIN(GridExportTest)
#include "grid_export_test.moc"
