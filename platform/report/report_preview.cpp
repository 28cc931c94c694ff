/*
 * Shows the rendered report one page at a time, with zoom, page navigation, text search, page
 * setup, printing and PDF export. The engine renders the report once into m_report, and every
 * view, find, print and PDF action reads that result. rerender() rebuilds it, clamps m_page and
 * clears the find hit. refreshPage() then draws the page at m_page into the PageView, using m_zoom
 * and the hit stored in m_foundPage and m_foundItem. Page setup writes the new paper settings back
 * into the engine's layout and renders the report again.
 */
#include "platform/report/report_preview.h"

#include "platform/report/report_engine.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace report {

// Shows one page as a picture at the preview's zoom, with the last find hit marked.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("pageView"));
    }

    // Draws the page at 96 dpi times the zoom. For A4 at zoom 1 that is 210 × 96 / 25.4 ≈ 794 by
    // 1123 pixels. A null page gives a blank white sheet of the paper size, and highlightMm is in
    // millimetres from the page's top left corner.
    void setPage(const RenderedPage* page, QSizeF paperMm, double zoom, QRectF highlightMm) {
        const double dpi = 96.0 * zoom;
        const double pxPerMm = dpi / 25.4;
        const QSize size(qMax(1, qRound(paperMm.width() * pxPerMm)),
                         qMax(1, qRound(paperMm.height() * pxPerMm)));
        m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // Stores the resolution in the image, so that logicalDpiX() here and in refreshPage()
        // gives back about this dpi for converting millimetres to pixels. For example, 96 dpi is
        // stored as 3780 dots per metre.
        m_image.setDotsPerMeterX(qRound(dpi / 0.0254));
        m_image.setDotsPerMeterY(qRound(dpi / 0.0254));
        m_image.fill(Qt::white);
        if (page) {
            QPainter painter(&m_image);
            paintPage(painter, *page);
            // A null rectangle means there is no find hit on this page.
            if (!highlightMm.isNull()) {
                const double scale = m_image.logicalDpiX() / 25.4;
                const QRectF r(highlightMm.x() * scale, highlightMm.y() * scale,
                               highlightMm.width() * scale, highlightMm.height() * scale);
                // The fill is translucent (alpha 90), so the found text stays readable under it.
                painter.fillRect(r, QColor(255, 200, 0, 90));
                painter.setPen(QPen(QColor(230, 120, 0), 2));
                painter.drawRect(r);
            }
        }
        // The fixed size leaves a 12 pixel grey border on each side, and it lets the scroll area
        // scroll when the zoomed page is larger than the view.
        setFixedSize(m_image.size() + QSize(2 * kMargin, 2 * kMargin));
        update();
    }

    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Grey surround, then a dark rectangle 3 pixels down and to the right as the page's
        // shadow, then the page itself on top.
        painter.fillRect(rect(), QColor(128, 128, 128));
        painter.fillRect(QRect(kMargin + 3, kMargin + 3, m_image.width(), m_image.height()),
                         QColor(60, 60, 60));
        painter.drawImage(kMargin, kMargin, m_image);
    }

private:
    static constexpr int kMargin = 12;
    QImage m_image;
};

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, no toolbar button becomes the dialog's default button. Enter in the
    // find field then only triggers returnPressed and does not also click a button.
    b->setAutoDefault(false);
    return b;
}

