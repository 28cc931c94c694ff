#include "analysis/sales_chart_support.h"

#include "db/query.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_text.h"

#include <QChart>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>

QColor SalesPointColour(double value) {
    if (value > 0)
        return QColor(Qt::red);
    if (value < 0)
        return QColor(0, 255, 0); // lime
    return QColor(Qt::blue);
}

QString SalesValueText(double value) {
    return formatNumber(value, QStringLiteral("##0.###"));
}

double NetSales(const QString& sql, const db::Connection& connection) {
    db::Query query(connection);
    query.open(sql);
    return query.value(QStringLiteral("月份金额")).toDouble();
}

void AddYearBoxAndRefreshButton(QWidget* owner, QHBoxLayout* row, QComboBox*& yearBox,
                                LbButton*& refreshButton) {
    row->addWidget(new QLabel(QStringLiteral("选择年度："), owner));
    yearBox = new QComboBox(owner);
    yearBox->setObjectName(QStringLiteral("ComboBox1"));
    yearBox->setEditable(true);
    yearBox->setInsertPolicy(QComboBox::NoInsert);
    yearBox->setMinimumWidth(90);
    yearBox->setEditText(QDate::currentDate().toString(QStringLiteral("yyyy")));
    row->addWidget(yearBox);
    refreshButton = new LbButton(QStringLiteral("刷 新"), owner);
    refreshButton->setObjectName(QStringLiteral("LbButton9"));
    row->addWidget(refreshButton);
}

void SetUpChart(QChart* chart) {
    chart->setAnimationOptions(QChart::NoAnimation);
    QFont font = chart->titleFont();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    chart->setTitleFont(font);
}
