// The period panel's host on its own, in a small host widget: docked or popped up, presetting
// year, month and dates, the period it gives, following the screen's resizes, the buttons it
// binds and the look-ups it fills.

#include "business/period_host.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/lb_button.h"
#include "tests/support/app_fixture.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

using testing::AppFixture;

namespace {

// A screen-like widget: a layout with a list stand-in, and a period panel in its host.
// A panel that stays shown is built without 关闭.
struct Host {
    enum Panel { Closable, StaysShown };
    explicit Host(Panel kind = Closable) {
        layout = new QVBoxLayout(&widget);
        list = new QLabel(QStringLiteral("list"), &widget);
        layout->addWidget(list, 1);
        PeriodQueryPanel::Names names = PeriodQueryPanel::Names::numbered(
            QStringLiteral("Panel4"), QStringLiteral("查询窗"), 11, QStringLiteral("客户名称"),
            QStringLiteral("经手人"));
        if (kind == StaysShown)
            names.close.clear();
        panel = new PeriodQueryPanel(names, &widget);
        host = new PeriodHost(panel, &widget);
        panel->hide();
        widget.resize(900, 600);
    }
    QWidget widget;
    QVBoxLayout* layout;
    QLabel* list;
    PeriodQueryPanel* panel;
    PeriodHost* host;
};

} // namespace

class PeriodHostTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dockedStaysShown();
    void poppedUpAtItsOffset();
    void followsTheScreensResize();
    void presetAndPeriod();
    void setPeriodGivesItBack();
    void bindsItsButtons();
    void fillsTheLookUps();
};

void PeriodHostTest::dockedStaysShown() {
    Host host(Host::StaysShown);
    host.host->dock(host.layout);
    host.widget.show();
    QVERIFY(host.host->isDocked());
    QCOMPARE(host.layout->indexOf(host.panel), 0);
    QVERIFY(host.panel->isVisible());
    QVERIFY(!host.panel->LbButton8);
    QVERIFY(!host.panel->findChild<LbButton*>(QStringLiteral("LbButton8")));
    // Binding a handler for the 关闭 it does not have is harmless.
    host.host->bind({}, {}, [] { return true; });
    host.host->toggle();
    host.host->hide();
    QVERIFY(host.panel->isVisible());
}

void PeriodHostTest::poppedUpAtItsOffset() {
    Host host;
    host.host->popUp(host.list, QPoint(24, 8));
    host.widget.show();
    QVERIFY(!host.host->isDocked());
    QVERIFY(!host.panel->isVisible());
    host.host->toggle();
    QVERIFY(host.panel->isVisible());
    QCOMPARE(host.panel->pos(), host.list->geometry().topLeft() + QPoint(24, 8));
    // Opening presets the year and month to now.
    QCOMPARE(host.panel->cbyear->currentText(), QDate::currentDate().toString(u"yyyy"));
    QCOMPARE(host.panel->cbmos->currentText(), QDate::currentDate().toString(u"MM"));
    // The anchor moves: place() follows it.
    host.list->move(host.list->pos() + QPoint(10, 30));
    host.host->place();
    QCOMPARE(host.panel->pos(), host.list->geometry().topLeft() + QPoint(24, 8));
    host.host->toggle();
    QVERIFY(!host.panel->isVisible());
    host.host->toggle();
    host.host->hide();
    QVERIFY(!host.panel->isVisible());
}

// The screen grows and its list moves down: the popped-up panel follows, a closed one stays.
void PeriodHostTest::followsTheScreensResize() {
    Host host;
    host.layout->insertStretch(0, 1);
    host.host->popUp(host.list, QPoint(24, 8));
    host.widget.show();
    host.host->toggle();
    const QPoint before = host.panel->pos();
    host.widget.resize(900, 900);
    QVERIFY(host.list->geometry().top() > before.y());
    QCOMPARE(host.panel->pos(), host.list->geometry().topLeft() + QPoint(24, 8));
    host.host->hide();
    host.widget.resize(900, 600);
    QVERIFY(!host.panel->isVisible());
}

