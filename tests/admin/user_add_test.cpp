/*
 * Tests for the user-rights dialog Tfrm_user_add, driven through AppFixture. Each test builds a
 * fresh fixture, seeds tab_user with addUser, sometimes logs in, then builds the dialog and calls
 * its click methods directly. It checks the texts, captions and icons of the message boxes the
 * fixture records in app.boxes(), and the rows left in tab_user and the tab_rz log. UserDialog
 * finds the dialog's widgets by object name, and checkBrowseMode holds the browse-mode checks
 * shared with the modal run from the main window.
 */
#include "admin/user_add_frm.h"
#include "business/Public_Unit_mb.h"
#include "db/Public_DM.h"
#include "db/passwords.h"
#include "platform/grid/data_grid.h"
#include "shell/login_frm.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "store/user_statements.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using testing::AppFixture;
using testing::child;
using testing::gridColumn;

namespace {

// Returns the grid row whose 工号 cell equals workNo, or -1 when no row does, since
// QStringList::indexOf gives -1 on a miss; the cast narrows the qsizetype index to int.
int rowOf(DataGrid* grid, const QString& workNo) {
    return int(gridColumn(grid, QStringLiteral("工号")).indexOf(workNo));
}

// The boxes of the dialog, by their names.
struct UserDialog {
    // Members are built in declaration order, so the dialog exists before the child lookups below
    // run; moving it after them would search an unbuilt dialog. It takes testing::loginState(), so
    // whatever login the fixture did before the UserDialog was made is the one the dialog sees.
    Tfrm_user_add dialog{testing::loginState()};
    DataGrid* grid = child<DataGrid>(&dialog, QStringLiteral("userGrid"));
    QLineEdit* name = child<QLineEdit>(&dialog, QStringLiteral("nameEdit"));
    QLineEdit* workNo = child<QLineEdit>(&dialog, QStringLiteral("workNoEdit"));
    QComboBox* level = child<QComboBox>(&dialog, QStringLiteral("levelBox"));

    // The right's caption doubles as the object name of its check box, so
    // right(QStringLiteral("删除修改")) finds that right's box.
    QCheckBox* right(const QString& caption) { return child<QCheckBox>(&dialog, caption); }
    QToolButton* button(const char* name) {
        return child<QToolButton>(&dialog, QLatin1String(name));
    }
    // The level is set with setCurrentText, so a text that is not one of the combo box's items is
    // what the refusal cases rely on to leave the level unchanged.
    void fill(const QString& n, const QString& w, const QString& l) {
        name->setText(n);
        workNo->setText(w);
        level->setCurrentText(l);
    }
};

// The dialog as it opens, listing 0002 (删除修改 and 设计报表) and 0003.
void checkBrowseMode(Tfrm_user_add* dialog) {
    // The grid's row order is not relied on; the work numbers are sorted before being compared.
    auto* grid = child<DataGrid>(dialog, QStringLiteral("userGrid"));
    QStringList listed = gridColumn(grid, QStringLiteral("工号"));
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("0002"), QStringLiteral("0003")}));
    // The password column is loaded into the grid but must stay hidden.
    QVERIFY(!grid->column(QStringLiteral("用户密码"))->visible);

    // Browse mode.
    for (const char* name : {"newButton", "modifyButton", "deleteButton"})
        QVERIFY2(child<QToolButton>(dialog, QLatin1String(name))->isEnabled(), name);
    // In browse mode only the new, modify and delete buttons work; save, discard and the two
    // select buttons turn on only while editing.
    for (const char* name : {"saveButton", "discardButton", "selectAllButton", "selectNoneButton"})
        QVERIFY2(!child<QToolButton>(dialog, QLatin1String(name))->isEnabled(), name);
    QVERIFY(!child<QLineEdit>(dialog, QStringLiteral("nameEdit"))->isEnabled());

    // The boxes in the dialog's order, each showing its column of the selected row.
    const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
    // The rights boxes come back in the dialog's child order, so the first and last captions pin
    // that order as well as the count of 22.
    QCOMPARE(boxes.size(), 22);
    QCOMPARE(boxes.first()->text(), QStringLiteral("采购进货"));
    QCOMPARE(boxes.last()->text(), QStringLiteral("数据导入"));
    QCOMPARE(child<QCheckBox>(dialog, QStringLiteral("删除修改"))->toolTip(),
             QStringLiteral("如不打勾只允许增加不允许删除修改单据"));
    QCOMPARE(child<QCheckBox>(dialog, QStringLiteral("经营利润"))->toolTip(),
             QStringLiteral("销售出库权限"));
    // Selecting 0002 loads its name and rights into the edit boxes; the rights shown must be
    // exactly the two it was seeded with.
    dialog->GridClick(rowOf(grid, QStringLiteral("0002")));
    QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("nameEdit"))->text(), QStringLiteral("李四"));
    for (QCheckBox* box : boxes) {
        QVERIFY(!box->isEnabled());
        const bool granted =
            box->text() == QStringLiteral("删除修改") || box->text() == QStringLiteral("设计报表");
        QVERIFY2(box->isChecked() == granted, qPrintable(box->text()));
    }
}

} // namespace

