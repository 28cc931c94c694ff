/*
 * Draws a pie of each user's net sales for the month and year typed in the top boxes. The
 * constructor builds the boxes and the chart view, then calls Refresh. Refresh is also the refresh
 * button's handler. Each positive total is added through addSlice, which keeps m_slices
 * index-aligned with Series1's slices and rewrites every slice and legend label as the percentages
 * shift.
 */
#include "analysis/rjxstj_frm.h"

#include "db/query.h"
#include "db/sql_error.h"
#include "db/sql_log.h"
#include "platform/widgets/lb_button.h"
#include "shell/public_unit.h"
#include "store/sales_chart_sql.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrm_rjxstj::Tfrm_rjxstj(const LoginState& login, QWidget* parent)
    : QWidget(parent)
    , m_connection(login.Connection) {
    setObjectName(QStringLiteral("Tfrm_rjxstj"));
    setWindowTitle(QStringLiteral("销售统计图例"));

    auto* top = new QHBoxLayout;
    AddYearBoxAndRefreshButton(this, top, ComboBox1, LbButton9);
    // AddYearBoxAndRefreshButton leaves the year label, the year box and the button at indices 0
    // to 2. Inserting at 2 and then 3 puts the month label and box ahead of the button.
    top->insertWidget(2, new QLabel(QStringLiteral("选择月份："), this));
    cbmos = new QComboBox(this);
    cbmos->setObjectName(QStringLiteral("cbmos"));
    for (int m = 1; m <= 12; ++m)
        cbmos->addItem(QString::number(m));
    cbmos->setEditable(true);
    cbmos->setInsertPolicy(QComboBox::NoInsert);
    // The current month is preset with two digits, as edit text rather than as a chosen item.
    cbmos->setEditText(QDate::currentDate().toString(QStringLiteral("MM")));
    top->insertWidget(3, cbmos);
    // The display modes of the monthly chart are on this form too, hidden and without a part.
    auto* modes = new QGroupBox(QStringLiteral("显示方式"), this);
    modes->setObjectName(QStringLiteral("displayModeGroup"));
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->addWidget(new QRadioButton(QStringLiteral("曲线显示"), modes));
    modeRow->addWidget(new QRadioButton(QStringLiteral("柱状图显示"), modes));
    modes->hide();
    top->addWidget(modes);
    top->addStretch(1);

    Series1 = new QPieSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    Chart1 = NewChartView(this, "Chart1", Series1);
    Chart1->chart()->legend()->setAlignment(Qt::AlignLeft);
    // The pie is display only, with no clicking or dragging.
    Chart1->setInteractive(false);
    Chart1->setDragMode(QGraphicsView::NoDrag);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Chart1, 1);

    LbButton9->setClickHandler([this] { return LbButton9Click(); });

    // The handler is connected before this first refresh, so the chart is already filled when the
    // form appears.
    Refresh();
}

Tfrm_rjxstj::~Tfrm_rjxstj() = default;

bool Tfrm_rjxstj::LbButton9Click() {
    Refresh();
    return true;
}

void Tfrm_rjxstj::Refresh() {
    // The series and m_slices are cleared together, which keeps the same index in each pointing to
    // the same slice.
    Series1->clear();
    m_slices.clear();
    const QString yearText = ComboBox1->currentText();
    const QString monthText = cbmos->currentText();
    try {
        db::Query users(m_connection);
        users.open(SalesUsersSql());
        for (; !users.eof(); users.next()) {
            // Each slice is labelled with OwnerText of the user's 工号 and 用户名称.
            const QString seller = OwnerText(users.text(QStringLiteral("工号")),
                                             users.text(QStringLiteral("用户名称")));
            const double value =
                NetSales(EmployeeSalesSql(m_connection.dialect(), yearText, monthText, seller),
                         m_connection);
            // Users with zero or negative net sales get no slice.
            if (value > 0)
                addSlice({value, seller, QColor()});
        }
    } catch (const db::SqlError& e) {
        db::logSilentError(e, u"Tfrm_rjxstj::Refresh");
        // Returning before the title is set keeps the previous title. Slices added before the
        // error stay.
        return; // ends the refresh without a message
    }
    Chart1->chart()->setTitle(yearText + QStringLiteral("年度") + monthText +
                              QStringLiteral("月员工销售成绩统计图例"));
}

void Tfrm_rjxstj::addSlice(const SalesPoint& point) {
    QPieSlice* slice = Series1->append(point.label, point.value);
    slice->setLabelVisible(true);
    // The stored colour is the one the series gave the slice, not point.colour.
    m_slices << SalesPoint{point.value, point.label, slice->color()};
    // Each mark shows its label and percentage, the legend the values; both change with every
    // slice added.
    const QList<QLegendMarker*> markers = Chart1->chart()->legend()->markers(Series1);
    const QList<QPieSlice*> all = Series1->slices();
    // Every label is rewritten because each append changes all percentages. After values 30 and
    // 10, the labels read 75.0% and 25.0%.
    for (qsizetype i = 0; i < all.size(); ++i) {
        const SalesPoint& p = m_slices[i];
        all[i]->setLabel(p.label + QLatin1Char(' ') +
                         QString::number(all[i]->percentage() * 100, 'f', 1) + QLatin1Char('%'));
        // Guards against the legend having fewer markers than the series has slices.
        if (i < markers.size())
            markers[i]->setLabel(p.label + QLatin1Char(' ') + SalesValueText(p.value));
    }
}