void PeriodHostTest::presetAndPeriod() {
    Host host;
    host.host->preset(QDate(2007, 3, 5));
    host.panel->setMode(PeriodQueryPanel::Mode::Month);
    const PeriodQueryPanel::Period month = host.host->period();
    QCOMPARE(month.mode, PeriodQueryPanel::Mode::Month);
    QCOMPARE(month.year, QStringLiteral("2007"));
    QCOMPARE(month.month, QStringLiteral("03"));
    host.host->preset(QDate(2007, 3, 5));
    QCOMPARE(host.panel->dt1->date(), QDate(2007, 3, 5));
    QCOMPARE(host.panel->dt2->date(), QDate(2007, 3, 5));
    host.panel->rb4->setChecked(true);
    host.panel->dt1->setDate(QDate(2007, 1, 1));
    const PeriodQueryPanel::Period range = host.host->period();
    QCOMPARE(range.mode, PeriodQueryPanel::Mode::Range);
    QCOMPARE(range.from, QDate(2007, 1, 1));
    QCOMPARE(range.to, QDate(2007, 3, 5));
}

void PeriodHostTest::setPeriodGivesItBack() {
    // A period another screen asked by comes back as it was set: choosing a day or a range
    // presets the dates, which must not overwrite the period's own.
    using Mode = PeriodQueryPanel::Mode;
    const QDate from(2007, 1, 9);
    const QDate to(2007, 2, 20);
    const PeriodQueryPanel::Period periods[] = {
        {Mode::Year, QStringLiteral("2006"), QStringLiteral("03"), from, to},
        {Mode::Month, QStringLiteral("2007"), QStringLiteral("11"), from, to},
        {Mode::Day, QStringLiteral("2005"), QStringLiteral("01"), from, to},
        {Mode::Range, QStringLiteral("2005"), QStringLiteral("01"), from, to},
        {Mode::AllTime, QStringLiteral("2004"), QStringLiteral("07"), from, to}};
    for (const PeriodQueryPanel::Period& period : periods) {
        Host host;
        host.host->preset(QDate(2010, 6, 15));
        host.panel->setPeriod(period);
        const PeriodQueryPanel::Period shown = host.host->period();
        QCOMPARE(shown.mode, period.mode);
        QCOMPARE(shown.year, period.year);
        QCOMPARE(shown.month, period.month);
        QCOMPARE(shown.from, from);
        QCOMPARE(shown.to, to);
    }
    // Dates the period does not give stay as they were.
    Host host;
    host.host->preset(QDate(2010, 6, 15));
    host.panel->setPeriod({Mode::Month, QStringLiteral("2007"), QStringLiteral("11"), {}, {}});
    QCOMPARE(host.panel->dt1->date(), QDate(2010, 6, 15));
    QCOMPARE(host.panel->dt2->date(), QDate(2010, 6, 15));
}

void PeriodHostTest::bindsItsButtons() {
    Host host;
    host.host->popUp(host.list, QPoint());
    host.widget.show();
    QStringList ran;
    host.host->bind([&] { return ran << QStringLiteral("query"), true; },
                    [&] { return ran << QStringLiteral("all"), true; });
    host.panel->LbButton9->click();
    host.panel->LbButton10->click();
    // No handler for 关闭: it does nothing.
    host.panel->LbButton8->click();
    QCOMPARE(ran, (QStringList{"query", "all"}));
    host.host->bind({}, {}, [&] {
        host.host->hide();
        return true;
    });
    host.host->toggle();
    host.panel->LbButton8->click();
    QVERIFY(!host.panel->isVisible());
}

void PeriodHostTest::fillsTheLookUps() {
    AppFixture app;
    Host host;
    host.host->fillPartners({QStringLiteral("甲"), QStringLiteral("乙")});
    QCOMPARE(host.panel->partnerBox->count(), 2);
    QCOMPARE(host.panel->partnerBox->currentText(), QString());
    host.panel->partnerBox->setEditText(QStringLiteral("乙"));
    host.host->refillPartners({QStringLiteral("乙"), QStringLiteral("丙")});
    QCOMPARE(host.panel->partnerBox->count(), 2);
    QCOMPARE(host.panel->partnerBox->currentText(), QStringLiteral("乙"));
    db::Query query(testing::loginState().Connection);
    host.host->fillOwners(query);
    QCOMPARE(host.panel->ownerBox->itemText(0), QString());
    QVERIFY(host.panel->ownerBox->findText(QStringLiteral("888(系统管理员)")) > 0);
}

QTEST_MAIN(PeriodHostTest)
#include "period_host_test.moc"
