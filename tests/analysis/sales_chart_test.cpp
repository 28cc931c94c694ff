/*
 * Drives the monthly sales chart (Tfrm_xs_chart) and the per-employee pie (Tfrm_rjxstj) through
 * the main window's commands, against Tab_xsch rows written straight into the database. open()
 * logs in once and finds the new screen among the main window's child screens. Each test then sets
 * the year (and month) in the combo boxes' edit text and clicks LbButton9 to run the statements.
 * The checks cover both the computed points (barPoints, linePoints, slices) and the Qt Charts
 * series drawn from them. Year text that is not a plain year must leave the table unchanged, show
 * no message box, draw nothing and keep the previous title.
 */
#include "analysis/rjxstj_frm.h"
#include "analysis/xs_chart_frm.h"
#include "platform/widgets/lb_button.h"
#include "shell/main_frm.h"
#include "tests/support/app_fixture.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QTest>

using testing::AppFixture;

namespace {

// Point colours: red for a positive month, lime green for a negative one, blue for zero.
const QColor kBlue(Qt::blue);
const QColor kRed(Qt::red);
const QColor kLime(0, 255, 0);

// One line of Tab_xsch with the columns the charts read; on a sale, `owed` of its value is
// still owed and the rest paid (合计).
void addLine(AppFixture& app, const QString& date, const QString& kind, double value,
             const QString& owner = QStringLiteral("888(系统管理员)"), double owed = 0) {
    // A static counter gives each line a unique number, "T" plus 14 zero-padded digits, for the
    // whole test run. 合计 gets value − owed and 欠款金额 gets owed, both with four decimals. Each later
    // `.arg` call fills the lowest placeholder still left.
    static int running = 0;
    app.exec(QStringLiteral("insert into Tab_xsch(编号,商品名称,合计,欠款金额,出货日期,类型,出货人,"
                            "打印标志) values ('%1','饼干',%2,%3,'%4','%5','%6',0)")
                 .arg(QStringLiteral("T%1").arg(++running, 14, 10, QLatin1Char('0')))
                 .arg(value - owed, 0, 'f', 4)
                 .arg(owed, 0, 'f', 4)
                 .arg(date, kind, owner));
}

void sale(AppFixture& app, const QString& date, double value,
          const QString& owner = QStringLiteral("888(系统管理员)"), double owed = 0) {
    // `value` is the sale's full worth, and `owed` of it goes to 欠款金额.
    addLine(app, date, QStringLiteral("销售出库"), value, owner, owed);
}

void salesReturn(AppFixture& app, const QString& date, double total,
                 const QString& owner = QStringLiteral("888(系统管理员)")) {
    // A return goes in with nothing owed, its whole total in 合计.
    addLine(app, date, QStringLiteral("销售退库"), total, owner);
}

// Logs in and opens a screen through the main window's command.
template <typename Screen> Screen* open(AppFixture& app, const QString& command) {
    // The test logs in as 888 only while the main window is still hidden, so a second open()
    // reuses that session. The first child screen of the requested type is returned, or nullptr if
    // the login or the command fails.
    if (!app.mainWindow()->isVisible() && !app.login(QStringLiteral("888")))
        return nullptr;
    app.mainWindow()->runCommand(command);
    for (QWidget* screen : app.mainWindow()->childScreens())
        if (auto* found = qobject_cast<Screen*>(screen))
            return found;
    return nullptr;
}

// A year of the monthly chart: sales in January, none in February, returns above sales in
// March, sales and returns cancelling in April, a renamed seller's line in May, a fraction in
// December; a line of another year that must not count. A sale counts at its value, the part
// still owed included.
void fillYear2007(AppFixture& app) {
    sale(app, QStringLiteral("2007-01-03"), 100);
    sale(app, QStringLiteral("2007-01-31"), 50.5, QStringLiteral("888(系统管理员)"), 30);
    sale(app, QStringLiteral("2007-03-10"), 30);
    salesReturn(app, QStringLiteral("2007-03-11"), 80);
    sale(app, QStringLiteral("2007-04-01"), 20);
    salesReturn(app, QStringLiteral("2007-04-30"), 20);
    sale(app, QStringLiteral("2007-05-05"), 77, QStringLiteral("0001(张老三)"));
    sale(app, QStringLiteral("2007-12-31"), 1234.5678);
    sale(app, QStringLiteral("2006-01-15"), 999);
    sale(app, QStringLiteral("2008-01-01"), 999);
}

// Month values from fillYear2007: January 100 + 50.5 = 150.5, the owed 30 included. March is 30 −
// 80 = −50, April 20 − 20 = 0, May is the renamed seller's 77, and December is 1234.5678. The 2006
// and 2008 lines of 999 add nothing.
const QList<double> kValues2007 = {150.5, 0, -50, 0, 77, 0, 0, 0, 0, 0, 0, 1234.5678};

QColor colourOf(double value) {
    return value > 0 ? kRed : value < 0 ? kLime : kBlue;
}

// Each of the twelve points is labelled "N月销售" with N from 1, and carries its month's value and
// the colour that value calls for.
void compareMonths(const QList<SalesPoint>& points) {
    QCOMPARE(points.size(), 12);
    for (int m = 0; m < 12; ++m) {
        QCOMPARE(points[m].label, QStringLiteral("%1月销售").arg(m + 1));
        QCOMPARE(points[m].value, kValues2007[m]);
        QCOMPARE(points[m].colour, colourOf(kValues2007[m]));
    }
}

// The move has no buttons pressed, so it tests hover. sendEvent delivers it at once, so the hint
// label is updated before the next check.
void sendMouseMove(QWidget* widget, const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class SalesChartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void monthlyBars();
    void switchingModesRerunsTheStatements();
    void hintOverTheThirdPoint();
    void yearBoxRunsNoTypedSql_data();
    void yearBoxRunsNoTypedSql();
    void employeePie();
    void employeePieOfAnEmptyMonthAndABadYear();
};

void SalesChartTest::monthlyBars() {
    AppFixture app;
    fillYear2007(app);
    auto* screen = open<Tfrm_xs_chart>(app, QStringLiteral("月销售统计"));
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("销售统计图例"));
    QVERIFY(app.mainWindow()->mdiArea()->activeSubWindow()->isMaximized());
    QCOMPARE(screen->ComboBox1->currentText(),
             QDate::currentDate().toString(QStringLiteral("yyyy")));
    QVERIFY(screen->rb2->isChecked());
    // The current year has no lines: twelve blue zeros.
    QCOMPARE(screen->barPoints().size(), 12);
    for (const SalesPoint& p : screen->barPoints())
        QCOMPARE(p.colour, kBlue);

