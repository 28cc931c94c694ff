/*
 * Exercises the login dialog, password storage and the start-up checks around logging in. Each
 * slot builds its own AppFixture database and drives Tfrm_login, or the main window that shows it,
 * as a user would. Password rows run twice, once with the value stored as typed and once as its
 * hash. They check acceptance, the message box, the tab_rz login row, and that a plain password
 * becomes a hash after a successful login. Other slots cover work-number lookup, the owner filters
 * derived from the logged-in user, the splash screen's timing, dragging the dialog, and refusing a
 * database this desktop user cannot write.
 */
#include "db/Public_DM.h"
#include "db/passwords.h"
#include "db/sql_text.h"
#include "platform/sys/file_lock.h"
#include "platform/widgets/splash_screen.h"
#include "shell/login_frm.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "tests/support/app_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <unistd.h>

using testing::AppFixture;
using testing::MessageBoxWatcher;

namespace {

// Reads the raw password column for one work number, so a test can tell a value stored as typed
// from a hash. The default is the user most slots add. The number is pasted into the SQL text, so
// only test constants go in.
QString storedPassword(AppFixture& app, const QString& workNo = QStringLiteral("0001")) {
    return app.scalar(QStringLiteral("select 用户密码 from tab_user where 工号='%1'").arg(workNo))
        .toString();
}

} // namespace

// Drives the login dialog directly, as the user would.
class LoginTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First: every AppFixture after it makes the test run's cheap hashes.
    void hashesUseTheInteractiveLimits();
    void passwords_data();
    void passwords();
    void unknownWorkNumberEmptiesBoxes();
    void emptyWorkNumberAsksForOne();
    void workNumberListHasNoEmptyItem();
    void loginThroughMainWindowSetsState();
    void closingWithoutLoginEndsProgram();
    void ownerFilters_data();
    void ownerFilters();
    void ownerFilterQuotesTheName();
    void splashRevealsAndCloses();
    void draggingThePictureMovesTheDialog();
    void startUpHashesPlainPasswords();
    void unwritableDatabaseRefusedBeforeLogin_data();
    void unwritableDatabaseRefusedBeforeLogin();
};

void LoginTest::hashesUseTheInteractiveLimits() {
    // Argon2id with libsodium's interactive limits: two passes over 64 MiB.
    const QString hash = db::hashPassword(QStringLiteral(" secret "));
    QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(hash));
    // Blanks around the password are dropped before hashing and comparing: the hash of " secret "
    // matches "secret". Case still counts, as the next line shows.
    QVERIFY(db::passwordMatches(hash, QStringLiteral("secret")));
    QVERIFY(!db::passwordMatches(hash, QStringLiteral("Secret")));
}

// Rows come in pairs that differ only in the hashed column, so the plain and the hashed comparison
// must agree case by case. Blanks on either side are ignored, case is not, and an empty password
// matches only an empty one.
void LoginTest::passwords_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("hashed"); // stored as its hash; else as typed, by an older version
    QTest::newRow("same, plain") << QStringLiteral("abc") << QStringLiteral("abc") << true << false;
    QTest::newRow("same, hash") << QStringLiteral("abc") << QStringLiteral("abc") << true << true;
    QTest::newRow("wrong, plain") << QStringLiteral("abc") << QStringLiteral("abd") << false
                                  << false;
    QTest::newRow("wrong, hash") << QStringLiteral("abc") << QStringLiteral("abd") << false << true;
    QTest::newRow("case differs, plain")
        << QStringLiteral("abc") << QStringLiteral("ABC") << false << false;
    QTest::newRow("case differs, hash")
        << QStringLiteral("abc") << QStringLiteral("ABC") << false << true;
    QTest::newRow("blanks typed around, plain")
        << QStringLiteral("abc") << QStringLiteral("  abc ") << true << false;
    QTest::newRow("blanks typed around, hash")
        << QStringLiteral("abc") << QStringLiteral("  abc ") << true << true;
    QTest::newRow("blanks stored around, plain")
        << QStringLiteral(" abc ") << QStringLiteral("abc") << true << false;
    QTest::newRow("blanks stored around, hash")
        << QStringLiteral(" abc ") << QStringLiteral("abc") << true << true;
    QTest::newRow("empty stored, empty typed, plain")
        << QStringLiteral("") << QStringLiteral("") << true << false;
    QTest::newRow("empty stored, empty typed, hash")
        << QStringLiteral("") << QStringLiteral("") << true << true;
    QTest::newRow("empty stored, text typed, plain")
        << QStringLiteral("") << QStringLiteral("x") << false << false;
    QTest::newRow("empty stored, text typed, hash")
        << QStringLiteral("") << QStringLiteral("x") << false << true;
    // A single quote must survive both the lookup and the rewrite of the stored value without
    // breaking the SQL.
    QTest::newRow("quote in password, plain")
        << QStringLiteral("a'b") << QStringLiteral("a'b") << true << false;
    QTest::newRow("quote in password, hash")
        << QStringLiteral("a'b") << QStringLiteral("a'b") << true << true;
}

