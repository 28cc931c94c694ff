/*
 * Builds the 万年历 dialog around a ThxCalendar, which alone holds the date. The arrow buttons and
 * the two number boxes change that date, and the calendar's OnChange signal refreshes both title
 * labels. After each arrow step, showYearAndMonth copies the year and month back into the boxes
 * with their signals blocked, so no change loops back into the calendar. The constructor ends by
 * jumping to today.
 */
#include "tools/Wnl_frm.h"

#include "tools/hxCalendar.h"
#include "tools/lunar_calendar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* navigationButton(QWidget* parent, const char* name, const QString& text,
                              const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setMinimumSize(36, 28);
    return button;
}

} // namespace

Tfrm_Wnl::Tfrm_Wnl(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Tfrm_Wnl"));
    setWindowTitle(QStringLiteral("万年历"));

    btnPrevYear =
        navigationButton(this, "btnPrevYear", QStringLiteral("<<"), QStringLiteral("上一年"));
    btnPrevMonth =
        navigationButton(this, "btnPrevMonth", QStringLiteral("<"), QStringLiteral("上一月"));
    SpeedButton3 =
        navigationButton(this, "SpeedButton3", QStringLiteral(">"), QStringLiteral("下一月"));
    btnNextYear =
        navigationButton(this, "btnNextYear", QStringLiteral(">>"), QStringLiteral("下一年"));

    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = TitleLabel->font();
    titleFont.setPointSize(titleFont.pointSize() + 2);
    titleFont.setBold(true);
    TitleLabel->setFont(titleFont);
    TitleLabel2 = new QLabel(this);
    TitleLabel2->setObjectName(QStringLiteral("TitleLabel2"));
    TitleLabel2->setAlignment(Qt::AlignCenter);

    Calendar1 = new ThxCalendar(this);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    // 0 is already the calendar's default, so this call lays nothing out again; with it the
    // columns start on Sunday.
    Calendar1->setStartOfWeek(0);

    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The year box takes any value from 1 so typing can pass through short numbers;
    // SpinEdit1Change acts only on 1901 to 2099.
    SpinEdit1->setRange(1, 2099);
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(1, 12);
    auto* yearLabel = new QLabel(QStringLiteral("年"), this);
    auto* monthLabel = new QLabel(QStringLiteral("月"), this);

    BitBtn1 = new QPushButton(QStringLiteral("返回当日"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("关 闭"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Neither button is auto-default, so Enter in a number box neither returns to today nor closes
    // the dialog.
    BitBtn2->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);

    auto* titles = new QVBoxLayout;
    titles->addWidget(TitleLabel);
    titles->addWidget(TitleLabel2);
    auto* top = new QHBoxLayout;
    top->addWidget(btnPrevYear);
    top->addWidget(btnPrevMonth);
    top->addLayout(titles, 1);
    top->addWidget(SpeedButton3);
    top->addWidget(btnNextYear);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(SpinEdit1);
    bottom->addWidget(yearLabel);
    bottom->addWidget(SpinEdit2);
    bottom->addWidget(monthLabel);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Calendar1);
    layout->addLayout(bottom);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Calendar1, &ThxCalendar::OnChange, this, &Tfrm_Wnl::Calendar1Change);
    // The calendar's OnChange already updates the titles, so only the boxes need refreshing after
    // each step.
    connect(btnPrevMonth, &QToolButton::clicked, this, [this] {
        Calendar1->prevMonth();
        showYearAndMonth();
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        Calendar1->nextMonth();
        showYearAndMonth();
    });
    connect(btnPrevYear, &QToolButton::clicked, this, [this] {
        Calendar1->prevYear();
        showYearAndMonth();
    });
    connect(btnNextYear, &QToolButton::clicked, this, [this] {
        Calendar1->nextYear();
        showYearAndMonth();
    });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &Tfrm_Wnl::SpinEdit1Change);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, &Tfrm_Wnl::SpinEdit2Change);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_Wnl::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);

    BitBtn1Click();
}

Tfrm_Wnl::~Tfrm_Wnl() = default;

void Tfrm_Wnl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the frame on the screen's available area after the base show; without a screen the
    // position stays as it was.
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// setDate emits OnChange, which already reaches Calendar1Change through the constructor's
// connection, and it marks the calendar as following today. The direct call repeats the title
// refresh, then the boxes are updated.
void Tfrm_Wnl::BitBtn1Click() {
    Calendar1->setDate(QDate::currentDate());
    Calendar1Change();
    showYearAndMonth();
}

void Tfrm_Wnl::showYearAndMonth() {
    // The boxes follow the calendar here; they do not steer it back.
    const QSignalBlocker yearBlocker(SpinEdit1);
    const QSignalBlocker monthBlocker(SpinEdit2);
    SpinEdit1->setValue(Calendar1->year());
    SpinEdit2->setValue(Calendar1->month());
}

// Years below 1901 are ignored, so a half-typed year leaves the calendar alone. When setYear
// fails, the day is first cut to that month's length in the new year, e.g. 29 February with a
// common year gives setDay(28), and then setYear succeeds.
void Tfrm_Wnl::SpinEdit1Change() {
    const int value = SpinEdit1->value();
    if (value < 1901 || value > 2099)
        return;
    // 29 February of a leap year becomes 28 February in a common year, as the year buttons do.
    if (!Calendar1->setYear(value)) {
        Calendar1->setDay(QDate(value, Calendar1->month(), 1).daysInMonth());
        Calendar1->setYear(value);
    }
}

// Same repair for the month: from 31 January, choosing 4 makes setMonth fail, QDate(year, 4,
// 1).daysInMonth() is 30, so setDay(30) and then setMonth(4) land on 30 April.
void Tfrm_Wnl::SpinEdit2Change() {
    const int value = SpinEdit2->value();
    if (!Calendar1->setMonth(value)) {
        Calendar1->setDay(QDate(Calendar1->year(), value, 1).daysInMonth());
        Calendar1->setMonth(value);
    }
}

// Runs after every date change through OnChange: the long Chinese date form goes on top and the
// lunar date text below.
void Tfrm_Wnl::Calendar1Change() {
    const QDate date = Calendar1->date();
    TitleLabel->setText(
        QLocale(QLocale::Chinese, QLocale::China).toString(date, QLocale::LongFormat));
    TitleLabel2->setText(lunar::lunarDateText(date));
}