    screen->ComboBox1->setEditText(QStringLiteral("2007 "));
    screen->LbButton9->click();
    compareMonths(screen->barPoints());
    QVERIFY(screen->linePoints().isEmpty());
    QCOMPARE(screen->LineSeries1->count(), 0);
    // The drawn bars follow the points: one set per month, in its colour, at its place.
    const QList<QBarSet*> sets = screen->Series1->barSets();
    QCOMPARE(sets.size(), 12);
    // Each month is its own bar set, holding its value only at index m, so every bar can have its
    // own colour.
    for (int m = 0; m < 12; ++m) {
        QCOMPARE(sets[m]->label(), QStringLiteral("%1月销售").arg(m + 1));
        QCOMPARE(sets[m]->at(m), kValues2007[m]);
        QCOMPARE(sets[m]->color(), colourOf(kValues2007[m]));
    }
    QCOMPARE(screen->Chart1->chart()->title(), QStringLiteral("2007 年度各月销售图例"));
    QCOMPARE(screen->Chart2->chart()->title(), QStringLiteral("2007 年度各月销售图例"));
    QVERIFY(screen->Chart1->isVisible());
    QVERIFY(!screen->Chart2->isVisible());
    QCOMPARE(app.boxes().count(), 0);
}

// rb1 switches to the line chart, whose points sit at x = month index from 0, so March is (2,
// −50). Only the chart of the current mode is visible.
void SalesChartTest::switchingModesRerunsTheStatements() {
    AppFixture app;
    fillYear2007(app);
    auto* screen = open<Tfrm_xs_chart>(app, QStringLiteral("月销售统计"));
    QVERIFY(screen);
    screen->ComboBox1->setEditText(QStringLiteral("2007"));
    screen->LbButton9->click();

    QTest::mouseClick(screen->rb1, Qt::LeftButton);
    QVERIFY(screen->rb1->isChecked());
    compareMonths(screen->linePoints());
    QVERIFY(screen->barPoints().isEmpty());
    QCOMPARE(screen->Series1->count(), 0);
    QCOMPARE(screen->LineSeries1->count(), 12);
    QCOMPARE(screen->LineSeries1->at(2), QPointF(2, -50));
    QVERIFY(screen->Chart2->isVisible());
    QVERIFY(!screen->Chart1->isVisible());

    // A line added meanwhile shows at once: the switch ran the statements again.
    sale(app, QStringLiteral("2007-02-14"), 60);
    // The February sale of 60 was added after the first run. Seeing it here proves the switch
    // queried the table again rather than reusing the old points.
    QTest::mouseClick(screen->rb2, Qt::LeftButton);
    QCOMPARE(screen->barPoints().size(), 12);
    QCOMPARE(screen->barPoints()[1].value, 60.0);
    QCOMPARE(screen->barPoints()[1].colour, kRed);
    QVERIFY(screen->linePoints().isEmpty());
    QCOMPARE(screen->LineSeries1->count(), 0);
    QVERIFY(screen->Chart1->isVisible());
    QVERIFY(!screen->Chart2->isVisible());
}

