/*
 * Tests the system operation log viewer, Tfrm_option_system_rz: how it opens, how it filters by
 * date, work number and nature, how it warns on empty results, sorts on header clicks, exports and
 * deletes a range of rows. Each test builds a fresh AppFixture, seeds tab_rz through addLog and
 * builds a LogViewer that finds the dialog's controls by object name. It then calls the dialog's
 * click slots directly and checks the grid's 操作内容 column and the message boxes the fixture
 * records. The grid is only filled after QueryClick, so every check of its rows follows a query.
 */
#include "admin/rzhi_frm.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/date_edit.h"
#include "platform/widgets/file_dialog.h"
#include "shell/main_frm.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using testing::AppFixture;
using testing::child;
using testing::gridColumn;

namespace {

// Dates are relative to the run day, so the range checks hold whatever day the tests run. A
// negative count gives a future day: daysAgo(-1) is tomorrow and daysAgo(0) is today.
QDate daysAgo(int days) {
    return QDate::currentDate().addDays(-days);
}

// One log row; the content names the row in the checks.
void addLog(AppFixture& app, const QDate& date, const QString& time, const QString& workNo,
            const QString& nature, const QString& content) {
    using db::quoted;
    // The SQL text is built by concatenation, so the value order must match the column list: date
    // as yyyy-MM-dd, time, a fixed computer name and operator, content, nature, then work number.
    app.exec(QStringLiteral("insert into tab_rz(日期,时间,操作电脑名,操作员,操作内容,性质,工号)"
                            "values(") +
             quoted(date.toString(QStringLiteral("yyyy-MM-dd"))) + QLatin1Char(',') + quoted(time) +
             QStringLiteral(",'当前计算机','某人',") + quoted(content) + QLatin1Char(',') +
             quoted(nature) + QLatin1Char(',') + quoted(workNo) + QLatin1Char(')'));
}

// The viewer's controls by their names.
struct LogViewer {
    // The dialog is built directly with no parent and the login state's connection, not through
    // the main window. The members below are initialised in declaration order and look it up, so
    // it must stay first.
    Tfrm_option_system_rz dialog{nullptr, testing::loginState().Connection};
    // These lookups go by object name, so renaming a control in the dialog breaks every test that
    // uses it.
    DataGrid* grid = child<DataGrid>(&dialog, QStringLiteral("logGrid"));
    DateEdit* from = child<DateEdit>(&dialog, QStringLiteral("queryFromDate"));
    DateEdit* to = child<DateEdit>(&dialog, QStringLiteral("queryToDate"));
    QComboBox* workNo = child<QComboBox>(&dialog, QStringLiteral("queryWorkNoBox"));
    QComboBox* nature = child<QComboBox>(&dialog, QStringLiteral("queryNatureBox"));
    QGroupBox* deletePanel = child<QGroupBox>(&dialog, QStringLiteral("deletePanel"));
    QToolButton* deleteLog = child<QToolButton>(&dialog, QStringLiteral("deleteLogButton"));

    // addLog stores each row's label as its content, so this column lets row order be compared
    // with short lists such as {"B", "C"}.
    QStringList contents() const { return gridColumn(grid, QStringLiteral("操作内容")); }
    void choose(QComboBox* box, const QString& text) {
        // An empty text sets index -1, leaving the box with nothing chosen. A text the box lacks
        // also gives -1 through findText, so the comparison below then fails instead of silently
        // querying unfiltered.
        box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text));
        QCOMPARE(box->currentText(), text);
    }
};

// A trailing newline adds no line because empty lines are skipped. A file that cannot be opened
// yields an empty list, so size checks fail instead of crashing.
QStringList lines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class LogViewerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Clears queued file dialog answers so an answer left unused by one test cannot reach the
    // next.
    void init() { FileDialog::clearAnswers(); }

    void opensMaximisedWithDefaults();
    void queryConditions_data();
    void queryConditions();
    void emptyResultWarnsAndKeepsDelete();
    void titleClicksSortAscendingThenDescending();
    void exportSelectedOrAll();
    void deleteRange_data();
    void deleteRange();
};

