/*
 * Qt Test suite for the report engine: loading and saving layout files, choosing and encoding
 * barcodes, paper sizes and pagination, grouping, PDF export of the shipped layouts, and rows that
 * stretch to fit their text. Each test builds a ReportLayout in code or loads a shipped file
 * through layoutPath, feeds ReportDataSet rows from the shared test data, and registers any script
 * functions the layout calls. It then either inspects the RenderedReport from render(), whose
 * items carry page coordinates in millimetres, or writes a PDF and checks it with external tools
 * (pdftotext, pdfinfo, pdftoppm, zbarimg). Checks that need a missing tool are skipped or cut
 * short. The helpers in the anonymous namespace build objects and data sets, parse tool output,
 * and find the items of one printed row.
 */
#include "platform/report/report_engine.h"

#include "report_test_data.h"
#include "tests/support/pdf_barcodes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace report_test;

// Each `_data` slot fills a QTest table that QtTest runs its same-named slot over, one row at a
// time; the slots without one run once.
class ReportRenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void brokenLayoutFile_data();
    void brokenLayoutFile();
    void missingLayoutFile();
    void failedLoadKeepsLayout();
    void shippedLayoutsAreCanonical_data();
    void shippedLayoutsAreCanonical();
    void everyAttributeRoundTrips();
    void savingNeverWritesThroughALink_data();
    void savingNeverWritesThroughALink();
    void barcodeTypeOfCode_data();
    void barcodeTypeOfCode();
    void labelBarcodesScanToTheirCodes();
    void uncodableBarcodeIsAnError_data();
    void uncodableBarcodeIsAnError();

    void paperSizes_data();
    void paperSizes();
    void pagination();
    void groups();
    void emptyDataPrintsTitleAndSummary();

    void documentToPdf_data();
    void documentToPdf();
    void periodListToPdf_data();
    void periodListToPdf();
    void stockReportToPdf();
    void unknownFunctionStillWritesPdf();

    void stretchingRowGrows();
    void documentRowGrowsToFitName_data();
    void documentRowGrowsToFitName();
    void stretchedRowMovesWholeToNextPage();
    void geometryWithoutStretchUnchanged_data();
    void geometryWithoutStretchUnchanged();
};

