// Customer and supplier records on the real screens: the entry panel and grid of each kind,
// list all and the search, add with the short-name rule across both kinds, modify, delete,
// the row click and export.

#include "business/Cgjh_frm.h"
#include "business/Gsgl_frm.h"
#include "business/Khgl_frm.h"
#include "business/period_query_panel.h"
#include "business/xsch_frm.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/lb_button.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "tests/business/support/purchase_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using testing::AppFixture;
using testing::child;

namespace {

// The kinds as stored in Tab_khgl's 类型 column; partners of both kinds share that one table.
const QString kCustomer = QStringLiteral("客户资料");
const QString kSupplier = QStringLiteral("供商资料");

// The command that opens the screen of a kind.
QString commandOf(const QString& kind) {
    // Any kind other than suppliers opens the customer screen.
    return kind == kSupplier ? QStringLiteral("供货商管理") : QStringLiteral("客户管理");
}

// Writes a partner straight into Tab_khgl; further columns as column → value.
void insertPartner(AppFixture& app, const QString& shortName, const QString& kind,
                   const QVariantMap& more = {}) {
    // Extra values are written as quoted text whatever their type, and the map keys go into the
    // statement as column names.
    QString columns = QStringLiteral("客户简称,类型");
    QString values = db::quoted(shortName) + QLatin1Char(',') + db::quoted(kind);
    for (auto it = more.begin(); it != more.end(); ++it) {
        columns += QLatin1Char(',') + it.key();
        values += QLatin1Char(',') + db::quoted(it.value().toString());
    }
    app.exec(QStringLiteral("insert into Tab_khgl(") + columns + QStringLiteral(")values(") +
             values + QLatin1Char(')'));
}

// Logs in as the administrator (once) and opens the partner screen of the kind through the
// main window's command. The login's log row is removed.
Tfrm_Khgl* openPartnerScreen(AppFixture& app, const QString& kind,
                             const QString& workNo = QStringLiteral("888")) {
    // Only the first call logs in, with workNo; later calls reuse that session whatever workNo
    // they pass. The login's own log row is deleted so tests that count tab_rz see only rows their
    // actions wrote.
    if (!app.mainWindow()->loginState().isLoggedIn()) {
        if (!app.login(workNo))
            return nullptr;
        app.exec(QStringLiteral("delete from tab_rz"));
    }
    TFrm_Main* main = app.mainWindow();
    // Runs the menu command; the screen is then looked up among the MDI subwindows.
    main->runCommand(commandOf(kind));
    // qobject_cast lets both screens through as Tfrm_Khgl, so comparing the exact meta-object
    // keeps a customer screen from being taken for the supplier one.
    const QMetaObject* wanted =
        kind == kSupplier ? &Tfrm_Gsgl::staticMetaObject : &Tfrm_Khgl::staticMetaObject;
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList()) {
        auto* screen = qobject_cast<Tfrm_Khgl*>(sub->widget());
        if (screen && screen->metaObject() == wanted) {
            // Waits at most two seconds for the screen to show; nullptr on a timeout or when no
            // screen of the kind exists, which each test turns into a failed QVERIFY.
            if (!QTest::qWaitFor([screen] { return screen->isVisible(); }, 2000))
                return nullptr;
            return screen;
        }
    }
    return nullptr;
}

QLineEdit* edit(QWidget* screen, const char* name) {
    return child<QLineEdit>(screen, name);
}

DataGrid* gridOf(QWidget* screen) {
    return child<DataGrid>(screen, "DBGridEh1");
}

void click(QWidget* screen, const char* button) {
    child<LbButton>(screen, button)->click();
}

// Clicks a cell of the grid's row as the user does: the row becomes the only selected one.
void clickRow(QWidget* screen, int row) {
    DataGrid* grid = gridOf(screen);
    const QModelIndex cell = grid->model()->index(row, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// The editors of the entry panel (but the short name and the hidden phone) with their columns.
struct Field {
    const char* control;
    const char* column;
};
// Fourteen editors; Edit1, the short name, is handled apart, and the phone column has no editor on
// these screens.
const Field kFields[] = {
    {"Edit10", "公司名"},         {"Edit2", "主联系人"},
    {"Edit11", "通讯地址"},       {"Edit4", "手机"},
    {"DBComboBoxEh5", "职务"},    {"ComboBox1", "性别"},
    {"Edit12", "传真"},           {"Edit8", "住宅电话"},
    {"Edit5", "QQMSN"},           {"Edit6", "网址"},
    {"Edit9", "电子邮箱"},        {"Edit7", "邮编"},
    {"dDBComboBoxEh6", "业务员"}, {"Memo1", "备注"},
};

// Combo boxes are given edit text rather than an item, so any value can be typed; a control of any
// other type stops the test.
void setField(QWidget* screen, const char* control, const QString& text) {
    QWidget* widget = child<QWidget>(screen, control);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(widget))
        box->setEditText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        memo->setPlainText(text);
    else
        qFatal("no text control %s", control);
}

// Anything that is neither a line edit nor a combo box is taken to be the memo.
QString fieldText(QWidget* screen, const char* control) {
    QWidget* widget = child<QWidget>(screen, control);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* box = qobject_cast<QComboBox*>(widget))
        return box->currentText();
    return qobject_cast<QPlainTextEdit*>(widget)->toPlainText();
}