void LogViewerTest::opensMaximisedWithDefaults() {
    AppFixture app;
    // 0002 is added before 0001, yet the boxes list 0001 first. The 888 item and the trailing 全部
    // are also expected although this test adds neither.
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(),
                {QStringLiteral("操作日志")});
    QVERIFY(app.login(QStringLiteral("0001")));
    bool opened = false;
    // The checks run inside the callback while the dialog is modal. ExitClick closes the dialog so
    // runCommand returns, and opened proves the callback ran at all.
    testing::whenModal("Tfrm_option_system_rz", [&](QWidget* widget) {
        opened = true;
        auto* dialog = static_cast<Tfrm_option_system_rz*>(widget);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("系统操作日志查询"));
        QVERIFY(dialog->windowState() & Qt::WindowMaximized);
        QCOMPARE(child<DateEdit>(dialog, QStringLiteral("queryFromDate"))->date(), daysAgo(30));
        QCOMPARE(child<DateEdit>(dialog, QStringLiteral("queryToDate"))->date(), daysAgo(0));
        for (const char* name : {"queryWorkNoBox", "deleteWorkNoBox"}) {
            auto* box = child<QComboBox>(dialog, QLatin1String(name));
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            QCOMPARE(items, (QStringList{QStringLiteral("0001"), QStringLiteral("0002"),
                                         QStringLiteral("888"), QStringLiteral("全部")}));
            // Neither work number box has a default choice: index -1 in both the query and the
            // delete panels.
            QCOMPARE(box->currentIndex(), -1);
        }
        auto* nature = child<QComboBox>(dialog, QStringLiteral("queryNatureBox"));
        QCOMPARE(nature->count(), 3);
        QCOMPARE(nature->itemText(2), QStringLiteral("全部"));
        QCOMPARE(nature->currentIndex(), -1);
        QVERIFY(!child<QToolButton>(dialog, QStringLiteral("deleteLogButton"))->isEnabled());
        QVERIFY(!child<QGroupBox>(dialog, QStringLiteral("deletePanel"))->isVisible());
        auto* grid = child<DataGrid>(dialog, QStringLiteral("logGrid"));
        QStringList titles;
        for (const GridColumn& column : grid->columns())
            titles << column.title;
        QCOMPARE(titles, (QStringList{"操作日期", "操作时间", "操作所使用的电脑名", "操作内容",
                                      "操作员姓名", "操作员工号", "操作重要性"}));
        // Today's rows (the login) are inside the default range.
        dialog->QueryClick();
        QVERIFY(grid->rowCount() >= 1);
        dialog->ExitClick();
    });
    // The dialog is opened through the main window command, which the logged-in user may run
    // through the 操作日志 right.
    app.mainWindow()->runCommand(QStringLiteral("系统日志"));
    QVERIFY(opened);
    // The viewer writes nothing to the log: only the login row is there.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 1);
}

// Empty strings mean nothing is chosen. Of the seeded rows, A (31 days ago) and F (tomorrow) fall
// outside the default range. B sits exactly 30 days ago at midnight and E today at 23:59:59, so
// both ends of the range are included whole.
void LogViewerTest::queryConditions_data() {
    QTest::addColumn<QString>("workNo");
    QTest::addColumn<QString>("nature");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing chosen") << ""
                                    << "" << QStringList{"B", "C", "D", "E"};
    QTest::newRow("全部 in both") << "全部"
                                  << "全部" << QStringList{"B", "C", "D", "E"};
    // "01" matches as part of a work number: 0010 (B), 1001 (C) and 0001 (E) all contain it, while
    // 0002 (D) does not.
    QTest::newRow("work number as part of others") << "01"
                                                   << "" << QStringList{"B", "C", "E"};
    QTest::newRow("nature") << ""
                            << "重要" << QStringList{"C", "E"};
    // The two conditions combine: only D has both 0002 and 一般.
    QTest::newRow("both") << "0002"
                          << "一般" << QStringList{"D"};
}

