/*
 * Drives ReportPreview and ReportDesigner through their named child widgets, using simulated mouse
 * and key input and QTest comparisons. init gives each test a fresh temporary directory, and
 * copyLayout puts writable copies of shipped layouts there; the designer tests save into these
 * copies and reload or byte-compare them against the shipped files. FileDialog answers are queued
 * before the button that opens a dialog is pressed, and they are cleared around every test. Modal
 * dialogs are handled by QTimer::singleShot(0) lambdas that are scheduled before the click that
 * opens them, because that click blocks inside the dialog's event loop.
 */
#include "platform/report/report_designer.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_preview.h"
#include "platform/widgets/file_dialog.h"

#include "report_test_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace report_test;

// Each private slot is run by QtTest as one test, with init before it and cleanup after it.
class ReportUiTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void previewNavigatesAndZooms();
    void previewFindsText();
    void previewSavesPdfThroughFileDialog();
    void previewPageSetup();
    void previewShowsExpressionErrors();

    void designerAddMoveSaveReload();
    void designerResizesObjectsAndBands();
    void designerEditsTextFontAndFields();
    void designerAddsAndRemovesBands();
    void designerSaveAsLeavesOriginal();
    void designerSetsStretch();
    void designerPlacesAndSizesBarcodes();
    void engineDesignSavesBackToFile();

private:
    // Copies a shipped layout into the temporary directory and gives the owner read and write
    // access, so designer saves can overwrite the copy whatever permissions it was created with.
    QString copyLayout(const QString& name);
    // Recreated in init and reset in cleanup, so each test's files are deleted when that test
    // ends.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Loads the list layout and binds purchaseLines(rows) as the main data plus the company set. A
// load failure calls qFatal, which stops the whole run instead of failing one test.
ReportEngine listEngine(int rows) {
    ReportEngine engine;
    QString error;
    if (!engine.load(layoutPath(QStringLiteral("inputreport.frf")), &error))
        qFatal("%s", qPrintable(error));
    engine.setMainData(purchaseLines(rows));
    engine.addDataSet(QStringLiteral("company"), companyRow());
    return engine;
}

// findChild searches all descendants by objectName. A missing name calls qFatal with that name, so
// a renamed widget shows up clearly instead of as a null dereference.
template <typename T> T* child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Returns the index of the first MasterData band, or -1 when the layout has none.
int masterBand(const ReportLayout& layout) {
    for (int i = 0; i < layout.bands.size(); ++i)
        if (layout.bands[i].type == BandType::MasterData)
            return i;
    return -1;
}

ReportLayout loadLayout(const QString& path) {
    ReportLayout layout;
    QString error;
    if (!layout.load(path, &error))
        qFatal("%s", qPrintable(error));
    return layout;
}

} // namespace

// Clearing queued answers keeps an answer left over by an earlier test from being taken by this
// one.
void ReportUiTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    FileDialog::clearAnswers();
}

void ReportUiTest::cleanup() {
    FileDialog::clearAnswers();
    m_dir.reset();
}