// Types a value with blanks around it into every editor: "<column>-<tag>".
void fillAll(QWidget* screen, const QString& shortName, const QString& tag) {
    // With tag a, the 公司名 editor gets two blanks, 公司名-a and one blank; the checks expect plain
    // 公司名-a, so the screens store every value trimmed.
    edit(screen, "Edit1")->setText(QLatin1Char(' ') + shortName + QLatin1Char(' '));
    for (const Field& f : kFields)
        setField(screen, f.control,
                 QStringLiteral("  ") + QString::fromUtf8(f.column) + QLatin1Char('-') + tag +
                     QLatin1Char(' '));
}

// The stored values of a partner by column. The keys are the column names as this test spells
// them (the server folds the unquoted QQMSN to lower case).
QVariantMap partnerRow(AppFixture& app, const QString& shortName) {
    const QList<QVariantMap> rows =
        app.rows(QStringLiteral("select * from Tab_khgl where 客户简称=") + db::quoted(shortName));
    // An empty map both when the short name is missing and when it is stored more than once.
    if (rows.size() != 1)
        return {};
    QVariantMap row;
    for (auto it = rows.first().begin(); it != rows.first().end(); ++it)
        row.insert(it.key() == QStringLiteral("qqmsn") ? QStringLiteral("QQMSN") : it.key(),
                   it.value());
    return row;
}

} // namespace

class PartnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenOfEachKind_data();
    void screenOfEachKind();
    void addWritesEveryEditorAndLogs_data();
    void addWritesEveryEditorAndLogs();
    void newPartnersFeedThePurchasePartnerList();
    void partnerChangesReachOpenScreens();
    void shortNameUniqueAcrossKinds_data();
    void shortNameUniqueAcrossKinds();
    void searchCoversHiddenColumnsAndKeepsKind();
    void listShowsWhereEachPartnerStands();
    void rowClickThenModifyUpdatesPartner();
    void modifyAfterRenameAddsNewPartner();
    void deleteAsksThenRemovesSelected_data();
    void deleteAsksThenRemovesSelected();
    void deleteOfSeveralIsAllOrNothing();
    void recordsNeedNoDocumentRights();
    void exportProposesScreenNameAndLogs_data();
    void exportProposesScreenNameAndLogs();
};

// 应收 and 应付 in the partner list: what the partner owes on its sales on credit and what the
// shop owes it on purchases on credit, a partner being customer and supplier alike; paid lines
// and returns count nothing; the search shows them too.
void PartnerTest::listShowsWhereEachPartnerStands() {
    AppFixture app;
    insertPartner(app, QStringLiteral("甲"), kCustomer);
    insertPartner(app, QStringLiteral("乙"), kCustomer);
    // For 甲: sales on credit 30 + 5.5 = 35.5 owed to the shop, the 销售退库 7 left out; purchases 12
    // owed by the shop, the 采购退货 9 left out. 乙's only line owes 0, so both its balances are 0.
    for (const char* line :
         {"insert into Tab_xsch(编号,客户,类型,合计,欠款金额)values('S1','甲','销售出库',10,30)",
          "insert into Tab_xsch(编号,客户,类型,合计,欠款金额)values('S2','甲','销售出库',10,5.5)",
          "insert into Tab_xsch(编号,客户,类型,合计,欠款金额)values('S3','甲','销售退库',10,7)",
          "insert into Tab_Cgjh(编号,供货商,类型,合计,欠款金额)values('P1','甲','采购入库',0,12)",
          "insert into Tab_Cgjh(编号,供货商,类型,合计,欠款金额)values('P2','甲','采购退货',0,9)",
          "insert into Tab_Cgjh(编号,供货商,类型,合计,欠款金额)values('P3','乙','采购入库',4,0)"})
        app.exec(QString::fromUtf8(line));
    Tfrm_Khgl* screen = openPartnerScreen(app, kCustomer);
    QVERIFY(screen);
    DataGrid* grid = gridOf(screen);
    // Reads a numeric column of every shown row, in grid order.
    auto balances = [grid](const char* field) {
        QList<double> values;
        for (int row = 0; row < grid->rowCount(); ++row)
            values << grid->value(row, QString::fromUtf8(field)).toDouble();
        return values;
    };
    // 乙 is listed first, so each balance list below is 乙's value and then 甲's.
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("客户简称")), (QStringList{"乙", "甲"}));
    QCOMPARE(balances("应收"), (QList<double>{0, 35.5}));
    QCOMPARE(balances("应付"), (QList<double>{0, 12}));
    // The search lists the same balances.
    click(screen, "LbButton6");
    edit(screen, "Edit13")->setText(QStringLiteral("甲"));
    click(screen, "LbButton9");
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("客户简称")), QStringList{"甲"});
    QCOMPARE(balances("应收"), QList<double>{35.5});
    QCOMPARE(balances("应付"), QList<double>{12});
}

