// The activity list and the activity editor on the real dialogs: the tree of types, the quick
// find, adding and changing through the editor, deleting without a question, handing the chosen
// activity back, and sorting by a title.

#include "analysis/hdgl_add_frm.h"
#include "analysis/hdgl_frm.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_header.h"
#include "platform/widgets/lb_button.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using testing::AppFixture;
using testing::clickTitle;
using testing::gridColumn;

namespace {

// Writes an activity straight into Tab_Hdlb, without the dialogs, so a test can set up its rows
// before the list opens. Each value goes through db::quoted, which lets names such as O'Neil and
// a\b be stored exactly as typed.
void addActivity(AppFixture& app, const QString& type, const QString& name,
                 const QString& remark = QString()) {
    app.exec(QStringLiteral("insert into Tab_Hdlb(活动类型,活动名称,备注)values(") +
             db::quoted(type) + QLatin1Char(',') + db::quoted(name) + QLatin1Char(',') +
             db::quoted(remark) + QLatin1Char(')'));
}

// Takes the list by value, so the caller's list keeps its order. Tests compare sorted copies
// wherever the grid's row order is not what they check.
QStringList sorted(QStringList values) {
    values.sort();
    return values;
}

// Clicks a column title as the user does.
// Makes the row the current one, as a click on it does.
void chooseRow(DataGrid* grid, int row) {
    // Only column 0 of the row is made current. That is enough for the change button to open the
    // editor on this row and for the delete button to act on it, as the later tests show.
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// Runs the editor that the action opens, filled by fill, then saves; a save the editor refuses
// leaves it open, and it is then closed with 退 出. Returns whether the save closed it.
bool runEditor(const std::function<void()>& open, const std::function<void(Tfrm_hdgl_add*)>& fill) {
    // Set from inside the modal handler and read after open() returns. The editor is modal, so
    // open() only comes back once the editor has closed.
    bool closedBySave = false;
    // The handler must be registered before open() runs, because the modal editor blocks the call
    // until it is closed. The handler then runs while the editor is shown.
    testing::whenModal("Tfrm_hdgl_add", [&](QWidget* widget) {
        auto* editor = static_cast<Tfrm_hdgl_add*>(widget);
        fill(editor);
        editor->LbButton1->click();
        // A save that is accepted hides the editor. If it is still visible after LbButton1, the
        // save was refused.
        closedBySave = !editor->isVisible();
        // Without this second click the refused editor would stay open, open() would never return
        // and the test would hang.
        if (!closedBySave)
            editor->LbButton2->click();
    });
    open();
    return closedBySave;
}

} // namespace

// Each slot builds its own AppFixture first and adds only the rows it needs. This is why counts
// such as zero rows in Tab_Hdlb hold within a slot.
class ActivityListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void treeListsTypesAndFilters();
    void clickBesideEveryNodeKeepsListUsable();
    void quickFind_data();
    void quickFind();
    void quickFindTakesBackslashLiterally_data();
    void quickFindTakesBackslashLiterally();
    void addRefusesEmptyFieldsSilently();
    void addThroughEditor();
    void changeLeavesLedgerAndRemarkBehind();
    void changeOfUnknownTypeNeedsAType();
    void deleteWithoutQuestion();
    void chooseHandsActivityBack();
    void titleClickSorts();
};

