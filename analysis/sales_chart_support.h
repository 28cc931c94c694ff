#pragma once

#include <QColor>
#include <QString>

class QAbstractSeries;
class QChartView;
class QComboBox;
class QHBoxLayout;
class QWidget;
class LbButton;

// What the two sales charts share: their points, the colour of a value and the year box of their
// top panels.

// One point (bar, line point or slice) as it was added to a series.
struct SalesPoint {
    double value = 0;
    QString label;
    QColor colour;
};

// Blue for 0, red for a positive and lime green for a negative value.
QColor SalesPointColour(double value);

// A value as the charts write it ("##0.###").
QString SalesValueText(double value);

// The top panel's start: "选择年度：" with the editable year combo ComboBox1 (no items, preset
// to the current year) and the button "刷 新" (LbButton9), added to the given row.
void AddYearBoxAndRefreshButton(QWidget* owner, QHBoxLayout* row, QComboBox*& yearBox,
                                LbButton*& refreshButton);

// A chart view of this objectName showing one series, in the look the screens share: animation
// off, a bold title.
QChartView* NewChartView(QWidget* owner, const char* name, QAbstractSeries* series);