void LogViewerTest::queryConditions() {
    QFETCH(QString, workNo);
    QFETCH(QString, nature);
    QFETCH(QStringList, expected);
    AppFixture app;
    // The users make these work numbers items of the query box, since choose() needs findText to
    // find them.
    for (const char* no : {"01", "0001", "0002", "0010", "1001"})
        app.addUser(QLatin1String(no), QStringLiteral("某人"), QString(), {});
    addLog(app, daysAgo(31), "09:00:00", "0001", "重要", "A");
    addLog(app, daysAgo(30), "00:00:00", "0010", "一般", "B");
    addLog(app, daysAgo(10), "08:00:00", "1001", "重要", "C");
    addLog(app, daysAgo(10), "09:30:00", "0002", "一般", "D");
    addLog(app, daysAgo(0), "23:59:59", "0001", "重要", "E");
    addLog(app, daysAgo(-1), "00:00:00", "0001", "重要", "F");
    LogViewer v;
    v.choose(v.workNo, workNo);
    v.choose(v.nature, nature);
    v.dialog.QueryClick();
    QCOMPARE(v.contents(), expected);
    // A query that finds rows raises no message box, and it enables the delete button.
    QCOMPARE(app.boxes().count(), 0);
    QVERIFY(v.deleteLog->isEnabled());
}

// Export before any query warns that there is no data. After moving the start date to two days
// ago, the only row (three days ago) drops out. The query then warns under the caption 日志查询 and
// empties the grid, yet leaves delete enabled, and export warns again.
void LogViewerTest::emptyResultWarnsAndKeepsDelete() {
    AppFixture app;
    addLog(app, daysAgo(3), "10:00:00", "888", "重要", "A");
    LogViewer v;
    v.dialog.ExportClick();
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("当前无数据可导出!")});
    v.dialog.QueryClick();
    QCOMPARE(v.contents(), QStringList{QStringLiteral("A")});
    v.from->setDate(daysAgo(2));
    app.boxes().clear();
    v.dialog.QueryClick();
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("没有查到此日期范围内符合的日志操作")});
    QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("日志查询")});
    QCOMPARE(v.grid->rowCount(), 0);
    QVERIFY(v.deleteLog->isEnabled());
    app.boxes().clear();
    v.dialog.ExportClick();
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("当前无数据可导出!")});
}

// The work numbers 0002, 0003 and 0001 belong to A, B and C, listed by date. The first click sorts
// ascending (C, A, B), the second descending (B, A, C), and the third ascending again.
void LogViewerTest::titleClicksSortAscendingThenDescending() {
    AppFixture app;
    addLog(app, daysAgo(3), "10:00:00", "0002", "重要", "A");
    addLog(app, daysAgo(2), "10:00:00", "0003", "重要", "B");
    addLog(app, daysAgo(1), "10:00:00", "0001", "重要", "C");
    LogViewer v;
    v.dialog.QueryClick();
    auto click = [&] {
        // Emits the header signal directly for the column found by the field name 工号, whose title
        // is 操作员工号, so no widget geometry is involved.
        Q_EMIT v.grid->horizontalHeader()->sectionClicked(v.grid->columnOf(QStringLiteral("工号")));
    };
    click();
    QCOMPARE(v.contents(), (QStringList{"C", "A", "B"}));
    click();
    QCOMPARE(v.contents(), (QStringList{"B", "A", "C"}));
    click();
    QCOMPARE(v.contents(), (QStringList{"C", "A", "B"}));
}

// The four rows are dated one to four days ago and list oldest first. Selecting grid rows 0 and 2
// therefore exports 行4 and 行2 in that order.
void LogViewerTest::exportSelectedOrAll() {
    AppFixture app;
    for (int i = 1; i <= 4; ++i)
        addLog(app, daysAgo(i), "10:00:00", "888", "重要", QStringLiteral("行%1").arg(i));
    LogViewer v;
    v.dialog.QueryClick();
    QTemporaryDir out;
    const QString selected = out.filePath(QStringLiteral("selected.csv"));
    v.grid->setRowSelected(0, true);
    v.grid->setRowSelected(2, true);
    FileDialog::setNextAnswer(selected, 3);
    v.dialog.ExportClick();
    // The save dialog is offered the window title as the file name and xls as the default suffix.
    QCOMPARE(FileDialog::lastRequest().presetName, QStringLiteral("系统操作日志查询"));
    QCOMPARE(FileDialog::lastRequest().defaultSuffix, QStringLiteral("xls"));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("导出成功!")});
    QStringList written = lines(selected);
    // One header line plus the two selected rows.
    QCOMPARE(written.size(), 3);
    QVERIFY(written[0].contains(QStringLiteral("操作所使用的电脑名")));
    QVERIFY(written[1].contains(QStringLiteral("行4")));
    QVERIFY(written[2].contains(QStringLiteral("行2")));

    // With no selection the whole grid goes out: four rows plus the header make five lines.
    v.grid->clearSelection();
    const QString all = out.filePath(QStringLiteral("all.txt"));
    FileDialog::setNextAnswer(all, 2);
    v.dialog.ExportClick();
    QCOMPARE(lines(all).size(), 5);

    // Cancelling the file dialog writes nothing and says nothing.
    app.boxes().clear();
    FileDialog::setNextCancel();
    v.dialog.ExportClick();
    QCOMPARE(app.boxes().count(), 0);
}

