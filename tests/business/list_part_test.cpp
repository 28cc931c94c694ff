// The list part on its own, in a small host widget, on a real database: the timed open, the
// refused statement that closes the list, the reload that fails and keeps the rows, how a
// screen's list commands answer a refusal, showing one line, choosing a row by its number,
// deleting rows together with the log row, title clicks and Enter.

#include "business/list_part.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using testing::AppFixture;

namespace {

const QString kTable = QStringLiteral("list_probe");

// A host widget with a list part on a table of three lines 1, 2, 3 (名称 c, a, b).
struct Host {
    explicit Host(AppFixture& app) {
        app.exec(QStringLiteral("create table list_probe(编号 varchar(20), 名称 varchar(20))"));
        for (const char* row : {"('1','c')", "('2','a')", "('3','b')"})
            app.exec(QStringLiteral("insert into list_probe values ") + QString::fromUtf8(row));
        login.CurUserNo = QStringLiteral("888");
        login.CurUserName = QStringLiteral("系统管理员");
        list = new ListPart(login, &widget);
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(list->grid());
        widget.resize(500, 300);
        widget.show();
    }
    QStringList numbers() const {
        QStringList shown;
        for (int row = 0; row < list->grid()->rowCount(); ++row)
            shown << list->grid()->value(row, QStringLiteral("编号")).toString();
        return shown;
    }
    LoginState login = testing::loginState();
    QWidget widget;
    ListPart* list;
};

const db::Statement kAll{QStringLiteral("select 编号, 名称 from list_probe order by 编号")};

} // namespace

class ListPartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timedOpenAndChosenRow();
    void refusedOpenClosesFailedReloadKeepsRows();
    void openOrShowAnswersRefusals_data();
    void openOrShowAnswersRefusals();
    void showsOneLine();
    void deletesRowsTogether_data();
    void deletesRowsTogether();
    void titleClicksAndEnter();
};

void ListPartTest::timedOpenAndChosenRow() {
    AppFixture app;
    Host host(app);
    QSignalSpy status(host.list, &ListPart::statusText);
    QCOMPARE(host.list->open(kAll), 3);
    QCOMPARE(status.size(), 1);
    QVERIFY(status.first().first().toString().startsWith(QStringLiteral("查询时间：")));
    QVERIFY(status.first().first().toString().endsWith(QStringLiteral("秒   共查询到 3 条记录")));
    QCOMPARE(ListPart::timingText(1000, 3250, 7),
             QStringLiteral("查询时间：2.25秒   共查询到 7 条记录"));

    QCOMPARE(host.list->chosenRow(), -1);
    QVERIFY(host.list->selectRow(QStringLiteral("2")));
    QCOMPARE(host.list->chosenRow(), 1);
    QVERIFY(!host.list->selectRow(QStringLiteral("9")));
    QCOMPARE(host.list->shownSql(), kAll.sql);
}

void ListPartTest::refusedOpenClosesFailedReloadKeepsRows() {
    AppFixture app;
    Host host(app);
    host.list->open(kAll);
    // The table goes: the reload fails and the rows shown stay.
    app.exec(QStringLiteral("drop table list_probe"));
    QVERIFY(!host.list->reload("ListPartTest"));
    QVERIFY(host.list->isOpen());
    QCOMPARE(host.numbers(), (QStringList{"1", "2", "3"}));
    QVERIFY(!host.list->replace(kAll, "ListPartTest"));
    QCOMPARE(host.list->rowCount(), 3);
    // A statement refused on opening closes the list.
    QVERIFY_THROWS_EXCEPTION(db::SqlError, host.list->open(kAll));
    QVERIFY(!host.list->isOpen());
    QCOMPARE(host.list->rowCount(), 0);
}

void ListPartTest::openOrShowAnswersRefusals_data() {
    QTest::addColumn<QString>("refusal"); // none, the database's or the period's
    QTest::addColumn<bool>("showMessage");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QMessageBox::Icon>("icon");
    const QStringList all{"1", "2", "3"};
    QTest::newRow("opened") << "" << true << all << QMessageBox::NoIcon;
    QTest::newRow("database, its message")
        << "database" << true << QStringList{} << QMessageBox::Critical;
    QTest::newRow("database, the hint")
        << "database" << false << QStringList{} << QMessageBox::Information;
    QTest::newRow("period, the hint")
        << "period" << false << QStringList{} << QMessageBox::Information;
}

