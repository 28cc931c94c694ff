#pragma once

#include "analysis/sales_chart_support.h"
#include "store/login_state.h"

#include <QList>
#include <QWidget>

class LbButton;
class QChartView;
class QComboBox;
class QPieSeries;

// 员工销售统计: each user's net sales in a month of a year, as a pie.
class Tfrm_rjxstj : public QWidget {
    Q_OBJECT

public:
    explicit Tfrm_rjxstj(const LoginState& login, QWidget* parent = nullptr);
    ~Tfrm_rjxstj() override;

    QComboBox* ComboBox1;
    QComboBox* cbmos;
    LbButton* LbButton9;
    QChartView* Chart1;
    QPieSeries* Series1;

    // Clears the pie and adds one slice per user with positive net sales in the month. An
    // error ends it silently: the slices added before stay and the title keeps its text.
    void Refresh();
    bool LbButton9Click();

    // The slices in the order they were added, with the users' labels.
    const QList<SalesPoint>& slices() const { return m_slices; }

private:
    // The connection the figures are read on.
    const db::Connection m_connection;
    void addSlice(const SalesPoint& point);

    QList<SalesPoint> m_slices;
};