// Each private slot is one test case; a slot ending in _data supplies the rows that the slot of
// the same name without it is run once for.
class UserAddTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listHidesAdminAndSelfAndShowsRights();
    void saveRefusalsInOrder_data();
    void saveRefusalsInOrder();
    void newUserSavedWithTickedRights();
    void answeringNoKeepsEditing();
    void ownWorkNumberAccepted();
    void leftoverPlaceholderEditedNotDuplicated();
    void saveOfAUserGoneElsewhereSaysSo_data();
    void saveOfAUserGoneElsewhereSaysSo();
    void placeholderLogsInUntilDiscarded();
    void deleteAsksFirst();
    void workNumberTakesDigitsAndDots();
    void closingRefusedWhileEditing();
    void untickedDeleteModifyRefusedOnBusinessScreen();
};

// User 0001 holds 用户管理 and logs in; checkBrowseMode expects only 0002 and 0003, so neither the
// logged-in user nor the 888 account other tests log in as is listed.
void UserAddTest::listHidesAdminAndSelfAndShowsRights() {
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(),
                {QStringLiteral("用户管理")});
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(),
                {QStringLiteral("删除修改"), QStringLiteral("设计报表")});
    app.addUser(QStringLiteral("0003"), QStringLiteral("王五"), QString(), {});
    QVERIFY(app.login(QStringLiteral("0001")));

    bool opened = false;
    // runCommand opens the dialog modally, so the checks run inside the callback that whenModal
    // fires for a Tfrm_user_add, and ExitClick must close it or runCommand would not return;
    // opened catches a dialog that never appeared.
    testing::whenModal("Tfrm_user_add", [&](QWidget* widget) {
        opened = true;
        auto* dialog = static_cast<Tfrm_user_add*>(widget);
        checkBrowseMode(dialog);
        dialog->ExitClick();
    });
    app.mainWindow()->runCommand(QStringLiteral("用户权限管理"));
    QVERIFY(opened);
}

// Each row breaks one more rule than the checks before it, which pins their order: the placeholder
// work number is tested first, then the level, then a work number taken by another user, then the
// name.
void UserAddTest::saveRefusalsInOrder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("workNo");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    const QString workNoFirst = QStringLiteral("如果是新增加的操作员请你先把工号修改后再保存!");
    const QString levelFirst = QStringLiteral("请先修改级别后再保存!");
    const QString taken = QStringLiteral("已经有相同的工号了，请你输入其它的工号!");
    const QString noName = QStringLiteral("请选择一个用户！");
    const QString add = QStringLiteral("增加操作员");
    QTest::newRow("unchanged placeholder") << "系统操作员"
                                           << "0000"
                                           << "级别" << workNoFirst << add;
    // " 0000 " with spaces is still refused as the placeholder number, so the work number is
    // trimmed before the comparison.
    QTest::newRow("work number left, level set") << "赵六"
                                                 << " 0000 "
                                                 << "销售员" << workNoFirst << add;
    // A taken number with the level left at 级别 gets the level message, showing the level is
    // checked before duplicates.
    QTest::newRow("level left, taken number") << ""
                                              << "0002"
                                              << "级别" << levelFirst << add;
    // A taken number with no name gets the taken message, so duplicates are checked before the
    // name.
    QTest::newRow("number of another user, no name") << ""
                                                     << "0002"
                                                     << "销售员" << taken << add;
    // An empty caption means the caption of this box is not checked.
    QTest::newRow("no name") << "   "
                             << "0007"
                             << "销售员" << noName << QString();
}

