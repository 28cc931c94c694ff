/*
 * Edits a ReportLayout in a dialog: a toolbar to add objects and bands and to save, a field list,
 * a canvas showing the bands, and a properties panel. DesignCanvas holds a reference to the
 * dialog's m_layout and changes it directly while dragging, then reports back through its
 * onSelect, onChanged and onKey callbacks. The panel's widgets write into the selected object
 * through applyProperties, and showSelection copies the selection back into them with m_updating
 * set, so those writes do not echo. Each change passes through layoutChanged, and done offers to
 * save a modified layout before the dialog closes.
 */
#include "platform/report/report_designer.h"

#include "platform/report/report_renderer.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace report {

namespace {

constexpr int kStripHeight = 18; // the band's title strip above its area
constexpr int kCanvasMargin = 10;
constexpr int kHandle = 7;    // the resize handle at an object's lower right corner
// Drags, arrow keys and the smallest object size all move in steps of this size.
constexpr double kSnap = 0.5; // mm

// Rounds to the nearest step: 3.26 mm gives 6.52 steps, rounded to 7, so 3.5 mm; 3.2 mm gives 6.4,
// so 3.0 mm.
double snap(double mm) {
    return std::round(mm / kSnap) * kSnap;
}

// A code of the type, drawn for a barcode object whose text is not one it can encode.
QString sampleBarcode(BarcodeType type) {
    // Only Code128 gets the Code 128 sample. Auto and Ean13 both get the 13-digit one, whose check
    // digit is valid, so Auto resolves it to EAN-13.
    return type == BarcodeType::Code128 ? QStringLiteral("CODE128")
                                        : QStringLiteral("6901234567892");
}

} // namespace