namespace {

// The layout files checked by shippedLayoutsAreCanonical, one data row each; only "labels.frf" is
// treated as label paper there, and every other name must be on A4.
QStringList shippedLayouts() {
    return {QStringLiteral("inputreport.frf"),
            QStringLiteral("cgjh_report.frf"),
            QStringLiteral("return_inputreport.frf"),
            QStringLiteral("return_cgjh_report.frf"),
            QStringLiteral("sell_report.frf"),
            QStringLiteral("printreport.frf"),
            QStringLiteral("return_report.frf"),
            QStringLiteral("return_printreport.frf"),
            QStringLiteral("kcbb.frf"),
            QStringLiteral("labels.frf")};
}

// Labels of products: name, spec, the price text and the code.
ReportDataSet labelRows(const QList<QStringList>& products) {
    // Columns and rows go into the data set by position, so each product list's order must match
    // the column order below.
    ReportDataSet data;
    data.columns = QStringList{QStringLiteral("商品名称"), QStringLiteral("规格"),
                               QStringLiteral("售价"), QStringLiteral("商品编码")};
    for (const QStringList& p : products)
        data.rows.append({p.value(0), p.value(1), p.value(2), p.value(3)});
    return data;
}

// Builds a text object at the given band-relative position and size in millimetres; every other
// field keeps the ReportObject default.
ReportObject text(double x, double y, double w, double h, const QString& t) {
    ReportObject o;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    o.text = t;
    return o;
}

// pdftotext drops some blanks between words: compare texts without any.
QString flat(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

// Splits pdftotext output into one string per page, using the form feed that ends each page.
QStringList pageTexts(const QString& pdf) {
    QStringList pages = pdf.split(QLatin1Char('\f'));
    // The last page's form feed leaves an empty piece after the split; dropping it keeps the count
    // equal to the PDF's page count, which the page-number checks rely on.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The page texts of the rendered items whose band is recognised by their text.
QStringList itemTexts(const RenderedPage& page) {
    QStringList texts;
    for (const RenderedItem& item : page.items)
        texts.append(item.text);
    return texts;
}

// Forty characters, none of them a digit or a blank, so that pdftotext keeps them together.
const QString kLongName = QStringLiteral(
    "加厚型不锈钢内六角圆柱头螺丝带弹簧垫圈和平垫圈组合套装特级防锈处理工业专用加长版");

// The items one printing of a band added to a page: the band's objects in order, the first of
// them the one whose text is `text` minus `index`.
QList<RenderedItem> rowItems(const RenderedPage& page, const QString& text, int index, int count) {
    // Finds the first text item whose text equals `text` and steps back `index` items to the
    // band's first object. With index 0 and count 5, a row whose name item sits at position 12
    // yields items 12 to 16.
    for (qsizetype i = 0; i < page.items.size(); ++i)
        if (page.items[i].kind == RenderedItem::Kind::Text && page.items[i].text == text)
            return page.items.mid(i - index, count);
    // An empty list means no text item matched; callers detect this through the size checks that
    // follow.
    return {};
}

// One word found by pdftotext, with the zero-based page it was found on.
struct PdfWord {
    int page = 0;
    // Converted from PDF points into millimetres, so it can be compared with rendered item
    // rectangles.
    QRectF rect; // mm
    QString text;
};

// The words pdftotext finds in a PDF file, with their boxes.
QList<PdfWord> pdfWords(const QString& file) {
    // Runs pdftotext in bounding-box mode, writing its HTML to standard output ("-"), and waits
    // for it to finish for up to 30 seconds.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                   QStringLiteral("-")});
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // A single pattern matches both page starts and word elements, so globalMatch returns them in
    // document order and the page counter stays in step with the words.
    static const QRegularExpression pattern(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // Points are 1/72 inch and an inch is 25.4 mm, so 72 points become 25.4 mm.
    const double mmPerPoint = 25.4 / 72;
    QList<PdfWord> words;
    // Starts at -1 so the first "<page" match brings it to 0 before any word of that page is read.
    int page = -1;
    for (auto it = pattern.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({page, QRectF(topLeft * mmPerPoint, bottomRight * mmPerPoint), m.captured(5)});
    }
    return words;
}

// Clears the band stretch flag and both object stretch flags everywhere, giving the baseline that
// geometryWithoutStretchUnchanged compares against: the same layout printed at its design
// geometry.
ReportLayout withoutStretch(ReportLayout layout) {
    for (ReportBand& band : layout.bands) {
        band.stretch = false;
        for (ReportObject& o : band.objects) {
            o.stretch = false;
            o.stretchWithBand = false;
        }
    }
    return layout;
}

} // namespace

// Each row gives the file bytes, the line the error must name, and text the message must contain;
// an empty reason only tests the line number.
void ReportRenderTest::brokenLayoutFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\">\n"
                            "    <page size=\"A4\"/>\n";
    QTest::newRow("truncated") << head + "    <band type=\"masterData\" height=\"7\">\n        <te"
                               << 5 << "";
    QTest::newRow("not xml") << QByteArray("hello") << 1 << "";
    QTest::newRow("empty") << QByteArray() << 1 << "";
    QTest::newRow("wrong root") << QByteArray("<layout version=\"1\"/>") << 1 << "<report>";
    QTest::newRow("wrong element")
        << head + "    <band type=\"masterData\" height=\"7\">\n        <image x=\"0\"/>\n"
        << 5 << "未知元素 <image>";
    QTest::newRow("wrong element at top") << head + "    <bands/>\n</report>\n"
                                          << 4 << "未知元素 <bands>";
    QTest::newRow("bad number")
        << head + "    <band type=\"masterData\" height=\"seven\">\n    </band>\n</report>\n"
        << 4 << "height=\"seven\"";
    QTest::newRow("unknown band")
        << head + "    <band type=\"detail\" height=\"7\">\n    </band>\n</report>\n"
        << 4 << "detail";
    QTest::newRow("duplicate band")
        << head + "    <band type=\"masterData\" height=\"7\"/>\n"
                  "    <band type=\"masterData\" height=\"7\"/>\n</report>\n"
        << 5 << "重复";
    QTest::newRow("unknown attribute")
        << head + "    <band type=\"masterData\" height=\"7\">\n        <text x=\"0\" y=\"0\" "
                  "width=\"1\" height=\"1\" colour=\"red\">a</text>\n    </band>\n</report>\n"
        << 5 << "colour";
    QTest::newRow("missing coordinate")
        << head + "    <band type=\"masterData\" height=\"7\">\n        <line x=\"0\" y=\"0\" "
                  "width=\"1\"/>\n    </band>\n</report>\n"
        << 5 << "缺少属性 \"height\"";
    QTest::newRow("unknown paper")
        << QByteArray("<report version=\"1\">\n<page size=\"B5\"/>\n") << 2 << "B5";
    QTest::newRow("no page") << QByteArray("<report version=\"1\">\n</report>\n") << 2 << "<page>";
    QTest::newRow("newer version") << QByteArray("<report version=\"2\"/>") << 1 << "版本";
    // Only a boolean literal is accepted for stretch; "yes" must be rejected with the attribute
    // quoted.
    QTest::newRow("stretch not a boolean")
        << head + "    <band type=\"masterData\" height=\"7\" stretch=\"yes\"/>\n</report>\n"
        << 4 << "stretch=\"yes\"";
    // stretch is accepted on bands and text objects but reported as an unknown attribute on a
    // line.
    QTest::newRow("stretch on a line")
        << head + "    <band type=\"masterData\" height=\"7\">\n        <line x=\"0\" y=\"0\" "
                  "width=\"1\" height=\"1\" stretch=\"true\"/>\n    </band>\n</report>\n"
        << 5 << "不认识属性 \"stretch\"";
}

// Writes the bytes to a file with a non-ASCII name, loads it, and checks that the error starts
// with "path:line:" and contains the reason. The non-ASCII name also checks that the path is
// quoted intact.
void ReportRenderTest::brokenLayoutFile() {
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("坏报表.frf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    ReportEngine engine;
    QString error;
    QVERIFY(!engine.load(path, &error));
    const QString place = path + QStringLiteral(":%1:").arg(line);
    QVERIFY2(error.startsWith(place), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// A file that cannot be opened gives an error prefixed by "path: ", with no line number.
void ReportRenderTest::missingLayoutFile() {
    ReportEngine engine;
    QString error;
    QVERIFY(!engine.load(QStringLiteral("/nonexistent/kcbb.frf"), &error));
    QVERIFY2(error.startsWith(QStringLiteral("/nonexistent/kcbb.frf: ")), qPrintable(error));
}

// A failed load must leave both the previous layout and its file name in place.
void ReportRenderTest::failedLoadKeepsLayout() {
    ReportEngine engine;
    QString error;
    QVERIFY2(engine.load(layoutPath(QStringLiteral("kcbb.frf")), &error), qPrintable(error));
    const ReportLayout before = engine.layout();
    QVERIFY(!engine.load(QStringLiteral("/nonexistent/x.frf"), &error));
    QVERIFY(engine.layout() == before);
    QCOMPARE(engine.fileName(), layoutPath(QStringLiteral("kcbb.frf")));
}

// Rows are named after the files, so a failure reports which shipped layout broke.
void ReportRenderTest::shippedLayoutsAreCanonical_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : shippedLayouts())
        QTest::newRow(qPrintable(name)) << name;
}

// Parses a shipped file and writes it back out. The output must equal the file byte for byte, so
// the shipped files must stay in exactly the form toXml writes; any hand edit that changes spacing
// or attribute order fails here.
void ReportRenderTest::shippedLayoutsAreCanonical() {
    QFETCH(QString, name);
    QFile file(layoutPath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ReportLayout layout;
    QString error;
    QVERIFY2(layout.fromXml(bytes, name, &error), qPrintable(error));
    QCOMPARE(QString::fromUtf8(layout.toXml()), QString::fromUtf8(bytes));
    // Labels go to a label printer's roll, one label a page; the documents and lists on A4.
    if (name == QLatin1String("labels.frf"))
        QCOMPARE(layout.page.paperSizeMm(), QSizeF(60, 40));
    else
        QCOMPARE(layout.page.size, QStringLiteral("A4"));
    // Every shipped layout needs a master data band for its rows.
    QVERIFY(layout.band(BandType::MasterData));
}

// Sets each layout, band and object attribute to a non-default value, then checks that XML and
// file round trips give an equal layout.
void ReportRenderTest::everyAttributeRoundTrips() {
    ReportLayout layout;
    // Quotes, ampersand and angle brackets test attribute escaping.
    layout.name = QStringLiteral("全部 \"属性\" & <符号>");
    layout.page.size = QStringLiteral("custom");
    layout.page.width = 241.3;
    layout.page.height = 100;
    layout.page.landscape = true;
    layout.page.left = 0;
    layout.page.top = 5.25;
    ReportBand* group = layout.addBand(BandType::GroupHeader, 7.5);
    group->groupField = QStringLiteral("供货商");
    group->stretch = true;
    // The newline and the leading and trailing blanks check that element text keeps its
    // whitespace.
    ReportObject t = text(1, 2, 3, 4, QStringLiteral("两行\n  [a < b & c]  "));
    t.name = QStringLiteral("标题");
    t.fontFamily = QStringLiteral("Noto Sans CJK SC");
    t.fontSize = 12.5;
    t.bold = true;
    t.align = HAlign::Right;
    t.valign = VAlign::Bottom;
    t.frame = FrameLeft | FrameBottom;
    t.wordWrap = true;
    t.stretch = true;
    t.stretchWithBand = true;
    group->objects.append(t);
    ReportObject line;
    line.type = ObjectType::Line;
    line.width = 50;
    // A zero height is a horizontal line, and it must survive as 0 rather than being dropped as a
    // default.
    line.height = 0;
    line.lineWidth = 0.75;
    line.stretchWithBand = true;
    group->objects.append(line);
    ReportObject rect;
    rect.type = ObjectType::Rect;
    group->objects.append(rect);
    ReportObject barcode = text(5, 1, 40, 15, QStringLiteral("[商品编码]"));
    barcode.type = ObjectType::Barcode;
    barcode.barcodeType = BarcodeType::Ean13;
    barcode.showText = false;
    barcode.fontFamily = QStringLiteral("Noto Sans CJK SC");
    barcode.fontSize = 7;
    barcode.stretchWithBand = true;
    group->objects.append(barcode);
    // A title band of height 0 is added last but must come first, so addBand orders bands by type
    // rather than by the order of calls.
    layout.addBand(BandType::ReportTitle, 0); // inserted before the group header

    QCOMPARE(layout.bands.first().type, BandType::ReportTitle);
    const QByteArray xml = layout.toXml();
    ReportLayout back;
    QString error;
    QVERIFY2(back.fromXml(xml, QStringLiteral("memory"), &error), qPrintable(error));
    // Equality alone could hide a field that neither side writes; comparing the re-serialised
    // bytes as well also catches output that changes between round trips.
    QVERIFY(back == layout);
    QCOMPARE(back.toXml(), xml);

    // Saving to a file and loading gives the same layout.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.frf"));
    // Goes through save and load rather than toXml and fromXml, covering the file paths of both.
    QVERIFY(layout.save(path, &error));
    ReportLayout loaded;
    QVERIFY(loaded.load(path, &error));
    QVERIFY(loaded == layout);
}

// Layouts are saved in a folder a whole group may write: a link planted under a layout's name
// is refused, and whatever it points at stays as it was.
void ReportRenderTest::savingNeverWritesThroughALink_data() {
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("dangling link") << false;
    QTest::newRow("link to another user's file") << true;
}

// The link is made in one temporary folder and points into another. Saving must fail with a
// message about the link, leave the link in place, and leave its target untouched or still absent.
void ReportRenderTest::savingNeverWritesThroughALink() {
    QFETCH(bool, targetExists);
    QTemporaryDir shared;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("victim"));
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("untouched");
    }
    const QString path = shared.filePath(QStringLiteral("kcbb.frf"));
    // QFile::link creates a symbolic link on Unix, even when the target does not exist yet.
    QVERIFY(QFile::link(target, path));

    ReportLayout layout;
    layout.addBand(BandType::ReportTitle, 10);
    QString error;
    // Saving must refuse the path instead of following the link to its target.
    QVERIFY(!layout.save(path, &error));
    QVERIFY2(error.contains(QStringLiteral("链接")), qPrintable(error));
    // The link itself must not be replaced by a regular file.
    QVERIFY(QFileInfo(path).isSymLink());
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("untouched"));
    } else {
        QVERIFY(!QFileInfo::exists(target));
    }
    // Nothing else was left in either folder.
    QCOMPARE(QDir(shared.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("kcbb.frf")});
    // QDir::count includes "." and "..", so subtracting 2 leaves the real entries: 1 when the
    // target was created, otherwise 0.
    QCOMPARE(QDir(elsewhere.path()).count() - 2, targetExists ? 1u : 0u);

