/*
 * A screen that charts a year's net sales month by month, either as a stacked bar chart or as a
 * line chart, in two chart views of which one is shown. Refresh clears both views, queries each of
 * the twelve months, and passes every point to the bar or line builder depending on the radio
 * choice. The bar chart gets text marks that placeMarks repositions whenever the plot area
 * changes. The line chart gets a hover label driven by an event filter on its viewport.
 * m_barPoints and m_linePoints keep the points for that positioning and hover lookup.
 */
#include "analysis/xs_chart_frm.h"

#include "business/form_rows.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/widgets/lb_button.h"
#include "store/sales_chart_sql.h"

#include <QBarCategoryAxis>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// The number of months queried by Refresh; it also sets the range of the line chart's x axis.
constexpr int kMonths = 12;
// The diameter of the line chart's circles; linePointAt derives its hover reach from it.
constexpr qreal kMarkerSize = 10;

// The value axis spans every value and 0, with a little room above and below.
void fitValueAxis(QValueAxis* axis, const QList<SalesPoint>& points) {
    // Both bounds start at 0 so the range always includes 0. For example, values -50..200 give
    // room 30 and a range of -80..230 before nice numbers are applied.
    double low = 0;
    double high = 0;
    for (const SalesPoint& p : points) {
        low = std::min(low, p.value);
        high = std::max(high, p.value);
    }
    // Both bounds are equal only when every value is 0 or there are none, which would give an
    // empty range; the axis then spans 0..1.12.
    if (low == high)
        high = 1;
    const double room = (high - low) * 0.12;
    axis->setRange(low < 0 ? low - room : 0, high > 0 ? high + room : 0);
    axis->applyNiceNumbers();
}

// Puts the series over this axis below and a value axis of whole numbers at the left, which it
// returns.
QValueAxis* attachAxes(QAbstractSeries* series, QAbstractAxis* axisX) {
    // The series must already be in a chart, since series->chart() is dereferenced. The axes are
    // added to the chart before the series is attached to them.
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    series->chart()->addAxis(axisX, Qt::AlignBottom);
    series->chart()->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    return axisY;
}

} // namespace

Tfrm_xs_chart::Tfrm_xs_chart(const LoginState& login, QWidget* parent)
    : QWidget(parent)
    , m_connection(login.Connection) {
    setObjectName(QStringLiteral("Tfrm_xs_chart"));
    setWindowTitle(QStringLiteral("销售统计图例"));

    auto* top = new QHBoxLayout;
    AddYearBoxAndRefreshButton(this, top, ComboBox1, LbButton9);
    auto* modes = new QGroupBox(QStringLiteral("显示方式"), this);
    modes->setObjectName(QStringLiteral("displayModeGroup"));
    AddRadioRow(modes, {{&rb1, "rb1", QStringLiteral("曲线显示")},
                        {&rb2, "rb2", QStringLiteral("柱状图显示")}});
    // Bars are the initial mode, which matches Chart2 being hidden below.
    rb2->setChecked(true);
    top->addWidget(modes);
    top->addStretch(1);

    // The bar chart: one stacked set per month, so that every bar has its own colour and label.
    Series1 = new QStackedBarSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    // Together with one set per month, this width gives each month a single bar.
    Series1->setBarWidth(0.6);
    Chart1 = NewChartView(this, "Chart1", Series1);
    m_barAxisX = new QBarCategoryAxis;
    m_barAxisY = attachAxes(Series1, m_barAxisX);
    QLegend* legend = Chart1->chart()->legend();
    legend->setAlignment(Qt::AlignTop);
    legend->setShowToolTips(true);
    QFont legendFont = legend->font();
    legendFont.setPointSizeF(legendFont.pointSizeF() * 0.85);
    legend->setFont(legendFont);
    // The mark positions depend on the plot geometry, so they are recomputed on every resize of
    // the plot area.
    connect(Chart1->chart(), &QChart::plotAreaChanged, this, [this] { placeMarks(); });

    // The line chart: a circle at every point, no marks.
    LineSeries1 = new QLineSeries;
    LineSeries1->setObjectName(QStringLiteral("LineSeries1"));
    LineSeries1->setPointsVisible(true);
    LineSeries1->setMarkerSize(kMarkerSize);
    LineSeries1->setPointLabelsVisible(false);
    Chart2 = NewChartView(this, "Chart2", LineSeries1);
    m_lineAxisX = new QCategoryAxis;
    m_lineAxisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The -0.5..11.5 range puts the points at x 0..11 in the middle of their slots, as the bars
    // are.
    m_lineAxisX->setRange(-0.5, kMonths - 0.5);
    m_lineAxisY = attachAxes(LineSeries1, m_lineAxisX);
    Chart2->chart()->legend()->hide();
    // Mouse tracking delivers move events with no button held; the filter passes them to
    // Chart2MouseMove.
    Chart2->viewport()->setMouseTracking(true);
    Chart2->viewport()->installEventFilter(this);
    Chart2->hide();

    // As a child of the viewport, the label is moved in the same coordinates as the mouse
    // positions the filter sees.
    lbxy5 = new QLabel(Chart2->viewport());
    lbxy5->setObjectName(QStringLiteral("lbxy5"));
    lbxy5->setStyleSheet(
        QStringLiteral("background-color: #ffffc0; border: 1px solid #808080; padding: 1px 3px;"));
    lbxy5->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Chart1, 1);
    layout->addWidget(Chart2, 1);

    LbButton9->setClickHandler([this] { return LbButton9Click(); });
    connect(rb1, &QRadioButton::clicked, this, &Tfrm_xs_chart::rb1Click);
    connect(rb2, &QRadioButton::clicked, this, &Tfrm_xs_chart::rb2Click);

    // Fills the chart once on opening, for the initially selected year and mode.
    Refresh();
}