QString ReportUiTest::copyLayout(const QString& name) {
    const QString path = m_dir->filePath(name);
    QFile::copy(layoutPath(name), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void ReportUiTest::previewNavigatesAndZooms() {
    ReportEngine engine = listEngine(60);
    ReportPreview preview(&engine);
    preview.show();
    // Sixty rows fill three pages. Because the 50th row is on page 3 and page 3 holds 12 rows,
    // pages 1 and 2 together hold 48 rows.
    QCOMPARE(preview.pageCount(), 3);
    QCOMPARE(preview.currentPage(), 0);
    // The label text is built from the page count.
    QCOMPARE(child<QLabel>(&preview, "pageCountLabel")->text(), QStringLiteral("/ 3 页"));

    child<QPushButton>(&preview, "nextPageButton")->click();
    QCOMPARE(preview.currentPage(), 1);
    child<QPushButton>(&preview, "lastPageButton")->click();
    QCOMPARE(preview.currentPage(), 2);
    child<QPushButton>(&preview, "nextPageButton")->click(); // stays on the last page
    QCOMPARE(preview.currentPage(), 2);
    // The spin box counts from 1 while currentPage counts from 0: page index 2 shows 3, and
    // setValue(2) moves to index 1.
    QCOMPARE(child<QSpinBox>(&preview, "pageBox")->value(), 3);
    child<QSpinBox>(&preview, "pageBox")->setValue(2);
    QCOMPARE(preview.currentPage(), 1);
    child<QPushButton>(&preview, "firstPageButton")->click();
    QCOMPARE(preview.currentPage(), 0);

    QWidget* view = child<QWidget>(&preview, "pageView");
    // The width at the default zoom is the baseline for the doubling check below.
    const int width100 = view->width();
    auto* zoom = child<QComboBox>(&preview, "zoomBox");
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("200%")));
    QCOMPARE(preview.zoom(), 2.0);
    // The doubled width only has to come within 29 px of twice the baseline, not match it exactly.
    QVERIFY(qAbs(view->width() - 2 * width100) < 30);
}

void ReportUiTest::previewFindsText() {
    // The preview is never shown, so finding and page switching are expected to work without a
    // visible window.
    ReportEngine engine = listEngine(60);
    ReportPreview preview(&engine);
    // The 50th line is on the last page; the search starts on the current page.
    QVERIFY(preview.findNext(QStringLiteral("螺丝50号")));
    QCOMPARE(preview.currentPage(), 2);
    QVERIFY(preview.rendered().pages[2].text().contains(QStringLiteral("螺丝50号")));

    // "大发五金厂" is on every line: the next hit stays on page 3 and then wraps to page 1.
    auto* edit = child<QLineEdit>(&preview, "findEdit");
    auto* find = child<QPushButton>(&preview, "findButton");
    edit->setText(QStringLiteral("大发五金厂"));
    find->click();
    QCOMPARE(preview.currentPage(), 2);
    // The first click found a hit on page 3. Twelve further clicks step past that page's hits, and
    // the search wraps to the first page.
    for (int i = 0; i < 12; ++i) // page 3 holds 12 lines
        find->click();
    QCOMPARE(preview.currentPage(), 0);

    edit->setText(QStringLiteral("不存在的文字"));
    find->click();
    QCOMPARE(preview.currentPage(), 0);
    // A search with no hit leaves the current page as it is and reports through the error label.
    QVERIFY(child<QLabel>(&preview, "errorLabel")->text().contains(QStringLiteral("找不到")));
}

void ReportUiTest::previewSavesPdfThroughFileDialog() {
    ReportEngine engine = listEngine(5);
    ReportPreview preview(&engine);
    const QString pdf = m_dir->filePath(QStringLiteral("导出"));
    // The answer is queued before the click because the button's handler asks FileDialog for the
    // path.
    FileDialog::setNextAnswer(pdf); // typed without suffix
    child<QPushButton>(&preview, "pdfButton")->click();
    QVERIFY(!FileDialog::hasPendingAnswers());
    QVERIFY(FileDialog::lastRequest().save);
    // The missing ".pdf" suffix is added on export, so the file name on disk is "导出.pdf".
    QVERIFY(QFileInfo::exists(pdf + QStringLiteral(".pdf")));
    // The text check runs only where the PDF-to-text helper is available; the file-exists check
    // above always runs.
    if (havePdfToText())
        QVERIFY(pdfText(pdf + QStringLiteral(".pdf")).contains(QStringLiteral("螺丝5号")));

    FileDialog::setNextCancel();
    QVERIFY(!preview.saveAsPdf());
    // After the cancel, saveAsPdf returns false, and the directory still holds exactly one file:
    // the PDF from the first export.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 1);
}