void UserAddTest::saveRefusalsInOrder() {
    QFETCH(QString, name);
    QFETCH(QString, workNo);
    QFETCH(QString, level);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    AppFixture app;
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    // Logging in as 888 lets NewClick insert the placeholder row 0000 that the refusals are made
    // against.
    QVERIFY(app.login(QStringLiteral("888")));
    UserDialog d;
    d.dialog.NewClick();
    QVERIFY(d.dialog.isEditing());
    // Clears the notice NewClick shows, so only the refusal is left to compare.
    app.boxes().clear();

    d.fill(name, workNo, level);
    d.dialog.SaveClick();
    QCOMPARE(app.boxes().texts(), QStringList{message});
    if (!caption.isEmpty())
        QCOMPARE(app.boxes().captions().first(), caption);
    QVERIFY(d.dialog.isEditing());
    // After any refusal the placeholder row is still exactly as NewClick wrote it: 工号 0000, 级别
    // '级别' and name 系统操作员.
    QCOMPARE(app.count(QStringLiteral("tab_user"),
                       QStringLiteral("工号='0000' and 级别='级别' and 用户名称='系统操作员'")),
             1);
}

void UserAddTest::newUserSavedWithTickedRights() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    app.boxes().clear();
    UserDialog d;
    d.dialog.show();
    d.dialog.NewClick();
    // NewClick tells the user a number was generated and logs the action to tab_rz as 重要, naming
    // the logged-in 888.
    QCOMPARE(app.boxes().texts().first(),
             QStringLiteral("新的工号已经生成了,请及时更改密码和工号!"));
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888执行--新增操作用户!' and 性质='重要'")),
             1);
    // Only the placeholder is listed, in edit mode, with every right ticked.
    QCOMPARE(gridColumn(d.grid, QStringLiteral("工号")), QStringList{QStringLiteral("0000")});
    QVERIFY(d.dialog.isEditing());
    QVERIFY(d.button("saveButton")->isEnabled());
    QVERIFY(!d.button("newButton")->isEnabled());
    QCOMPARE(d.level->currentText(), QStringLiteral("级别"));
    QVERIFY(d.right(QStringLiteral("新增单据"))->isChecked());
    QVERIFY(d.right(QStringLiteral("新增单据"))->isEnabled());

    d.button("selectNoneButton")->click();
    for (QCheckBox* box : d.dialog.findChildren<QCheckBox*>())
        QVERIFY(!box->isChecked());
    d.button("selectAllButton")->click();
    for (QCheckBox* box : d.dialog.findChildren<QCheckBox*>())
        QVERIFY(box->isChecked());
    d.button("selectNoneButton")->click();
    d.right(QStringLiteral("采购进货"))->setChecked(true);
    d.right(QStringLiteral("删除修改"))->setChecked(true);
    // The name " 王 五 " is stored as "王 五": the ends are trimmed and the inner space is kept.
    d.fill(QStringLiteral(" 王 五 "), QStringLiteral("0010"), QStringLiteral("采购员"));
    app.boxes().clear();
    d.dialog.SaveClick();
    QCOMPARE(app.boxes().texts(),
             (QStringList{QStringLiteral("确定修改资料吗？"), QStringLiteral("修改成功！")}));
    QCOMPARE(app.boxes().captions().first(), QStringLiteral("资料修改"));
    QVERIFY(!d.dialog.isEditing());

    const auto rows = app.rows(QStringLiteral("select * from tab_user where 工号='0010'"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("用户名称")).toString(), QStringLiteral("王 五"));
    QCOMPARE(rows[0].value(QStringLiteral("级别")).toString(), QStringLiteral("采购员"));
    // The empty password, stored as its hash.
    const QString password = rows[0].value(QStringLiteral("用户密码")).toString();
    // The new user's password is stored as a hash that matches the empty password.
    QVERIFY(db::isPasswordHash(password));
    QVERIFY(db::passwordMatches(password, QString()));
    for (const QString& right : AppFixture::allRights()) {
        const bool granted =
            right == QStringLiteral("采购进货") || right == QStringLiteral("删除修改");
        QCOMPARE(rows[0].value(right).toInt(), granted ? 1 : 0);
    }
    // No 0000 row is left once the save succeeds.
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0000'")), 0);
    // Saving writes no log row; the list shows every user again.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 2); // the login and the new user
    QCOMPARE(gridColumn(d.grid, QStringLiteral("工号")), QStringList{QStringLiteral("0010")});
    QVERIFY(!d.right(QStringLiteral("采购进货"))->isEnabled());
}