    // A plain file of that name is replaced as a whole and keeps its mode.
    QVERIFY(QFile::remove(path));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Group read and write are set on purpose, so the check below shows the save keeps the
    // existing mode instead of applying a default.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::WriteGroup));
    QVERIFY2(layout.save(path, &error), qPrintable(error));
    ReportLayout loaded;
    QVERIFY2(loaded.load(path, &error), qPrintable(error));
    QVERIFY(loaded == layout);
    // On Unix, QFile::permissions reports the User flags for the current user, who owns the file
    // here, so they mirror the Owner flags.
    QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                           QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup);
}

// Each code comes with whether it is a valid EAN-13: exactly thirteen digits whose last digit
// matches the check digit.
void ReportRenderTest::barcodeTypeOfCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("ean13");
    // Check digit: weights 1 and 3 alternate over the first twelve digits,
    // 6+27+0+3+2+9+4+15+6+21+8+27 = 128, and (10 - 8) mod 10 = 2.
    QTest::newRow("13 digits, valid check digit") << "6901234567892" << true;
    QTest::newRow("check digit 0") << "4006381333931" << true;
    QTest::newRow("13 digits, wrong check digit") << "6901234567891" << false;
    QTest::newRow("12 digits") << "690123456789" << false;
    QTest::newRow("14 digits") << "69012345678920" << false;
    QTest::newRow("letters") << "VT-0042a" << false;
    // With the trailing blank the string fails isEan13. encodeBarcode below is given the trimmed
    // code, so this row still has to encode.
    QTest::newRow("digits with a blank") << "690123456789 " << false;
}

// Auto resolves to EAN-13 only for valid codes and to Code 128 for everything else, while an
// explicit Code 128 is kept. A printable code must give more than ten bars, each inside the
// symbol's own size.
void ReportRenderTest::barcodeTypeOfCode() {
    QFETCH(QString, code);
    QFETCH(bool, ean13);
    QCOMPARE(isEan13(code), ean13);
    QCOMPARE(resolvedBarcodeType(BarcodeType::Auto, code),
             ean13 ? BarcodeType::Ean13 : BarcodeType::Code128);
    QCOMPARE(resolvedBarcodeType(BarcodeType::Code128, code), BarcodeType::Code128);
    // A printable code gives bars inside its symbol.
    const BarcodeBars bars = encodeBarcode(code.trimmed(), BarcodeType::Auto);
    QVERIFY2(bars.error.isEmpty(), qPrintable(bars.error));
    QVERIFY(bars.bars.size() > 10);
    for (const QRectF& bar : bars.bars)
        QVERIFY(QRectF(QPointF(0, 0), bars.size).contains(bar));
}

// Prints three labels to PDF, then rasterises the pages and scans them. Each page must decode to
// its own code in the symbology Auto chose; the test is skipped when the barcode tools are absent.
void ReportRenderTest::labelBarcodesScanToTheirCodes() {
    if (!testing::haveBarcodeReader())
        QSKIP("pdftoppm or zbarimg is not installed");
    ReportEngine engine;
    QString error;
    QVERIFY2(engine.load(layoutPath(QStringLiteral("labels.frf")), &error), qPrintable(error));
    // The first code has a valid check digit, the second contains letters, and the third is
    // thirteen digits with a wrong check digit. The empty price of the second label checks that an
    // empty cell does not break the label.
    engine.setMainData(labelRows({{"可口可乐", "330ml", "￥2.50", "6901234567892"},
                                  {"螺丝", "M4 不锈钢", "", "VT-0042a"},
                                  {"扳手", "6寸", "￥25.50", "6901234567891"}}));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QVERIFY2(engine.exportPdf(pdf, &error), qPrintable(error));
    QVERIFY2(engine.errors().isEmpty(), qPrintable(engine.errors().join(QLatin1Char('\n'))));

    // One label a page, each with its texts and its code in digits.
    const RenderedReport rendered = engine.render();
    // The labels layout prints one record per 60 by 40 mm page, so three rows give three pages.
    QCOMPARE(rendered.pages.size(), 3);
    QCOMPARE(rendered.pageSizeMm, QSizeF(60, 40));
    // A rendered page's text lists its text items one per line, in layout order.
    QCOMPARE(rendered.pages[0].text().split(QLatin1Char('\n')),
             (QStringList{"可口可乐", "330ml", "￥2.50", "6901234567892"}));

    // A valid EAN-13 is printed as EAN-13; a wrong check digit or letters as Code 128.
    const QList<QStringList> scanned = testing::pdfBarcodes(pdf);
    QCOMPARE(scanned.size(), 3);
    QCOMPARE(scanned[0], QStringList{QStringLiteral("EAN-13:6901234567892")});
    QCOMPARE(scanned[1], QStringList{QStringLiteral("CODE-128:VT-0042a")});
    QCOMPARE(scanned[2], QStringList{QStringLiteral("CODE-128:6901234567891")});
}

// Each row is a code the requested type cannot encode: a character outside Code 128, letters for
// EAN-13, or an invalid EAN-13 check digit.
void ReportRenderTest::uncodableBarcodeIsAnError_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<BarcodeType>("type");
    QTest::newRow("Chinese in Code 128") << QStringLiteral("商品01") << BarcodeType::Auto;
    QTest::newRow("EAN-13 of letters") << QStringLiteral("ABC") << BarcodeType::Ean13;
    QTest::newRow("EAN-13 with a wrong check digit")
        << QStringLiteral("6901234567891") << BarcodeType::Ean13;
}