void ReportUiTest::previewPageSetup() {
    ReportEngine engine = listEngine(60);
    ReportPreview preview(&engine);
    // A4 landscape in millimetres, width first.
    QCOMPARE(preview.rendered().pageSizeMm, QSizeF(297, 210));
    // This runs once the modal page setup dialog's event loop starts, because the click below
    // blocks until the dialog closes.
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->objectName() == QLatin1String("pageSetupDialog"));
        auto* paper = child<QComboBox>(dialog, "paperBox");
        paper->setCurrentIndex(paper->findData(QStringLiteral("A5")));
        // Index 1 is the orientation that makes the width the longer side, as the 210 × 148 result
        // below shows.
        child<QComboBox>(dialog, "orientationBox")->setCurrentIndex(1);
        child<QDoubleSpinBox>(dialog, "topMarginBox")->setValue(15);
        dialog->accept();
    });
    child<QPushButton>(&preview, "pageSetupButton")->click();
    // A5 landscape is 210 × 148 mm.
    QCOMPARE(preview.rendered().pageSizeMm, QSizeF(210, 148));
    // Page setup writes into the engine's own layout, not only into the preview.
    QCOMPARE(engine.layout().page.top, 15.0);
    QVERIFY(preview.pageCount() > 3); // a smaller paper holds fewer lines
    QCOMPARE(child<QLabel>(&preview, "pageCountLabel")->text(),
             QStringLiteral("/ %1 页").arg(preview.pageCount()));
}

void ReportUiTest::previewShowsExpressionErrors() {
    ReportEngine engine;
    QString error;
    QVERIFY(engine.load(layoutPath(QStringLiteral("cgjh_report.frf")), &error));
    engine.setMainData(purchaseLines(2));
    engine.addDataSet(QStringLiteral("company"), companyRow());
    // Only getkhaddress is registered. The layout's NtoC call is left unresolved, so rendering
    // reports it without stopping.
    engine.registerFunction(QStringLiteral("getkhaddress"), addressOf);
    ReportPreview preview(&engine);
    const QString label = child<QLabel>(&preview, "errorLabel")->text();
    QVERIFY2(label.contains(QStringLiteral("NtoC")), qPrintable(label));
    bool redText = false;
    // Rendering still produces page 1. The failing field becomes an item flagged as an error,
    // carrying the unknown-function text in place of its value.
    for (const RenderedItem& item : preview.rendered().pages[0].items)
        redText = redText || (item.error && item.text.contains(QStringLiteral("未知函数")));
    QVERIFY(redText);
}

void ReportUiTest::designerAddMoveSaveReload() {
    const QString path = copyLayout(QStringLiteral("cgjh_report.frf"));
    const ReportLayout original = loadLayout(path);
    ReportDesigner designer(original, path);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    const int band = masterBand(original);
    // Object index -1 selects the band alone, so the added text object goes into that band.
    designer.select(band, -1);
    child<QPushButton>(&designer, "addTextButton")->click();
    // New objects are appended, so the new index equals the band's old object count.
    const int object = int(original.bands[band].objects.size());
    QCOMPARE(designer.selectedObject(), object);
    QVERIFY(designer.isModified());

    // Drag the new object about 20 mm right and 1 mm down with the mouse.
    QWidget* canvas = child<QWidget>(&designer, "designCanvas");
    // Logical dots per inch divided by 25.4 mm per inch. At 96 dpi this gives about 3.78 px/mm, so
    // the 20 mm drag is qRound(75.6) = 76 px.
    const double pxPerMm = canvas->logicalDpiX() / 25.4;
    const QRect r = designer.objectRect(band, object);
    const QPoint from = r.center();
    const QPoint to = from + QPoint(qRound(20 * pxPerMm), qRound(1 * pxPerMm));
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    const ReportObject& moved = designer.layout().bands[band].objects[object];
    // The test expects exactly 20 and 1 mm: the new object starts at the band origin, and the
    // pixel drag maps back to whole millimetres.
    QCOMPARE(moved.x, 20.0);
    QCOMPARE(moved.y, 1.0);
    QCOMPARE(child<QDoubleSpinBox>(&designer, "xBox")->value(), 20.0);

    child<QPushButton>(&designer, "saveButton")->click();
    QVERIFY(!designer.isModified());
    const ReportLayout reloaded = loadLayout(path);
    // Layout equality compares the whole structure, so this checks that saving and loading lose
    // nothing.
    QVERIFY(reloaded == designer.layout());
    QCOMPARE(reloaded.bands[band].objects.size(), original.bands[band].objects.size() + 1);
    QCOMPARE(reloaded.bands[band].objects.last().text, QStringLiteral("文本"));
    QCOMPARE(reloaded.bands[band].objects.last().x, 20.0);
    // Everything else is untouched.
    ReportLayout withoutNew = reloaded;
    withoutNew.bands[band].objects.removeLast();
    QVERIFY(withoutNew == original);

    // Delete with the Delete key on the canvas, then save: back to the original file.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Delete);
    QCOMPARE(designer.layout().bands[band].objects.size(), original.bands[band].objects.size());
    QVERIFY(designer.save());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QFile shipped(layoutPath(QStringLiteral("cgjh_report.frf")));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    // A byte-for-byte match with the shipped file shows that saving writes an unchanged layout
    // back exactly as it was read.
    QCOMPARE(file.readAll(), shipped.readAll());
}