// Draws the page's bands one below the other, each under a strip with its name, and turns
// mouse drags into changes of the layout.
class DesignCanvas : public QWidget {
public:
    DesignCanvas(ReportLayout& layout, QWidget* parent)
        : QWidget(parent)
        , m_layout(layout) {
        setObjectName(QStringLiteral("designCanvas"));
        // Move events then arrive without a pressed button, which lets mouseMoveEvent show the
        // resize cursor over band edges. Strong focus lets Delete and the arrow keys reach
        // keyPressEvent.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    // onSelect fires on clicks through select. onChanged fires after each drag step. onKey returns
    // true for a key it handled.
    std::function<void(int band, int object)> onSelect;
    std::function<void()> onChanged; // a drag changed the layout
    std::function<bool(QKeyEvent*)> onKey;
    // Both indexes are set by clicks here and by the dialog's select. An object of -1 means the
    // band alone, and a band of -1 means nothing is selected.
    int selectedBand = -1;
    int selectedObject = -1;

    // Logical DPI divided by 25.4 mm per inch; at 96 dpi this is about 3.78 pixels per mm.
    double scale() const { return logicalDpiX() / 25.4; } // pixels per mm at 100 %

    // Band indexes in printing order.
    QList<int> order() const {
        QList<int> indexes;
        for (int i = 0; i < m_layout.bands.size(); ++i)
            indexes.append(i);
        // Stable, so bands of one type keep their list order. All positions on the canvas follow
        // this order, not the list order.
        std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) {
            return m_layout.bands[a].type < m_layout.bands[b].type;
        });
        return indexes;
    }

    // Top of the band's area (below its strip).
    int bandTop(int band) const {
        // Each band adds its strip and then its height rounded to pixels. With the first band 20
        // mm high at 3.78 px/mm, its area starts at 10 + 18 = 28 and the next band's area starts
        // at 28 + 76 + 18 = 122. An index found in no band yields the bottom of the last band.
        int y = kCanvasMargin;
        for (int i : order()) {
            y += kStripHeight;
            if (i == band)
                return y;
            y += int(std::lround(m_layout.bands[i].height * scale()));
        }
        return y;
    }

    int bandBottom(int band) const {
        // Uses the same rounding as bandTop, so hit tests on band edges match the drawn lines.
        return bandTop(band) + int(std::lround(m_layout.bands[band].height * scale()));
    }

    int pageLeft() const { return kCanvasMargin; }

    QRect objectRect(int band, int object) const {
        const ReportObject& o = m_layout.bands[band].objects[object];
        const double s = scale();
        // Object x is measured from the page's left margin, so the margin is added before scaling.
        QRectF r(pageLeft() + (m_layout.page.left + o.x) * s, bandTop(band) + o.y * s, o.width * s,
                 o.height * s);
        // Normalized so a line with a negative width or height still gives a positive rectangle.
        // The extra pixel keeps a zero-height line clickable.
        return r.normalized().toAlignedRect().adjusted(0, 0, 1, 1);
    }

    // The height adds up strips and rounded band heights just as bandTop does, plus the margin and
    // 40 spare pixels. Only the minimum size is set; callers resize the canvas to it because the
    // scroll area does not resize its widget.
    void updateSize() {
        const double s = scale();
        int height = kCanvasMargin;
        for (const ReportBand& b : m_layout.bands)
            height += kStripHeight + int(std::lround(b.height * s));
        setMinimumSize(int(m_layout.page.paperSizeMm().width() * s) + 2 * kCanvasMargin,
                       height + kCanvasMargin + 40);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(150, 150, 150));
        const double s = scale();
        const int pageWidth = int(m_layout.page.paperSizeMm().width() * s);
        const int left = pageLeft();
        const int marginLeft = left + int(m_layout.page.left * s);
        const int marginRight = left + pageWidth - int(m_layout.page.right * s);
        for (int i : order()) {
            const ReportBand& band = m_layout.bands[i];
            const int top = bandTop(i);
            const int h = int(std::lround(band.height * s));
            const QRect strip(left, top - kStripHeight, pageWidth, kStripHeight);
            // The selected band's strip is drawn in a stronger blue.
            p.fillRect(strip, i == selectedBand ? QColor(120, 160, 220) : QColor(205, 215, 230));
            p.setPen(Qt::black);
            p.setFont(QFont(QString::fromLatin1(kDefaultFontFamily), 8));
            QString title = bandTypeTitle(band.type);
            if (!band.groupField.isEmpty())
                title += QStringLiteral(" (分组: %1)").arg(band.groupField);
            if (band.stretch)
                title += QStringLiteral(" (随内容增高)");
            p.drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
            p.fillRect(QRect(left, top, pageWidth, h), Qt::white);
            p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
            // Dashed lines mark the left and right print margins, and a line marks the band's
            // bottom edge.
            p.drawLine(marginLeft, top, marginLeft, top + h);
            p.drawLine(marginRight, top, marginRight, top + h);
            p.drawLine(left, top + h, left + pageWidth, top + h);

            // The band's objects become a RenderedPage for paintPage, in millimetres with the
            // band's top as origin, so the canvas draws them through the same code as printed
            // pages.
            RenderedPage page;
            for (const ReportObject& o : band.objects) {
                RenderedItem item;
                item.rect = QRectF(m_layout.page.left + o.x, o.y, o.width, o.height);
                item.lineWidth = o.lineWidth;
                // Rectangles and barcodes both start as the Rect kind.
                item.kind = o.type == ObjectType::Text   ? RenderedItem::Kind::Text
                            : o.type == ObjectType::Line ? RenderedItem::Kind::Line
                                                         : RenderedItem::Kind::Rect;
                // The line runs from the unnormalized top left to bottom right, so a line with a
                // negative width or height keeps its direction; only then is the rectangle
                // normalized.
                item.line = QLineF(item.rect.topLeft(), item.rect.bottomRight());
                item.rect = item.rect.normalized();
                item.text = o.text;
                item.setTextStyle(o);
                if (o.type == ObjectType::Barcode) {
                    // The bars of its text when that is a code it can encode, else of a sample
                    // code of the type; under them the object's expression.
                    if (o.text.isEmpty() || o.text.contains(QLatin1Char('[')) ||
                        !item.setBarcode(o, o.text).isEmpty())
                        item.setBarcode(o, sampleBarcode(o.barcodeType));
                    // Restores the expression as the item's text and clears the error, so the item
                    // shows the expression under the bars and is not drawn as failed.
                    item.text = o.text;
                    item.error = false;
                }
                page.items.append(item);
            }
            // The translation is undone so the outlines below use widget coordinates again.
            p.save();
            p.translate(left, top);
            paintPage(p, page);
            p.restore();
            // Text objects without a frame get a faint outline so that they can be found.
            p.setPen(QPen(QColor(180, 180, 255), 1, Qt::DotLine));
            for (int j = 0; j < band.objects.size(); ++j)
                if ((band.objects[j].type == ObjectType::Text && band.objects[j].frame == 0) ||
                    band.objects[j].type == ObjectType::Barcode)
                    p.drawRect(objectRect(i, j).adjusted(0, 0, -1, -1));
        }
        // Bounds are checked because the selection indexes can point past the lists.
        if (selectedBand >= 0 && selectedBand < m_layout.bands.size() && selectedObject >= 0 &&
            selectedObject < m_layout.bands[selectedBand].objects.size()) {
            const QRect r = objectRect(selectedBand, selectedObject);
            p.setPen(QPen(QColor(0, 90, 220), 1));
            p.setBrush(Qt::NoBrush);
            // The frame is drawn one pixel outside the top and left. objectRect already reaches
            // one pixel further to the right and bottom.
            p.drawRect(r.adjusted(-1, -1, 0, 0));
            p.fillRect(handleRect(r), QColor(0, 90, 220));
        }
    }

    // Hit tests run in order: the selected object's handle, then objects band by band, then band
    // bottom edges within 3 pixels, then a band's strip or area. A press that hits none of these
    // leaves the selection unchanged.
    void mousePressEvent(QMouseEvent* e) override {
        setFocus();
        // A press that starts no drag must not let a later move continue the previous one.
        m_drag = Drag::None;
        const QPoint pos = e->position().toPoint();
        m_pressPos = pos;
        // The selected object's resize handle first, then objects from the top.
        if (selectedBand >= 0 && selectedObject >= 0 && selectedBand < m_layout.bands.size() &&
            selectedObject < m_layout.bands[selectedBand].objects.size() &&
            handleRect(objectRect(selectedBand, selectedObject))
                .adjusted(-2, -2, 2, 2)
                .contains(pos)) {
            startDrag(Drag::Resize, selectedBand, selectedObject);
            return;
        }
        for (int i : order()) {
            const auto& objects = m_layout.bands[i].objects;
            // Searched from the last object, which is drawn on top.
            for (int j = int(objects.size()) - 1; j >= 0; --j) {
                if (objectRect(i, j).adjusted(-2, -2, 2, 2).contains(pos)) {
                    select(i, j);
                    startDrag(Drag::Move, i, j);
                    return;
                }
            }
        }
        for (int i : order()) {
            // An object touching a band's bottom takes the click first, since objects were tested
            // above. The edge test comes before that band's area test.
            if (std::abs(pos.y() - bandBottom(i)) <= 3) {
                select(i, -1);
                m_drag = Drag::BandHeight;
                m_dragBand = i;
                m_startHeight = m_layout.bands[i].height;
                return;
            }
            if (pos.y() >= bandTop(i) - kStripHeight && pos.y() < bandBottom(i)) {
                select(i, -1);
                return;
            }
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        // Without a drag, moving only switches to the vertical resize cursor near any band's
        // bottom edge.
        if (m_drag == Drag::None) {
            bool onEdge = false;
            for (int i : order())
                onEdge = onEdge || std::abs(pos.y() - bandBottom(i)) <= 3;
            setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
            return;
        }
        // The offsets run from the press position and are applied to the values saved at the
        // press, so snapping does not add up rounding. At 3.78 px/mm, a 10-pixel drag is 2.65 mm,
        // and x 5 becomes snap(7.65) = 7.5.
        const double dx = (pos.x() - m_pressPos.x()) / scale();
        const double dy = (pos.y() - m_pressPos.y()) / scale();
        if (m_drag == Drag::BandHeight) {
            // A band's height never goes below zero.
            m_layout.bands[m_dragBand].height = std::max(0.0, snap(m_startHeight + dy));
        } else {
            ReportObject& o = m_layout.bands[m_dragBand].objects[m_dragObject];
            if (m_drag == Drag::Move) {
                o.x = snap(m_start.x + dx);
                o.y = snap(m_start.y + dy);
            } else {
                o.width = snap(m_start.width + dx);
                o.height = snap(m_start.height + dy);
                // A line may reach zero or negative extents, which set its direction. Other
                // objects stay at least one step wide and high.
                if (o.type != ObjectType::Line) {
                    o.width = std::max(o.width, kSnap);
                    o.height = std::max(o.height, kSnap);
                }
            }
        }
        // Resized on each step because band heights change the canvas. onChanged lets the dialog
        // mark the layout modified and refresh its position boxes.
        updateSize();
        if (onChanged)
            onChanged();
    }

    void mouseReleaseEvent(QMouseEvent*) override { m_drag = Drag::None; }

    void keyPressEvent(QKeyEvent* e) override {
        // Keys go to the dialog first, and the rest to QWidget's default handling.
        if (!onKey || !onKey(e))
            QWidget::keyPressEvent(e);
    }

private:
    enum class Drag { None, Move, Resize, BandHeight };

    static QRect handleRect(const QRect& r) {
        // A 7 × 7 square inside the lower right corner. The + 1 makes it end exactly on r.right()
        // and r.bottom(), which are the last pixels inside r.
        return QRect(r.right() - kHandle + 1, r.bottom() - kHandle + 1, kHandle, kHandle);
    }

    void select(int band, int object) {
        selectedBand = band;
        selectedObject = object;
        // The dialog's select sets these same fields again and refreshes the properties panel.
        if (onSelect)
            onSelect(band, object);
        update();
    }

    void startDrag(Drag drag, int band, int object) {
        m_drag = drag;
        m_dragBand = band;
        m_dragObject = object;
        // The whole object is copied, so a move or resize is always computed from its state at the
        // press.
        m_start = m_layout.bands[band].objects[object];
    }

    ReportLayout& m_layout;
    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    int m_dragBand = -1;
    int m_dragObject = -1;
    ReportObject m_start;
    double m_startHeight = 0;
};

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Without auto-default, Enter in the panel's edits does not click a toolbar button of the
    // dialog.
    b->setAutoDefault(false);
    return b;
}