// Export must still succeed. The failure shows up in errors() and as a barcode item flagged as an
// error with no bars, while the item keeps the code as its text.
void ReportRenderTest::uncodableBarcodeIsAnError() {
    QFETCH(QString, code);
    QFETCH(BarcodeType, type);
    ReportLayout layout;
    ReportObject barcode = text(0, 0, 50, 15, QStringLiteral("[商品编码]"));
    barcode.type = ObjectType::Barcode;
    barcode.barcodeType = type;
    layout.addBand(BandType::MasterData, 20)->objects.append(barcode);
    ReportEngine engine;
    engine.setLayout(layout);
    // The second row has an empty code, which must give no error; the single expected error
    // therefore comes from the first row.
    engine.setMainData(labelRows({{"a", "b", "", code}, {"c", "d", "", QString()}}));
    QTemporaryDir dir;
    QString error;
    QVERIFY2(engine.exportPdf(dir.filePath(QStringLiteral("bad.pdf")), &error), qPrintable(error));
    QCOMPARE(engine.errors().size(), 1); // the empty code draws nothing and is no error
    QVERIFY2(engine.errors().first().contains(QStringLiteral("条码 \"%1\"").arg(code)),
             qPrintable(engine.errors().first()));
    // The first item on page 1 is the first row's barcode, since the band holds nothing else.
    const RenderedItem item = engine.render().pages[0].items[0];
    QCOMPARE(item.kind, RenderedItem::Kind::Barcode);
    QVERIFY(item.error);
    QVERIFY(item.bars.isEmpty());
    QCOMPARE(item.text, code);
}

// Each row gives the page element's attributes, the expected paper size in mm, and the size
// pdfinfo should report.
void ReportRenderTest::paperSizes_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QSizeF>("paper");
    // mm × 72 / 25.4: a custom 100 mm becomes about 283.5 points and 50 mm about 141.7, shown as
    // "283 x 142".
    QTest::addColumn<QString>("pdfPoints"); // as pdfinfo prints it (whole points)
    QTest::newRow("A4") << QByteArray("size=\"A4\"") << QSizeF(210, 297) << "595 x 842";
    QTest::newRow("A4 landscape") << QByteArray("size=\"A4\" orientation=\"landscape\"")
                                  << QSizeF(297, 210) << "842 x 595";
    QTest::newRow("A5") << QByteArray("size=\"A5\"") << QSizeF(148, 210) << "420 x 595";
    // "continuous241" gives 241 mm by 279.4 mm, which is 11 inches.
    QTest::newRow("continuous form")
        << QByteArray("size=\"continuous241\"") << QSizeF(241, 279.4) << "683 x 792";
    QTest::newRow("custom") << QByteArray("size=\"custom\" width=\"100\" height=\"50\"")
                            << QSizeF(100, 50) << "283 x 142";
}

// Renders 30 rows of 10 mm on each paper size and checks the page size, the page count from the
// usable height, and, when pdfinfo is present, the PDF page size in points.
void ReportRenderTest::paperSizes() {
    QFETCH(QByteArray, page);
    QFETCH(QSizeF, paper);
    QFETCH(QString, pdfPoints);
    ReportLayout layout;
    QString error;
    // All four margins are 5 mm and the layout has only a 10 mm master band, so the usable height
    // is the paper height minus 10 mm.
    QVERIFY2(layout.fromXml("<report version=\"1\"><page " + page +
                                " left=\"5\" top=\"5\" right=\"5\" bottom=\"5\"/>"
                                "<band type=\"masterData\" height=\"10\"><text x=\"0\" y=\"0\" "
                                "width=\"20\" height=\"10\">[LINE#]</text></band></report>",
                            QStringLiteral("memory"), &error),
             qPrintable(error));
    QCOMPARE(layout.page.paperSizeMm(), paper);
    ReportEngine engine;
    engine.setLayout(layout);
    engine.setMainData(purchaseLines(30));
    const RenderedReport r = engine.render();
    QCOMPARE(r.pageSizeMm, paper);
    // Rows per page follow the paper's height: (height - 10 mm margins) / 10 mm.
    const int perPage = int((paper.height() - 10) / 10 + 1e-9);
    // Ceiling division: 30 rows at 28 a page is 2 pages, and at 4 a page it is 8 pages.
    QCOMPARE(r.pages.size(), (30 + perPage - 1) / perPage);
    // Without pdfinfo only the rendered geometry is checked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    QVERIFY(writePdf(r, pdf, &error));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Page size:       ") + pdfPoints), qPrintable(text));
}

// Builds a layout with every page-level band and checks the rows per page, the repeated headers
// and footers, page numbers with the total, margin limits, and where the summary lands.
void ReportRenderTest::pagination() {
    // Paper 100 mm high: 10 mm margins, 10 mm page footer, so 70 mm of bands per page.
    ReportLayout layout;
    layout.page.size = QStringLiteral("custom");
    layout.page.width = 100;
    layout.page.height = 100;
    // Custom paper keeps the default margins, which the checks below take to be 10 mm, so bands
    // run from 10 to 80 mm above a footer that ends at 90 mm.
    layout.addBand(BandType::ReportTitle, 15)->objects.append(text(0, 0, 80, 15, "TITLE"));
    layout.addBand(BandType::PageHeader, 5)->objects.append(text(0, 0, 80, 5, "PH [PAGE#]"));
    layout.addBand(BandType::ColumnHeader, 5)->objects.append(text(0, 0, 80, 5, "COLS"));
    layout.addBand(BandType::MasterData, 10)->objects.append(text(0, 0, 80, 10, "ROW [LINE#]"));
    layout.addBand(BandType::ReportSummary, 20)
        ->objects.append(text(0, 0, 80, 20, "SUM [SUM(合计)]"));
    layout.addBand(BandType::PageFooter, 10)
        ->objects.append(text(0, 0, 80, 10, "[PAGE#]/[TOTALPAGES]"));

    ReportEngine engine;
    engine.setLayout(layout);
    // purchaseLines gives line i an amount of 10 × i, so the sum of 12 lines is 10 × 78 = 780.
    engine.setMainData(purchaseLines(12));
    const RenderedReport r = engine.render();
    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join(QLatin1Char('\n'))));
    // Page 1: title 15 + headers 10 leave 45 mm: 4 rows. Pages 2 and 3: 60 mm: 6 rows.
    // Page 3 has 2 rows (20 mm) and the summary (20 mm) fits below them.
    QCOMPARE(r.pages.size(), 3);
    QStringList rows;
    for (int p = 0; p < r.pages.size(); ++p) {
        const QStringList texts = itemTexts(r.pages[p]);
        QCOMPARE(texts.count(QStringLiteral("TITLE")), p == 0 ? 1 : 0);
        // [PAGE#] is the 1-based page number in the page header, and [TOTALPAGES] in the footer
        // must already know the final count of 3.
        QCOMPARE(texts.count(QStringLiteral("PH %1").arg(p + 1)), 1);
        QCOMPARE(texts.count(QStringLiteral("COLS")), 1);
        QCOMPARE(texts.count(QStringLiteral("%1/3").arg(p + 1)), 1);
        for (const RenderedItem& item : r.pages[p].items) {
            // 90 mm is the paper height less the bottom margin.
            QVERIFY(item.rect.bottom() <= 90 + 1e-9); // nothing below the bottom margin
            if (item.text.startsWith(QLatin1String("ROW"))) {
                rows.append(item.text);
                QVERIFY2(item.rect.bottom() <= 80 + 1e-9, "a row runs into the page footer");
            }
        }
        // Only page 1 is checked for four rows; the later pages are covered by the ordered list of
        // all row texts.
        if (p == 0)
            QCOMPARE(texts.filter(QStringLiteral("ROW")).size(), 4);
    }
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected.append(QStringLiteral("ROW %1").arg(i));
    QCOMPARE(rows, expected);
    // The summary comes right after the last row, on page 3.
    QVERIFY(itemTexts(r.pages[2]).contains(QStringLiteral("SUM 780")));

    // One more row pushes the summary alone onto a fourth page.
    engine.setMainData(purchaseLines(15));
    // With 15 rows, page 3 holds rows 11 to 15, which take 50 mm. The 20 mm summary would need 70
    // mm of a 60 mm band area, so it moves alone to page 4, and the sum is 10 × 120 = 1200.
    const RenderedReport r4 = engine.render();
    QCOMPARE(r4.pages.size(), 4);
    QVERIFY(itemTexts(r4.pages[3]).contains(QStringLiteral("SUM 1200")));
    QVERIFY(itemTexts(r4.pages[3]).contains(QStringLiteral("4/4")));
    QVERIFY(itemTexts(r4.pages[3]).filter(QStringLiteral("ROW")).isEmpty());
}