void LoginTest::passwords() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(bool, hashed);
    // A fresh fixture per row, so tab_rz and tab_user hold only what this row adds.
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"),
                hashed ? db::hashPassword(stored) : stored, {});
    // The dialog works on the fixture's connection, taken from testing::loginState().
    Tfrm_login dialog(testing::loginState().Connection);
    dialog.show();
    MessageBoxWatcher& boxes = app.boxes();
    dialog.findChild<QComboBox*>(QStringLiteral("workNoBox"))->setEditText(QStringLiteral("0001"));
    // Lookup fills the name box from the user row, which shows the user was found before any
    // password is tried.
    dialog.Lookup();
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("nameBox"))->text(),
             QStringLiteral("张三"));
    dialog.findChild<QLineEdit*>(QStringLiteral("passwordBox"))->setText(typed);
    // Taken before the login so that the refused branch can prove the stored value was left as it
    // was.
    const QString before = storedPassword(app);
    dialog.LoginClick();
    // An accepted dialog sets resultFlag to 1 and hides itself; a refused one keeps 0 and stays
    // open for another try.
    QCOMPARE(dialog.resultFlag(), accepted ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(dialog.workNo(), QStringLiteral("0001"));
        QCOMPARE(dialog.userName(), QStringLiteral("张三"));
        const auto log = app.rows(QStringLiteral("select * from tab_rz"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].value(QStringLiteral("操作内容")).toString(),
                 QStringLiteral("工号为：0001 姓名为:张三 的操作员成功登入了进销存软件系统"));
        QCOMPARE(log[0].value(QStringLiteral("性质")).toString(), QStringLiteral("重要"));
        // The login row's computer column stays empty; only rows written after the login carry the
        // computer label.
        QCOMPARE(log[0].value(QStringLiteral("操作电脑名")).toString(), QString());
        // A password stored as typed is its hash from this login on; no hash goes to the log.
        const QString after = storedPassword(app);
        QVERIFY(db::isPasswordHash(after));
        // The new hash matches the text as typed, blanks included. With typed "  abc ", the
        // trimmed "abc" is what was hashed.
        QVERIFY(db::passwordMatches(after, typed));
        QVERIFY(!db::passwordMatches(after, typed + QLatin1Char('x')));
        QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%argon%'")), 0);
    } else {
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("对不起密码错误!不能登入")});
        QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);
        // A refused login leaves no work number behind, and the stored value is compared with the
        // copy read before the click.
        QVERIFY(dialog.workNo().isEmpty());
        QCOMPARE(storedPassword(app), before);
    }
}