// With no login and 0002 the only listed user, ModifyClick edits 0002; answering No to the
// confirmation writes nothing, shows no success box and keeps the dialog in edit mode.
void UserAddTest::answeringNoKeepsEditing() {
    AppFixture app;
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    UserDialog d;
    d.dialog.ModifyClick();
    d.fill(QStringLiteral("李四四"), QStringLiteral("0002"), QStringLiteral("经理"));
    app.boxes().answer(QMessageBox::No);
    d.dialog.SaveClick();
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("确定修改资料吗？")});
    QVERIFY(d.dialog.isEditing());
    QCOMPARE(
        app.scalar(QStringLiteral("select 用户名称 from tab_user where 工号='0002'")).toString(),
        QStringLiteral("李四"));
}

// Keeping one's own work number is not reported as taken, and the saved rights are what the boxes
// show: 销售出货 loaded from the row stays set and 销售退货 is added.
void UserAddTest::ownWorkNumberAccepted() {
    AppFixture app;
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(),
                {QStringLiteral("销售出货")});
    app.addUser(QStringLiteral("0003"), QStringLiteral("王五"), QString(), {});
    UserDialog d;
    d.dialog.GridClick(rowOf(d.grid, QStringLiteral("0002")));
    d.dialog.ModifyClick();
    QVERIFY(d.dialog.isEditing());
    d.fill(QStringLiteral("李四"), QStringLiteral("0002"), QStringLiteral("经理"));
    d.right(QStringLiteral("销售退货"))->setChecked(true);
    d.dialog.SaveClick();
    QCOMPARE(app.boxes().texts().last(), QStringLiteral("修改成功！"));
    const auto rows = app.rows(QStringLiteral("select * from tab_user where 工号='0002'"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("级别")).toString(), QStringLiteral("经理"));
    QCOMPARE(rows[0].value(QStringLiteral("销售出货")).toInt(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("销售退货")).toInt(), 1);
    // The other user is untouched.
    QCOMPARE(app.scalar(QStringLiteral("select 级别 from tab_user where 工号='0003'")).toString(),
             QStringLiteral("销售员"));
}

// PlaceholderInsertSql writes a 0000 row straight into tab_user, so the dialog lists it before any
// NewClick.
void UserAddTest::leftoverPlaceholderEditedNotDuplicated() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    // A placeholder left by an earlier run that ended without saving or discarding it.
    app.exec(PlaceholderInsertSql(QString()));
    UserDialog d;
    QVERIFY(gridColumn(d.grid, QStringLiteral("工号")).contains(QStringLiteral("0000")));
    app.boxes().clear();
    // NewClick finds the existing placeholder: it shows one warning naming 0000, inserts no second
    // row, writes no 新增操作用户 log and makes that row the one being edited.
    d.dialog.NewClick();
    QCOMPARE(app.boxes().count(), 1);
    QVERIFY(app.boxes().texts().first().contains(QStringLiteral("0000")));
    QCOMPARE(app.boxes().captions().first(), QStringLiteral("增加操作员"));
    QCOMPARE(app.boxes().icons().first(), QMessageBox::Warning);
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0000'")), 1);
    QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%新增操作用户%'")),
             0);
    // The existing placeholder is the row being edited.
    QVERIFY(d.dialog.isEditing());
    QCOMPARE(d.workNo->text(), QStringLiteral("0000"));

    // Discarding a new user deletes the 0000 row and logs the discard as 一般.
    d.dialog.DiscardClick();
    QVERIFY(!d.dialog.isEditing());
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0000'")), 0);
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888执行--放弃新增操作员操作!' and "
                                      "性质='一般'")),
             1);
}

