/*
 * Drives the password-change dialog against an AppFixture made afresh in each test and checks what
 * the dialog shows, stores and logs. confirm runs once per confirm_data row: it writes the row's
 * starting password straight into the user table, fills the dialog's four inputs found by object
 * name, presses confirm, then reads back the message boxes, the dialog's visibility, the stored
 * password and the log table. emptyPasswordDisablesBoxes checks what the check box does to the
 * inputs. cancelLogs opens the dialog through the main window's command, and a handler registered
 * with whenModal closes or cancels it while it is modal.
 */
#include "db/passwords.h"
#include "shell/main_frm.h"
#include "shell/modify_password_frm.h"
#include "shell/public_unit.h"
#include "tests/support/app_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using testing::AppFixture;

class ModifyPasswordTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void confirm_data();
    void confirm();
    void emptyPasswordDisablesBoxes();
    void cancelLogs();
};

void ModifyPasswordTest::confirm_data() {
    QTest::addColumn<QVariant>("stored"); // null for a NULL password
    QTest::addColumn<QString>("oldTyped");
    QTest::addColumn<QString>("newTyped");
    QTest::addColumn<QString>("repeatTyped");
    QTest::addColumn<bool>("useEmpty");
    QTest::addColumn<QString>("message");
    // A null storedAfter means the stored value must stay exactly as the row began; the hash rows
    // need this because their hash is only known at run time.
    QTest::addColumn<QVariant>("storedAfter");

    QTest::newRow("changed") << QVariant("old") << "old"
                             << "new"
                             << "new" << false << "密码修改成功！" << QVariant("new");
    // Blanks are trimmed from the stored and every typed password: stored ' old ' matches typed
    // 'old  ', and typed ' new' and 'new ' agree and are saved as the hash of 'new'.
    QTest::newRow("blanks ignored") << QVariant(" old ") << "old  "
                                    << " new"
                                    << "new " << false << "密码修改成功！" << QVariant("new");
    QTest::newRow("wrong old") << QVariant("old") << "OLD"
                               << "new"
                               << "new" << false << "原始密码错误!" << QVariant("old");
    QTest::newRow("repeat differs")
        << QVariant("old") << "old"
        << "new"
        << "neW" << false << "输入有误！请重新输入密码" << QVariant("old");
    QTest::newRow("new empty") << QVariant("old") << "old"
                               << ""
                               << "" << false << "输入有误！请重新输入密码" << QVariant("old");
    // With the empty-password box checked, the empty new entries are accepted, and the hash stored
    // afterwards matches the empty text.
    QTest::newRow("empty password") << QVariant("old") << "old"
                                    << ""
                                    << "" << true << "密码修改成功！" << QVariant("");
    // A stored hash is checked against the trimmed old entry, so ' old' passes here while 'Old' in
    // the next row fails on letter case.
    QTest::newRow("hash stored, right old")
        << QVariant(db::hashPassword(QStringLiteral("old"))) << " old"
        << "new"
        << "new" << false << "密码修改成功！" << QVariant("new");
    QTest::newRow("hash stored, wrong old")
        << QVariant(db::hashPassword(QStringLiteral("old"))) << "Old"
        << "new"
        << "new" << false << "原始密码错误!" << QVariant();
    // A NULL stored password accepts any old entry; the quote in the new password must reach the
    // table intact.
    QTest::newRow("null stored needs no old")
        << QVariant() << "anything"
        << "x'y"
        << "x'y" << false << "密码修改成功！" << QVariant("x'y");
}