void PartnerTest::screenOfEachKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortLabel");
    QTest::addColumn<QString>("companyLabel");
    QTest::addColumn<QStringList>("hiddenColumns");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("withoutTitleButton");
    // Customers hide the phone and web columns and give seven columns no title button; suppliers
    // hide only the web column and keep every title button.
    QTest::newRow("customers") << kCustomer << "客户管理"
                               << "客户简称(必填)"
                               << "公司名" << QStringList{"联系电话", "网址"}
                               << QStringList{"客户简称", "公司名", "通讯地址/联系电话"}
                               << QStringList{"网址", "电子邮箱", "邮编", "业务员",
                                              "备注", "应收",     "应付"};
    QTest::newRow("suppliers") << kSupplier << "供应商管理"
                               << "供商简称(必填)"
                               << "供商公司名" << QStringList{"网址"}
                               << QStringList{"供商简称", "供商公司名", "通讯地址"}
                               << QStringList{};
}

void PartnerTest::screenOfEachKind() {
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, shortLabel);
    QFETCH(QString, companyLabel);
    QFETCH(QStringList, hiddenColumns);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, withoutTitleButton);
    AppFixture app;
    // Two customers and three suppliers in the one table, so each screen's list and count show
    // whether the kind is kept apart.
    insertPartner(app, QStringLiteral("乙"), kCustomer);
    insertPartner(app, QStringLiteral("甲"), kCustomer);
    insertPartner(app, QStringLiteral("丙"), kSupplier);
    insertPartner(app, QStringLiteral("丁"), kSupplier);
    insertPartner(app, QStringLiteral("戊"), kSupplier);

    Tfrm_Khgl* screen = openPartnerScreen(app, kind);
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), caption);
    DataGrid* grid = gridOf(screen);

    // Creation lists every partner of the kind, by short name, with its timing.
    const QStringList expected =
        kind == kSupplier ? QStringList{"丁", "丙", "戊"} : QStringList{"乙", "甲"};
    // The status text counts the listed rows: 2 on the customer screen, 3 on the supplier screen.
    QCOMPARE(testing::gridColumn(grid, QStringLiteral("客户简称")), expected);
    QVERIFY(app.mainWindow()->statusPanelText(0).endsWith(
        QStringLiteral("秒   共查询到 %1 条记录").arg(expected.size())));

    // Entry panel: the partner editors and only the six list and record buttons.
    QCOMPARE(screen->m_entry->labelOf(edit(screen, "Edit1"))->text(), shortLabel);
    QCOMPARE(screen->m_entry->labelOf(edit(screen, "Edit10"))->text(), companyLabel);
    QCOMPARE(screen->m_entry->labelOf(edit(screen, "Edit11"))->text(),
             QStringLiteral("通讯地址和联系电话"));
    for (const char* visible :
         {"LbButton1", "LbButton2", "LbButton3", "LbButton4", "LbButton6", "LbButton7"})
        QVERIFY2(child<LbButton>(screen, visible)->isVisible(), visible);
    // LbButton4 is the list-all button among the six.
    QCOMPARE(child<LbButton>(screen, "LbButton4")->text(), QStringLiteral("所有记录"));
    // Nothing of the purchase screen it does not use is built: no phone box (the address box
    // holds the phone), printing, quick look-up, product editors, price, date or owner.
    for (const char* absent :
         {"Edit3", "LbButton5", "KlLbButton11", "PopupMenu1", "SpeedButton1", "Panel4",
          "DBComboBoxEh1", "DBComboBoxEh2", "DBComboBoxEh3", "DBComboBoxEh4", "DBComboBoxEh6",
          "djdb", "sldb", "sumdb", "DBDateTimeEditEh1"})
        QVERIFY2(!screen->findChild<QObject*>(QLatin1String(absent)), absent);
    // The position box is built and shown; its third and last item is 其它, and the gender box
    // starts on 男.
    auto* position = child<QComboBox>(screen, "DBComboBoxEh5");
    QVERIFY(position->isVisible());
    QCOMPARE(screen->m_entry->labelOf(position)->text(), QStringLiteral("职务"));
    QCOMPARE(position->count(), 3);
    QCOMPARE(position->itemText(2), QStringLiteral("其它"));
    QCOMPARE(child<QComboBox>(screen, "ComboBox1")->currentText(), QStringLiteral("男"));

    // Grid: every column, some hidden, the kind's titles and title buttons, an empty footer.
    QStringList fields;
    // Every column is checked against both lists and must have an empty footer, and the field list
    // below fixes their order, so a new column needs an entry there.
    for (const GridColumn& column : grid->columns()) {
        fields << column.field;
        QCOMPARE(column.visible, !hiddenColumns.contains(column.field));
        QCOMPARE(column.titleButton, !withoutTitleButton.contains(column.field));
        QVERIFY(grid->footerText(column.field).isEmpty());
    }
    QCOMPARE(fields, (QStringList{"客户简称", "公司名", "主联系人", "联系电话", "通讯地址", "手机",
                                  "职务", "性别", "传真", "住宅电话", "QQMSN", "网址", "电子邮箱",
                                  "邮编", "业务员", "备注", "应收", "应付"}));
    QCOMPARE(grid->column(QStringLiteral("客户简称"))->title, titles[0]);
    QCOMPARE(grid->column(QStringLiteral("公司名"))->title, titles[1]);
    QCOMPARE(grid->column(QStringLiteral("通讯地址"))->title, titles[2]);

    // The query panel holds the search in place of the purchase filters.
    click(screen, "LbButton6");
    QWidget* panel = child<QWidget>(screen, "Panel3");
    QVERIFY(panel->isVisible());
    QCOMPARE(child<QLabel>(screen, "Panel3_title")->text(), QStringLiteral("客户资料查询窗"));
    QVERIFY(edit(screen, "Edit13")->isVisible());
    // The purchase filters are not built.
    for (const char* filter : {"rb1", "DBComboBoxEh7", "DBComboBoxEh11", "DBComboBoxEh12"})
        QVERIFY2(!screen->findChild<QWidget*>(QLatin1String(filter)), filter);
    click(screen, "LbButton6");
    QVERIFY(!panel->isVisible());

    // Closing the screen's subwindow clears the timing text from the main window's first status
    // panel.
    screen->parentWidget()->close();
    QCOMPARE(app.mainWindow()->statusPanelText(0), QString());
}