// The main window is resized, shown and given time to process events so the chart has real
// geometry. rb1 alone runs the statements here, without LbButton9.
void SalesChartTest::hintOverTheThirdPoint() {
    AppFixture app;
    fillYear2007(app);
    auto* screen = open<Tfrm_xs_chart>(app, QStringLiteral("月销售统计"));
    QVERIFY(screen);
    app.mainWindow()->resize(1200, 800);
    app.mainWindow()->show();
    screen->ComboBox1->setEditText(QStringLiteral("2007"));
    QTest::mouseClick(screen->rb1, Qt::LeftButton);
    QApplication::processEvents();
    QWidget* viewport = screen->Chart2->viewport();

    const QPoint third = screen->linePointPosition(2);
    QVERIFY(viewport->rect().contains(third));
    // A pointer two pixels right and one up from the point still counts as over it. The hint label
    // appears 2 pixels right and 20 down from the pointer.
    const QPoint mouse = third + QPoint(2, -1);
    sendMouseMove(viewport, mouse);
    QVERIFY(screen->lbxy5->isVisible());
    QCOMPARE(screen->lbxy5->text(), QStringLiteral("(3月销售, -50)"));
    QCOMPARE(screen->lbxy5->pos(), mouse + QPoint(2, 20));
    QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);

    sendMouseMove(viewport, screen->linePointPosition(11));
    QCOMPARE(screen->lbxy5->text(), QStringLiteral("(12月销售, 1234.568)"));

    // Between two points: no hint, the arrow.
    sendMouseMove(viewport, (screen->linePointPosition(2) + screen->linePointPosition(3)) / 2 +
                                QPoint(0, 30));
    // Halfway between two points and 30 pixels lower, the hint is hidden, its text is cleared and
    // the cursor returns to the arrow.
    QVERIFY(!screen->lbxy5->isVisible());
    QCOMPARE(screen->lbxy5->text(), QString());
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
}

void SalesChartTest::yearBoxRunsNoTypedSql_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("condition") << "2007 or 1=1";
    QTest::newRow("second statement") << "2007 and 1=1); delete from tab_xsch; --";
    QTest::newRow("quote") << "2007'); delete from tab_xsch; --";
}

// First a valid run of 2007, then each typed text. The result must be no points, an empty series,
// the title left from the 2007 run, an unchanged row count and no message box, in both chart
// modes.
void SalesChartTest::yearBoxRunsNoTypedSql() {
    QFETCH(QString, typed);
    AppFixture app;
    fillYear2007(app);
    const int lines = app.count(QStringLiteral("Tab_xsch"));
    auto* screen = open<Tfrm_xs_chart>(app, QStringLiteral("月销售统计"));
    QVERIFY(screen);
    screen->ComboBox1->setEditText(QStringLiteral("2007"));
    screen->LbButton9->click();
    QCOMPARE(screen->barPoints().size(), 12);

    screen->ComboBox1->setEditText(typed);
    screen->LbButton9->click();
    QCOMPARE(screen->barPoints().size(), 0);
    QCOMPARE(screen->Series1->count(), 0);
    QCOMPARE(screen->Chart1->chart()->title(), QStringLiteral("2007年度各月销售图例"));
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), lines);
    QCOMPARE(app.boxes().count(), 0);
    // The line chart too.
    QTest::mouseClick(screen->rb1, Qt::LeftButton);
    QCOMPARE(screen->linePoints().size(), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), lines);
}