void ReportUiTest::designerResizesObjectsAndBands() {
    const QString path = copyLayout(QStringLiteral("printreport.frf"));
    ReportDesigner designer(loadLayout(path), path);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QWidget* canvas = child<QWidget>(&designer, "designCanvas");
    const double pxPerMm = canvas->logicalDpiX() / 25.4;
    const int band = masterBand(designer.layout());
    const double height = designer.layout().bands[band].height;

    // Drag the band's lower edge 5 mm down, in the left margin where no object covers it.
    const int x = designer.objectRect(band, 0).left() - 5;
    // bandBottom gives the pixel row of the band's lower edge on the canvas.
    const QPoint edge(x, designer.bandBottom(band));
    const QPoint lower = edge + QPoint(0, qRound(5 * pxPerMm));
    QTest::mousePress(canvas, Qt::LeftButton, {}, edge);
    QTest::mouseMove(canvas, lower);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, lower);
    // A 5 mm drag adds exactly 5 mm to the stored height.
    QCOMPARE(designer.layout().bands[band].height, height + 5);
    QCOMPARE(designer.selectedBand(), band);
    QCOMPARE(child<QDoubleSpinBox>(&designer, "bandHeightBox")->value(), height + 5);

    // Select the first object of the band, then drag its corner handle 10 mm right.
    const QRect r = designer.objectRect(band, 0);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, r.center());
    QCOMPARE(designer.selectedObject(), 0);
    const double width = designer.layout().bands[band].objects[0].width;
    // The point is 2 px inside the bottom-right corner, where the resize handle is picked up
    // rather than a move.
    const QPoint corner = r.bottomRight() - QPoint(2, 2);
    const QPoint wider = corner + QPoint(qRound(10 * pxPerMm), 0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    QTest::mouseMove(canvas, wider);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, wider);
    QCOMPARE(designer.layout().bands[band].objects[0].width, width + 10);
    QCOMPARE(designer.layout().bands[band].objects[0].x, 0.0); // resized, not moved

    // The band height box changes the height too.
    child<QDoubleSpinBox>(&designer, "bandHeightBox")->setValue(9.5);
    QCOMPARE(designer.layout().bands[band].height, 9.5);
}