// Another computer saved or discarded the same placeholder between the listing and 保存: the
// save changes no row, says so and stays in edit mode, with the list refreshed.
void UserAddTest::saveOfAUserGoneElsewhereSaysSo_data() {
    // Two ways another computer can remove the 0000 row: delete it, or save it under 0011;
    // listedAfter is the sorted list expected once the dialog refreshes.
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QStringList>("listedAfter");
    QTest::newRow("discarded") << QStringLiteral("delete from tab_user where 工号='0000'")
                               << QStringList{QStringLiteral("0002"), QStringLiteral("0003")};
    QTest::newRow("saved") << QStringLiteral("update tab_user set 工号='0011' where 工号='0000'")
                           << QStringList{QStringLiteral("0002"), QStringLiteral("0003"),
                                          QStringLiteral("0011")};
}

void UserAddTest::saveOfAUserGoneElsewhereSaysSo() {
    QFETCH(QString, elsewhere);
    QFETCH(QStringList, listedAfter);
    AppFixture app;
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    app.addUser(QStringLiteral("0003"), QStringLiteral("王五"), QString(), {});
    QVERIFY(app.login(QStringLiteral("888")));
    UserDialog d;
    d.dialog.show();
    d.dialog.NewClick();
    d.fill(QStringLiteral("王五"), QStringLiteral("0010"), QStringLiteral("采购员"));
    {
        // The other computer, on a connection of its own.
        QSqlDatabase other =
            QSqlDatabase::cloneDatabase(TDM_Public::database(), QStringLiteral("other"));
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY2(query.exec(elsewhere), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    app.boxes().clear();
    // The save finds no 0000 row to update, so 0010 never appears and the dialog reports the row
    // as changed or deleted elsewhere.
    d.dialog.SaveClick();
    QCOMPARE(app.boxes().texts(),
             (QStringList{QStringLiteral("确定修改资料吗？"),
                          QStringLiteral("该操作员已被其他电脑修改或删除，请刷新后重试。")}));
    QVERIFY(d.dialog.isEditing());
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0010'")), 0);
    QStringList listed = gridColumn(d.grid, QStringLiteral("工号"));
    listed.sort();
    QCOMPARE(listed, listedAfter);
}

void UserAddTest::placeholderLogsInUntilDiscarded() {
    AppFixture app;
    UserDialog d;
    d.dialog.NewClick();
    // Builds a login form on the dialog's connection, types 0000 and reports whether resultFlag
    // comes back 1.
    auto tryLogin = [] {
        Tfrm_login login(testing::loginState().Connection);
        login.findChild<QComboBox*>(QStringLiteral("workNoBox"))
            ->setEditText(QStringLiteral("0000"));
        login.LoginClick();
        return login.resultFlag() == 1;
    };
    // While the placeholder exists, 0000 can log in and holds 用户管理.
    QVERIFY(tryLogin());
    QVERIFY(UserState(testing::loginState().Connection, QStringLiteral("0000"), {})
                .hasRight(QStringLiteral("用户管理")));
    d.dialog.DiscardClick();
    app.boxes().clear();
    // After the discard the same login fails because 0000 no longer exists.
    QVERIFY(!tryLogin());
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("对不起，此工号不存在!")});
}

void UserAddTest::deleteAsksFirst() {
    AppFixture app;
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    app.addUser(QStringLiteral("0003"), QStringLiteral("王五"), QString(), {});
    UserDialog d;
    d.dialog.GridClick(rowOf(d.grid, QStringLiteral("0003")));
    // The No set here answers the first delete question; the second DeleteClick below goes
    // through, as the test expects.
    app.boxes().answer(QMessageBox::No);
    d.dialog.DeleteClick();
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("确定删除当前选择用户吗？")});
    QCOMPARE(app.boxes().captions().first(), QStringLiteral("用户删除"));
    // Three rows remain: 0002, 0003 and one account the dialog does not list.
    QCOMPARE(app.count(QStringLiteral("tab_user")), 3);

    d.dialog.DeleteClick();
    QCOMPARE(app.boxes().texts().last(), QStringLiteral("删除成功！"));
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0003'")), 0);
    QCOMPARE(gridColumn(d.grid, QStringLiteral("工号")), QStringList{QStringLiteral("0002")});
    // Deleting a user writes nothing to tab_rz.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);

    // With the list empty nothing happens after the question.
    d.dialog.DeleteClick();
    // The call before this one deletes 0002 and empties the list; this one runs on the empty list,
    // and the single row left is the unlisted account.
    d.dialog.DeleteClick();
    QCOMPARE(app.count(QStringLiteral("tab_user")), 1);
    // With nothing listed, modify is disabled.
    QVERIFY(!d.button("modifyButton")->isEnabled());
}