void PartnerTest::addWritesEveryEditorAndLogs_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("customer") << kCustomer;
    QTest::newRow("supplier") << kSupplier;
}

void PartnerTest::addWritesEveryEditorAndLogs() {
    QFETCH(QString, kind);
    AppFixture app;
    Tfrm_Khgl* screen = openPartnerScreen(app, kind);
    QVERIFY(screen);

    // No short name: nothing at all.
    edit(screen, "Edit1")->setText(QStringLiteral("   "));
    // A short name of blanks only: no message, no row, no log row.
    click(screen, "LbButton1");
    QCOMPARE(app.boxes().count(), 0);
    QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 0);

    // Fills every editor with tag a and gives the short name blanks around it.
    fillAll(screen, QStringLiteral("新伙伴"), QStringLiteral("a"));
    // There is no phone box: the phone is written empty, not null.
    click(screen, "LbButton1");
    // Only the success message shows; the grid then holds just the new partner, since the list is
    // reopened after the add.
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("增加记录成功!")});

    const QVariantMap row = partnerRow(app, QStringLiteral("新伙伴"));
    QVERIFY(!row.isEmpty());
    QCOMPARE(row.value(QStringLiteral("类型")).toString(), kind);
    // 联系电话 has no editor, yet the row holds an empty string rather than NULL.
    QCOMPARE(row.value(QStringLiteral("联系电话")).toString(), QString());
    QVERIFY(!row.value(QStringLiteral("联系电话")).isNull());
    for (const Field& f : kFields)
        QCOMPARE(row.value(QString::fromUtf8(f.column)).toString(),
                 QString::fromUtf8(f.column) + QStringLiteral("-a"));

    // The add writes one log row, marked 重要, naming the work number, the kind and the short name.
    const QList<QVariantMap> log = app.rows(QStringLiteral("select * from tab_rz"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].value(QStringLiteral("操作内容")).toString(),
             QStringLiteral("工号为：888执行--新增") + kind +
                 QStringLiteral("成功!新增的简称为：新伙伴"));
    QCOMPARE(log[0].value(QStringLiteral("性质")).toString(), QStringLiteral("重要"));

    // The list is reopened and shows the new partner.
    QCOMPARE(testing::gridColumn(gridOf(screen), QStringLiteral("客户简称")),
             QStringList{QStringLiteral("新伙伴")});
}

void PartnerTest::newPartnersFeedThePurchasePartnerList() {
    AppFixture app;
    // A supplier and a customer are added through their own screens; only the supplier may reach
    // the purchase screen's supplier box.
    Tfrm_Khgl* suppliers = openPartnerScreen(app, kSupplier);
    QVERIFY(suppliers);
    edit(suppliers, "Edit1")->setText(QStringLiteral("新供商"));
    click(suppliers, "LbButton1");
    Tfrm_Khgl* customers = openPartnerScreen(app, kCustomer);
    QVERIFY(customers);
    edit(customers, "Edit1")->setText(QStringLiteral("新客户"));
    click(customers, "LbButton1");

    // The purchase screen opened at login fills its lists when it is created: open it afresh.
    app.mainWindow()->runCommand(QStringLiteral("关闭所有窗口"));
    TFrm_Cgjh* purchase = testing::openPurchaseScreen(app);
    QVERIFY(purchase);
    auto* supplierBox = child<QComboBox>(purchase, "DBComboBoxEh5");
    // One item: the customer 新客户 is not offered as a supplier.
    QCOMPARE(supplierBox->count(), 1);
    QCOMPARE(supplierBox->itemText(0), QStringLiteral("新供商"));
}