void ReportUiTest::designerEditsTextFontAndFields() {
    const QString path = copyLayout(QStringLiteral("printreport.frf"));
    ReportDesigner designer(loadLayout(path), path);
    // Fields of a side data set are listed as dataset.column, the form the engine's field list
    // uses for the company set.
    designer.setFieldNames({QStringLiteral("商品名称"), QStringLiteral("company.公司名")});
    const int band = masterBand(designer.layout());
    designer.select(band, 2);
    auto* text = child<QPlainTextEdit>(&designer, "textEdit");
    // Object 2 of the master band holds the bracketed field reference.
    QCOMPARE(text->toPlainText(), QStringLiteral("[商品名称]"));
    text->setPlainText(QStringLiteral("名称："));
    // The field is inserted at the text cursor, so moving it to the end puts the field after the
    // typed prefix.
    text->moveCursor(QTextCursor::End);
    auto* fields = child<QListWidget>(&designer, "fieldList");
    fields->setCurrentRow(1);
    child<QPushButton>(&designer, "insertFieldButton")->click();
    child<QDoubleSpinBox>(&designer, "fontSizeBox")->setValue(12);
    child<QCheckBox>(&designer, "boldBox")->setChecked(true);
    // Index 2 of the alignment box maps to HAlign::Right.
    child<QComboBox>(&designer, "alignBox")->setCurrentIndex(2);
    child<QCheckBox>(&designer, "frameBox")->setCheckState(Qt::Unchecked);
    child<QCheckBox>(&designer, "wrapBox")->setChecked(true);

    const ReportObject& o = designer.layout().bands[band].objects[2];
    QCOMPARE(o.text, QStringLiteral("名称：[company.公司名]"));
    QCOMPARE(o.fontSize, 12.0);
    QVERIFY(o.bold);
    QCOMPARE(o.align, HAlign::Right);
    QCOMPARE(o.frame, int(FrameNone));
    QVERIFY(o.wordWrap);
    QCOMPARE(o.fontFamily, QString::fromLatin1(kDefaultFontFamily)); // not changed by the box

    // With no object selected, inserting a field adds a text object holding it.
    designer.select(band, -1);
    // Row 0 is the first name passed to setFieldNames.
    fields->setCurrentRow(0);
    child<QPushButton>(&designer, "insertFieldButton")->click();
    QCOMPARE(designer.layout().bands[band].objects.last().text, QStringLiteral("[商品名称]"));

    QVERIFY(designer.save());
    QVERIFY(loadLayout(path) == designer.layout());
}

void ReportUiTest::designerAddsAndRemovesBands() {
    const QString path = copyLayout(QStringLiteral("printreport.frf"));
    ReportDesigner designer(loadLayout(path), path);
    auto* types = child<QComboBox>(&designer, "bandTypeBox");
    // Band types are stored as item data, so the entry is looked up by the enum's int value and
    // not by its label.
    types->setCurrentIndex(types->findData(int(BandType::GroupFooter)));
    child<QPushButton>(&designer, "addBandButton")->click();
    QVERIFY(designer.layout().band(BandType::GroupFooter));
    QCOMPARE(designer.layout().bands[designer.selectedBand()].type, BandType::GroupFooter);
    child<QLineEdit>(&designer, "groupFieldEdit")->setText(QStringLiteral("客户"));
    // The new group footer is still selected, so the text object goes into it; this is why it has
    // one object after reloading.
    child<QPushButton>(&designer, "addTextButton")->click();
    QVERIFY(designer.save());
    ReportLayout saved = loadLayout(path);
    // The group field text box is saved as the layout's group field.
    QCOMPARE(saved.groupField(), QStringLiteral("客户"));
    QCOMPARE(saved.band(BandType::GroupFooter)->objects.size(), 1);
    // Bands are kept in printing order: the group footer sits after the master band.
    QVERIFY(saved.bands.indexOf(*saved.band(BandType::GroupFooter)) >
            saved.bands.indexOf(*saved.band(BandType::MasterData)));

    // Adding a band that exists selects it; removing takes the selected band away.
    types->setCurrentIndex(types->findData(int(BandType::PageFooter)));
    child<QPushButton>(&designer, "addBandButton")->click();
    QCOMPARE(designer.layout().bands[designer.selectedBand()].type, BandType::PageFooter);
    // The count is taken before removing, so the next check shows exactly one band was removed.
    const auto count = designer.layout().bands.size();
    child<QPushButton>(&designer, "removeBandButton")->click();
    QCOMPARE(designer.layout().bands.size(), count - 1);
    QVERIFY(!designer.layout().band(BandType::PageFooter));
}