// Checks that a group header and footer wrap each run of equal supplier values, with per-group and
// total SUM and COUNT, and that an unknown group field is reported and prints the rows ungrouped.
void ReportRenderTest::groups() {
    ReportDataSet data = purchaseLines(5);
    const int supplier = data.columnIndex(QStringLiteral("供货商"));
    // Rows 0 and 1 get one supplier and rows 2 to 4 the other, so the groups are amounts 10 and
    // 20, then 30, 40 and 50.
    for (int i = 0; i < 5; ++i)
        data.rows[i][supplier] = i < 2 ? QStringLiteral("甲厂") : QStringLiteral("乙厂");
    ReportLayout layout;
    ReportBand* header = layout.addBand(BandType::GroupHeader, 6);
    header->groupField = QStringLiteral("供货商");
    header->objects.append(text(0, 0, 50, 6, "组 [供货商]"));
    layout.addBand(BandType::MasterData, 6)->objects.append(text(0, 0, 50, 6, "[合计]"));
    layout.addBand(BandType::GroupFooter, 6)
        ->objects.append(text(0, 0, 50, 6, "小计 [供货商] [SUM(合计)] [COUNT()]"));
    layout.addBand(BandType::ReportSummary, 6)
        ->objects.append(text(0, 0, 50, 6, "总计 [SUM(合计)] [COUNT()]"));

    ReportEngine engine;
    engine.setLayout(layout);
    engine.setMainData(data);
    const RenderedReport r = engine.render();
    // Group sums are 30 over 2 rows and 120 over 3 rows; the summary covers all rows, 150 over 5.
    QCOMPARE(itemTexts(r.pages.value(0)),
             (QStringList{"组 甲厂", "10", "20", "小计 甲厂 30 2", "组 乙厂", "30", "40", "50",
                          "小计 乙厂 120 3", "总计 150 5"}));

    // A group field the data lacks is reported and the rows print ungrouped.
    layout.band(BandType::GroupHeader)->groupField = QStringLiteral("不存在");
    // The layout is copied into the engine, so the changed field only takes effect after setting
    // it again.
    engine.setLayout(layout);
    const RenderedReport ungrouped = engine.render();
    QVERIFY(ungrouped.errors.join(QLatin1Char(' ')).contains(QStringLiteral("不存在")));
    // With no grouping, the group footer prints once, at the end, instead of once per group.
    QCOMPARE(itemTexts(ungrouped.pages.value(0)).filter(QStringLiteral("小计")).size(), 1);
}

// With zero data rows the document layout must still render on one page, showing its title data
// and a zero total.
void ReportRenderTest::emptyDataPrintsTitleAndSummary() {
    ReportEngine engine;
    QString error;
    QVERIFY2(engine.load(layoutPath(QStringLiteral("printreport.frf")), &error), qPrintable(error));
    ReportDataSet empty = salesLines(0);
    engine.setMainData(empty);
    engine.addDataSet(QStringLiteral("company"), companyRow());
    engine.registerFunction(QStringLiteral("NtoC"), capitalsOf);
    engine.registerFunction(QStringLiteral("getkhaddress"), addressOf);
    const RenderedReport r = engine.render();
    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join(QLatin1Char('\n'))));
    // No rows must not mean no pages.
    QCOMPARE(r.pages.size(), 1);
    const QString page = r.pages[0].text();
    QVERIFY(page.contains(QStringLiteral("华联五金商行")));
    QVERIFY(page.contains(QStringLiteral("小写：￥0.00")));
}

// Each row names a shipped document layout, whether it takes sales or purchase lines, and the
// heading its PDF must show.
void ReportRenderTest::documentToPdf_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("sales");
    QTest::addColumn<QString>("heading");
    QTest::newRow("purchase") << "cgjh_report.frf" << false << "进货单";
    QTest::newRow("purchase return") << "return_cgjh_report.frf" << false << "采购退货单";
    QTest::newRow("sales") << "printreport.frf" << true << "送货单";
    QTest::newRow("sales return") << "return_printreport.frf" << true << "销售退货单";
}

// Exports a three-line document and checks the text pdftotext extracts. The NtoC wrapper records
// each amount it is asked to spell out, so the test also checks it is called exactly once, with
// the document total.
void ReportRenderTest::documentToPdf() {
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QFETCH(QString, layout);
    QFETCH(bool, sales);
    QFETCH(QString, heading);

    ReportEngine engine;
    QString error;
    QVERIFY2(engine.load(layoutPath(layout), &error), qPrintable(error));
    engine.setMainData(sales ? salesLines(3) : purchaseLines(3));
    engine.addDataSet(QStringLiteral("company"), companyRow());
    QList<double> amounts;
    // The lambda records each argument before delegating to capitalsOf, so the printed text is
    // unchanged.
    engine.registerFunction(QStringLiteral("NtoC"), [&](const QVariantList& args) {
        amounts.append(args.value(0).toDouble());
        return capitalsOf(args);
    });
    engine.registerFunction(QStringLiteral("getkhaddress"), addressOf);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QVERIFY2(engine.exportPdf(pdf, &error), qPrintable(error));
    QVERIFY2(engine.errors().isEmpty(), qPrintable(engine.errors().join(QLatin1Char('\n'))));
    // Totals: sales 25.5 × (1 + 2 + 3) = 153, purchases 10 × 6 = 60.
    QCOMPARE(amounts, (QList<double>{sales ? 153.0 : 60.0}));

    // Blanks are removed because pdftotext may split or join words in a different place than the
    // layout does.
    const QString out = flat(pdfText(pdf));
    const QStringList expected = {
        heading,
        QStringLiteral("华联五金商行"),
        QStringLiteral("0571-88886666"),
        QStringLiteral("0571-88887777"),
        QStringLiteral("杭州市文三路100号"),
        sales ? QStringLiteral("张三建材") : QStringLiteral("大发五金厂"),
        sales ? QStringLiteral("杭州市莫干山路66号") : QStringLiteral("佛山市南海区工业大道8号"),
        sales ? QStringLiteral("扳手2号") : QStringLiteral("螺丝2号"),
        sales ? QStringLiteral("BS003") : QStringLiteral("LS003"),
        sales ? QStringLiteral("7寸") : QStringLiteral("M5"),
        sales ? QStringLiteral("76.50") : QStringLiteral("30.00"), // the third line's amount
        sales ? QStringLiteral("￥153.00") : QStringLiteral("￥60.00"),
        sales ? QStringLiteral("壹佰伍拾叁圆整") : QStringLiteral("陆拾圆整"),
        QStringLiteral("888(系统管理员)"),
        sales ? QStringLiteral("2007-08-16") : QStringLiteral("2007-08-15"),
        QStringLiteral("第1页/共1页"),
    };
    // Only containment is checked; the order of the expected strings is not.
    for (const QString& text : expected)
        QVERIFY2(out.contains(text),
                 qPrintable(QStringLiteral("missing %1 in:\n%2").arg(text, out)));
}