void PartnerTest::partnerChangesReachOpenScreens() {
    AppFixture app;
    insertPartner(app, QStringLiteral("老供商"), kSupplier);
    insertPartner(app, QStringLiteral("老客户"), kCustomer);
    // The purchase screen opens at login; the sales screen is opened beside it.
    TFrm_Cgjh* purchase = testing::openPurchaseScreen(app);
    QVERIFY(purchase);
    app.mainWindow()->runCommand(QStringLiteral("销售出货"));
    auto* sales = qobject_cast<Tfrm_xsch*>(app.mainWindow()->openScreen(CommandId::SalesOut));
    QVERIFY(sales);
    app.mainWindow()->runCommand(QStringLiteral("客户对账单"));
    QWidget* statements = app.mainWindow()->openScreen(CommandId::CustomerStatement);
    QVERIFY(statements);
    // The partner boxes of the purchase, sales and customer statement screens, all filled before
    // the new partners exist.
    auto* supplierBox = child<QComboBox>(purchase, "DBComboBoxEh5");
    auto* customerBox = child<QComboBox>(sales, "DBComboBoxEh5");
    auto* statementBox = child<QComboBox>(statements, "DBComboBoxEh15");
    // A supplier chosen beforehand must stay chosen after the boxes refill.
    supplierBox->setCurrentIndex(supplierBox->findText(QStringLiteral("老供商")));
    auto items = [](QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };

    // Adding a supplier here must reach the purchase screen's entry box and its query panel's
    // partner box, and leave both customer boxes as they were.
    Tfrm_Khgl* suppliers = openPartnerScreen(app, kSupplier);
    QVERIFY(suppliers);
    // The partner screen's own box (职务) is no partner list: the refresh leaves it alone.
    auto* dutyBox = child<QComboBox>(suppliers, "DBComboBoxEh5");
    const QStringList duties = items(dutyBox);
    edit(suppliers, "Edit1")->setText(QStringLiteral("新供商"));
    // A 经理 typed into the position box must survive the add and the refresh that follows it.
    setField(suppliers, "DBComboBoxEh5", QStringLiteral("经理"));
    click(suppliers, "LbButton1");
    QCOMPARE(app.count(QStringLiteral("Tab_khgl"), QStringLiteral("客户简称='新供商'")), 1);

    QCOMPARE(items(supplierBox), (QStringList{"老供商", "新供商"}));
    QCOMPARE(supplierBox->currentText(), QStringLiteral("老供商"));
    // The period panel of m_periodHost has its own partnerBox, refreshed along with the entry box.
    auto* supplierQueryBox = purchase->m_periodHost->panel()->partnerBox;
    QCOMPARE(items(supplierQueryBox), (QStringList{"老供商", "新供商"}));
    QCOMPARE(items(customerBox), QStringList{QStringLiteral("老客户")});
    QCOMPARE(items(statementBox), QStringList{QStringLiteral("老客户")});
    QCOMPARE(items(dutyBox), duties);
    QCOMPARE(dutyBox->currentText(), QStringLiteral("经理"));

    // A customer added reaches the sales screen; a supplier deleted leaves the purchase screen.
    Tfrm_Khgl* customers = openPartnerScreen(app, kCustomer);
    QVERIFY(customers);
    edit(customers, "Edit1")->setText(QStringLiteral("新客户"));
    click(customers, "LbButton1");
    QCOMPARE(items(customerBox), (QStringList{"老客户", "新客户"}));
    QCOMPARE(items(statementBox), (QStringList{"老客户", "新客户"}));

    // LbButton4 relists all suppliers; the row of 老供商 is then found by name rather than by a fixed
    // position.
    click(suppliers, "LbButton4");
    const int row = [&] {
        for (int r = 0; r < gridOf(suppliers)->rowCount(); ++r)
            if (gridOf(suppliers)->value(r, QStringLiteral("客户简称")) == QStringLiteral("老供商"))
                return r;
        return -1;
    }();
    QVERIFY(row >= 0);
    clickRow(suppliers, row);
    // Deleting 老供商 removes it from the purchase screen's supplier box.
    click(suppliers, "LbButton2");
    QCOMPARE(items(supplierBox), QStringList{QStringLiteral("新供商")});
}

void PartnerTest::shortNameUniqueAcrossKinds_data() {
    QTest::addColumn<QString>("existingKind");
    QTest::addColumn<QString>("screenKind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    // All four cases meet the stored 同名: across kinds, in the same kind with blanks that are
    // trimmed away, and through modify, which with no row selected adds.
    QTest::newRow("supplier named like a customer") << kCustomer << kSupplier << "同名"
                                                    << "LbButton1";
    QTest::newRow("customer named like a supplier") << kSupplier << kCustomer << "同名"
                                                    << "LbButton1";
    QTest::newRow("same kind, typed with blanks") << kCustomer << kCustomer << "  同名 "
                                                  << "LbButton1";
    QTest::newRow("modify with nothing selected adds") << kCustomer << kCustomer << "同名"
                                                       << "LbButton3";
}

void PartnerTest::shortNameUniqueAcrossKinds() {
    QFETCH(QString, existingKind);
    QFETCH(QString, screenKind);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    AppFixture app;
    // The stored partner carries 原公司, so any overwrite would show in its 公司名.
    insertPartner(app, QStringLiteral("同名"), existingKind,
                  {{QStringLiteral("公司名"), QStringLiteral("原公司")}});
    Tfrm_Khgl* screen = openPartnerScreen(app, screenKind);
    QVERIFY(screen);
    QCOMPARE(gridOf(screen)->selectedCount(), 0);
    // Every other editor is filled with tag b, then the short name is typed as the case gives it.
    fillAll(screen, QString(), QStringLiteral("b"));
    edit(screen, "Edit1")->setText(typed);
    // The button name comes from a QString column, so it is turned into the char pointer that
    // click takes.
    click(screen, button.toLatin1().constData());

    // Only the refusal shows: the table keeps its one row with kind and company unchanged, and no
    // log row is written.
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("对不起此简称已经存在,请选择其它的简称!")});
    QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 1);
    const QVariantMap row = partnerRow(app, QStringLiteral("同名"));
    QCOMPARE(row.value(QStringLiteral("类型")).toString(), existingKind);
    QCOMPARE(row.value(QStringLiteral("公司名")).toString(), QStringLiteral("原公司"));
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);
}