// One decimal, in steps of 0.5 mm to match the snap. The default minimum of -1000 mm allows
// negative positions and line extents; band height and line width pass 0.
QDoubleSpinBox* mmBox(const char* name, QWidget* parent, double min = -1000) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(min, 1000);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

} // namespace

// m_layout is the working copy edited by the canvas and panel, and m_saved holds the layout as
// last saved.
ReportDesigner::ReportDesigner(const ReportLayout& layout, const QString& fileName, QWidget* parent)
    : QDialog(parent)
    , m_layout(layout)
    , m_saved(layout)
    , m_fileName(fileName) {
    setObjectName(QStringLiteral("reportDesigner"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1200, 800);
    buildUi();
    // Starts on the first band in print order. With no bands, showSelection still runs so the
    // property widgets start disabled.
    if (!m_layout.bands.isEmpty())
        select(m_canvas->order().constFirst(), -1);
    else
        showSelection();
    updateTitle();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildUi() {
    auto* root = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    root->addLayout(bar);
    auto* addText = button(QStringLiteral("添加文本"), "addTextButton", this);
    auto* addLine = button(QStringLiteral("添加直线"), "addLineButton", this);
    auto* addRect = button(QStringLiteral("添加矩形"), "addRectButton", this);
    auto* addBarcode = button(QStringLiteral("添加条码"), "addBarcodeButton", this);
    auto* remove = button(QStringLiteral("删除对象"), "deleteButton", this);
    m_bandTypeBox = new QComboBox(this);
    m_bandTypeBox->setObjectName(QStringLiteral("bandTypeBox"));
    for (BandType type : allBandTypes())
        m_bandTypeBox->addItem(bandTypeTitle(type), int(type));
    auto* addBandButton = button(QStringLiteral("添加区域"), "addBandButton", this);
    auto* removeBand = button(QStringLiteral("删除区域"), "removeBandButton", this);
    auto* saveButton = button(QStringLiteral("保存"), "saveButton", this);
    auto* saveAsButton = button(QStringLiteral("另存为"), "saveAsButton", this);
    auto* closeButton = button(QStringLiteral("关闭"), "closeButton", this);
    for (QWidget* w :
         std::initializer_list<QWidget*>{addText, addLine, addRect, addBarcode, remove})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(m_bandTypeBox);
    bar->addWidget(addBandButton);
    bar->addWidget(removeBand);
    bar->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{saveButton, saveAsButton, closeButton})
        bar->addWidget(w);

    auto* splitter = new QSplitter(this);
    // The splitter's panes are fields, canvas and properties; the canvas, index 1, takes any extra
    // width.
    root->addWidget(splitter, 1);

    // Field list
    auto* fieldsBox = new QGroupBox(QStringLiteral("数据字段"), splitter);
    auto* fieldsLayout = new QVBoxLayout(fieldsBox);
    m_fieldList = new QListWidget(fieldsBox);
    m_fieldList->setObjectName(QStringLiteral("fieldList"));
    auto* insertFieldButton = button(QStringLiteral("插入字段"), "insertFieldButton", fieldsBox);
    fieldsLayout->addWidget(m_fieldList);
    fieldsLayout->addWidget(insertFieldButton);

    // Canvas
    auto* scroll = new QScrollArea(splitter);
    // The canvas edits m_layout itself through its reference.
    m_canvas = new DesignCanvas(m_layout, scroll);
    scroll->setWidget(m_canvas);
    scroll->setWidgetResizable(false);
    m_canvas->updateSize();
    // The scroll area does not resize its widget, so the canvas is sized to its minimum here and
    // again in layoutChanged.
    m_canvas->resize(m_canvas->minimumSize());

    // Properties
    auto* props = new QWidget(splitter);
    auto* propsLayout = new QVBoxLayout(props);
    m_selectionLabel = new QLabel(props);
    m_selectionLabel->setObjectName(QStringLiteral("selectionLabel"));
    propsLayout->addWidget(m_selectionLabel);

    auto* bandGroup = new QGroupBox(QStringLiteral("区域"), props);
    auto* bandForm = new QFormLayout(bandGroup);
    m_bandHeightBox = mmBox("bandHeightBox", bandGroup, 0);
    m_groupFieldEdit = new QLineEdit(bandGroup);
    m_groupFieldEdit->setObjectName(QStringLiteral("groupFieldEdit"));
    bandForm->addRow(QStringLiteral("高度:"), m_bandHeightBox);
    m_bandStretchBox = new QCheckBox(QStringLiteral("随内容增高"), bandGroup);
    m_bandStretchBox->setObjectName(QStringLiteral("bandStretchBox"));
    m_bandStretchBox->setToolTip(
        QStringLiteral("每次打印时区域增高到能放下其中“随文本增高”的文本，不会跨页分开"));
    bandForm->addRow(QStringLiteral("分组字段:"), m_groupFieldEdit);
    bandForm->addRow(QString(), m_bandStretchBox);
    propsLayout->addWidget(bandGroup);

    auto* objGroup = new QGroupBox(QStringLiteral("对象"), props);
    auto* objForm = new QFormLayout(objGroup);
    m_textEdit = new QPlainTextEdit(objGroup);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setMaximumHeight(90);
    m_fontBox = new QFontComboBox(objGroup);
    m_fontBox->setObjectName(QStringLiteral("fontBox"));
    m_fontSizeBox = new QDoubleSpinBox(objGroup);
    m_fontSizeBox->setObjectName(QStringLiteral("fontSizeBox"));
    m_fontSizeBox->setRange(1, 200);
    m_fontSizeBox->setDecimals(1);
    m_boldBox = new QCheckBox(QStringLiteral("粗体"), objGroup);
    m_boldBox->setObjectName(QStringLiteral("boldBox"));
    m_alignBox = new QComboBox(objGroup);
    m_alignBox->setObjectName(QStringLiteral("alignBox"));
    m_alignBox->addItems(
        {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_valignBox = new QComboBox(objGroup);
    m_valignBox->setObjectName(QStringLiteral("valignBox"));
    m_valignBox->addItems({QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    m_frameBox = new QCheckBox(QStringLiteral("边框"), objGroup);
    m_frameBox->setObjectName(QStringLiteral("frameBox"));
    // Tristate because a frame may be neither all sides nor none. Partially checked stands for
    // that mixed frame, and applyProperties then leaves the frame as it is.
    m_frameBox->setTristate(true);
    m_wrapBox = new QCheckBox(QStringLiteral("自动换行"), objGroup);
    m_wrapBox->setObjectName(QStringLiteral("wrapBox"));
    m_stretchBox = new QCheckBox(QStringLiteral("随文本增高"), objGroup);
    m_stretchBox->setObjectName(QStringLiteral("stretchBox"));
    m_stretchBox->setToolTip(QStringLiteral("在随内容增高的区域中，向下增高到显示全部文本"));
    m_stretchWithBandBox = new QCheckBox(QStringLiteral("随区域底边"), objGroup);
    m_stretchWithBandBox->setObjectName(QStringLiteral("stretchWithBandBox"));
    m_stretchWithBandBox->setToolTip(
        QStringLiteral("区域增高时，下边跟随区域的下边（表格单元格和竖线）"));
    m_xBox = mmBox("xBox", objGroup);
    m_yBox = mmBox("yBox", objGroup);
    m_widthBox = mmBox("widthBox", objGroup);
    m_heightBox = mmBox("heightBox", objGroup);
    m_barcodeTypeBox = new QComboBox(objGroup);
    m_barcodeTypeBox->setObjectName(QStringLiteral("barcodeTypeBox"));
    // Each barcode type is stored as data, so showSelection finds entries by value rather than by
    // position.
    m_barcodeTypeBox->addItem(QStringLiteral("自动(EAN-13 或 Code 128)"), int(BarcodeType::Auto));
    m_barcodeTypeBox->addItem(QStringLiteral("Code 128"), int(BarcodeType::Code128));
    m_barcodeTypeBox->addItem(QStringLiteral("EAN-13"), int(BarcodeType::Ean13));
    m_showTextBox = new QCheckBox(QStringLiteral("条码下显示号码"), objGroup);
    m_showTextBox->setObjectName(QStringLiteral("showTextBox"));
    m_lineWidthBox = mmBox("lineWidthBox", objGroup, 0);
    m_lineWidthBox->setSingleStep(0.1);
    objForm->addRow(QStringLiteral("文本:"), m_textEdit);
    objForm->addRow(QStringLiteral("字体:"), m_fontBox);
    objForm->addRow(QStringLiteral("字号:"), m_fontSizeBox);
    objForm->addRow(QString(), m_boldBox);
    objForm->addRow(QStringLiteral("水平对齐:"), m_alignBox);
    objForm->addRow(QStringLiteral("垂直对齐:"), m_valignBox);
    objForm->addRow(QString(), m_frameBox);
    objForm->addRow(QString(), m_wrapBox);
    objForm->addRow(QString(), m_stretchBox);
    objForm->addRow(QString(), m_stretchWithBandBox);
    objForm->addRow(QStringLiteral("条码类型:"), m_barcodeTypeBox);
    objForm->addRow(QString(), m_showTextBox);
    objForm->addRow(QStringLiteral("左:"), m_xBox);
    objForm->addRow(QStringLiteral("上:"), m_yBox);
    objForm->addRow(QStringLiteral("宽:"), m_widthBox);
    objForm->addRow(QStringLiteral("高:"), m_heightBox);
    objForm->addRow(QStringLiteral("线宽:"), m_lineWidthBox);
    propsLayout->addWidget(objGroup);
    propsLayout->addStretch();

    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 720, 300});

    // A click on the canvas runs the dialog's select, keeping both selections in step.
    m_canvas->onSelect = [this](int band, int object) { select(band, object); };
    // After a drag step the position and size boxes must show the new values.
    m_canvas->onChanged = [this] {
        layoutChanged();
        showSelection();
    };
    m_canvas->onKey = [this](QKeyEvent* e) { return canvasKey(e); };

    connect(addText, &QPushButton::clicked, this, [this] { addObject(ObjectType::Text); });
    connect(addLine, &QPushButton::clicked, this, [this] { addObject(ObjectType::Line); });
    connect(addRect, &QPushButton::clicked, this, [this] { addObject(ObjectType::Rect); });
    connect(addBarcode, &QPushButton::clicked, this, [this] { addObject(ObjectType::Barcode); });
    connect(remove, &QPushButton::clicked, this, &ReportDesigner::deleteSelected);
    connect(addBandButton, &QPushButton::clicked, this,
            [this] { addBand(BandType(m_bandTypeBox->currentData().toInt())); });
    connect(removeBand, &QPushButton::clicked, this, &ReportDesigner::removeSelectedBand);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(saveAsButton, &QPushButton::clicked, this, [this] { saveAs(); });
    // reject passes through done, so closing with this button still asks about unsaved changes.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto insertCurrentField = [this] {
        if (QListWidgetItem* item = m_fieldList->currentItem())
            insertField(item->text());
    };
    connect(insertFieldButton, &QPushButton::clicked, this, insertCurrentField);
    connect(m_fieldList, &QListWidget::itemDoubleClicked, this, insertCurrentField);

    // Band edits are ignored while showSelection fills the boxes, or showing a band would mark the
    // layout modified.
    connect(m_bandHeightBox, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_updating)
            return;
        if (ReportBand* band = selectedBandPtr()) {
            band->height = v;
            layoutChanged();
        }
    });
    connect(m_groupFieldEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_updating)
            return;
        if (ReportBand* band = selectedBandPtr()) {
            band->groupField = text.trimmed();
            layoutChanged();
        }
    });
    connect(m_bandStretchBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating)
            return;
        if (ReportBand* band = selectedBandPtr()) {
            band->stretch = on;
            layoutChanged();
        }
    });
    // Every object widget triggers applyProperties, which rewrites the whole object from all the
    // widgets at once.
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &ReportDesigner::applyProperties);
    connect(m_fontBox, &QFontComboBox::currentFontChanged, this, &ReportDesigner::applyProperties);
    for (QDoubleSpinBox* box :
         {m_fontSizeBox, m_xBox, m_yBox, m_widthBox, m_heightBox, m_lineWidthBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyProperties);
    for (QCheckBox* box :
         {m_boldBox, m_frameBox, m_wrapBox, m_stretchBox, m_stretchWithBandBox, m_showTextBox})
        connect(box, &QCheckBox::stateChanged, this, &ReportDesigner::applyProperties);
    for (QComboBox* box : {m_alignBox, m_valignBox, m_barcodeTypeBox})
        connect(box, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyProperties);
}

