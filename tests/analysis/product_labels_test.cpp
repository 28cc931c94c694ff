// Shelf labels from the stock view: the selected products, each as many times as asked, with
// the last sales price and a barcode that scans to the product code.

#include "analysis/kcck_frm.h"
#include "analysis/product_labels.h"
#include "analysis/splr_frm.h"
#include "business/period_query_panel.h"
#include "platform/grid/data_grid.h"
#include "platform/report/report_preview.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/lb_button.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/pdf_barcodes.h"
#include "tests/support/screen_support.h"

#include <QInputDialog>
#include <QTest>

using testing::AppFixture;
using testing::child;
using testing::clickButton;

namespace {

// Opens the stock view through the shared screen helper by its command and expected title; each
// caller checks the result with QVERIFY before using it.
Tfrm_kcck* openStock(AppFixture& app) {
    return testing::openScreen<Tfrm_kcck>(app, QStringLiteral("库存查看"),
                                          QStringLiteral("库存查看"));
}

DataGrid* gridOf(QWidget* screen) {
    return child<DataGrid>(screen, "DBGridEh1");
}

// All time, every product.
void queryAll(QWidget* screen) {
    // The period panel can be hidden, so LbButton6 shows it first; only then is its LbButton9
    // clicked to run the query.
    auto* panel = child<PeriodQueryPanel>(screen, "Panel4");
    if (!panel->isVisible())
        clickButton(screen, "LbButton6");
    QTest::mouseClick(panel->LbButton9, Qt::LeftButton);
}

// Clears any earlier selection so only the listed codes end up selected; a code on no row selects
// nothing, and a code on several rows selects each of them.
void selectCodes(DataGrid* grid, const QStringList& codes) {
    grid->clearSelection();
    for (int row = 0; row < grid->rowCount(); ++row)
        if (codes.contains(grid->value(row, QStringLiteral("商品编码")).toString()))
            grid->setRowSelected(row, true);
}

// What one click on 打印商品标签… showed: the count dialog's answer is given (0 cancels), the
// preview's pages are kept and saved as a PDF file.
struct LabelRun {
    // Set only when the count dialog appeared, so false means the click stopped before asking.
    bool asked = false;
    // Set only when the preview appeared, so false means no labels were rendered.
    bool previewed = false;
    QStringList pages; // the texts of each page
};

// Both watchers are installed before the click because the count dialog and the preview are modal
// and would block clickButton; each answers its window as it appears, and run holds what they saw
// once the click returns.
LabelRun printLabels(QWidget* screen, int copies, const QString& pdf) {
    LabelRun run;
    const testing::ModalWatch count =
        testing::whenModal("QInputDialog", [&run, copies](QWidget* widget) {
            // The cast relies on the watcher matching on the class name given above.
            auto* dialog = static_cast<QInputDialog*>(widget);
            run.asked = true;
            QCOMPARE(dialog->objectName(), QStringLiteral("LabelCountDialog"));
            // The count dialog must be the labels one and must start at one copy.
            QCOMPARE(dialog->intValue(), 1);
            // A copies value of 0 stands for the user cancelling; asked is already true, so tests
            // can tell a cancel from never being asked.
            if (copies == 0) {
                dialog->reject();
                return;
            }
            dialog->setIntValue(copies);
            dialog->accept();
        });
    const testing::ModalWatch preview =
        testing::whenModal("report::ReportPreview", [&run, &pdf](QWidget* widget) {
            auto* p = static_cast<report::ReportPreview*>(widget);
            run.previewed = true;
            // Page texts are kept in preview order, which the tests compare against the grid's row
            // order.
            for (const auto& page : p->rendered().pages)
                run.pages << page.text();
            // Queues the file name for the next file dialog so saveAsPdf writes to pdf without
            // prompting; reject then closes the preview so the click can return.
            FileDialog::setNextAnswer(pdf);
            p->saveAsPdf();
            p->reject();
        });
    clickButton(screen, "LabelButton");
    return run;
}

} // namespace

class ProductLabelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelsOfSelectedProductsScan();
    void nothingSelectedOrCancelledPrintsNothing();
    void missingLayoutIsShown();
    void profitScreenHasNoLabels();
};

void ProductLabelsTest::labelsOfSelectedProductsScan() {
    AppFixture app;
    // An EAN-13 product sold twice (the newer price counts), a product with a quote in its name
    // never sold, and one not selected.
    const QString ean = QStringLiteral("6901234567892");
    sales::addPurchase(app, {.code = ean,
                             .spec = QStringLiteral("330ml"),
                             .name = QStringLiteral("可口可乐"),
                             .category = QStringLiteral("饮料")});
    sales::addSale(app, {.code = ean,
                         .spec = QStringLiteral("330ml"),
                         .price = 2.5,
                         .name = QStringLiteral("可口可乐"),
                         .category = QStringLiteral("饮料")});
    // The later sale at 3 is the price expected on the label as ￥3.00, not the earlier 2.5.
    sales::addSale(app, {.code = ean,
                         .spec = QStringLiteral("330ml"),
                         .price = 3,
                         .customer = QStringLiteral("李四"),
                         .name = QStringLiteral("可口可乐"),
                         .category = QStringLiteral("饮料")});
    // A return at another price is no sales price.
    sales::addSale(app, {.code = ean,
                         .spec = QStringLiteral("330ml"),
                         .price = 9,
                         .kind = QStringLiteral("销售退货"),
                         .name = QStringLiteral("可口可乐"),
                         .category = QStringLiteral("饮料")});
    // The quote in the name must reach the label unchanged, and the letters in the code rule out
    // EAN-13.
    sales::addPurchase(app, {.code = QStringLiteral("VT-0042a"),
                             .spec = QStringLiteral("M4"),
                             .name = QStringLiteral("O'Neil 螺丝"),
                             .category = QStringLiteral("五金")});
    // B2 is listed but never selected, giving three grid rows but labels for only two products.
    sales::addPurchase(app, {.code = QStringLiteral("B2")});
    // The layout file is copied here; missingLayoutIsShown leaves it out to get the error.
    sales::copyLayoutFile(app, QStringLiteral("labels.frf"));
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    auto* button = child<LbButton>(screen, "LabelButton");
    QCOMPARE(button->text(), QStringLiteral("打印商品标签…"));
    QVERIFY(button->isVisible());
    // The labels button must sit to the right of LbButton5.
    QVERIFY(button->x() > child<LbButton>(screen, "LbButton5")->x());
    queryAll(screen);
    QCOMPARE(gridOf(screen)->rowCount(), 3);
    selectCodes(gridOf(screen), {ean, QStringLiteral("VT-0042a")});

    const QString pdf = app.home() + QStringLiteral("/labels.pdf");
    const LabelRun run = printLabels(screen, 2, pdf);
    QVERIFY(run.asked);
    QVERIFY(run.previewed);
    // A successful print shows no message box at all.
    QCOMPARE(app.boxes().count(), 0);
    // Two labels of each, one a page, in the grid's order.
    QCOMPARE(run.pages.size(), 4);
    // The cola's labels first when its row comes before the screw's (rows come in the order the
    // database returns them).
    const QStringList codes = testing::gridColumn(gridOf(screen), QStringLiteral("商品编码"));
    // If the cola's row comes first its pages are 0 and 1, otherwise 2 and 3; the screw takes the
    // other pair, e.g. cola 2 gives screw 0.
    const int cola = codes.indexOf(ean) < codes.indexOf(QStringLiteral("VT-0042a")) ? 0 : 2;
    const int screw = 2 - cola;
    for (int copy = 0; copy < 2; ++copy) {
        QCOMPARE(run.pages[cola + copy].split(QLatin1Char('\n')),
                 (QStringList{"可口可乐", "330ml", "￥3.00", ean}));
        // The screw was never sold, so its label has no price line: three lines instead of four.
        QCOMPARE(run.pages[screw + copy].split(QLatin1Char('\n')),
                 (QStringList{"O'Neil 螺丝", "M4", "VT-0042a"}));
    }
    // Decoding the PDF's barcodes needs external tools, so without them the rest is skipped rather
    // than failed.
    if (!testing::haveBarcodeReader())
        QSKIP("pdftoppm or zbarimg is not installed");
    // One list of decoded barcodes per page, in page order, so the same cola and screw offsets
    // apply.
    const QList<QStringList> scanned = testing::pdfBarcodes(pdf);
    QCOMPARE(scanned.size(), 4);
    for (int copy = 0; copy < 2; ++copy) {
        // The numeric code scans as EAN-13 and the alphanumeric one as CODE-128.
        QCOMPARE(scanned[cola + copy], QStringList{QStringLiteral("EAN-13:") + ean});
        QCOMPARE(scanned[screw + copy], QStringList{QStringLiteral("CODE-128:VT-0042a")});
    }
}