// 全部记录 shows the database's message; the period panel's 查询 closes the list and shows the
// hint, also when the statement cannot be made (a year that is not digits).
void ListPartTest::openOrShowAnswersRefusals() {
    QFETCH(QString, refusal);
    QFETCH(bool, showMessage);
    QFETCH(QStringList, numbers);
    QFETCH(QMessageBox::Icon, icon);
    AppFixture app;
    Host host(app);
    host.list->open(kAll);
    app.boxes().clear();
    const db::Statement refused{QStringLiteral("select 编号 from no_such_table")};
    const bool opened = host.list->openOrShow(
        [&] {
            if (refusal == QStringLiteral("period"))
                throw db::SqlError(QStringLiteral("not a year"));
            return refusal.isEmpty() ? kAll : refused;
        },
        showMessage ? ListPart::OnRefusal::ShowMessage : ListPart::OnRefusal::CloseAndHint,
        "ListPartTest");
    QCOMPARE(opened, refusal.isEmpty());
    QCOMPARE(host.numbers(), numbers);
    QCOMPARE(host.list->isOpen(), refusal.isEmpty());
    if (refusal.isEmpty()) {
        QCOMPARE(app.boxes().count(), 0);
        return;
    }
    QCOMPARE(app.boxes().icons(), QList<QMessageBox::Icon>{icon});
    if (showMessage)
        QVERIFY(app.boxes().texts().value(0).contains(QStringLiteral("no_such_table")));
    else
        QCOMPARE(app.boxes().texts(), QStringList{ListPart::errorText()});
}

void ListPartTest::showsOneLine() {
    AppFixture app;
    Host host(app);
    // No list of a day: nothing is opened.
    QVERIFY(!host.list->showLine({}, QStringLiteral("2")));
    QVERIFY(!host.list->isOpen());
    QVERIFY(host.list->showLine(kAll, QStringLiteral("2")));
    QCOMPARE(host.list->chosenRow(), 1);
    // A line the day's list has not: the list shows, no line is chosen.
    const db::Statement firstTwo{
        QStringLiteral("select 编号, 名称 from list_probe where 编号<>'3' order by 编号")};
    QVERIFY(!host.list->showLine(firstTwo, QStringLiteral("3")));
    QCOMPARE(host.numbers(), (QStringList{"1", "2"}));
    QCOMPARE(host.list->chosenRow(), -1);
}

void ListPartTest::deletesRowsTogether_data() {
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("logText");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("logRows");
    QTest::newRow("all go, logged") << QString() << "deleted" << QStringList{"2"} << 1;
    QTest::newRow("all go, no log row") << QString() << QString() << QStringList{"2"} << 0;
    QTest::newRow("one refused, none go") << "3"
                                          << "deleted" << QStringList{"1", "2", "3"} << 0;
}

void ListPartTest::deletesRowsTogether() {
    QFETCH(QString, refused);
    QFETCH(QString, logText);
    QFETCH(QStringList, left);
    QFETCH(int, logRows);
    AppFixture app;
    Host host(app);
    if (!refused.isEmpty())
        app.refuseDeletes(kTable, QStringLiteral("编号"), refused);
    host.list->open(kAll);
    const int logBefore = app.count(QStringLiteral("tab_rz"));
    auto remove = [&] {
        host.list->deleteRows(
            {0, 2},
            [&](int row) {
                return db::Statement{QStringLiteral("delete from list_probe where 编号=?"),
                                     {host.list->grid()->value(row, QStringLiteral("编号"))}};
            },
            logText);
    };
    if (refused.isEmpty())
        remove();
    else
        QVERIFY_THROWS_EXCEPTION(db::SqlError, remove());
    QCOMPARE(app.count(kTable), int(left.size()));
    QCOMPARE(app.count(QStringLiteral("tab_rz")) - logBefore, logRows);
    if (logRows)
        QCOMPARE(app.scalar(QStringLiteral("select 操作内容 from tab_rz where 操作内容='deleted'"))
                     .toString(),
                 logText);
    QVERIFY(host.list->reload("ListPartTest"));
    QCOMPARE(host.numbers(), left);
}

void ListPartTest::titleClicksAndEnter() {
    AppFixture app;
    Host host(app);
    host.list->open(kAll);
    QSignalSpy activated(host.list, &ListPart::activated);
    // A first click sorts descending (no marker yet).
    testing::clickTitle(host.list->grid(), QStringLiteral("名称"));
    QCOMPARE(host.numbers(), (QStringList{"1", "3", "2"}));
    QStringList clicked;
    host.list->setTitleClick([&](const QString& field) { clicked << field; });
    testing::clickTitle(host.list->grid(), QStringLiteral("编号"));
    QCOMPARE(clicked, QStringList{QStringLiteral("编号")});
    QCOMPARE(host.numbers(), (QStringList{"1", "3", "2"}));

    host.list->selectRow(QStringLiteral("3"));
    QTest::keyClick(host.list->grid(), Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    // Enter with a modifier is the grid's own.
    QTest::keyClick(host.list->grid(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(activated.size(), 1);
}

QTEST_MAIN(ListPartTest)
#include "list_part_test.moc"