void ReportDesigner::setFieldNames(const QStringList& names) {
    m_fieldList->clear();
    m_fieldList->addItems(names);
}

void ReportDesigner::updateTitle() {
    // The title ends with " *" while there are unsaved changes.
    setWindowTitle(QStringLiteral("报表设计 - %1%2")
                       .arg(m_fileName.isEmpty() ? QStringLiteral("(未命名)") : m_fileName,
                            m_modified ? QStringLiteral(" *") : QString()));
}

ReportBand* ReportDesigner::selectedBandPtr() {
    // Null when the selected band index is out of range. The pointer points into the band list, so
    // it must be used before the list changes.
    return m_band >= 0 && m_band < m_layout.bands.size() ? &m_layout.bands[m_band] : nullptr;
}

ReportObject* ReportDesigner::selectedObjectPtr() {
    ReportBand* band = selectedBandPtr();
    if (!band || m_object < 0 || m_object >= band->objects.size())
        return nullptr;
    return &band->objects[m_object];
}

// Sets the canvas fields directly instead of calling its select, so onSelect is not fired again
// and no loop arises.
void ReportDesigner::select(int band, int object) {
    m_band = band;
    m_object = object;
    m_canvas->selectedBand = band;
    m_canvas->selectedObject = object;
    m_canvas->update();
    showSelection();
}