void ProductLabelsTest::nothingSelectedOrCancelledPrintsNothing() {
    AppFixture app;
    sales::addPurchase(app, {.code = QStringLiteral("A1")});
    sales::copyLayoutFile(app, QStringLiteral("labels.frf"));
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    const QString pdf = app.home() + QStringLiteral("/labels.pdf");

    // Before a query and with no row selected: the advice, no question.
    for (bool queried : {false, true}) {
        if (queried)
            queryAll(screen);
        // Boxes are cleared on every pass so only this click's messages are compared.
        app.boxes().clear();
        const LabelRun run = printLabels(screen, 1, pdf);
        QVERIFY(!run.asked);
        QVERIFY(!run.previewed);
        QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("请先选择要打印标签的商品!")});
    }

    // The count cancelled.
    selectCodes(gridOf(screen), {QStringLiteral("A1")});
    app.boxes().clear();
    // With 0 copies the count dialog is rejected, so nothing is previewed and no box follows.
    const LabelRun run = printLabels(screen, 0, pdf);
    QVERIFY(run.asked);
    QVERIFY(!run.previewed);
    QCOMPARE(app.boxes().count(), 0);
}

// No layout file is copied, so printing gets past the count dialog and then fails on the missing
// labels.frf.
void ProductLabelsTest::missingLayoutIsShown() {
    AppFixture app;
    sales::addPurchase(app, {.code = QStringLiteral("A1")});
    Tfrm_kcck* screen = openStock(app);
    QVERIFY(screen);
    queryAll(screen);
    selectCodes(gridOf(screen), {QStringLiteral("A1")});
    const LabelRun run = printLabels(screen, 1, app.home() + QStringLiteral("/x.pdf"));
    QVERIFY(run.asked);
    QVERIFY(!run.previewed);
    QCOMPARE(app.boxes().count(), 1);
    // Exactly one box, shown with the critical icon, and its text must name the missing layout
    // file.
    QCOMPARE(app.boxes().icons().value(0), QMessageBox::Critical);
    QVERIFY2(app.boxes().texts().value(0).contains(QStringLiteral("labels.frf")),
             qPrintable(app.boxes().texts().value(0)));
}

void ProductLabelsTest::profitScreenHasNoLabels() {
    AppFixture app;
    auto* screen = testing::openScreen<Tfrm_splr>(app, QStringLiteral("商品利润"),
                                                  QStringLiteral("商品利润查看"));
    QVERIFY(screen);
    // findChild returns null when no such button exists, which is what the profit screen must
    // give.
    QVERIFY(!screen->findChild<LbButton*>(QStringLiteral("LabelButton")));
}

QTEST_MAIN(ProductLabelsTest)
#include "product_labels_test.moc"