void PartnerTest::searchCoversHiddenColumnsAndKeepsKind() {
    AppFixture app;
    // The phone column is never written by the screens: these values come from elsewhere.
    insertPartner(app, QStringLiteral("电话客户"), kCustomer,
                  {{QStringLiteral("联系电话"), QStringLiteral("13812345678")}});
    insertPartner(app, QStringLiteral("网站客户"), kCustomer,
                  {{QStringLiteral("网址"), QStringLiteral("www.shop138.cn")}});
    insertPartner(app, QStringLiteral("备注客户"), kCustomer,
                  {{QStringLiteral("备注"), QStringLiteral("老客户 138")}});
    insertPartner(app, QStringLiteral("无关客户"), kCustomer,
                  {{QStringLiteral("手机"), QStringLiteral("13912345678")}});
    insertPartner(app, QStringLiteral("手机供商"), kSupplier,
                  {{QStringLiteral("手机"), QStringLiteral("13800000000")}});
    insertPartner(app, QStringLiteral("另一供商"), kSupplier);
    insertPartner(app, QStringLiteral("O'Neil商店"), kCustomer);

    // Each case searches one kind's screen for a text and lists the short names it must find, in
    // any order.
    struct Case {
        QString kind;
        QString text;
        QStringList found;
    };
    // 138 is found in the hidden phone, the web and the remark columns but not in 无关客户's mobile;
    // the supplier with a 138 mobile shows only on its own screen; an empty text lists every
    // customer; a quote in the text still matches.
    const QList<Case> cases = {
        {kCustomer, QStringLiteral(" 138 "), {"备注客户", "电话客户", "网站客户"}},
        {kSupplier, QStringLiteral("138"), {"手机供商"}},
        {kCustomer, QStringLiteral("没有这个"), {}},
        {kCustomer, QString(), {"O'Neil商店", "备注客户", "无关客户", "电话客户", "网站客户"}},
        {kCustomer, QStringLiteral("O'N"), {"O'Neil商店"}},
    };
    for (const Case& c : cases) {
        Tfrm_Khgl* screen = openPartnerScreen(app, c.kind);
        QVERIFY(screen);
        click(screen, "LbButton6");
        edit(screen, "Edit13")->setText(c.text);
        click(screen, "LbButton9");
        // Sorted on both sides, so the grid's order does not matter here.
        QStringList found = testing::gridColumn(gridOf(screen), QStringLiteral("客户简称"));
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        QCOMPARE(found, expected);
        // The status text counts the found rows, zero included.
        QVERIFY(app.mainWindow()->statusPanelText(0).endsWith(
            QStringLiteral("共查询到 %1 条记录").arg(c.found.size())));
        // The panel stays open for the next search; its 所有记录 lists the kind and closes it.
        QWidget* panel = child<QWidget>(screen, "Panel3");
        QVERIFY(panel->isVisible());
        // LbButton10, the panel's own list-all button, lists the whole kind: 2 suppliers or 5
        // customers.
        child<LbButton>(panel, "LbButton10")->click();
        QVERIFY(!panel->isVisible());
        QCOMPARE(gridOf(screen)->rowCount(), c.kind == kSupplier ? 2 : 5);
        // Each case closes its screen, and the next case opens the kind's screen again through its
        // command.
        screen->parentWidget()->close();
    }
    // No case, not even the search that finds nothing, shows a message box.
    QCOMPARE(app.boxes().count(), 0);
}

void PartnerTest::rowClickThenModifyUpdatesPartner() {
    AppFixture app;
    insertPartner(app, QStringLiteral("甲"), kCustomer);
    // 乙 starts with a phone number and an old value, marked -旧, in every editor's column.
    QVariantMap stored = {{QStringLiteral("联系电话"), QStringLiteral("13800000000")}};
    for (const Field& f : kFields)
        stored.insert(QString::fromUtf8(f.column), QString::fromUtf8(f.column) + "-旧");
    insertPartner(app, QStringLiteral("乙"), kCustomer, stored);
    Tfrm_Khgl* screen = openPartnerScreen(app, kCustomer);
    QVERIFY(screen);
    DataGrid* grid = gridOf(screen);
    const int row = testing::gridColumn(grid, QStringLiteral("客户简称")).indexOf("乙");
    QVERIFY(row >= 0);

    // The row click copies every column into its editor (the phone has none).
    clickRow(screen, row);
    // The click selects only that row and copies every column to its editor; the phone has no
    // editor to go to.
    QCOMPARE(grid->selectedRows(), QList<int>{row});
    QCOMPARE(edit(screen, "Edit1")->text(), QStringLiteral("乙"));
    for (const Field& f : kFields)
        QCOMPARE(fieldText(screen, f.control), QString::fromUtf8(f.column) + "-旧");

    // Keeping the same short name makes this a modify of 乙 rather than an add.
    fillAll(screen, QStringLiteral("乙"), QStringLiteral("新"));
    app.boxes().clear();
    click(screen, "LbButton3");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("修改成功!")});
    const QVariantMap row2 = partnerRow(app, QStringLiteral("乙"));
    for (const Field& f : kFields)
        QCOMPARE(row2.value(QString::fromUtf8(f.column)).toString(),
                 QString::fromUtf8(f.column) + "-新");
    // The phone stored before comes back empty, as add writes it, and the kind stays customer.
    QCOMPARE(row2.value(QStringLiteral("联系电话")).toString(), QString());
    QCOMPARE(row2.value(QStringLiteral("类型")).toString(), kCustomer);
    QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 2);
    // A modify writes no log row and adds no partner.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);
    // The list shows the change.
    const int shown = testing::gridColumn(grid, QStringLiteral("客户简称")).indexOf("乙");
    QCOMPARE(grid->value(shown, QStringLiteral("公司名")).toString(), QStringLiteral("公司名-新"));
}