// Each row names a shipped period-list layout, its data kind, and the heading that appears on the
// first page only.
void ReportRenderTest::periodListToPdf_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("sales");
    QTest::addColumn<QString>("heading");
    QTest::newRow("purchases") << "inputreport.frf" << false << "进货报表";
    QTest::newRow("purchase returns") << "return_inputreport.frf" << false << "采购退货报表";
    QTest::newRow("sales") << "sell_report.frf" << true << "销售报表";
    QTest::newRow("sales returns") << "return_report.frf" << true << "销售退货报表";
}

// Exports 60 rows and checks each page's "page p of n" footer and column header, the heading on
// the first page only, every row present once and in order, and the totals on the last page.
void ReportRenderTest::periodListToPdf() {
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QFETCH(QString, layout);
    QFETCH(bool, sales);
    QFETCH(QString, heading);
    // 60 rows are enough to need at least three pages on these layouts, as checked below.
    const int rows = 60;
    ReportEngine engine;
    QString error;
    QVERIFY2(engine.load(layoutPath(layout), &error), qPrintable(error));
    engine.setMainData(sales ? salesLines(rows) : purchaseLines(rows));
    engine.addDataSet(QStringLiteral("company"), companyRow());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY2(engine.exportPdf(pdf, &error), qPrintable(error));
    QVERIFY2(engine.errors().isEmpty(), qPrintable(engine.errors().join(QLatin1Char('\n'))));

    const QStringList pages = pageTexts(pdfText(pdf));
    // The page count goes into the failure message, since the later loop depends on it.
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    for (int p = 0; p < pages.size(); ++p) {
        // pages.size() is the real page count, so the footer's total must match the PDF.
        QVERIFY2(
            flat(pages[p]).contains(QStringLiteral("第%1页/共%2页").arg(p + 1).arg(pages.size())),
            qPrintable(pages[p]));
        // The column header on every page, the title on the first only.
        QVERIFY2(pages[p].contains(QStringLiteral("商品名称")) &&
                     pages[p].contains(QStringLiteral("商品编码")),
                 qPrintable(pages[p]));
        QCOMPARE(pages[p].contains(heading), p == 0);
    }
    // Every row once, in order, none lost or split at a page break.
    const QString all = pages.join(QLatin1Char('\n'));
    const QString name = sales ? QStringLiteral("扳手%1号") : QStringLiteral("螺丝%1号");
    qsizetype last = -1;
    for (int i = 1; i <= rows; ++i) {
        const QString n = name.arg(i);
        // Requiring a blank or a line break after the name counts only whole occurrences, so a row
        // printed once gives exactly 1.
        QCOMPARE(all.count(n + QLatin1Char(' ')) + all.count(n + QLatin1Char('\n')), 1);
        const qsizetype at = all.indexOf(n);
        QVERIFY(at > last);
        last = at;
    }
    // Line i is priced at 10 or 25.5 times i, so the total is the price times 1 + … + 60 = 1830:
    // 18300.00 for purchases and 46665.00 for sales.
    const double total = (sales ? 25.5 : 10.0) * rows * (rows + 1) / 2;
    QVERIFY2(pages.last().contains(QString::number(total, 'f', 2)), qPrintable(pages.last()));
    // The total quantity is also 1 + … + 60 = 1830.
    QVERIFY2(pages.last().contains(QStringLiteral("1830")), qPrintable(pages.last())); // quantity
    QVERIFY(flat(pages.last()).contains(QStringLiteral("共60笔")));
}

// Exports the stock layout with two rows and a getgridcaption function that prefixes a year. It
// checks that the function is asked for each of the four period captions, that the headings and
// codes reach the PDF, and that the summary line holds the column sums.
void ReportRenderTest::stockReportToPdf() {
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    ReportEngine engine;
    QString error;
    QVERIFY2(engine.load(layoutPath(QStringLiteral("kcbb.frf")), &error), qPrintable(error));
    ReportDataSet stock;
    stock.columns =
        QStringList{"商品大类",   "商品名称",     "规格",         "商品编码",   "库存数量",
                    "进货数量",   "采购进货数",   "采购退货数量", "采购退货数", "销售数量",
                    "销售出货数", "销售退货数量", "销售退货数"};
    stock.rows.append(
        {"五金", "螺丝", "M4", "LS001", 4.0, 10.0, 10.0, 2.0, 2.0, 5.0, 5.0, 1.0, 1.0});
    stock.rows.append(
        {"五金", "扳手", "6寸", "BS001", 7.0, 9.0, 0.0, 0.0, 0.0, 3.0, 0.0, 1.0, 0.0});
    engine.setMainData(stock);
    QStringList asked;
    // The lambda records each caption asked for, so the test can check each of the four is
    // requested.
    engine.registerFunction(QStringLiteral("getgridcaption"), [&](const QVariantList& args) {
        asked.append(args.value(0).toString());
        return QVariant(QStringLiteral("2007年") + args.value(0).toString());
    });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kcbb.pdf"));
    QVERIFY2(engine.exportPdf(pdf, &error), qPrintable(error));
    QVERIFY2(engine.errors().isEmpty(), qPrintable(engine.errors().join(QLatin1Char('\n'))));
    QStringList captions{"采购进货数", "采购退货数", "销售出货数", "销售退货数"};
    // Both lists are sorted because the order of the calls is not part of what is checked.
    captions.sort();
    asked.sort();
    QCOMPARE(asked, captions);
    const QString out = pdfText(pdf);
    // Headings wrap inside their cells, so look for the words without line breaks.
    for (const QString& t :
         {QStringLiteral("库存报表"), QStringLiteral("进货统计"), QStringLiteral("销售统计"),
          QStringLiteral("库存数"), QStringLiteral("LS001"), QStringLiteral("BS001"),
          QStringLiteral("合计：")})
        QVERIFY2(out.contains(t), qPrintable(QStringLiteral("missing %1 in:\n%2").arg(t, out)));
    // The period headings wrap inside their cells: the PDF shows their start, the page items
    // the whole text.
    QVERIFY2(flat(out).contains(QStringLiteral("2007年")), qPrintable(out));
    // Rendered items keep whole texts, unlike the wrapped PDF lines, so the full captions are
    // checked there.
    const QStringList headings = engine.render().pages.value(0).text().split(QLatin1Char('\n'));
    for (const QString& caption : captions)
        QVERIFY(headings.contains(QStringLiteral("2007年") + caption));
    // Sums: stock 11, purchases 19, sales 8.
    const QString summary = out.mid(out.indexOf(QStringLiteral("合计：")));
    // Takes only the line that starts at the summary label and splits it on blanks into the label
    // and the nine sums.
    const QStringList sums =
        summary.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Per column over the two rows: 4+7, 10+9, 10+0, 2+0, 2+0, 5+3, 5+0, 1+1 and 1+0.
    QCOMPARE(sums, (QStringList{"合计：", "11", "19", "10", "2", "2", "8", "5", "2", "1"}));
}