void LoginTest::unknownWorkNumberEmptiesBoxes() {
    AppFixture app;
    Tfrm_login dialog(testing::loginState().Connection);
    dialog.show();
    auto* workNo = dialog.findChild<QComboBox*>(QStringLiteral("workNoBox"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("nameBox"));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("passwordBox"));
    // 888 is the administrator every new database has, so this lookup shows the dialog works
    // before the unknown number is tried.
    workNo->setEditText(QStringLiteral("888"));
    dialog.Lookup();
    QCOMPARE(name->text(), QStringLiteral("系统管理员"));

    MessageBoxWatcher& boxes = app.boxes();
    workNo->setEditText(QStringLiteral("4711"));
    password->setText(QStringLiteral("secret"));
    // Moving into the password box runs the lookup.
    password->setFocus();
    // The focus change is handled through the event loop, so the box is waited for rather than
    // counted at once.
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.texts().first(), QStringLiteral("对不起，此工号不存在!"));
    QVERIFY(name->text().isEmpty());
    QVERIFY(password->text().isEmpty());

    // The login itself looks the number up again instead of using an earlier row.
    password->setText(QString());
    // With the password emptied, the count rising to two and the flag staying 0 show the unknown
    // number is refused a second time.
    dialog.LoginClick();
    QTRY_COMPARE(boxes.count(), 2);
    QCOMPARE(dialog.resultFlag(), 0);
}

void LoginTest::emptyWorkNumberAsksForOne() {
    AppFixture app;
    Tfrm_login dialog(testing::loginState().Connection);
    dialog.show();
    MessageBoxWatcher& boxes = app.boxes();
    // A number of only blanks counts as no number at all.
    dialog.findChild<QComboBox*>(QStringLiteral("workNoBox"))->setEditText(QStringLiteral("   "));
    dialog.LoginClick();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请选择一个工号")});
    QCOMPARE(dialog.resultFlag(), 0);
}

// Users added as 0002 and then 0001 come back sorted as text, with 888 last and no blank entry.
// The list is filled when the dialog is built, before it is shown.
void LoginTest::workNumberListHasNoEmptyItem() {
    AppFixture app;
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(), {});
    Tfrm_login dialog(testing::loginState().Connection);
    auto* workNo = dialog.findChild<QComboBox*>(QStringLiteral("workNoBox"));
    QStringList items;
    for (int i = 0; i < workNo->count(); ++i)
        items << workNo->itemText(i);
    QCOMPARE(items,
             (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("888")}));
}

void LoginTest::loginThroughMainWindowSetsState() {
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("pw"), {});
    QVERIFY(app.login(QStringLiteral("0001"), QStringLiteral("pw")));
    // After a login through the main window, the state carries the computer label and the status
    // bar's second panel names the user.
    QCOMPARE(app.mainWindow()->loginState().CurComputer, QStringLiteral("当前计算机"));
    QCOMPARE(app.mainWindow()->statusPanelText(1), QStringLiteral("当前操作用户：张三 工号：0001"));
    QVERIFY(!app.programEnded());
    // Later log rows carry the computer label; the login row does not.
    app.mainWindow()->runCommand(QStringLiteral("库存查看"));
    const auto log =
        app.rows(QStringLiteral("select 操作电脑名 from tab_rz order by 时间, 操作内容"));
    QCOMPARE(log.size(), 2);
    QStringList computers;
    for (const auto& row : log)
        computers << row.value(QStringLiteral("操作电脑名")).toString();
    // The two rows may tie on time, so the test checks which labels are present rather than their
    // order.
    QVERIFY(computers.contains(QString()));
    QVERIFY(computers.contains(QStringLiteral("当前计算机")));
}

void LoginTest::closingWithoutLoginEndsProgram() {
    AppFixture app;
    // The hook answers the login dialog that the main window opens modally when it is shown.
    testing::whenModal("Tfrm_login", [](QWidget* dialog) {
        // Touching the exit button first makes the test stop here if the dialog has no child of
        // that name.
        dialog->findChild<QWidget*>(QStringLiteral("exitButton"))->metaObject();
        static_cast<Tfrm_login*>(dialog)->ExitClick();
    });
    app.mainWindow()->show();
    QTRY_VERIFY(app.programEnded());
    // Giving up the login writes nothing and leaves no user logged in.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);
    QVERIFY(!app.mainWindow()->loginState().isLoggedIn());
}