// Sellers are matched by the label of a current user. The renamed "0001(张老三)" line, 李四's net 0 and
// 王五's net −30 all get no slice. 赵六's credit sale counts at its full 200.
void SalesChartTest::employeePie() {
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(), {});
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    app.addUser(QStringLiteral("0003"), QStringLiteral("王五"), QString(), {});
    app.addUser(QStringLiteral("0004"), QStringLiteral("赵六"), QString(), {});
    sale(app, QStringLiteral("2007-08-01"), 300, QStringLiteral("0001(张三)"));
    sale(app, QStringLiteral("2007-08-02"), 100, QStringLiteral("0002(李四)"));
    salesReturn(app, QStringLiteral("2007-08-03"), 100, QStringLiteral("0002(李四)"));
    sale(app, QStringLiteral("2007-08-04"), 50, QStringLiteral("0003(王五)"));
    salesReturn(app, QStringLiteral("2007-08-05"), 80, QStringLiteral("0003(王五)"));
    sale(app, QStringLiteral("2007-08-31"), 200, QStringLiteral("0004(赵六)"), 200); // on credit
    sale(app, QStringLiteral("2007-07-31"), 999, QStringLiteral("0001(张三)"));
    sale(app, QStringLiteral("2006-08-10"), 999, QStringLiteral("0004(赵六)"));
    // Before 张三 was renamed: counts for nobody in the pie, but in the monthly chart.
    sale(app, QStringLiteral("2007-08-20"), 500, QStringLiteral("0001(张老三)"));

    auto* screen = open<Tfrm_rjxstj>(app, QStringLiteral("员工销售统计"));
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("销售统计图例"));
    QCOMPARE(screen->ComboBox1->currentText(),
             QDate::currentDate().toString(QStringLiteral("yyyy")));
    QCOMPARE(screen->cbmos->currentText(), QDate::currentDate().toString(QStringLiteral("MM")));
    QCOMPARE(screen->cbmos->count(), 12);
    QCOMPARE(screen->cbmos->itemText(0), QStringLiteral("1"));

    // A month typed as "8" or as "08" gives the same slices, and the title keeps the month as
    // typed. The labels show each share to one decimal: 200 / 500 is 40.0%.
    for (const QString& month : {QStringLiteral("8"), QStringLiteral("08")}) {
        screen->ComboBox1->setEditText(QStringLiteral("2007"));
        screen->cbmos->setEditText(month);
        screen->LbButton9->click();
        const QList<SalesPoint>& slices = screen->slices();
        QCOMPARE(slices.size(), 2);
        QCOMPARE(slices[0].label, QStringLiteral("0004(赵六)"));
        QCOMPARE(slices[0].value, 200.0);
        QCOMPARE(slices[1].label, QStringLiteral("0001(张三)"));
        QCOMPARE(slices[1].value, 300.0);
        const QList<QPieSlice*> drawn = screen->Series1->slices();
        QCOMPARE(drawn.size(), 2);
        QCOMPARE(drawn[0]->value(), 200.0);
        QCOMPARE(drawn[0]->label(), QStringLiteral("0004(赵六) 40.0%"));
        QCOMPARE(drawn[1]->label(), QStringLiteral("0001(张三) 60.0%"));
        QVERIFY(drawn[0]->isLabelVisible());
        QCOMPARE(screen->Chart1->chart()->title(),
                 QStringLiteral("2007年度%1月员工销售成绩统计图例").arg(month));
    }
    QCOMPARE(screen->Chart1->chart()->legend()->alignment(), Qt::AlignLeft);

    // The monthly chart counts every line of August, the renamed seller's too.
    auto* monthly = open<Tfrm_xs_chart>(app, QStringLiteral("月销售统计"));
    QVERIFY(monthly);
    monthly->ComboBox1->setEditText(QStringLiteral("2007"));
    monthly->LbButton9->click();
    // August in the monthly chart: 300 + 100 − 100 + 50 − 80 + 200 + 500 = 970. Index 6 is July's
    // 999 from 张三, which the pie's August left out.
    QCOMPARE(monthly->barPoints()[7].value, 300.0 + 100 - 100 + 50 - 80 + 200 + 500);
    QCOMPARE(monthly->barPoints()[6].value, 999.0);
}

void SalesChartTest::employeePieOfAnEmptyMonthAndABadYear() {
    AppFixture app;
    sale(app, QStringLiteral("2007-08-01"), 300);
    auto* screen = open<Tfrm_rjxstj>(app, QStringLiteral("员工销售统计"));
    QVERIFY(screen);
    screen->ComboBox1->setEditText(QStringLiteral("2007"));
    screen->cbmos->setEditText(QStringLiteral("08"));
    screen->LbButton9->click();
    QCOMPARE(screen->slices().size(), 1);
    QCOMPARE(screen->slices()[0].label, QStringLiteral("888(系统管理员)"));

    // An empty month clears the pie but still updates the title to month 9.
    screen->cbmos->setEditText(QStringLiteral("9"));
    screen->LbButton9->click();
    QCOMPARE(screen->Series1->count(), 0);
    QCOMPARE(screen->Chart1->chart()->title(), QStringLiteral("2007年度9月员工销售成绩统计图例"));

    // Each bad year leaves the pie empty and keeps the title of the last good run, month 9 rather
    // than the 08 now typed.
    for (const QString& year : {QStringLiteral("abc"), QStringLiteral("2007' or '1'='1")}) {
        screen->ComboBox1->setEditText(year);
        screen->cbmos->setEditText(QStringLiteral("08"));
        screen->LbButton9->click();
        QCOMPARE(screen->Series1->count(), 0);
        QCOMPARE(screen->Chart1->chart()->title(),
                 QStringLiteral("2007年度9月员工销售成绩统计图例"));
    }
    QCOMPARE(app.boxes().count(), 0);
}

QTEST_MAIN(SalesChartTest)
#include "sales_chart_test.moc"
