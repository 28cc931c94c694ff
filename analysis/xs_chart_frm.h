#pragma once

#include "analysis/sales_chart_support.h"
#include "store/login_state.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class LbButton;
class QBarCategoryAxis;
class QCategoryAxis;
class QChartView;
class QComboBox;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QRadioButton;
class QStackedBarSeries;
class QValueAxis;

// 月销售统计: net sales of each month of a year, as a bar chart or a line chart.
class Tfrm_xs_chart : public QWidget {
    Q_OBJECT

public:
    explicit Tfrm_xs_chart(const LoginState& login, QWidget* parent = nullptr);
    ~Tfrm_xs_chart() override;

    QComboBox* ComboBox1;
    LbButton* LbButton9;
    QRadioButton* rb1; // 曲线显示
    QRadioButton* rb2; // 柱状图显示
    QChartView* Chart1;
    QChartView* Chart2;
    QStackedBarSeries* Series1;
    QLineSeries* LineSeries1;
    QLabel* lbxy5;

    // Clears both series and adds the twelve months to the series of the display mode. An
    // error ends it silently: the points added before stay and the titles keep their text.
    void Refresh();
    bool LbButton9Click();
    void rb1Click();
    void rb2Click();
    // The point hint of the line chart, for a mouse position on its viewport.
    void Chart2MouseMove(const QPoint& position);

    // The points in each series, in the order they were added.
    const QList<SalesPoint>& barPoints() const { return m_barPoints; }
    const QList<SalesPoint>& linePoints() const { return m_linePoints; }
    // The line point under a position of the line chart's viewport, or -1.
    int linePointAt(const QPoint& position) const;
    // Where a line point is drawn, on the line chart's viewport.
    QPoint linePointPosition(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The connection the figures are read on.
    const db::Connection m_connection;
    void clearSeries();
    void addBar(const SalesPoint& point);
    void addLinePoint(const SalesPoint& point);
    void placeMarks();

    QList<SalesPoint> m_barPoints;
    QList<SalesPoint> m_linePoints;
    QList<QGraphicsSimpleTextItem*> m_marks;
    QBarCategoryAxis* m_barAxisX = nullptr;
    QValueAxis* m_barAxisY = nullptr;
    QCategoryAxis* m_lineAxisX = nullptr;
    QValueAxis* m_lineAxisY = nullptr;
};