// With the right, both filters become a like '%%' that matches every owner. Without it, they pin
// the owner column to "work number(name)", for example '0007(王五)'.
void LoginTest::ownerFilters_data() {
    QTest::addColumn<bool>("seesAll");
    QTest::addColumn<QString>("purchase");
    QTest::addColumn<QString>("sales");
    QTest::newRow("sees all") << true << " and 进货人 like '%%'"
                              << " and 出货人 like '%%'";
    QTest::newRow("own lines") << false << " and 进货人='0007(王五)'"
                               << " and 出货人='0007(王五)'";
}

void LoginTest::ownerFilters() {
    QFETCH(bool, seesAll);
    QFETCH(QString, purchase);
    QFETCH(QString, sales);
    AppFixture app;
    QStringList rights;
    if (seesAll)
        rights << QStringLiteral("可以查看所有业务单据");
    // Blanks stored around the name are trimmed in the owner text.
    app.addUser(QStringLiteral("0007"), QStringLiteral(" 王五 "), QString(), rights);
    // Only a work number is given: the user was added without a password.
    QVERIFY(app.login(QStringLiteral("0007")));
    const LoginState& login = app.mainWindow()->loginState();
    // The state keeps the name as stored; only the filter text is trimmed.
    QCOMPARE(login.CurUserName, QStringLiteral(" 王五 "));
    // db::inlined renders the filter as the literal SQL text that is compared here.
    QCOMPARE(db::inlined(PurchaseOwnerFilter(login)), purchase);
    QCOMPARE(db::inlined(SalesOwnerFilter(login)), sales);
}

void LoginTest::ownerFilterQuotesTheName() {
    AppFixture app;
    // UserState builds a login state for a user directly, with no dialog.
    const LoginState login = UserState(testing::loginState().Connection, QStringLiteral("0007"),
                                       QStringLiteral(" 王'五 "));
    // The quote in the name is doubled inside the literal: 王'五 becomes 王''五.
    QCOMPARE(db::inlined(SalesOwnerFilter(login)), QStringLiteral(" and 出货人='0007(王''五)'"));
    // The condition is one the database takes.
    QCOMPARE(
        app.count(QStringLiteral("tab_cgjh"), QStringLiteral("1=1") + PurchaseOwnerFilter(login)),
        0);
}

void LoginTest::splashRevealsAndCloses() {
    // The hold time is a static setting shared by every splash screen, so it is saved here and put
    // back at the end.
    const int hold = SplashScreen::holdTime();
    SplashScreen::setHoldTime(50);
    const QPixmap picture = SplashScreen::defaultPicture();
    // The default picture is exactly Bands strips of RowsPerBand rows each.
    QCOMPARE(picture.height(), SplashScreen::Bands * SplashScreen::RowsPerBand);
    SplashScreen splash(picture);
    QElapsedTimer timer;
    timer.start();
    // run returns only after the hold time, so at least 50 ms have passed, and the splash is
    // hidden by then.
    splash.run();
    QVERIFY(timer.elapsed() >= 50);
    // revealedRows ends at RowsPerBand, the full height of one band.
    QCOMPARE(splash.revealedRows(), SplashScreen::RowsPerBand);
    QVERIFY(!splash.isVisible());
    SplashScreen::setHoldTime(hold);
    // Putting the saved value back brings the default of 1500 ms.
    QCOMPARE(SplashScreen::holdTime(), 1500);
}

void LoginTest::draggingThePictureMovesTheDialog() {
    AppFixture app;
    Tfrm_login dialog(testing::loginState().Connection);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint before = dialog.pos();
    // Eight pixels in from the left and from the bottom edge.
    const QPoint grip(8, dialog.height() - 8); // on the picture, away from the boxes
    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, grip);
    // The move reports no button changing but the left one held, and the dialog takes that as a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 25)),
                     QPointF(dialog.mapToGlobal(grip + QPoint(40, 25))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 25));
    // The window system may apply the move later, so the position is waited for: it should shift
    // by exactly (40, 25).
    QTRY_COMPARE(dialog.pos(), before + QPoint(40, 25));
}