void UserAddTest::workNumberTakesDigitsAndDots() {
    AppFixture app;
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    UserDialog d;
    d.dialog.show();
    d.dialog.ModifyClick();
    d.workNo->clear();
    // Only digits and dots are accepted: typing "1a2.b-3 " leaves "12.3", and one backspace then
    // removes the 3.
    QTest::keyClicks(d.workNo, QStringLiteral("1a2.b-3 "));
    QCOMPARE(d.workNo->text(), QStringLiteral("12.3"));
    QTest::keyClick(d.workNo, Qt::Key_Backspace);
    QCOMPARE(d.workNo->text(), QStringLiteral("12."));
}

void UserAddTest::closingRefusedWhileEditing() {
    AppFixture app;
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    UserDialog d;
    d.dialog.show();
    d.dialog.ModifyClick();
    // ExitClick and close() are both refused during an edit, each showing the same box once, so
    // two identical texts are recorded and the dialog stays visible.
    d.dialog.ExitClick();
    d.dialog.close();
    QVERIFY(d.dialog.isVisible());
    QCOMPARE(app.boxes().texts(),
             QStringList(2, QStringLiteral("你还有操作没有完成，不能关闭窗口")));
    // Discarding an edit of an existing user leaves that user alone.
    d.dialog.DiscardClick();
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("工号='0002'")), 1);
    // Once the edit is discarded, ExitClick closes the dialog.
    d.dialog.ExitClick();
    QVERIFY(!d.dialog.isVisible());
}

void UserAddTest::untickedDeleteModifyRefusedOnBusinessScreen() {
    AppFixture app;
    app.addUser(
        QStringLiteral("0002"), QStringLiteral("李四"), QString(),
        {QStringLiteral("采购进货"), QStringLiteral("新增单据"), QStringLiteral("删除修改")});
    {
        // The dialog lives in its own scope, so it is destroyed before the login below.
        UserDialog d;
        d.dialog.GridClick(rowOf(d.grid, QStringLiteral("0002")));
        d.dialog.ModifyClick();
        QVERIFY(d.right(QStringLiteral("删除修改"))->isChecked());
        d.right(QStringLiteral("删除修改"))->setChecked(false);
        d.dialog.SaveClick();
        QCOMPARE(app.boxes().texts().last(), QStringLiteral("修改成功！"));
    }
    QVERIFY(app.login(QStringLiteral("0002")));
    // The purchase screen opens after the login of a user who holds 采购进货.
    const QList<QWidget*> screens = app.mainWindow()->childScreens();
    QCOMPARE(screens.size(), 1);
    auto* screen = qobject_cast<TMb_Public_Unit*>(screens.first());
    QVERIFY(screen);
    app.boxes().clear();
    // With 删除修改 unticked, both the second and third buttons of the screen return false and each
    // shows the same refusal once.
    QVERIFY(!screen->LbButton2Click());
    QVERIFY(!screen->LbButton3Click());
    QCOMPARE(
        app.boxes().texts(),
        QStringList(2, QStringLiteral("对不起,你没有删除和修改单据的权限,请您联系-系统管理员")));
    // Adding stays with 新增单据.
    app.boxes().clear();
    // TableName is set to Tab_Cgjh before the add button is pressed.
    screen->TableName = QStringLiteral("Tab_Cgjh");
    // The qualified call runs TMb_Public_Unit's own LbButton1Click even if the screen overrides
    // it; it returns true, shows no box and sets a new document number.
    QVERIFY(screen->TMb_Public_Unit::LbButton1Click());
    QCOMPARE(app.boxes().count(), 0);
    QVERIFY(!screen->NewDocNo.isEmpty());
}

// QTEST_MAIN supplies main, which runs every UserAddTest slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(UserAddTest)
#include "user_add_test.moc"