Tfrm_xs_chart::~Tfrm_xs_chart() = default;

bool Tfrm_xs_chart::LbButton9Click() {
    Refresh();
    return true;
}

// Refresh comes first because it fills only the series of the checked mode; the other view is
// empty until its mode is chosen.
void Tfrm_xs_chart::rb1Click() {
    Refresh();
    Chart2->show();
    Chart1->hide();
}

void Tfrm_xs_chart::rb2Click() {
    Refresh();
    Chart1->show();
    Chart2->hide();
}

// Deletes the bar marks and empties both point lists, so that placeMarks and the hover lookup
// never see points from an earlier year. The line axis labels are removed one at a time.
void Tfrm_xs_chart::clearSeries() {
    Series1->clear();
    m_barAxisX->clear();
    qDeleteAll(m_marks);
    m_marks.clear();
    m_barPoints.clear();
    LineSeries1->clear();
    for (const QString& label : m_lineAxisX->categoriesLabels())
        m_lineAxisX->remove(label);
    m_linePoints.clear();
    lbxy5->hide();
    lbxy5->clear();
}

// After an SQL error, the months gathered so far stay in the chart and the title keeps its old
// text. The axis of the unused mode gets an empty list and so spans 0..1.12.
void Tfrm_xs_chart::Refresh() {
    clearSeries();
    const QString yearText = ComboBox1->currentText();
    const bool line = rb1->isChecked();
    bool complete = true;
    try {
        for (int m = 1; m <= kMonths; ++m) {
            // One query per month, so twelve queries per refresh.
            const double value =
                NetSales(MonthlySalesSql(m_connection.dialect(), yearText, m), m_connection);
            const SalesPoint point{value, QString::number(m) + QStringLiteral("月销售"),
                                   SalesPointColour(value)};
            if (line)
                addLinePoint(point);
            else
                addBar(point);
        }
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_xs_chart::Refresh");
        complete = false; // ends the refresh without a message
    }
    fitValueAxis(m_barAxisY, m_barPoints);
    fitValueAxis(m_lineAxisY, m_linePoints);
    if (complete) {
        const QString title = yearText + QStringLiteral("年度") + QStringLiteral("各月销售图例");
        Chart1->chart()->setTitle(title);
        Chart2->chart()->setTitle(title);
    }
    placeMarks();
}