// Calls to unregistered functions must not stop export: the PDF is still written, each unknown
// function is reported once in errors(), and an error marker is printed in its place.
void ReportRenderTest::unknownFunctionStillWritesPdf() {
    ReportEngine engine;
    QString error;
    QVERIFY2(engine.load(layoutPath(QStringLiteral("cgjh_report.frf")), &error), qPrintable(error));
    engine.setMainData(purchaseLines(2));
    engine.addDataSet(QStringLiteral("company"), companyRow());
    // No NtoC and no getkhaddress registered.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QVERIFY2(engine.exportPdf(pdf, &error), qPrintable(error));
    QVERIFY(QFileInfo(pdf).size() > 0);
    const QString errors = engine.errors().join(QLatin1Char('\n'));
    QVERIFY2(errors.contains(QStringLiteral("未知函数 \"NtoC\"")), qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("未知函数 \"getkhaddress\"")), qPrintable(errors));
    QCOMPARE(engine.errors().size(), 2); // each error once, however often it occurs
    // The printed marker is only checked when pdftotext is available.
    if (havePdfToText())
        QVERIFY(pdfText(pdf).contains(QStringLiteral("#错误: 未知函数")));
}

// Renders three rows where the middle one has a forty-character name and checks, item by item,
// which objects grow with the band, which move to its new bottom, which stay put, and that the
// next row starts below the grown one.
void ReportRenderTest::stretchingRowGrows() {
    // A row of 7 mm: a growing name cell, a cell and a vertical rule that follow the band, a
    // rule under the row that follows it, and a marker that follows nothing.
    ReportLayout layout;
    ReportBand* band = layout.addBand(BandType::MasterData, 7);
    band->stretch = true;
    ReportObject name = text(0, 0, 30, 7, QStringLiteral("[商品名称]"));
    name.wordWrap = true;
    name.stretch = true;
    name.stretchWithBand = true;
    name.frame = FrameAll;
    ReportObject cell = text(30, 0, 20, 7, QStringLiteral("[合计]"));
    cell.frame = FrameAll;
    cell.stretchWithBand = true;
    ReportObject rule;
    rule.type = ObjectType::Line;
    rule.x = 55;
    rule.width = 0;
    rule.height = 7;
    rule.stretchWithBand = true;
    // A copy of the rule, so it also follows the band. At y = 7 it sits on the band's bottom edge
    // and must move down to the grown bottom.
    ReportObject under = rule;
    under.x = 0;
    under.y = 7;
    under.width = 60;
    under.height = 0;
    // The marker has no stretch flags, so it must keep its design rectangle at y 1 in the grown
    // row.
    const ReportObject marker = text(60, 1, 10, 3, QStringLiteral("标记"));
    band->objects = {name, cell, rule, under, marker};

    ReportDataSet data = purchaseLines(3);
    // Only the second row gets the long name; rows 1 and 3 keep short names and design height.
    data.rows[1][data.columnIndex(QStringLiteral("商品名称"))] = kLongName;
    ReportEngine engine;
    engine.setLayout(layout);
    engine.setMainData(data);
    const RenderedReport r = engine.render();
    QCOMPARE(r.pages.size(), 1);
    const RenderedPage& page = r.pages[0];
    // Each list starts at the name item, which is the band's first object, and takes all five
    // objects.
    const QList<RenderedItem> first = rowItems(page, QStringLiteral("螺丝1号"), 0, 5);
    const QList<RenderedItem> row = rowItems(page, kLongName, 0, 5);
    const QList<RenderedItem> third = rowItems(page, QStringLiteral("螺丝3号"), 0, 5);
    QCOMPARE(row.size(), 5);
    QCOMPARE(third.size(), 5);

    // Rendered positions add the page margins; the checks take the left margin to be 10 mm.
    const double top = layout.page.top;
    const QRectF grown = row[0].rect;
    // Forty characters need several lines in 30 mm.
    QVERIFY2(grown.height() > 3 * 7, qPrintable(QString::number(grown.height())));
    // The second row starts one 7 mm design row below the top margin.
    QCOMPARE(grown.top(), top + 7);
    QCOMPARE(row[1].rect, QRectF(10 + 30, top + 7, 20, grown.height()));
    QCOMPARE(row[2].line, QLineF(10 + 55, top + 7, 10 + 55, grown.bottom()));
    QCOMPARE(row[3].line, QLineF(10, grown.bottom(), 10 + 60, grown.bottom()));
    QCOMPARE(row[4].rect, QRectF(10 + 60, top + 8, 10, 3)); // neither grows nor moves
    // The rows around it keep the design height; the next one starts below the grown row.
    QCOMPARE(first[0].rect, QRectF(10, top, 30, 7));
    QCOMPARE(first[2].line, QLineF(10 + 55, top, 10 + 55, top + 7));
    // The third row starts where the grown row ends and keeps the 7 mm design height.
    QCOMPARE(third[0].rect, QRectF(10, grown.bottom(), 30, 7));
    // The under rule sits at the band bottom, so in the third row it is at grown.bottom() + 7.
    QCOMPARE(third[3].line.y1(), grown.bottom() + 7);
}

// Each row names a shipped document layout and whether it takes sales lines.
void ReportRenderTest::documentRowGrowsToFitName_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("sales");
    QTest::newRow("purchase") << "cgjh_report.frf" << false;
    QTest::newRow("purchase return") << "return_cgjh_report.frf" << false;
    QTest::newRow("sales") << "printreport.frf" << true;
    QTest::newRow("sales return") << "return_printreport.frf" << true;
}

// On each shipped document layout, a long name must make its row taller. All cells of that row
// must share its top and bottom, the next row must start at its bottom, and, when pdftotext is
// present, every character must appear in the PDF in order and inside the name cell.
void ReportRenderTest::documentRowGrowsToFitName() {
    QFETCH(QString, layout);
    QFETCH(bool, sales);
    ReportEngine engine;
    QString error;
    QVERIFY2(engine.load(layoutPath(layout), &error), qPrintable(error));
    ReportDataSet data = sales ? salesLines(3) : purchaseLines(3);
    data.rows[1][data.columnIndex(QStringLiteral("商品名称"))] = kLongName;
    engine.setMainData(data);
    engine.addDataSet(QStringLiteral("company"), companyRow());
    engine.registerFunction(QStringLiteral("NtoC"), capitalsOf);
    engine.registerFunction(QStringLiteral("getkhaddress"), addressOf);
    const ReportBand* master = engine.layout().band(BandType::MasterData);
    QVERIFY(master);
    // The name cell is found by its field text rather than a fixed position, so reordering the
    // band's objects in a layout does not break the test.
    const int cells = int(master->objects.size());
    int nameIndex = -1;
    // The last match wins if the field appears in more than one object.
    for (int i = 0; i < cells; ++i)
        if (master->objects[i].text == QStringLiteral("[商品名称]"))
            nameIndex = i;
    QVERIFY(nameIndex >= 0);

    const RenderedReport r = engine.render();
    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join(QLatin1Char('\n'))));
    // Stepping back nameIndex items from the name gives the band's first object, so the list
    // covers the whole printed row.
    const QList<RenderedItem> row = rowItems(r.pages[0], kLongName, nameIndex, cells);
    QCOMPARE(row.size(), cells);
    const QRectF name = row[nameIndex].rect;
    QVERIFY2(name.height() > master->height, qPrintable(QString::number(name.height())));
    // Every cell of the row shares its top and its bottom, so the borders meet.
    for (const RenderedItem& item : row) {
        QCOMPARE(item.rect.top(), name.top());
        QCOMPARE(item.rect.bottom(), name.bottom());
    }
    const QString next = sales ? QStringLiteral("扳手3号") : QStringLiteral("螺丝3号");
    const QList<RenderedItem> after = rowItems(r.pages[0], next, nameIndex, cells);
    // QList::value gives a default item when the list is empty, so a missing next row fails the
    // comparison instead of crashing.
    QCOMPARE(after.value(0).rect.top(), name.bottom());
    // The next row keeps the design height of the master band.
    QCOMPARE(after.value(0).rect.height(), master->height);

    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    // Writes the already rendered report, so the PDF shows exactly the geometry checked above.
    QVERIFY2(writePdf(r, pdf, &error), qPrintable(error));
    // The name's lines, in order, make up every character, and each lies inside its cell
    // (a line outside would be cut off by the cell's clip).
    QString shown;
    for (const PdfWord& word : pdfWords(pdf)) {
        // Skips words that are not part of the long name, such as the other cells and the
        // headings.
        if (word.text.isEmpty() || !kLongName.contains(word.text))
            continue;
        shown += word.text;
        // The 0.2 mm margin allows for pdftotext's glyph boxes, which are not exactly the rendered
        // text rectangles.
        QVERIFY2(name.adjusted(-0.2, -0.2, 0.2, 0.2).contains(word.rect),
                 qPrintable(QStringLiteral("%1 outside its cell").arg(word.text)));
    }
    // Joining the words in the order found must give back the whole name, so no line was lost or
    // reordered.
    QCOMPARE(shown, kLongName);
}