// The tree and the editor's type box must share one list: the root's children are compared, in
// order, with Tfrm_hdgl_add::ActivityTypes().
void ActivityListTest::treeListsTypesAndFilters() {
    AppFixture app;
    addActivity(app, QStringLiteral("银行存入"), QStringLiteral("存款"));
    addActivity(app, QStringLiteral("经营收入"), QStringLiteral("房租收入"));
    addActivity(app, QStringLiteral("经营支出"), QStringLiteral("水电费"));
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("活动类型管理"));

    QTreeWidgetItem* root = list.TreeView1->topLevelItem(0);
    QCOMPARE(list.TreeView1->topLevelItemCount(), 1);
    QCOMPARE(root->text(0), QStringLiteral("全部类别"));
    // The root is expanded when the list is shown, so the type nodes are visible without a click.
    QVERIFY(root->isExpanded());
    QStringList types;
    for (int i = 0; i < root->childCount(); ++i)
        types << root->child(i)->text(0);
    QCOMPARE(types, Tfrm_hdgl_add::ActivityTypes());
    QCOMPARE(types.first(), QStringLiteral("经营支出"));
    QCOMPARE(types.last(), QStringLiteral("银行存入"));

    // On showing: every activity, ordered by type.
    QCOMPARE(list.DBGridEh1->rowCount(), 3);
    // Ordering by type shows as a column that a sorted copy leaves unchanged.
    QStringList byType = gridColumn(list.DBGridEh1, QStringLiteral("活动类型"));
    QCOMPARE(byType, sorted(byType));

    // TreeView1Click is called directly with the item. Child 1 follows ActivityTypes() order, so
    // only the 经营收入 activity remains.
    list.TreeView1Click(root->child(1)); // 经营收入
    QCOMPARE(gridColumn(list.DBGridEh1, QStringLiteral("活动名称")),
             QStringList{QStringLiteral("房租收入")});
    // No activity of this type was added, so the filter leaves the grid empty rather than falling
    // back to every row.
    list.TreeView1Click(root->child(4)); // 银行支出: none
    QCOMPARE(list.DBGridEh1->rowCount(), 0);
    list.TreeView1Click(root);
    QCOMPARE(list.DBGridEh1->rowCount(), 3);
    // After the root is clicked, the list's statement has no where clause and keeps its trailing
    // blank. This is the statement that an add or a change runs again.
    QCOMPARE(list.ListSql(), QStringLiteral("select * from Tab_Hdlb "));
}

// A click on empty tree space, below every node, must leave the list usable: the row stays, and
// the quick find and a click on the root still work afterwards.
void ActivityListTest::clickBesideEveryNodeKeepsListUsable() {
    AppFixture app;
    addActivity(app, QStringLiteral("日常支出"), QStringLiteral("午餐"));
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    QTreeWidget* tree = list.TreeView1;
    // The point is 3 pixels above the viewport's bottom, and itemAt checks that no node is there.
    // If the tree ever grew into that space, the test would fail on the check instead of clicking
    // a node.
    const QPoint empty(tree->viewport()->width() / 2, tree->viewport()->height() - 3);
    QVERIFY(!tree->itemAt(empty));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, empty);
    QCOMPARE(list.DBGridEh1->rowCount(), 1);
    list.Edit1->setText(QStringLiteral("午"));
    list.SpeedButton2->click();
    QCOMPARE(list.DBGridEh1->rowCount(), 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    QCOMPARE(list.DBGridEh1->rowCount(), 1);
}

// The four names are picked so that each rule of the find shows: a blank inside 房 租, the plain 房租,
// 房 at the end of 厂房, and a quote in O'Neil.
void ActivityListTest::quickFind_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("empty lists all")
        << QString()
        << QStringList{QStringLiteral("房 租"), QStringLiteral("房租"), QStringLiteral("厂房"),
                       QStringLiteral("O'Neil")};
    QTest::newRow("part of a name")
        << QStringLiteral("房")
        << QStringList{QStringLiteral("房 租"), QStringLiteral("房租"), QStringLiteral("厂房")};
    // Leading blanks are trimmed: "  房租" finds 房租 but not 房 租.
    QTest::newRow("leading blanks dropped")
        << QStringLiteral("  房租") << QStringList{QStringLiteral("房租")};
    // The trailing blank is kept, so "房 " matches only the name that has a blank right after 房.
    QTest::newRow("trailing blanks kept")
        << QStringLiteral("房 ") << QStringList{QStringLiteral("房 租")};
    QTest::newRow("quote matched literally")
        << QStringLiteral("O'") << QStringList{QStringLiteral("O'Neil")};
}

// Every name has the same type, 日常支出, so only the typed text decides which rows remain. Results
// are compared sorted.
void ActivityListTest::quickFind() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    AppFixture app;
    for (const QString& name : {QStringLiteral("房 租"), QStringLiteral("房租"),
                                QStringLiteral("厂房"), QStringLiteral("O'Neil")})
        addActivity(app, QStringLiteral("日常支出"), name);
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    list.Edit1->setText(typed);
    list.SpeedButton2->click();
    QCOMPARE(sorted(gridColumn(list.DBGridEh1, QStringLiteral("活动名称"))), sorted(found));
}