void LoginTest::startUpHashesPlainPasswords() {
    AppFixture app;
    // The first administrator of a new database has the hash of the empty password.
    QVERIFY(db::isPasswordHash(storedPassword(app, QStringLiteral("888"))));
    QVERIFY(db::passwordMatches(storedPassword(app, QStringLiteral("888")), QString()));
    // Rows written as typed, by an older version or by hand; a null password stays null.
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral(" pw "), {});
    app.addUser(QStringLiteral("0002"), QStringLiteral("李四"), QString(), {});
    app.addUser(QStringLiteral("0003"), QStringLiteral("王五"), QString(), {});
    app.exec(QStringLiteral("update tab_user set 用户密码=null where 工号='0003'"));
    // Reopening runs the start-up pass that turns every non-null stored password into its hash.
    app.reopenDatabase();
    // ' pw ' was stored with blanks, and its hash matches "pw" because the text is trimmed before
    // hashing.
    QVERIFY(db::passwordMatches(storedPassword(app), QStringLiteral("pw")));
    QVERIFY(db::isPasswordHash(storedPassword(app)));
    // 0002 was stored as an empty string, and it is now a hash as well.
    QVERIFY(db::isPasswordHash(storedPassword(app, QStringLiteral("0002"))));
    QVERIFY(app.scalar(QStringLiteral("select 用户密码 from tab_user where 工号='0003'")).isNull());
    // None of the plain values remains in the table after the pass.
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("用户密码 in (' pw ','pw','')")),
             0);
    QVERIFY(app.login(QStringLiteral("0001"), QStringLiteral("pw")));
}

void LoginTest::unwritableDatabaseRefusedBeforeLogin_data() {
    // The path is relative to the fixture's home; an empty value leaves everything writable.
    QTest::addColumn<QString>("readOnly"); // what this user cannot write
    QTest::addColumn<bool>("refused");
    QTest::newRow("everything writable") << "" << false;
    QTest::newRow("read-only database file") << "data/SMDT.db" << true;
    QTest::newRow("read-only data folder") << "data" << true;
}

void LoginTest::unwritableDatabaseRefusedBeforeLogin() {
    QFETCH(QString, readOnly);
    QFETCH(bool, refused);
    if (testing::usingSharedServer())
        QSKIP("the shared server's rights are the server's business");
    AppFixture app;
    // The connection is closed so that only the file and folder rights decide the check below.
    app.dataModule()->closeConnection();
    const QString home = app.home();
    // Another desktop user's view: the files belong to this one; the folders let the other in.
    for (const QString& path : {home, home + QStringLiteral("/data")})
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther));
    // The database file and its lock file become readable and writable by the owner and by others.
    for (const QString& file : {TDM_Public::embeddedDatabaseFile(), sys::databaseLockFile()})
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther));
    if (!readOnly.isEmpty()) {
        const QString path = home + QLatin1Char('/') + readOnly;
        QFile::Permissions keep = QFile::permissions(path);
        // Every write bit is removed from the chosen file or folder; the read and execute bits it
        // had stay.
        keep &= ~(QFileDevice::WriteOwner | QFileDevice::WriteOther | QFileDevice::WriteUser);
        QVERIFY(QFile::setPermissions(path, keep));
    }
    // Root writes everything: the check runs as another user then.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // The group id is switched before the user id, since an unprivileged process could no
        // longer change its group. The restore below runs in the reverse order for the same
        // reason.
        QCOMPARE(::setegid(65534), 0);
        QCOMPARE(::seteuid(65534), 0);
    }
    const QString message = TDM_Public::unwritableDatabaseMessage();
    if (asRoot) {
        QCOMPARE(::seteuid(0), 0);
        QCOMPARE(::setegid(0), 0);
    }
    // The data folder takes home's rights plus owner write, undoing the read-only setting made for
    // the second row.
    QFile::setPermissions(home + QStringLiteral("/data"),
                          QFile::permissions(home) | QFileDevice::WriteOwner);
    // The refusal names the full path of the item that cannot be written.
    if (refused)
        QCOMPARE(message, QStringLiteral("没有写入数据库的权限：%1。请管理员把您加入 vantrel "
                                         "组后重新登录系统。")
                              .arg(home + QLatin1Char('/') + readOnly));
    else
        QCOMPARE(message, QString());
}

QTEST_MAIN(LoginTest)
#include "login_test.moc"
