/*
 * Provides helpers for the sales chart screens: the colour and text of a value, the year box with
 * its refresh button, and a chart view with a common look.
 */
#include "analysis/sales_chart_support.h"

#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_text.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>

QColor SalesPointColour(double value) {
    if (value > 0)
        return QColor(Qt::red);
    if (value < 0)
        return QColor(0, 255, 0); // lime
    // Only an exact 0 is blue.
    return QColor(Qt::blue);
}

QString SalesValueText(double value) {
    return formatNumber(value, QStringLiteral("##0.###"));
}

void AddYearBoxAndRefreshButton(QWidget* owner, QHBoxLayout* row, QComboBox*& yearBox,
                                LbButton*& refreshButton) {
    row->addWidget(new QLabel(QStringLiteral("选择年度："), owner));
    yearBox = new QComboBox(owner);
    yearBox->setObjectName(QStringLiteral("ComboBox1"));
    // The year can be typed, and NoInsert keeps a typed year from being added as an item.
    yearBox->setEditable(true);
    yearBox->setInsertPolicy(QComboBox::NoInsert);
    yearBox->setMinimumWidth(90);
    yearBox->setEditText(QDate::currentDate().toString(QStringLiteral("yyyy")));
    row->addWidget(yearBox);
    refreshButton = new LbButton(QStringLiteral("刷 新"), owner);
    // The object names are fixed whatever the caller names its members, so a form has only one
    // such pair.
    refreshButton->setObjectName(QStringLiteral("LbButton9"));
    row->addWidget(refreshButton);
}

QChartView* NewChartView(QWidget* owner, const char* name, QAbstractSeries* series) {
    auto* chart = new QChart;
    // The title is made 4 points larger than the chart's default and bold.
    chart->setAnimationOptions(QChart::NoAnimation);
    QFont font = chart->titleFont();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    chart->setTitleFont(font);
    chart->addSeries(series);
    // The view is given the chart, and the chart was given the series, so the owner widget's
    // lifetime governs all three.
    auto* view = new QChartView(chart, owner);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}