// A backslash is an ordinary character on both engines; % and _ keep their meaning.
void ActivityListTest::quickFindTakesBackslashLiterally_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // The unescaped % and _ match every one of these three names.
    const QStringList all{QStringLiteral("a\\b"), QStringLiteral("C:\\"), QStringLiteral("O'Neil")};
    // A lone backslash finds both names that contain one, so it is not taken as an escape that
    // swallows the next character.
    QTest::newRow("backslash") << QStringLiteral("\\")
                               << QStringList{QStringLiteral("a\\b"), QStringLiteral("C:\\")};
    // A pattern that ends in a backslash still runs, and it matches only a\b.
    QTest::newRow("trailing backslash")
        << QStringLiteral("a\\") << QStringList{QStringLiteral("a\\b")};
    QTest::newRow("percent") << QStringLiteral("%") << all;
    QTest::newRow("underscore") << QStringLiteral("_") << all;
    QTest::newRow("quote") << QStringLiteral("'") << QStringList{QStringLiteral("O'Neil")};
}

void ActivityListTest::quickFindTakesBackslashLiterally() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    AppFixture app;
    for (const QString& name :
         {QStringLiteral("a\\b"), QStringLiteral("C:\\"), QStringLiteral("O'Neil")})
        addActivity(app, QStringLiteral("日常支出"), name);
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    // Boxes are cleared after the list opens, so any box counted below comes from the find itself.
    app.boxes().clear();
    list.Edit1->setText(typed);
    list.SpeedButton2->click();
    // No box at all: the find on these characters raises no error.
    QCOMPARE(app.boxes().texts(), QStringList());
    QCOMPARE(sorted(gridColumn(list.DBGridEh1, QStringLiteral("活动名称"))), sorted(found));
}

// Two ways the editor refuses a save, neither of which writes a row or shows a box.
void ActivityListTest::addRefusesEmptyFieldsSilently() {
    AppFixture app;
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    // No type: refused, and typing in the type box picks nothing.
    QVERIFY(!runEditor([&] { list.LbButton1->click(); },
                       [](Tfrm_hdgl_add* editor) {
                           editor->Edit1->setText(QStringLiteral("房租"));
                           // Typing "jy" and pressing Down in the type box selects nothing, so
                           // currentIndex stays -1 and the save is refused for want of a type.
                           QTest::keyClicks(editor->ComboBox1, QStringLiteral("jy"));
                           QTest::keyClick(editor->ComboBox1, Qt::Key_Down);
                           QCOMPARE(editor->ComboBox1->currentIndex(), -1);
                       }));
    // A type and a blank name: refused.
    QVERIFY(!runEditor([&] { list.LbButton1->click(); },
                       [](Tfrm_hdgl_add* editor) {
                           editor->ComboBox1->setCurrentIndex(1);
                           // A name made only of blanks counts as empty.
                           editor->Edit1->setText(QStringLiteral("   "));
                       }));
    QCOMPARE(app.boxes().count(), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_Hdlb")), 0);
}

void ActivityListTest::addThroughEditor() {
    AppFixture app;
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    // The tree is on 经营收入 before the add, so the statement run again after saving is that type's
    // filter. The new row must therefore be of that type to show.
    list.TreeView1Click(list.TreeView1->topLevelItem(0)->child(1)); // 经营收入
    QVERIFY(runEditor([&] { list.LbButton1->click(); },
                      [](Tfrm_hdgl_add* editor) {
                          QCOMPARE(editor->windowTitle(), QStringLiteral("活动类型增加"));
                          // The editor offers six types. Index 1 is 经营收入, the type checked in the
                          // stored row below.
                          QCOMPARE(editor->ComboBox1->count(), 6);
                          editor->ComboBox1->setCurrentIndex(1);
                          // The name and the remark are typed with blanks at both ends. The stored
                          // row shows both trimmed: 房租收入 and 每月.
                          editor->Edit1->setText(QStringLiteral("  房租收入 "));
                          editor->Memo1->setPlainText(QStringLiteral(" 每月 "));
                      }));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("增加成功!")});
    const auto rows = app.rows(QStringLiteral("select * from Tab_Hdlb"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("活动类型")).toString(), QStringLiteral("经营收入"));
    QCOMPARE(rows[0].value(QStringLiteral("活动名称")).toString(), QStringLiteral("房租收入"));
    QCOMPARE(rows[0].value(QStringLiteral("备注")).toString(), QStringLiteral("每月"));
    // The list's last statement ran again and shows the new activity.
    QCOMPARE(gridColumn(list.DBGridEh1, QStringLiteral("活动名称")),
             QStringList{QStringLiteral("房租收入")});
}