// Canvas geometry, forwarded so the dialog uses the same pixel positions the canvas draws.
QRect ReportDesigner::objectRect(int band, int object) const {
    return m_canvas->objectRect(band, object);
}

int ReportDesigner::bandBottom(int band) const {
    return m_canvas->bandBottom(band);
}

void ReportDesigner::layoutChanged() {
    // Each edit comes through here: it marks the layout modified, refits the canvas to the new
    // band heights and updates the title.
    m_modified = true;
    m_canvas->updateSize();
    m_canvas->resize(m_canvas->minimumSize());
    updateTitle();
}

void ReportDesigner::showSelection() {
    // Each setValue, setText or setChecked below fires a signal connected to applyProperties or
    // the band handlers. The flag keeps those handlers from writing half-updated widget values
    // back into the layout.
    m_updating = true;
    const ReportBand* band = selectedBandPtr();
    const ReportObject* o = selectedObjectPtr();
    m_bandHeightBox->setEnabled(band);
    // A group field applies only to group header and footer bands, and a page footer cannot grow
    // with its content.
    m_groupFieldEdit->setEnabled(
        band && (band->type == BandType::GroupHeader || band->type == BandType::GroupFooter));
    m_bandHeightBox->setValue(band ? band->height : 0);
    m_groupFieldEdit->setText(band ? band->groupField : QString());
    m_bandStretchBox->setEnabled(band && band->type != BandType::PageFooter);
    m_bandStretchBox->setChecked(band && band->stretch);
    const bool isText = o && o->type == ObjectType::Text;
    const bool isBarcode = o && o->type == ObjectType::Barcode;
    for (QWidget* w : std::initializer_list<QWidget*>{m_boldBox, m_alignBox, m_valignBox,
                                                      m_frameBox, m_wrapBox, m_stretchBox})
        w->setEnabled(isText);
    // A barcode's text is its code; font and size are those of the digits under the bars.
    for (QWidget* w : std::initializer_list<QWidget*>{m_textEdit, m_fontBox, m_fontSizeBox})
        w->setEnabled(isText || isBarcode);
    for (QWidget* w : std::initializer_list<QWidget*>{m_barcodeTypeBox, m_showTextBox})
        w->setEnabled(isBarcode);
    for (QWidget* w : std::initializer_list<QWidget*>{m_xBox, m_yBox, m_widthBox, m_heightBox,
                                                      m_stretchWithBandBox})
        w->setEnabled(o);
    // Line width applies only to lines and rectangles.
    m_lineWidthBox->setEnabled(o && !isText && !isBarcode);
    if (o) {
        // Replaced only when different, so a refresh after a drag does not reset the edit the user
        // may be typing in.
        if (m_textEdit->toPlainText() != o->text)
            m_textEdit->setPlainText(o->text);
        m_fontBox->setCurrentFont(QFont(o->fontFamily));
        m_fontSizeBox->setValue(o->fontSize);
        m_boldBox->setChecked(o->bold);
        m_alignBox->setCurrentIndex(int(o->align));
        m_valignBox->setCurrentIndex(int(o->valign));
        m_frameBox->setCheckState(o->frame == FrameAll    ? Qt::Checked
                                  : o->frame == FrameNone ? Qt::Unchecked
                                                          : Qt::PartiallyChecked);
        m_wrapBox->setChecked(o->wordWrap);
        m_stretchBox->setChecked(o->stretch);
        m_stretchWithBandBox->setChecked(o->stretchWithBand);
        m_xBox->setValue(o->x);
        m_yBox->setValue(o->y);
        m_widthBox->setValue(o->width);
        m_heightBox->setValue(o->height);
        m_lineWidthBox->setValue(o->lineWidth);
        m_barcodeTypeBox->setCurrentIndex(m_barcodeTypeBox->findData(int(o->barcodeType)));
        m_showTextBox->setChecked(o->showText);
    } else {
        m_textEdit->clear();
    }
    QString label;
    if (band) {
        label = bandTypeTitle(band->type);
        if (o)
            label += QStringLiteral(" / 对象 %1").arg(m_object + 1);
    } else {
        label = QStringLiteral("未选择");
    }
    m_selectionLabel->setText(label);
    m_updating = false;
}