void ReportUiTest::designerSaveAsLeavesOriginal() {
    const QString path = copyLayout(QStringLiteral("kcbb.frf"));
    ReportDesigner designer(loadLayout(path), path);
    child<QPushButton>(&designer, "addLineButton")->click();
    const QString copy = m_dir->filePath(QStringLiteral("我的库存报表"));
    // The copy path is typed without a suffix; the designer adds ".frf" and adopts the new name
    // for later saves.
    FileDialog::setNextAnswer(copy);
    child<QPushButton>(&designer, "saveAsButton")->click();
    QCOMPARE(designer.fileName(), copy + QStringLiteral(".frf"));
    QVERIFY(loadLayout(copy + QStringLiteral(".frf")) == designer.layout());
    // The copied original still equals the shipped layout, so save-as wrote only the new file.
    QVERIFY(loadLayout(path) == loadLayout(layoutPath(QStringLiteral("kcbb.frf"))));

    // A cancelled "save as" keeps the file name and writes nothing.
    FileDialog::setNextCancel();
    QVERIFY(!designer.saveAs());
    QCOMPARE(designer.fileName(), copy + QStringLiteral(".frf"));
}

void ReportUiTest::designerSetsStretch() {
    const QString path = copyLayout(QStringLiteral("inputreport.frf"));
    const ReportLayout original = loadLayout(path);
    ReportDesigner designer(original, path);
    const int band = masterBand(original);
    QVERIFY(!original.bands[band].stretch);
    auto* bandStretch = child<QCheckBox>(&designer, "bandStretchBox");
    auto* stretch = child<QCheckBox>(&designer, "stretchBox");
    auto* withBand = child<QCheckBox>(&designer, "stretchWithBandBox");

    // The band's stretch flag is set while only the band is selected; the object boxes act on the
    // selected object.
    designer.select(band, -1);
    bandStretch->setChecked(true);
    designer.select(band, 0);
    // The stretch box is enabled for text objects; for the added line it is disabled, as checked
    // below.
    QVERIFY(stretch->isEnabled());
    stretch->setChecked(true);
    withBand->setChecked(true);
    // Object 1 grows with its band but does not stretch on its own.
    designer.select(band, 1);
    withBand->setChecked(true);
    // A line grows with its band too, but has no text to grow for.
    child<QPushButton>(&designer, "addLineButton")->click();
    const int line = designer.selectedObject();
    QVERIFY(!stretch->isEnabled());
    withBand->setChecked(true);
    QVERIFY(designer.save());

    const ReportLayout saved = loadLayout(path);
    QVERIFY(saved == designer.layout());
    const ReportBand& b = saved.bands[band];
    QVERIFY(b.stretch);
    QVERIFY(b.objects[0].stretch && b.objects[0].stretchWithBand);
    QVERIFY(!b.objects[1].stretch && b.objects[1].stretchWithBand);
    QVERIFY(b.objects[line].stretchWithBand);
    // Objects between 2 and the new line were never selected, so none of their flags changed.
    for (int i = 2; i < line; ++i)
        QVERIFY(!b.objects[i].stretch && !b.objects[i].stretchWithBand);

    // A designer on the saved file shows the settings; clearing them gives the original file.
    ReportDesigner again(saved, path);
    auto* bandStretch2 = child<QCheckBox>(&again, "bandStretchBox");
    auto* stretch2 = child<QCheckBox>(&again, "stretchBox");
    auto* withBand2 = child<QCheckBox>(&again, "stretchWithBandBox");
    again.select(band, 0);
    QVERIFY(bandStretch2->isChecked());
    QVERIFY(stretch2->isChecked());
    QVERIFY(withBand2->isChecked());
    again.select(band, 1);
    QVERIFY(!stretch2->isChecked());
    QVERIFY(withBand2->isChecked());
    withBand2->setChecked(false);
    again.select(band, 0);
    stretch2->setChecked(false);
    withBand2->setChecked(false);
    bandStretch2->setChecked(false);
    // Unchecking every flag and deleting the added line returns the layout to its first state,
    // which the byte comparison then checks.
    again.select(band, line);
    again.deleteSelected();
    QVERIFY(again.save());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QFile shipped(layoutPath(QStringLiteral("inputreport.frf")));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), shipped.readAll());
}