// The change is made by type and old name. It reaches every row matching both, empties their
// remark, and leaves ledger entries that name the activity untouched.
void ActivityListTest::changeLeavesLedgerAndRemarkBehind() {
    AppFixture app;
    // Two rows with the same type and name but different remarks, and a third with the same name
    // under another type.
    addActivity(app, QStringLiteral("经营支出"), QStringLiteral("运费"), QStringLiteral("甲"));
    addActivity(app, QStringLiteral("经营支出"), QStringLiteral("运费"), QStringLiteral("乙"));
    addActivity(app, QStringLiteral("日常支出"), QStringLiteral("运费"), QStringLiteral("丙"));
    // A ledger entry that names the activity in the name(type) form. The change must not rewrite
    // it.
    app.exec(
        QStringLiteral("insert into Tab_jysy(编号,活动名称,金额,日期)values('1','运费(经营支出)',"
                       "'5','2026-01-02')"));
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    list.TreeView1Click(list.TreeView1->topLevelItem(0)->child(0)); // 经营支出
    // Row 1 is the second 运费 row of 经营支出. The editor shows no remark even though that row has one.
    chooseRow(list.DBGridEh1, 1);
    QVERIFY(runEditor([&] { list.LbButton11->click(); },
                      [](Tfrm_hdgl_add* editor) {
                          QCOMPARE(editor->ComboBox1->currentText(), QStringLiteral("经营支出"));
                          QCOMPARE(editor->Edit1->text(), QStringLiteral("运费"));
                          QCOMPARE(editor->Memo1->toPlainText(), QString());
                          editor->Edit1->setText(QStringLiteral("物流费"));
                      }));
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("修改成功!")});
    // Both rows of that type and name changed, the remark emptied; the other type stays.
    QCOMPARE(app.count(QStringLiteral("Tab_Hdlb"),
                       QStringLiteral("活动名称='物流费' and 活动类型='经营支出' and 备注=''")),
             2);
    QCOMPARE(app.count(QStringLiteral("Tab_Hdlb"),
                       QStringLiteral("活动名称='运费' and 活动类型='日常支出' and 备注='丙'")),
             1);
    QCOMPARE(app.scalar(QStringLiteral("select 活动名称 from Tab_jysy")).toString(),
             QStringLiteral("运费(经营支出)"));
    // The grid reloads on the 经营支出 filter, so it shows the two renamed rows.
    QCOMPARE(gridColumn(list.DBGridEh1, QStringLiteral("活动名称")),
             (QStringList{QStringLiteral("物流费"), QStringLiteral("物流费")}));
}

// The row's type, 其他, is not among the editor's types, so the type box opens at index -1. The
// first save is refused silently.
void ActivityListTest::changeOfUnknownTypeNeedsAType() {
    AppFixture app;
    addActivity(app, QStringLiteral("其他"), QStringLiteral("杂项"));
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    QVERIFY(
        !runEditor([&] { list.LbButton11->click(); },
                   [](Tfrm_hdgl_add* editor) { QCOMPARE(editor->ComboBox1->currentIndex(), -1); }));
    QCOMPARE(app.boxes().count(), 0);
    // Picking index 2 lets the save go through and stores 日常支出, so that is the type at index 2.
    QVERIFY(runEditor([&] { list.LbButton11->click(); },
                      [](Tfrm_hdgl_add* editor) { editor->ComboBox1->setCurrentIndex(2); }));
    QCOMPARE(app.scalar(QStringLiteral("select 活动类型 from Tab_Hdlb")).toString(),
             QStringLiteral("日常支出"));
}