void ModifyPasswordTest::confirm() {
    QFETCH(QVariant, stored);
    QFETCH(QString, oldTyped);
    QFETCH(QString, newTyped);
    QFETCH(QString, repeatTyped);
    QFETCH(bool, useEmpty);
    QFETCH(QString, message);
    QFETCH(QVariant, storedAfter);

    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(), {});
    // A null row is written as SQL null, and every other value, hashes included, as quoted text
    // set directly, without the dialog's own hashing.
    app.exec(stored.isNull() ? QStringLiteral("update tab_user set 用户密码=null where 工号='0001'")
                             : QStringLiteral("update tab_user set 用户密码='%1' where 工号='0001'")
                                   .arg(stored.toString()));
    // The dialog is shown so that isVisible can later tell whether confirming closed it.
    Tfrm_modify_password dialog(UserState(testing::loginState().Connection, QStringLiteral("0001"),
                                          QStringLiteral("张三")));
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("oldPasswordEdit"))->setText(oldTyped);
    dialog.findChild<QLineEdit*>(QStringLiteral("newPasswordEdit"))->setText(newTyped);
    dialog.findChild<QLineEdit*>(QStringLiteral("confirmPasswordEdit"))->setText(repeatTyped);
    dialog.findChild<QCheckBox*>(QStringLiteral("emptyPasswordCheck"))->setChecked(useEmpty);
    dialog.ConfirmClick();
    // Exactly one message box must have appeared, and it must carry the row's text.
    QCOMPARE(app.boxes().texts(), QStringList{message});
    const bool success = message == QStringLiteral("密码修改成功！");
    // Success hides the dialog; each refusal leaves it open for another try.
    QCOMPARE(dialog.isVisible(), !success);
    // A changed password is stored as its hash; a refused change leaves the stored value.
    const QString after =
        app.scalar(QStringLiteral("select 用户密码 from tab_user where 工号='0001'")).toString();
    if (success) {
        // The stored hash must match the expected text and reject that text with an 'x' appended,
        // so a matcher that accepted anything would fail.
        QVERIFY(db::isPasswordHash(after));
        QVERIFY(db::passwordMatches(after, storedAfter.toString()));
        QVERIFY(!db::passwordMatches(after, storedAfter.toString() + QLatin1Char('x')));
    } else {
        // Refusals leave the column untouched; a null storedAfter expects the original stored
        // text, which in the hash row is the hash itself.
        QCOMPARE(after, storedAfter.isNull() ? stored.toString() : storedAfter.toString());
    }
    // A successful change writes no log row.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);
    // A wrong old password clears the old-password input; an input error clears the new-password
    // input.
    if (message == QStringLiteral("原始密码错误!"))
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("oldPasswordEdit"))->text().isEmpty());
    if (message == QStringLiteral("输入有误！请重新输入密码"))
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("newPasswordEdit"))->text().isEmpty());
}

// The dialog is never shown here: toggling the check box alone disables both new-password inputs,
// and unchecking enables them again.
void ModifyPasswordTest::emptyPasswordDisablesBoxes() {
    AppFixture app;
    Tfrm_modify_password dialog(UserState(testing::loginState().Connection, QStringLiteral("888"),
                                          QStringLiteral("系统管理员")));
    auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("emptyPasswordCheck"));
    check->setChecked(true);
    QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("newPasswordEdit"))->isEnabled());
    QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("confirmPasswordEdit"))->isEnabled());
    check->setChecked(false);
    QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("newPasswordEdit"))->isEnabled());
}

void ModifyPasswordTest::cancelLogs() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    const int before = app.count(QStringLiteral("tab_rz"));
    bool closedByBox = false;
    // whenModal registers a handler that receives the dialog once it runs modally inside
    // runCommand; closedByBox proves the handler ran.
    testing::whenModal("Tfrm_modify_password", [&closedByBox](QWidget* dialog) {
        // The window's close box writes nothing.
        dialog->close();
        closedByBox = true;
    });
    app.mainWindow()->runCommand(QStringLiteral("修改密码"));
    QVERIFY(closedByBox);
    QCOMPARE(app.count(QStringLiteral("tab_rz")), before);

    // Cancel must write exactly one log row, marked important and naming work number 888; the like
    // filter picks it out among any other rows.
    testing::whenModal("Tfrm_modify_password", [](QWidget* dialog) {
        static_cast<Tfrm_modify_password*>(dialog)->CancelClick();
    });
    app.mainWindow()->runCommand(QStringLiteral("修改密码"));
    const auto log =
        app.rows(QStringLiteral("select 操作内容,性质 from tab_rz where 操作内容 like '%放弃%'"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].value(QStringLiteral("操作内容")).toString(),
             QStringLiteral("工号为：888 放弃修改密码!"));
    QCOMPARE(log[0].value(QStringLiteral("性质")).toString(), QStringLiteral("重要"));
}

QTEST_MAIN(ModifyPasswordTest)
#include "modify_password_test.moc"
