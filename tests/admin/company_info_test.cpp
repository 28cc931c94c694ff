/*
 * Drives the company information dialog, both directly and through the main window's command, and
 * checks what ends up in tab_company_info and in the log table tab_rz. Each test builds its own
 * AppFixture and constructs the dialog from testing::loginState(). fill sets the four line edits
 * by object name, and then OkClick or CancelClick is pressed. Together the tests show that saving
 * replaces the single row instead of adding one, and that a blank name closes the dialog without
 * writing anything. They also show that a refused insert keeps the old row and the dialog, and
 * that cancelling writes a log line of its own.
 */
#include "admin/company_info_frm.h"
#include "shell/main_frm.h"
#include "tests/support/app_fixture.h"

#include <QLineEdit>
#include <QTest>

using testing::AppFixture;

class CompanyInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void samplesBeforeAnyRow();
    void savedTwiceLeavesOneRow();
    void emptyNameSavesNothing();
    void failedSaveKeepsOldRow();
    void cancelLogs();
    void openedFromMainWindowWithoutRight();

private:
    static void fill(Tfrm_reprot& dialog, const QString& name, const QString& phone,
                     const QString& fax, const QString& address);
};

// Sets the four edits that a later OkClick saves, finding each one by its object name on every
// call, so a renamed edit is caught here.
void CompanyInfoTest::fill(Tfrm_reprot& dialog, const QString& name, const QString& phone,
                           const QString& fax, const QString& address) {
    dialog.findChild<QLineEdit*>(QStringLiteral("companyNameEdit"))->setText(name);
    dialog.findChild<QLineEdit*>(QStringLiteral("salesPhoneEdit"))->setText(phone);
    dialog.findChild<QLineEdit*>(QStringLiteral("faxEdit"))->setText(fax);
    dialog.findChild<QLineEdit*>(QStringLiteral("addressEdit"))->setText(address);
}

// With no row saved yet, the name edit is not empty: it shows a sample company name.
void CompanyInfoTest::samplesBeforeAnyRow() {
    AppFixture app;
    Tfrm_reprot dialog(testing::loginState());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("公司信息设置"));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("companyNameEdit"))->text(),
             QStringLiteral("XXXX贸易有限公司"));
}

// Two saves in a row, the second made from a dialog that reopened showing the first save's name,
// must leave exactly one row.
void CompanyInfoTest::savedTwiceLeavesOneRow() {
    AppFixture app;
    {
        Tfrm_reprot dialog(testing::loginState());
        fill(dialog, QStringLiteral("甲公司"), QStringLiteral("111"), QStringLiteral("222"),
             QStringLiteral("北京"));
        dialog.OkClick();
    }
    {
        Tfrm_reprot dialog(testing::loginState());
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("companyNameEdit"))->text(),
                 QStringLiteral("甲公司"));
        // The second name has spaces around it and a single quote inside. It is stored trimmed,
        // with the quote intact, and the empty fax is stored as an empty string rather than NULL.
        fill(dialog, QStringLiteral("  O'Neil 商行 "), QStringLiteral("333"), QString(), QString());
        dialog.OkClick();
        QVERIFY(!dialog.isVisible());
    }
    // Read after both dialogs are destroyed, so nothing the dialogs hold can hide a second row.
    const auto rows = app.rows(QStringLiteral("select * from tab_company_info"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("公司名")).toString(), QStringLiteral("O'Neil 商行"));
    QCOMPARE(rows[0].value(QStringLiteral("销售电话")).toString(), QStringLiteral("333"));
    QCOMPARE(rows[0].value(QStringLiteral("传真")).toString(), QString());
    QVERIFY(!rows[0].value(QStringLiteral("传真")).isNull());
    // Each save writes one important-kind log line, so two saves give exactly two.
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='修改了公司的基础资料信息' and 性质='重要'")),
             2);
    QCOMPARE(app.boxes().count(), 0);
}

// A name of only spaces counts as empty: the dialog closes as if saved, yet no row, log line or
// message box appears.
void CompanyInfoTest::emptyNameSavesNothing() {
    AppFixture app;
    Tfrm_reprot dialog(testing::loginState());
    dialog.show();
    fill(dialog, QStringLiteral("   "), QStringLiteral("333"), QString(), QString());
    dialog.OkClick();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(app.count(QStringLiteral("tab_company_info")), 0);
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);
    QCOMPARE(app.boxes().count(), 0);
}

// Rebuilds the table with a CHECK that rejects one phone value. The save gets past removing the
// old row and then fails on the insert. The old row surviving shows that both steps are undone
// together. The dialog shows the database's message in one box and stays open for another try.
void CompanyInfoTest::failedSaveKeepsOldRow() {
    AppFixture app;
    // A table that refuses the new row once the old one is deleted.
    app.exec(QStringLiteral("drop table tab_company_info"));
    app.exec(
        QStringLiteral("create table tab_company_info(公司名 varchar(255), 销售电话 varchar(255) "
                       "check (销售电话 <> '失败'), 传真 varchar(255), 地址 text)"));
    app.exec(QStringLiteral(
        "insert into tab_company_info(公司名,销售电话,传真,地址)values('旧公司','1','2','3')"));
    Tfrm_reprot dialog(testing::loginState());
    dialog.show();
    fill(dialog, QStringLiteral("新公司"), QStringLiteral("失败"), QString(), QString());
    dialog.OkClick();
    QCOMPARE(app.boxes().count(), 1); // the database's message
    QVERIFY(dialog.isVisible());
    const auto rows = app.rows(QStringLiteral("select 公司名 from tab_company_info"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("公司名")).toString(), QStringLiteral("旧公司"));
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);
}

// Cancelling saves nothing but still writes one log line, of the ordinary kind.
void CompanyInfoTest::cancelLogs() {
    AppFixture app;
    Tfrm_reprot dialog(testing::loginState());
    fill(dialog, QStringLiteral("甲公司"), QStringLiteral("111"), QString(), QString());
    dialog.CancelClick();
    QCOMPARE(app.count(QStringLiteral("tab_company_info")), 0);
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='取消修改公司的基础资料操作' and 性质='一般'")),
             1);
}

// User 0001 has no rights at all, yet the command still opens the dialog. whenModal presses OK as
// soon as the dialog is modal, and opened records that it appeared.
void CompanyInfoTest::openedFromMainWindowWithoutRight() {
    AppFixture app;
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(), {});
    QVERIFY(app.login(QStringLiteral("0001")));
    bool opened = false;
    testing::whenModal("Tfrm_reprot", [&opened](QWidget* dialog) {
        opened = true;
        static_cast<Tfrm_reprot*>(dialog)->OkClick();
    });
    app.mainWindow()->runCommand(QStringLiteral("公司基础信息设置"));
    QVERIFY(opened);
    // The sample texts are saved as they stand.
    QCOMPARE(app.scalar(QStringLiteral("select 公司名 from tab_company_info")).toString(),
             QStringLiteral("XXXX贸易有限公司"));
}

QTEST_MAIN(CompanyInfoTest)
#include "company_info_test.moc"