void ReportUiTest::designerPlacesAndSizesBarcodes() {
    const QString path = copyLayout(QStringLiteral("labels.frf"));
    const ReportLayout original = loadLayout(path);
    ReportDesigner designer(original, path);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    const int band = masterBand(original);
    QWidget* canvas = child<QWidget>(&designer, "designCanvas");
    const double pxPerMm = canvas->logicalDpiX() / 25.4;

    // The shipped barcode: a click selects it; its type and digits can be set, not a line width.
    const int shipped = int(original.bands[band].objects.size()) - 1;
    QCOMPARE(original.bands[band].objects[shipped].type, ObjectType::Barcode);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, designer.objectRect(band, shipped).center());
    QCOMPARE(designer.selectedObject(), shipped);
    QVERIFY(child<QComboBox>(&designer, "barcodeTypeBox")->isEnabled());
    // Line width does not apply to a barcode, so that box is disabled while the barcode is
    // selected.
    QVERIFY(!child<QDoubleSpinBox>(&designer, "lineWidthBox")->isEnabled());
    QCOMPARE(child<QPlainTextEdit>(&designer, "textEdit")->toPlainText(),
             QStringLiteral("[商品编码]"));

    // A new barcode, moved and sized with the mouse, bound to another field, Code 128 without
    // digits.
    designer.select(band, -1);
    child<QPushButton>(&designer, "addBarcodeButton")->click();
    // The new barcode is appended after the shipped one.
    const int added = shipped + 1;
    QCOMPARE(designer.selectedObject(), added);
    const QRect r = designer.objectRect(band, added);
    const QPoint corner = r.bottomRight() - QPoint(2, 2);
    // The corner is dragged 6 mm right and 2 mm down. With the expected 46 × 17 result, this means
    // a new barcode starts at 40 × 15 mm.
    const QPoint larger = corner + QPoint(qRound(6 * pxPerMm), qRound(2 * pxPerMm));
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    QTest::mouseMove(canvas, larger);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, larger);
    const QPoint from = designer.objectRect(band, added).center();
    // The move of 4 mm right and 3 mm down follows the resize, so from a start at the band origin
    // the stored position is 4, 3.
    const QPoint to = from + QPoint(qRound(4 * pxPerMm), qRound(3 * pxPerMm));
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    child<QPlainTextEdit>(&designer, "textEdit")->setPlainText(QStringLiteral("[规格]"));
    auto* type = child<QComboBox>(&designer, "barcodeTypeBox");
    type->setCurrentIndex(type->findData(int(BarcodeType::Code128)));
    child<QCheckBox>(&designer, "showTextBox")->setChecked(false);
    QVERIFY(designer.save());

    const ReportLayout reloaded = loadLayout(path);
    QVERIFY(reloaded == designer.layout());
    const ReportObject& barcode = reloaded.bands[band].objects[added];
    QCOMPARE(barcode.type, ObjectType::Barcode);
    QCOMPARE(barcode.x, 4.0);
    QCOMPARE(barcode.y, 3.0);
    QCOMPARE(barcode.width, 46.0);
    QCOMPARE(barcode.height, 17.0);
    QCOMPARE(barcode.text, QStringLiteral("[规格]"));
    QCOMPARE(barcode.barcodeType, BarcodeType::Code128);
    QVERIFY(!barcode.showText);

    // Printed: the new barcode's bars fill its box, with no digits below.
    ReportEngine engine;
    engine.setLayout(reloaded);
    // One data row. The test expects page 1 to hold exactly one item per band object, in object
    // order, so item index added is the new barcode.
    engine.setMainData({{QStringLiteral("商品编码"), QStringLiteral("规格")},
                        {{QStringLiteral("6901234567892"), QStringLiteral("M4")}}});
    const RenderedPage page = engine.render().pages.value(0);
    QCOMPARE(page.items.size(), reloaded.bands[band].objects.size());
    const RenderedItem& item = page.items[added];
    QCOMPARE(item.kind, RenderedItem::Kind::Barcode);
    // The bound field is resolved, so the item carries the row's 规格 value and not the bracketed
    // reference.
    QCOMPARE(item.text, QStringLiteral("M4"));
    // With digits turned off, no rectangle is reserved for text under the bars.
    QVERIFY(item.textRect.isEmpty());
    QRectF covered;
    // The union of all bar rectangles must stay inside the item's box within a 0.01 mm tolerance
    // and take almost its full height.
    for (const QRectF& bar : item.bars)
        covered |= bar;
    QVERIFY(item.rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(covered));
    QVERIFY(covered.height() > item.rect.height() - 0.01); // no room kept for digits
}

