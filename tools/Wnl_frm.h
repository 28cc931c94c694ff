#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class ThxCalendar;

// 万年历: one month of the calendar with lunar dates, solar terms and festivals; the chosen
// date named above the grid in the long date form and as a lunar date.
class Tfrm_Wnl : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_Wnl(QWidget* parent = nullptr);
    ~Tfrm_Wnl() override;

    QToolButton* btnPrevYear;
    QToolButton* btnPrevMonth;
    QToolButton* SpeedButton3;
    QToolButton* btnNextYear;
    QLabel* TitleLabel;
    QLabel* TitleLabel2;
    ThxCalendar* Calendar1;
    QSpinBox* SpinEdit1;
    QSpinBox* SpinEdit2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();
    void SpinEdit1Change();
    void SpinEdit2Change();
    void Calendar1Change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The two number boxes follow the calendar's year and month.
    void showYearAndMonth();
};