// The sixth row grows too tall for the room left on page 1 and must move, whole, to page 2, below
// the repeated column header; it must not be cut at the page break.
void ReportRenderTest::stretchedRowMovesWholeToNextPage() {
    // Paper 100 mm high with 10 mm margins and a 10 mm footer: bands from 10 to 80 mm.
    ReportLayout layout;
    layout.page.size = QStringLiteral("custom");
    layout.page.width = 100;
    layout.page.height = 100;
    layout.addBand(BandType::ColumnHeader, 5)->objects.append(text(0, 0, 80, 5, "COLS"));
    ReportBand* band = layout.addBand(BandType::MasterData, 10);
    band->stretch = true;
    ReportObject name = text(0, 0, 30, 10, QStringLiteral("[商品名称]"));
    name.wordWrap = true;
    name.stretch = true;
    band->objects.append(name);
    // The footer takes 80 to 90 mm, so bands may fill 10 to 80 mm.
    layout.addBand(BandType::PageFooter, 10)->objects.append(text(0, 0, 80, 10, "[PAGE#]"));

    // Five rows fill 15..65 mm; at its design height the sixth would still fit (75 mm).
    ReportDataSet data = purchaseLines(7);
    // Row 6 (index 5) gets the long name. It would fit at 65..75 mm at its design height, but
    // grown past 20 mm it would end below 80.
    data.rows[5][data.columnIndex(QStringLiteral("商品名称"))] = kLongName;
    ReportEngine engine;
    engine.setLayout(layout);
    engine.setMainData(data);
    const RenderedReport r = engine.render();
    // Page 1 holds the first five rows and page 2 the sixth and seventh.
    QCOMPARE(r.pages.size(), 2);
    QCOMPARE(itemTexts(r.pages[0]).filter(QStringLiteral("螺丝")).size(), 5);
    // The footer's page number "1" lies below 80 mm by design, so it is left out of the check.
    for (const RenderedItem& item : r.pages[0].items)
        if (item.text != QStringLiteral("1"))
            QVERIFY(item.rect.bottom() <= 80 + 1e-9);
    const QStringList second = itemTexts(r.pages[1]);
    // Page 2 is the repeated column header, the moved row, the last row, and the footer's page
    // number.
    QCOMPARE(second, (QStringList{"COLS", kLongName, "螺丝7号", "2"}));
    const QRectF grown = r.pages[1].items[1].rect;
    QCOMPARE(grown.top(), 15.0); // right below the repeated column header
    // Above 20 mm the row could not have fitted in the 15 mm left on page 1, which confirms the
    // move was forced.
    QVERIFY(grown.height() > 20);
    // The seventh row starts where the grown row ends.
    QCOMPARE(r.pages[1].items[2].rect.top(), grown.bottom());
}

// Each row gives the master band's stretch setting and the name every row gets.
void ReportRenderTest::geometryWithoutStretchUnchanged_data() {
    QTest::addColumn<bool>("bandStretches");
    QTest::addColumn<QString>("name");
    // Object settings in a band that does not stretch do nothing, however long the text.
    QTest::newRow("band not stretching") << false << kLongName;
    // A stretching band whose texts fit prints as at its design height.
    QTest::newRow("texts fit") << true << QStringLiteral("短名");
}

// The shipped layout is rendered as loaded and with every stretch flag cleared. When stretching
// cannot change anything, because the band does not stretch or because every name fits, both
// renders must give identical pages, items, rectangles, lines and texts.
void ReportRenderTest::geometryWithoutStretchUnchanged() {
    QFETCH(bool, bandStretches);
    QFETCH(QString, name);
    ReportLayout shipped;
    QString error;
    QVERIFY2(shipped.load(layoutPath(QStringLiteral("cgjh_report.frf")), &error),
             qPrintable(error));
    // Confirms the shipped layout has stretching switched on, so the "texts fit" row really tests
    // a stretching band.
    QVERIFY(shipped.band(BandType::MasterData)->stretch);
    // For the "band not stretching" row only the band flag is cleared; the object flags stay set
    // and must have no effect.
    shipped.band(BandType::MasterData)->stretch = bandStretches;
    // Sixty rows take this layout over a page break, so the comparison covers the repeated bands
    // as well.
    ReportDataSet data = purchaseLines(60); // two pages
    for (QVariantList& row : data.rows)
        row[data.columnIndex(QStringLiteral("商品名称"))] = name;

    // A fresh engine per render, with the same data, data sets and functions, so the layout is the
    // only difference between the two results.
    auto render = [&](const ReportLayout& layout) {
        ReportEngine engine;
        engine.setLayout(layout);
        engine.setMainData(data);
        engine.addDataSet(QStringLiteral("company"), companyRow());
        engine.registerFunction(QStringLiteral("NtoC"), capitalsOf);
        engine.registerFunction(QStringLiteral("getkhaddress"), addressOf);
        return engine.render();
    };
    // The baseline clears every stretch flag of the same layout.
    const RenderedReport plain = render(withoutStretch(shipped));
    const RenderedReport r = render(shipped);
    // Equal page counts come first, since the loop below indexes both reports by the same page.
    QCOMPARE(r.pages.size(), plain.pages.size());
    QVERIFY(r.pages.size() >= 2);
    for (int p = 0; p < r.pages.size(); ++p) {
        const QList<RenderedItem>& items = r.pages[p].items;
        const QList<RenderedItem>& expected = plain.pages[p].items;
        QCOMPARE(items.size(), expected.size());
        for (int i = 0; i < items.size(); ++i) {
            // Items are compared by position in the page list, so both renders must also emit them
            // in the same order.
            QCOMPARE(items[i].rect, expected[i].rect);
            QCOMPARE(items[i].line, expected[i].line);
            QCOMPARE(items[i].text, expected[i].text);
        }
    }
}

// Expands to a main() that creates the Qt application and runs every private slot of
// ReportRenderTest.
QTEST_MAIN(ReportRenderTest)
#include "report_render_test.moc"