void PartnerTest::modifyAfterRenameAddsNewPartner() {
    AppFixture app;
    insertPartner(app, QStringLiteral("老名"), kSupplier,
                  {{QStringLiteral("公司名"), QStringLiteral("老公司")}});
    Tfrm_Khgl* screen = openPartnerScreen(app, kSupplier);
    QVERIFY(screen);
    // The only supplier's row fills the editors; the short name is then changed to one that is not
    // stored.
    clickRow(screen, 0);
    QCOMPARE(edit(screen, "Edit10")->text(), QStringLiteral("老公司"));
    edit(screen, "Edit1")->setText(QStringLiteral("新名"));
    edit(screen, "Edit10")->setText(QStringLiteral("新公司"));
    click(screen, "LbButton3");

    // Modify with a short name not in the table adds a new partner of the screen's kind, with the
    // add's message and log row, and leaves the old row as it was.
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("增加记录成功!")});
    QCOMPARE(partnerRow(app, QStringLiteral("老名")).value(QStringLiteral("公司名")).toString(),
             QStringLiteral("老公司"));
    const QVariantMap added = partnerRow(app, QStringLiteral("新名"));
    QCOMPARE(added.value(QStringLiteral("公司名")).toString(), QStringLiteral("新公司"));
    QCOMPARE(added.value(QStringLiteral("类型")).toString(), kSupplier);
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：888执行--新增供商资料成功!新增的简称为："
                                      "新名'")),
             1);
    // Both suppliers are listed after the add.
    QCOMPARE(gridOf(screen)->rowCount(), 2);
}

void PartnerTest::deleteAsksThenRemovesSelected_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void PartnerTest::deleteAsksThenRemovesSelected() {
    QFETCH(bool, yes);
    AppFixture app;
    // Three customers and one supplier: the supplier must survive a delete on the customer screen.
    for (const char* name : {"一", "二", "三"})
        insertPartner(app, QString::fromUtf8(name), kCustomer);
    insertPartner(app, QStringLiteral("供"), kSupplier);
    Tfrm_Khgl* screen = openPartnerScreen(app, kCustomer);
    QVERIFY(screen);
    DataGrid* grid = gridOf(screen);

    // Nothing selected: no question, nothing removed.
    click(screen, "LbButton2");
    // With no row selected the delete neither asks nor removes anything.
    QCOMPARE(app.boxes().count(), 0);

    const QStringList names = testing::gridColumn(grid, QStringLiteral("客户简称"));
    const int one = names.indexOf(QStringLiteral("一"));
    const int three = names.indexOf(QStringLiteral("三"));
    // Rows are found by name and selected directly on the grid, two at once.
    grid->setRowSelected(one, true);
    grid->setRowSelected(three, true);
    if (!yes)
        app.boxes().answer(QMessageBox::No);
    click(screen, "LbButton2");
    QCOMPARE(app.boxes().captions().value(0), QStringLiteral("单据删除"));
    // The question counts the selected rows, under the caption 单据删除 and with no icon.
    QCOMPARE(app.boxes().texts().value(0), QStringLiteral("真的要删除这2行单据吗？"));
    QCOMPARE(app.boxes().icons().value(0), QMessageBox::NoIcon);
    if (yes) {
        QCOMPARE(app.boxes().texts().value(1), QStringLiteral("删除成功!"));
        QCOMPARE(testing::gridColumn(grid, QStringLiteral("客户简称")),
                 QStringList{QStringLiteral("二")});
        // Only 二 and the supplier remain in the table.
        QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 2);
    } else {
        QCOMPARE(app.boxes().count(), 1);
        QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 4);
    }
    // Neither answer writes a log row.
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);
}

void PartnerTest::deleteOfSeveralIsAllOrNothing() {
    AppFixture app;
    for (const char* name : {"一", "二", "O'三"})
        insertPartner(app, QString::fromUtf8(name), kCustomer);
    // The database refuses the second delete of the command, whichever row it is.
    if (testing::usingSharedServer()) {
        // On the shared server a plpgsql trigger function raises when fewer than three partners
        // are left before a row goes, so the first delete of the command passes and the second is
        // refused.
        app.exec(
            QStringLiteral("create function keep_three() returns trigger language plpgsql as "
                           "$$ begin if (select count(*) from tab_khgl) < 3 then raise exception "
                           "'kept'; "
                           "end if; return old; end $$"));
        app.exec(QStringLiteral("create trigger keep_three before delete on tab_khgl for each row "
                                "execute function keep_three()"));
    } else {
        // The other database gets the same rule as a WHEN clause that raises an abort.
        app.exec(
            QStringLiteral("create trigger keep_three before delete on tab_khgl when "
                           "(select count(*) from tab_khgl) < 3 begin select raise(abort, 'kept'); "
                           "end"));
    }
    Tfrm_Khgl* screen = openPartnerScreen(app, kCustomer);
    QVERIFY(screen);
    DataGrid* grid = gridOf(screen);
    const QStringList names = testing::gridColumn(grid, QStringLiteral("客户简称"));
    grid->setRowSelected(names.indexOf(QStringLiteral("一")), true);
    grid->setRowSelected(names.indexOf(QStringLiteral("O'三")), true);
    // Two rows, one with a quote in its name, are deleted in one command.
    click(screen, "LbButton2");
    // The refusal says nothing, as a failed delete always did, and nothing is deleted.
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("真的要删除这2行单据吗？")});
    // All three rows remain, so the first delete, which the trigger let through, was undone
    // together with the refused one.
    QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 3);

    // Without the refusal both go, the quote in the name included.
    app.exec(QStringLiteral("drop trigger keep_three") +
             (testing::usingSharedServer() ? QStringLiteral(" on tab_khgl") : QString()));
    app.boxes().clear();
    // The same two rows are still selected after the refusal, so this click deletes both.
    click(screen, "LbButton2");
    QCOMPARE(app.boxes().texts().value(1), QStringLiteral("删除成功!"));
    // Only 二 is left.
    QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 1);
}