void ReportDesigner::applyProperties() {
    if (m_updating)
        return;
    ReportObject* o = selectedObjectPtr();
    if (!o)
        return;
    // The copy lets the method mark the layout modified only when some value actually changed,
    // since signals also fire for values that end up the same.
    ReportObject before = *o;
    if (o->type == ObjectType::Text || o->type == ObjectType::Barcode) {
        o->text = m_textEdit->toPlainText();
        // The font box lists installed fonts only; keep the layout's family unless the user
        // picked another one.
        if (m_fontBox->currentFont().family() != QFont(o->fontFamily).family())
            o->fontFamily = m_fontBox->currentFont().family();
        o->fontSize = m_fontSizeBox->value();
    }
    if (o->type == ObjectType::Barcode) {
        o->barcodeType = BarcodeType(m_barcodeTypeBox->currentData().toInt());
        o->showText = m_showTextBox->isChecked();
    } else if (o->type == ObjectType::Text) {
        o->bold = m_boldBox->isChecked();
        o->align = HAlign(m_alignBox->currentIndex());
        o->valign = VAlign(m_valignBox->currentIndex());
        // A partially checked box leaves a mixed frame untouched.
        if (m_frameBox->checkState() == Qt::Checked)
            o->frame = FrameAll;
        else if (m_frameBox->checkState() == Qt::Unchecked)
            o->frame = FrameNone;
        o->wordWrap = m_wrapBox->isChecked();
        o->stretch = m_stretchBox->isChecked();
    } else {
        o->lineWidth = m_lineWidthBox->value();
    }
    // Position, size and following the band's bottom apply to every type.
    o->stretchWithBand = m_stretchWithBandBox->isChecked();
    o->x = m_xBox->value();
    o->y = m_yBox->value();
    o->width = m_widthBox->value();
    o->height = m_heightBox->value();
    if (!(before == *o))
        layoutChanged();
}