// Paper, orientation and margins.
class PageSetupDialog : public QDialog {
public:
    PageSetupDialog(const PageSettings& page, QWidget* parent)
        : QDialog(parent)
        , m_page(page) {
        setObjectName(QStringLiteral("pageSetupDialog"));
        setWindowTitle(QStringLiteral("页面设置"));
        auto* form = new QFormLayout(this);
        m_paper = new QComboBox(this);
        m_paper->setObjectName(QStringLiteral("paperBox"));
        m_paper->addItem(QStringLiteral("A4 (210 x 297 毫米)"), QStringLiteral("A4"));
        m_paper->addItem(QStringLiteral("A5 (148 x 210 毫米)"), QStringLiteral("A5"));
        m_paper->addItem(QStringLiteral("连续纸 241 x 279.4 毫米"),
                         QStringLiteral("continuous241"));
        // The custom entry is offered only when the layout already uses a custom size, so that
        // size can be kept but not picked from scratch.
        if (page.size == QLatin1String("custom"))
            m_paper->addItem(QStringLiteral("自定义 %1 x %2 毫米").arg(page.width).arg(page.height),
                             QStringLiteral("custom"));
        // findData gives -1 for a size not in the list, and qMax turns that into the first entry,
        // A4.
        m_paper->setCurrentIndex(qMax(0, m_paper->findData(page.size)));
        form->addRow(QStringLiteral("纸张:"), m_paper);
        m_orientation = new QComboBox(this);
        m_orientation->setObjectName(QStringLiteral("orientationBox"));
        m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
        m_orientation->setCurrentIndex(page.landscape ? 1 : 0);
        form->addRow(QStringLiteral("方向:"), m_orientation);
        auto margin = [&](double value, const char* name, const QString& label) {
            auto* box = new QDoubleSpinBox(this);
            box->setObjectName(QLatin1String(name));
            box->setRange(0, 100);
            box->setDecimals(1);
            box->setSuffix(QStringLiteral(" 毫米"));
            box->setValue(value);
            form->addRow(label, box);
            return box;
        };
        m_left = margin(page.left, "leftMarginBox", QStringLiteral("左边距:"));
        m_top = margin(page.top, "topMarginBox", QStringLiteral("上边距:"));
        m_right = margin(page.right, "rightMarginBox", QStringLiteral("右边距:"));
        m_bottom = margin(page.bottom, "bottomMarginBox", QStringLiteral("下边距:"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    // Starts from the copy of the original settings, so a kept custom size retains its width and
    // height. A named size gets its dimensions from setNamedSize. Orientation index 1 is
    // landscape.
    PageSettings settings() const {
        PageSettings page = m_page;
        const QString size = m_paper->currentData().toString();
        if (size != QLatin1String("custom"))
            page.setNamedSize(size);
        page.landscape = m_orientation->currentIndex() == 1;
        page.left = m_left->value();
        page.top = m_top->value();
        page.right = m_right->value();
        page.bottom = m_bottom->value();
        return page;
    }

private:
    PageSettings m_page;
    QComboBox* m_paper;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_bottom;
};

} // namespace

ReportPreview::ReportPreview(ReportEngine* engine, QWidget* parent)
    : QDialog(parent)
    , m_engine(engine) {
    setObjectName(QStringLiteral("reportPreview"));
    // Uses the layout's name as the title, else the layout file's name without its extension (for
    // example "/data/sales.frf" gives "sales").
    const QString title = engine->layout().name.isEmpty()
                              ? QFileInfo(engine->fileName()).completeBaseName()
                              : engine->layout().name;
    setWindowTitle(QStringLiteral("报表预览 - %1").arg(title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(980, 760);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);

    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    // Each entry's data is the zoom factor, for example 125 gives 1.25.
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // Selecting 100% happens before the signal is connected below, so it does not call setZoom and
    // m_zoom keeps its initial value.
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);

    auto* first = button(QStringLiteral("首页"), "firstPageButton", this);
    auto* prev = button(QStringLiteral("上一页"), "prevPageButton", this);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageCountLabel = new QLabel(this);
    m_pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
    auto* next = button(QStringLiteral("下一页"), "nextPageButton", this);
    auto* last = button(QStringLiteral("末页"), "lastPageButton", this);
    for (QWidget* w :
         std::initializer_list<QWidget*>{first, prev, m_pageBox, m_pageCountLabel, next, last})
        bar->addWidget(w);
    bar->addSpacing(12);

    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("查找文字"));
    m_findEdit->setMinimumWidth(140);
    auto* find = button(QStringLiteral("查找"), "findButton", this);
    bar->addWidget(m_findEdit);
    bar->addWidget(find);
    bar->addSpacing(12);

    auto* setup = button(QStringLiteral("页面设置"), "pageSetupButton", this);
    auto* printButton = button(QStringLiteral("打印"), "printButton", this);
    auto* pdf = button(QStringLiteral("保存为PDF"), "pdfButton", this);
    auto* close = button(QStringLiteral("关闭"), "closeButton", this);
    for (QWidget* w : std::initializer_list<QWidget*>{setup, printButton, pdf, close})
        bar->addWidget(w);
    bar->addStretch();

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_errorLabel->setWordWrap(true);
    layout->addWidget(m_errorLabel);

    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int) { setZoom(m_zoomBox->currentData().toDouble()); });
    connect(first, &QPushButton::clicked, this, [this] { goToPage(0); });
    connect(prev, &QPushButton::clicked, this, [this] { goToPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { goToPage(m_page + 1); });
    connect(last, &QPushButton::clicked, this, [this] { goToPage(pageCount() - 1); });
    // The spin box counts pages from 1, while m_page and goToPage count from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { goToPage(v - 1); });
    // A miss is reported in the error label; a hit clears the label inside findNext.
    auto doFind = [this] {
        if (!findNext(m_findEdit->text()))
            m_errorLabel->setText(QStringLiteral("找不到 \"%1\"").arg(m_findEdit->text()));
    };
    connect(find, &QPushButton::clicked, this, doFind);
    connect(m_findEdit, &QLineEdit::returnPressed, this, doFind);
    connect(setup, &QPushButton::clicked, this, &ReportPreview::showPageSetup);
    connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
    connect(pdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Runs last because rendering updates the spin box, the labels and the view created above.
    rerender();
}

ReportPreview::~ReportPreview() = default;

// Item indices of the previous render may not match the new pages, so the find hit is dropped. A
// current page past the end is clamped: index 4 with 3 new pages becomes 2, and no pages gives 0.
void ReportPreview::rerender() {
    m_report = m_engine->render();
    m_foundPage = -1;
    m_foundItem = -1;
    m_page = qBound(0, m_page, qMax(0, pageCount() - 1));
    {
        // Without the blocker, setRange and setValue would emit valueChanged and re-enter goToPage
        // in the middle of the update.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(1, qMax(1, pageCount()));
        m_pageBox->setValue(m_page + 1);
    }
    m_pageCountLabel->setText(QStringLiteral("/ %1 页").arg(pageCount()));
    if (m_report.errors.isEmpty()) {
        m_errorLabel->clear();
        m_errorLabel->setToolTip(QString());
    } else {
        // Only the count and the first error fit in the label; the tooltip lists all errors, one
        // per line.
        m_errorLabel->setText(QStringLiteral("报表有 %1 处错误: %2")
                                  .arg(m_report.errors.size())
                                  .arg(m_report.errors.first()));
        m_errorLabel->setToolTip(m_report.errors.join(QLatin1Char('\n')));
    }
    refreshPage();
}

void ReportPreview::refreshPage() {
    // With no pages, m_page is 0 and equals pageCount(), so a blank sheet is shown.
    const RenderedPage* page = m_page < pageCount() ? &m_report.pages[m_page] : nullptr;
    QRectF highlight;
    if (page && m_foundPage == m_page && m_foundItem >= 0 && m_foundItem < page->items.size())
        highlight = page->items[m_foundItem].rect;
    m_view->setPage(page, m_report.pageSizeMm, m_zoom, highlight);
    if (!highlight.isNull()) {
        const double scale = m_view->image().logicalDpiX() / 25.4;
        // Scrolls the hit's centre into view with 50 and 100 pixels of space around it. It uses
        // the same millimetre-to-pixel scale that setPage used for drawing.
        m_scroll->ensureVisible(int(highlight.center().x() * scale),
                                int(highlight.center().y() * scale), 50, 100);
    }
}

void ReportPreview::setZoom(double zoom) {
    // Keeps the image size between a tenth and eight times the 96 dpi size.
    m_zoom = qBound(0.1, zoom, 8.0);
    refreshPage();
}

void ReportPreview::goToPage(int page) {
    // With no pages, navigation does nothing and m_page stays 0.
    if (pageCount() == 0)
        return;
    // Clamping makes "previous" on the first page and "next" on the last page stay where they are.
    page = qBound(0, page, pageCount() - 1);
    // Skips the redraw when the page is already shown and the spin box agrees. A spin box edit
    // that was clamped still gets its value corrected.
    if (page == m_page && m_pageBox->value() == page + 1)
        return;
    m_page = page;
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(page + 1);
    refreshPage();
}

bool ReportPreview::findNext(const QString& text) {
    // Continues after the last hit, or, with no hit yet, starts at the first item of the current
    // page. find leaves page and item pointing at the hit it returns.
    int page = m_foundPage >= 0 ? m_foundPage : m_page;
    int item = m_foundPage >= 0 ? m_foundItem + 1 : 0;
    bool found = m_report.find(text, &page, &item, Qt::CaseInsensitive);
    // The search only wraps to the first page after an earlier hit. A first search that starts on
    // page 3 does not look at pages 1 and 2.
    if (!found && m_foundPage >= 0) { // wrap around
        page = 0;
        item = 0;
        found = m_report.find(text, &page, &item, Qt::CaseInsensitive);
    }
    if (!found)
        return false;
    m_foundPage = page;
    m_foundItem = item;
    m_errorLabel->setText(QString());
    m_page = page;
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(page + 1);
    refreshPage();
    return true;
}

void ReportPreview::applyPageSettings(const PageSettings& page) {
    // Changes only the page settings of the engine's layout, then renders again so that pages,
    // paper size and page count follow the new paper.
    ReportLayout layout = m_engine->layout();
    layout.page = page;
    m_engine->setLayout(layout);
    rerender();
}

void ReportPreview::showPageSetup() {
    PageSetupDialog dialog(m_engine->layout().page, this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageSettings(dialog.settings());
}

bool ReportPreview::saveAsPdf() {
    const QFileInfo info(m_engine->fileName());
    // Proposes a PDF next to the layout file with the same base name, or "report.pdf" when the
    // engine has no file name.
    const QString proposed = info.fileName().isEmpty()
                                 ? QStringLiteral("report.pdf")
                                 : info.absolutePath() + QLatin1Char('/') +
                                       info.completeBaseName() + QStringLiteral(".pdf");
    const QString file =
        FileDialog::getSaveFileName(this, QStringLiteral("保存为 PDF"), proposed,
                                    QStringLiteral("PDF 文件(*.pdf)|*.pdf"), QStringLiteral("pdf"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return false;
    QString error;
    // Writes the pages already rendered; nothing is rendered again for the PDF.
    if (!writePdf(m_report, file, &error)) {
        MessageBox::show(
            this,
            {.icon = QMessageBox::Warning, .caption = QStringLiteral("Vantrel"), .text = error});
        return false;
    }
    return true;
}

void ReportPreview::printTo(const RenderedReport& report, QPrinter& printer) {
    // With a full page, painting starts at the paper's corner rather than at the printable area,
    // matching the page coordinates of the preview.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(report.pageSizeMm));
    int from = 1;
    int to = int(report.pages.size());
    // A page range is 1-based and inclusive, and it is cut at the report's end. For example, a
    // range of 3 to 20 on 10 pages prints 3 to 10, and a toPage of 0 means up to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qMax(1, printer.fromPage());
        to = qMin(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    // If the printer cannot be opened for painting, nothing is printed and no message is shown.
    if (!painter.begin(&printer))
        return;
    for (int p = from; p <= to; ++p) {
        // newPage is called only between pages, because the first page is already open once
        // begin() succeeds.
        if (p > from)
            printer.newPage();
        paintPage(painter, report.pages[p - 1]);
    }
    painter.end();
}

void ReportPreview::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(m_report.pageSizeMm));
    // The dialog is preset to all pages and limited to the report's page count, with at least 1 so
    // that the range stays valid for an empty report.
    printer.setFromTo(1, qMax(1, pageCount()));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, qMax(1, pageCount()));
    if (dialog.exec() == QDialog::Accepted)
        printTo(m_report, printer);
}

} // namespace report