// The delete range defaults to 60 to 30 days ago. 61天前 (at 23:59:59) and 29天前 (at midnight)
// survive every filter, while 60天前 at midnight and 30天前 at 23:59:59 go whenever they match, so
// both ends count as whole days.
void LogViewerTest::deleteRange_data() {
    QTest::addColumn<QString>("workNo");
    QTest::addColumn<QString>("nature");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("nothing chosen: the whole range")
        << ""
        << "" << QStringList{"61天前", "29天前", "今天"};
    QTest::newRow("全部") << "全部"
                          << "全部" << QStringList{"61天前", "29天前", "今天"};
    // Nature 一般 inside the range deletes only 45天前乙 and 30天前, because 60天前 and 45天前甲 are 重要.
    QTest::newRow("one nature") << ""
                                << "一般"
                                << QStringList{"61天前", "60天前", "45天前甲", "29天前", "今天"};
    // Work number 0002 inside the range matches only 45天前乙.
    QTest::newRow("one user") << "0002"
                              << "" << QStringList{"61天前", "60天前", "45天前甲",
                                                   "30天前", "29天前", "今天"};
}

void LogViewerTest::deleteRange() {
    QFETCH(QString, workNo);
    QFETCH(QString, nature);
    QFETCH(QStringList, left);
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(), {});
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    addLog(app, daysAgo(61), "23:59:59", "0001", "一般", "61天前");
    addLog(app, daysAgo(60), "00:00:00", "0001", "重要", "60天前");
    addLog(app, daysAgo(45), "10:00:00", "0001", "重要", "45天前甲");
    addLog(app, daysAgo(45), "11:00:00", "0002", "一般", "45天前乙");
    addLog(app, daysAgo(30), "23:59:59", "0001", "一般", "30天前");
    addLog(app, daysAgo(29), "00:00:00", "0001", "一般", "29天前");
    addLog(app, daysAgo(0), "08:00:00", "0002", "一般", "今天");
    LogViewer v;
    // The dialog must be shown, since Qt reports no child as visible while its window is hidden,
    // and the panel checks rely on isVisible.
    v.dialog.show();
    // Widening the query to 100 days lists all seven rows, so the requery after deletion shows
    // every row left.
    v.from->setDate(daysAgo(100));
    v.dialog.QueryClick();
    QCOMPARE(v.grid->rowCount(), 7);

    v.dialog.DeleteLogClick();
    QVERIFY(v.deletePanel->isVisible());
    QCOMPARE(child<DateEdit>(&v.dialog, QStringLiteral("deleteFromDate"))->date(), daysAgo(60));
    QCOMPARE(child<DateEdit>(&v.dialog, QStringLiteral("deleteToDate"))->date(), daysAgo(30));
    v.choose(child<QComboBox>(&v.dialog, QStringLiteral("deleteWorkNoBox")), workNo);
    v.choose(child<QComboBox>(&v.dialog, QStringLiteral("deleteNatureBox")), nature);
    v.dialog.DeleteClick();
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("删除日志成功!")});
    QVERIFY(!v.deletePanel->isVisible());
    // The list is queried again.
    QCOMPARE(v.contents(), left);
    // The table count equals the grid list, so the requery shows every row that survived.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), int(left.size()));

    // Opening the panel and cancelling hides it again and deletes nothing.
    v.dialog.DeleteLogClick();
    v.dialog.CancelDeleteClick();
    QVERIFY(!v.deletePanel->isVisible());
    QCOMPARE(app.count(QStringLiteral("tab_rz")), int(left.size()));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(LogViewerTest)
#include "rzhi_test.moc"