void ReportDesigner::addObject(ObjectType type) {
    // With no band selected, the first band in print order is used, and a MasterData band is made
    // first when there are none. m_band is set directly; select at the end updates both views.
    if (!selectedBandPtr()) {
        if (m_layout.bands.isEmpty())
            m_layout.addBand(BandType::MasterData);
        m_band = m_canvas->order().constFirst();
    }
    ReportBand* band = selectedBandPtr();
    ReportObject o;
    o.type = type;
    o.x = 0;
    o.y = 0;
    if (type == ObjectType::Text) {
        o.width = 40;
        // Up to 6 mm high, but not below 2 mm: a 4 mm band gives 4, a band of height 0 gives 2,
        // and a 20 mm band gives 6.
        o.height = std::min(6.0, std::max(band->height, 2.0));
        o.text = QStringLiteral("文本");
    } else if (type == ObjectType::Line) {
        o.width = 40;
        // Zero height gives a horizontal line.
        o.height = 0;
    } else if (type == ObjectType::Barcode) {
        o.width = 40;
        o.height = std::min(15.0, std::max(band->height, 2.0));
        o.fontSize = 8;
        // A field expression by default, so the canvas shows a sample code until a literal code is
        // entered.
        o.text = QStringLiteral("[商品编码]");
    } else {
        o.width = 40;
        o.height = std::min(10.0, std::max(band->height, 2.0));
    }
    band->objects.append(o);
    layoutChanged();
    // The new object is last in the list, so it is the one selected.
    select(m_band, int(band->objects.size()) - 1);
}