// Set i holds zeros for the earlier months and its value at position i, so each category shows
// exactly one bar in its own colour. For the third month, for example, the set is 0,0,value.
void Tfrm_xs_chart::addBar(const SalesPoint& point) {
    const qsizetype index = m_barPoints.size();
    m_barPoints << point;
    auto* set = new QBarSet(point.label);
    set->setColor(point.colour);
    set->setBorderColor(point.colour.darker(140));
    for (qsizetype i = 0; i < index; ++i)
        set->append(0);
    set->append(point.value);
    m_barAxisX->append(point.label);
    Series1->append(set);
    // The legend lists the values.
    for (QLegendMarker* marker : Chart1->chart()->legend()->markers(Series1))
        if (auto* barMarker = qobject_cast<QBarLegendMarker*>(marker);
            barMarker && barMarker->barset() == set)
            marker->setLabel(point.label + QLatin1Char(' ') + SalesValueText(point.value));
    // The bar's mark: its label and value.
    auto* mark = new QGraphicsSimpleTextItem(
        point.label + QLatin1Char('\n') + SalesValueText(point.value), Chart1->chart());
    // Z value 10 keeps the marks above the bars; the marks are children of the chart and are
    // deleted in clearSeries.
    mark->setBrush(QColor(Qt::black));
    mark->setZValue(10);
    m_marks << mark;
}

// The x value is the point's index, and its axis label is placed at that index; each point keeps
// its own colour.
void Tfrm_xs_chart::addLinePoint(const SalesPoint& point) {
    const int index = int(m_linePoints.size());
    m_linePoints << point;
    LineSeries1->append(index, point.value);
    LineSeries1->setPointConfiguration(index, QXYSeries::PointConfiguration::Color, point.colour);
    m_lineAxisX->append(point.label, index);
}

// Maps (i, value) to the top of bar i. The mark is centred on it, placed 2 pixels above a positive
// bar and 2 pixels below a negative one.
void Tfrm_xs_chart::placeMarks() {
    QChart* chart = Chart1->chart();
    for (qsizetype i = 0; i < m_marks.size(); ++i) {
        const double value = m_barPoints[i].value;
        const QPointF top = chart->mapToPosition(QPointF(qreal(i), value), Series1);
        QGraphicsSimpleTextItem* mark = m_marks[i];
        const QRectF box = mark->boundingRect();
        const qreal y = value >= 0 ? top.y() - box.height() - 2 : top.y() + 2;
        mark->setPos(top.x() - box.width() / 2, y);
    }
}

// Goes from chart position to scene to view coordinates, the same frame as the viewport mouse
// positions.
QPoint Tfrm_xs_chart::linePointPosition(int index) const {
    const QPointF at = Chart2->chart()->mapToPosition(
        QPointF(qreal(index), m_linePoints.value(index).value), LineSeries1);
    return Chart2->mapFromScene(Chart2->chart()->mapToScene(at));
}

// The reach is 10/2+2 = 7 pixels. The first point within that radius wins, and -1 means none.
int Tfrm_xs_chart::linePointAt(const QPoint& position) const {
    const int reach = int(kMarkerSize / 2) + 2;
    for (int i = 0; i < int(m_linePoints.size()); ++i) {
        const QPoint d = linePointPosition(i) - position;
        if (d.x() * d.x() + d.y() * d.y() <= reach * reach)
            return i;
    }
    return -1;
}

// Away from a point, the label is hidden and cleared. Over a point it shows "(label, value)" 2
// pixels right of and 20 pixels below the cursor, with the index standing in for an empty label.
void Tfrm_xs_chart::Chart2MouseMove(const QPoint& position) {
    const int index = linePointAt(position);
    if (index < 0) {
        Chart2->viewport()->setCursor(Qt::ArrowCursor);
        lbxy5->hide();
        lbxy5->clear();
        return;
    }
    Chart2->viewport()->setCursor(Qt::PointingHandCursor);
    const SalesPoint& point = m_linePoints[index];
    QString label = point.label.trimmed();
    if (label.isEmpty())
        label = QString::number(index);
    lbxy5->setText(QLatin1Char('(') + label + QStringLiteral(", ") + SalesValueText(point.value) +
                   QLatin1Char(')'));
    lbxy5->adjustSize();
    lbxy5->move(position + QPoint(2, 20));
    lbxy5->show();
    lbxy5->raise();
}

// Every event goes on to the base class, so the chart view still handles the mouse itself.
bool Tfrm_xs_chart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Chart2->viewport() && event->type() == QEvent::MouseMove)
        Chart2MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}