void ReportUiTest::engineDesignSavesBackToFile() {
    const QString path = copyLayout(QStringLiteral("sell_report.frf"));
    ReportEngine engine;
    QString error;
    QVERIFY(engine.load(path, &error));
    engine.setMainData(salesLines(1));
    engine.addDataSet(QStringLiteral("company"), companyRow());
    QStringList listed;
    // Runs once design() has opened the designer as a modal widget. The lambda captures listed by
    // reference, so the test can read it after design() returns.
    QTimer::singleShot(0, this, [&] {
        auto* designer = qobject_cast<ReportDesigner*>(QApplication::activeModalWidget());
        QVERIFY(designer);
        auto* fields = child<QListWidget>(designer, "fieldList");
        for (int i = 0; i < fields->count(); ++i)
            listed.append(fields->item(i)->text());
        child<QPushButton>(designer, "addRectButton")->click();
        child<QPushButton>(designer, "saveButton")->click();
        child<QPushButton>(designer, "closeButton")->click();
    });
    // design() opens the designer modally and returns true here after the saved session is closed.
    // The engine's layout and the file then match.
    QVERIFY(engine.design(nullptr));
    // The field list offers the main data's columns, and the company set's columns prefixed with
    // "company.".
    QVERIFY(listed.contains(QStringLiteral("欠款金额")));
    QVERIFY(listed.contains(QStringLiteral("company.公司名")));
    QVERIFY(engine.layout() == loadLayout(path));
    // The test expects a rectangle added right after the designer opens to become the last object
    // of the first band.
    QCOMPARE(engine.layout().bands.first().objects.last().type, ObjectType::Rect);

    // Closing with unsaved changes asks; "No" closes without writing.
    QTimer::singleShot(0, this, [&] {
        auto* designer = qobject_cast<ReportDesigner*>(QApplication::activeModalWidget());
        QVERIFY(designer);
        child<QPushButton>(designer, "addTextButton")->click();
        // This is scheduled before the close click because closing with changes opens the
        // confirmation box modally and blocks.
        QTimer::singleShot(0, this, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            box->button(QMessageBox::No)->click();
        });
        child<QPushButton>(designer, "closeButton")->click();
    });
    const ReportLayout before = engine.layout();
    // Answering No closes without saving, and design() returns false. The engine's layout and the
    // file both keep their earlier state.
    QVERIFY(!engine.design(nullptr));
    QVERIFY(engine.layout() == before);
    QVERIFY(loadLayout(path) == before);
}

// QTEST_MAIN creates the application object and runs every private slot as a test. The moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ReportUiTest)
#include "report_ui_test.moc"