void ReportDesigner::deleteSelected() {
    ReportBand* band = selectedBandPtr();
    if (!band || !selectedObjectPtr())
        return;
    // After the removal the old object index is invalid, so only the band stays selected.
    band->objects.removeAt(m_object);
    layoutChanged();
    select(m_band, -1);
}

void ReportDesigner::addBand(BandType type) {
    // A layout holds at most one band per type, so asking for an existing type just selects that
    // band.
    if (ReportBand* existing = m_layout.band(type)) {
        select(int(existing - m_layout.bands.data()), -1);
        return;
    }
    ReportBand* band = m_layout.addBand(type, 10);
    // The index is taken from the pointer's distance to the start of the band list.
    const int index = int(band - m_layout.bands.data());
    layoutChanged();
    select(index, -1);
}

void ReportDesigner::removeSelectedBand() {
    if (!selectedBandPtr())
        return;
    // The band is removed with all its objects, and the first band in print order is selected
    // afterwards.
    m_layout.bands.removeAt(m_band);
    layoutChanged();
    select(m_layout.bands.isEmpty() ? -1 : m_canvas->order().constFirst(), -1);
}

void ReportDesigner::insertField(const QString& field) {
    // Fields are written in brackets, which the canvas treats as an expression, not a literal
    // code.
    const QString text = QLatin1Char('[') + field + QLatin1Char(']');
    if (ReportObject* o = selectedObjectPtr();
        o && (o->type == ObjectType::Text || o->type == ObjectType::Barcode)) {
        // The edit's textChanged signal writes the new text into the object through
        // applyProperties.
        m_textEdit->insertPlainText(text); // applies through textChanged
        return;
    }
    // Without a selected band no object is created.
    if (!selectedBandPtr())
        return;
    addObject(ObjectType::Text);
    // addObject selected the new text object, so its default text is replaced with the field
    // through applyProperties.
    m_textEdit->setPlainText(text);
}

bool ReportDesigner::save() {
    // A layout that was never named is saved through the Save As dialog.
    if (m_fileName.isEmpty())
        return saveAs();
    QString error;
    if (!m_layout.save(m_fileName, &error)) {
        MessageBox::show(
            this,
            {.icon = QMessageBox::Warning, .caption = QStringLiteral("Vantrel"), .text = error});
        // On failure the layout stays marked modified.
        return false;
    }
    m_saved = m_layout;
    m_savedOnce = true;
    m_modified = false;
    updateTitle();
    return true;
}

bool ReportDesigner::saveAs() {
    const QString file =
        FileDialog::getSaveFileName(this, QStringLiteral("报表另存为"), m_fileName,
                                    QStringLiteral("报表文件(*.frf)|*.frf"), QStringLiteral("frf"));
    if (file.isEmpty())
        return false;
    const QString previous = m_fileName;
    // The name is set before saving so save writes to the new file. It is restored on failure, so
    // the title still names the old file.
    m_fileName = file;
    if (!save()) {
        m_fileName = previous;
        updateTitle();
        return false;
    }
    return true;
}

void ReportDesigner::done(int result) {
    // Every way of closing, the close button, Escape and accept, comes here. Cancel keeps the
    // dialog open, Yes keeps it open when saving fails, and No discards the changes.
    if (m_modified) {
        const auto answer = MessageBox::show(
            this, {.icon = QMessageBox::Question,
                   .caption = QStringLiteral("Vantrel"),
                   .text = QStringLiteral("报表已修改，是否保存？"),
                   .buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes && !save())
            return;
    }
    QDialog::done(result);
}

bool ReportDesigner::canvasKey(QKeyEvent* event) {
    ReportObject* o = selectedObjectPtr();
    // Without a selected object every key goes back to the canvas's default handling.
    if (!o)
        return false;
    if (event->key() == Qt::Key_Delete) {
        deleteSelected();
        return true;
    }
    double dx = 0;
    double dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -kSnap;
        break;
    case Qt::Key_Right:
        dx = kSnap;
        break;
    case Qt::Key_Up:
        dy = -kSnap;
        break;
    case Qt::Key_Down:
        dy = kSnap;
        break;
    default:
        return false;
    }
    // Arrow keys move by one step without snapping, so an x of 1.2 mm becomes 0.7 mm.
    o->x += dx;
    o->y += dy;
    layoutChanged();
    // The position boxes are refreshed to show the moved object.
    showSelection();
    return true;
}

} // namespace report