// Delete asks no question: one click removes every row sharing the current row's type and name,
// then reports success with an Information box.
void ActivityListTest::deleteWithoutQuestion() {
    AppFixture app;
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    // An empty list: the delete runs with two empty texts and reports success.
    list.LbButton12->click();
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("删除成功!")});

    addActivity(app, QStringLiteral("日常收入"), QStringLiteral("利息"));
    addActivity(app, QStringLiteral("日常收入"), QStringLiteral("利息"));
    addActivity(app, QStringLiteral("银行存入"), QStringLiteral("利息"));
    // The tree click reloads the grid, so it shows the three rows added after the list was opened.
    list.TreeView1Click(list.TreeView1->topLevelItem(0));
    app.boxes().clear();
    // Picks a 日常收入 row without relying on how the two types sort. If row 0 is not 日常收入, the 银行存入
    // row is first and row 2 is a 日常收入 row.
    const int row = list.DBGridEh1->value(0, QStringLiteral("活动类型")).toString() ==
                            QStringLiteral("日常收入")
                        ? 0
                        : 2;
    chooseRow(list.DBGridEh1, row);
    list.LbButton12->click();
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("删除成功!")});
    QCOMPARE(app.boxes().icons().value(0), QMessageBox::Information);
    // Both identical 日常收入 rows went with one delete, and only 银行存入 remains.
    QCOMPARE(gridColumn(list.DBGridEh1, QStringLiteral("活动类型")),
             QStringList{QStringLiteral("银行存入")});
}

void ActivityListTest::chooseHandsActivityBack() {
    AppFixture app;
    {
        // The first list has no rows, so choosing shows a box, keeps the dialog open and emits
        // nothing. The block ends that list before the second is built.
        Tfrm_hdgl list(nullptr, testing::loginState().Connection);
        list.show();
        QSignalSpy chosen(&list, &Tfrm_hdgl::activityChosen);
        list.LbButton3->click();
        QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("你未选中表格的项目!")});
        QVERIFY(list.isVisible());
        QCOMPARE(chosen.count(), 0);
    }
    // The type and name are stored with blanks around them. The signal below hands them back
    // trimmed, joined as name(type).
    app.exec(
        QStringLiteral("insert into Tab_Hdlb(活动类型,活动名称)values(' 经营收入 ',' 房租 ')"));
    addActivity(app, QStringLiteral("日常支出"), QStringLiteral("午餐"));
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    QSignalSpy chosen(&list, &Tfrm_hdgl::activityChosen);
    // The find leaves one row, the padded 房租. The 午餐 row is left out.
    list.Edit1->setText(QStringLiteral("房租"));
    list.SpeedButton2->click();
    list.LbButton3->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen[0][0].toString(), QStringLiteral("房租(经营收入)"));
    QVERIFY(!list.isVisible());
    // Choosing closes the dialog as accepted, so a caller running it modally knows an activity
    // came back.
    QCOMPARE(list.result(), int(QDialog::Accepted));
}

// The rows go in as b, c, a, so neither sorted order matches insertion. The first click on a title
// sorts descending and the second ascending.
void ActivityListTest::titleClickSorts() {
    AppFixture app;
    for (const QString& name : {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")})
        addActivity(app, QStringLiteral("日常支出"), name);
    Tfrm_hdgl list(nullptr, testing::loginState().Connection);
    list.show();
    const QString field = QStringLiteral("活动名称");
    clickTitle(list.DBGridEh1, field);
    QCOMPARE(gridColumn(list.DBGridEh1, field),
             (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    clickTitle(list.DBGridEh1, field);
    QCOMPARE(gridColumn(list.DBGridEh1, field),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// Because the test class is declared in this file, the generated moc file must be included after
// it.
QTEST_MAIN(ActivityListTest)
#include "activity_list_test.moc"