void PartnerTest::recordsNeedNoDocumentRights() {
    AppFixture app;
    // This user holds only the 客户资料 right.
    app.addUser(QStringLiteral("0005"), QStringLiteral("小周"), QString(),
                {QStringLiteral("客户资料")});
    // Passing 0005 takes effect because this fixture has not logged in yet, and openPartnerScreen
    // logs in only once.
    Tfrm_Khgl* screen = openPartnerScreen(app, kCustomer, QStringLiteral("0005"));
    QVERIFY(screen);

    // Add, modify and delete without 新增单据 or 删除修改.
    edit(screen, "Edit1")->setText(QStringLiteral("甲"));
    click(screen, "LbButton1");
    // The single row is clicked so that modify edits 甲 rather than adding.
    clickRow(screen, 0);
    edit(screen, "Edit10")->setText(QStringLiteral("甲公司"));
    click(screen, "LbButton3");
    QCOMPARE(partnerRow(app, QStringLiteral("甲")).value(QStringLiteral("公司名")).toString(),
             QStringLiteral("甲公司"));
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容='工号为：0005执行--新增客户资料成功!新增的简称为："
                                      "甲'")),
             1);
    clickRow(screen, 0);
    click(screen, "LbButton2");
    QCOMPARE(app.count(QStringLiteral("Tab_khgl")), 0);
    // The four messages in order: the add, the modify, the delete question and the delete.
    QCOMPARE(app.boxes().texts(),
             (QStringList{"增加记录成功!", "修改成功!", "真的要删除这1行单据吗？", "删除成功!"}));

    // The export goes through the template and keeps its right.
    app.boxes().clear();
    // The export still checks its own right, so this user is refused.
    click(screen, "LbButton7");
    QCOMPARE(app.boxes().captions(), QStringList{QStringLiteral("操作提示")});
    QCOMPARE(app.boxes().texts(),
             QStringList{QStringLiteral("对不起,你没有导出数据的权限,请您联系-系统管理员")});
}

void PartnerTest::exportProposesScreenNameAndLogs_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("module");
    QTest::newRow("customers") << kCustomer << "客户管理";
    QTest::newRow("suppliers") << kSupplier << "供应商管理";
}

void PartnerTest::exportProposesScreenNameAndLogs() {
    QFETCH(QString, kind);
    QFETCH(QString, module);
    AppFixture app;
    insertPartner(app, QStringLiteral("甲"), kind,
                  {{QStringLiteral("联系电话"), QStringLiteral("13800000000")},
                   {QStringLiteral("网址"), QStringLiteral("www.jia.cn")}});
    Tfrm_Khgl* screen = openPartnerScreen(app, kind);
    QVERIFY(screen);

    // A cancelled save dialog still records the proposed name, the screen's title, and the export
    // then does nothing: no message, no log row.
    FileDialog::setNextCancel();
    click(screen, "LbButton7");
    QCOMPARE(FileDialog::lastRequest().presetName, module);
    QCOMPARE(app.boxes().count(), 0);
    QCOMPARE(app.count(QStringLiteral("tab_rz")), 0);

    const QString file = app.home() + QStringLiteral("/partners.csv");
    // The next dialog answers with this file and the second argument as given.
    FileDialog::setNextAnswer(file, 3);
    click(screen, "LbButton7");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("导出成功!")});
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(written.readAll());
    // Visible columns only: the web column is hidden on both screens.
    QVERIFY(content.contains(QStringLiteral("甲")));
    QVERIFY(!content.contains(QStringLiteral("www.jia.cn")));
    // The phone column is hidden on the customer screen only, so the number appears only in the
    // suppliers' export.
    QCOMPARE(content.contains(QStringLiteral("13800000000")), kind == kSupplier);
    // One log row, marked 重要, naming the work number and the module.
    QCOMPARE(app.count(QStringLiteral("tab_rz"),
                       QStringLiteral("操作内容=") +
                           db::quoted(QStringLiteral("工号为：888导出表格数据成功!导出的模块为--") +
                                      module) +
                           QStringLiteral(" and 性质='重要'")),
             1);
}

QTEST_MAIN(PartnerTest)
#include "partner_test.moc"
