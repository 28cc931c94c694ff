/*
 * Fills the test database with sample business data and walks the main window through purchase,
 * sales, partner, report, chart, stock and ledger screens, saving a shot of each state. Sample
 * lines go straight into the purchase and sales tables through insertPurchaseLine and
 * insertSalesLine, which share lineStart and its running number; partners, activities and ledger
 * entries are inserted with their own SQL. saveScreens runs the scenarios in a fixed order, and
 * later ones read rows the earlier ones inserted. Every scenario closes all windows first and,
 * unless it stops early on a missing screen, closes them again at the end.
 */
#include "tests/screenshots/sample_data.h"

#include "analysis/hdgl_add_frm.h"
#include "analysis/hdgl_frm.h"
#include "analysis/jysy_frm.h"
#include "analysis/kcck_frm.h"
#include "analysis/rjxstj_frm.h"
#include "analysis/splr_frm.h"
#include "analysis/xs_chart_frm.h"
#include "business/Cgjh_frm.h"
#include "business/Khgl_frm.h"
#include "business/xsch_frm.h"
#include "db/query.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/sys/program_folder.h"
#include "platform/widgets/number_edit.h"
#include "shell/main_frm.h"
#include "tests/support/app_fixture.h"

#include <QAbstractButton>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRadioButton>
#include <algorithm>

namespace screenshots {

namespace {

// Running count of inserted sample lines, shared by both line tables and never reset, so every
// number lineStart makes differs within one run.
int g_sampleLines = 0;

// The values every line table has first: number, product, price, quantity, total, date.
QString lineStart(const SampleLine& line) {
    // Fifteen significant digits print each amount without binary noise, for instance 12.35 * 50
    // as 617.5; numbers are passed quoted like the text values.
    auto n = [](double value) { return db::quoted(QString::number(value, 'g', 15)); };
    // The number is the line's date as yyyyMMdd followed by the count padded to seven digits, so
    // the first line gets 0000001 after its date.
    return db::quoted(line.date.toString(QStringLiteral("yyyyMMdd")) +
                      QStringLiteral("%1").arg(++g_sampleLines, 7, 10, QLatin1Char('0'))) +
           QLatin1Char(',') + db::quoted(line.category) + QLatin1Char(',') + db::quoted(line.name) +
           QLatin1Char(',') + db::quoted(line.spec) + QLatin1Char(',') + db::quoted(line.code) +
           QLatin1Char(',') + n(line.price) + QLatin1Char(',') + n(line.quantity) +
           QLatin1Char(',') + n(line.total) + QLatin1Char(',') +
           db::quoted(line.date.toString(Qt::ISODate));
}

} // namespace

QWidget* commandScreen(TFrm_Main* main, const QString& command) {
    main->runCommand(command);
    // The screen is whatever subwindow is active after the command, so a command that opens
    // nothing yields the one still active; with no active subwindow the result is null.
    QMdiSubWindow* active = main->mdiArea()->activeSubWindow();
    return active ? active->widget() : nullptr;
}

void insertPurchaseLine(const SampleLine& line) {
    db::Query query(db::sharedConnection());
    // The column list must match the values: the seven from lineStart, then partner, owner,
    // remark, kind, a print flag of 0 and the owed amount.
    query.exec(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                              "进货数量,合计,进货日期,供货商,进货人,备注,类型,打印标志,欠款金额)"
                              "values(") +
               lineStart(line) + QLatin1Char(',') + db::quoted(line.partner) + QLatin1Char(',') +
               db::quoted(line.owner) + QLatin1Char(',') + db::quoted(line.remark) +
               QLatin1Char(',') + db::quoted(line.kind) + QStringLiteral(",0,") +
               db::quoted(QString::number(line.owed, 'g', 15)) + QLatin1Char(')'));
}

void insertSalesLine(const SampleLine& line) {
    db::Query query(db::sharedConnection());
    // The sales table takes the owed amount before the print flag, unlike the purchase table, and
    // ends with an empty address-and-phone value.
    query.exec(QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货单价,"
                              "出货数量,合计,出货日期,客户,出货人,备注,类型,欠款金额,打印标志,"
                              "客户地址电话)values(") +
               lineStart(line) + QLatin1Char(',') + db::quoted(line.partner) + QLatin1Char(',') +
               db::quoted(line.owner) + QLatin1Char(',') + db::quoted(line.remark) +
               QLatin1Char(',') + db::quoted(line.kind) + QLatin1Char(',') +
               db::quoted(QString::number(line.owed, 'g', 15)) + QStringLiteral(",0,'')"));
}

namespace {

// A week of purchasing and two returns, with the suppliers they came from.
void insertPurchaseSamples() {
    db::Query query(db::sharedConnection());
    // Each supplier also gets a partner row of the supplier type under the short name the lines
    // use.
    for (const char* supplier : {"杭州副食批发部", "宁波酒业", "绍兴粮油公司"})
        query.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型,通讯地址)values(") +
                   db::quoted(QString::fromUtf8(supplier)) + QStringLiteral(",'供商资料','杭州')"));
    struct Line {
        int daysAgo;
        const char *category, *name, *spec, *code;
        double price, quantity;
        const char *supplier, *kind, *remark;
    };
    const Line lines[] = {
        {0, "食品类", "苏打饼干", "400g 原味", "SP0001", 6.5, 40, "杭州副食批发部", "采购入库", ""},
        {0, "酒类", "黄酒", "500ml 五年陈", "JL0012", 18.8, 24, "宁波酒业", "采购入库", "整箱"},
        {0, "副食类", "菜籽油", "5L 压榨", "FS0103", 62, 10, "绍兴粮油公司", "采购入库", ""},
        {0, "零食类", "牛肉干", "100g 五香", "LS0020", 12.35, 50, "杭州副食批发部", "采购入库", ""},
        {1, "食品类", "挂面", "1kg 鸡蛋", "SP0007", 5.2, 60, "绍兴粮油公司", "采购入库", ""},
        {1, "烟类", "香烟", "条装 软包", "YL0002", 185, 5, "杭州副食批发部", "采购入库", ""},
        {2, "酒类", "啤酒", "330ml 罐装", "JL0003", 2.6, 120, "宁波酒业", "采购入库", "促销"},
        {3, "零食类", "瓜子", "250g 焦糖", "LS0008", 7.9, 36, "杭州副食批发部", "采购入库", ""},
        {4, "副食类", "酱油", "500ml 生抽", "FS0021", 8.4, 48, "绍兴粮油公司", "采购入库", ""},
        {0, "酒类", "黄酒", "500ml 五年陈", "JL0012", 18.8, 2, "宁波酒业", "采购退货", "破损"},
        {2, "零食类", "瓜子", "250g 焦糖", "LS0008", 7.9, 6, "杭州副食批发部", "采购退货", "受潮"},
    };
    // Totals are price times quantity, so these purchases owe nothing; returns are ordinary lines
    // whose kind is 采购退货.
    for (const Line& line : lines)
        insertPurchaseLine({.date = QDate::currentDate().addDays(-line.daysAgo),
                            .category = QString::fromUtf8(line.category),
                            .name = QString::fromUtf8(line.name),
                            .spec = QString::fromUtf8(line.spec),
                            .code = QString::fromUtf8(line.code),
                            .price = line.price,
                            .quantity = line.quantity,
                            .total = line.price * line.quantity,
                            .partner = QString::fromUtf8(line.supplier),
                            .kind = QString::fromUtf8(line.kind),
                            .remark = QString::fromUtf8(line.remark)});
}

// The purchase and return screens with their lines, the query panel and the lookup panel.
void savePurchaseScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    insertPurchaseSamples();
    auto* screen = commandScreen<TFrm_Cgjh>(main, QStringLiteral("采购进货"));
    if (!screen)
        return;
    screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh1"))
        ->setCurrentText(QStringLiteral("酒类"));
    screen->findChild<NumberEdit*>(QStringLiteral("sldb"))->setText(QStringLiteral("12"));
    save(main, QStringLiteral("20_purchase_entry"));
    // The query panel shot is taken between LbButton6Click and LbButton8Click; then
    // LbButton4Click, the second row and SpeedButton1Click prepare the lookup shot with a product
    // code typed.
    screen->LbButton6Click();
    save(main, QStringLiteral("21_purchase_query_panel"));
    screen->LbButton8Click();
    screen->LbButton4Click();
    screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"))->setRowSelected(1, true);
    screen->SpeedButton1Click();
    screen->findChild<QLineEdit*>(QStringLiteral("mmEdit1"))->setText(QStringLiteral("SP0001"));
    save(main, QStringLiteral("22_purchase_all_records_lookup"));
    screen->BitBtn2Click();

    // The return screen is opened without closing the purchase screen first; commandScreen takes
    // whichever subwindow the command leaves active.
    auto* returns = commandScreen<TFrm_Cgjh>(main, QStringLiteral("采购退货"));
    if (!returns)
        return;
    returns->LbButton4Click();
    save(main, QStringLiteral("23_purchase_return"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

// Customers and two days of sales, some paid in part, and one return.
void insertSalesSamples() {
    db::Query query(db::sharedConnection());
    const char* customers[][2] = {{"联华超市", "杭州市拱墅区湖墅南路 12 号"},
                                  {"好又多便利店", "杭州市西湖区文二路 5 号"},
                                  {"城西副食店", "杭州市西湖区古墩路 210 号"}};
    for (const auto& customer : customers)
        query.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型,通讯地址)values(") +
                   db::quoted(QString::fromUtf8(customer[0])) + QStringLiteral(",'客户资料',") +
                   db::quoted(QString::fromUtf8(customer[1])) + QLatin1Char(')'));
    struct Line {
        int daysAgo;
        const char *category, *name, *spec, *code;
        double price, quantity, paid;
        const char *customer, *kind, *remark;
    };
    const Line lines[] = {
        {0, "食品类", "苏打饼干", "400g 原味", "SP0001", 8.5, 12, 102, "联华超市", "销售出库", ""},
        {0, "酒类", "黄酒", "500ml 五年陈", "JL0012", 26, 6, 100, "好又多便利店", "销售出库",
         "月底结清"},
        {0, "副食类", "菜籽油", "5L 压榨", "FS0103", 79, 2, 158, "城西副食店", "销售出库", ""},
        {0, "零食类", "牛肉干", "100g 五香", "LS0020", 18, 10, 180, "联华超市", "销售出库", ""},
        {0, "酒类", "啤酒", "330ml 罐装", "JL0003", 3.5, 48, 150, "城西副食店", "销售出库", "整箱"},
        {1, "食品类", "挂面", "1kg 鸡蛋", "SP0007", 7.2, 20, 144, "好又多便利店", "销售出库", ""},
        {1, "烟类", "香烟", "条装 软包", "YL0002", 210, 2, 420, "联华超市", "销售出库", ""},
        {0, "零食类", "牛肉干", "100g 五香", "LS0020", 18, 2, 36, "联华超市", "销售退库", "过期"},
        {1, "酒类", "啤酒", "330ml 罐装", "JL0003", 3.5, 6, 21, "城西副食店", "销售退库", "漏气"},
    };
    // The total column holds what was paid and owed holds the rest: 6 at 26 is 156, with 100 paid
    // and 56 owed, while fully paid lines owe 0.
    for (const Line& line : lines)
        insertSalesLine({.date = QDate::currentDate().addDays(-line.daysAgo),
                         .category = QString::fromUtf8(line.category),
                         .name = QString::fromUtf8(line.name),
                         .spec = QString::fromUtf8(line.spec),
                         .code = QString::fromUtf8(line.code),
                         .price = line.price,
                         .quantity = line.quantity,
                         .total = line.paid,
                         .partner = QString::fromUtf8(line.customer),
                         .kind = QString::fromUtf8(line.kind),
                         .remark = QString::fromUtf8(line.remark),
                         .owed = line.price * line.quantity - line.paid});
}

// The sales and return screens with their lines, the lookup panel and the query panel.
void saveSalesScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    insertSalesSamples();
    auto* screen = commandScreen<Tfrm_xsch>(main, QStringLiteral("销售出货"));
    if (!screen)
        return;
    screen->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("JL0012"));
    screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh5"))
        ->setCurrentText(QStringLiteral("好又多便利店"));
    screen->findChild<NumberEdit*>(QStringLiteral("sldb"))->setText(QStringLiteral("4"));
    screen->findChild<NumberEdit*>(QStringLiteral("sumdb"))->setText(QStringLiteral("80"));
    save(main, QStringLiteral("30_sales_entry"));
    // The lookup panel is opened with a real button click rather than a direct handler call.
    screen->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click();
    screen->findChild<QComboBox*>(QStringLiteral("DBComboBoxEh7"))
        ->setCurrentText(QStringLiteral("零食类"));
    save(main, QStringLiteral("31_sales_lookup_panel"));
    screen->Panel3Exit();
    screen->LbButton4Click();
    screen->LbButton6Click();
    save(main, QStringLiteral("32_sales_query_panel"));
    screen->LbButton8Click();

    auto* returns = commandScreen<Tfrm_xsch>(main, QStringLiteral("销售退货"));
    if (!returns)
        return;
    returns->LbButton4Click();
    save(main, QStringLiteral("33_sales_return"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

// Contact details for the partners of the purchase and sales samples, and a few more.
void insertPartnerSamples() {
    db::Query query(db::sharedConnection());
    struct Partner {
        const char *shortName, *company, *contact, *address, *mobile, *position, *sex, *fax, *qq,
            *mail, *post, *salesman, *remark, *kind;
    };
    const Partner partners[] = {
        {"联华超市", "联华超市股份有限公司杭州分公司", "陈丽", "杭州市拱墅区湖墅南路 12 号",
         "13805710001", "经理", "女", "0571-85120001", "85120001", "chenli@lianhua.cn", "310005",
         "王经理", "月结 30 天", "客户资料"},
        {"好又多便利店", "好又多商贸有限公司", "刘强", "杭州市西湖区文二路 5 号", "13905712222",
         "其它", "男", "", "66882222", "", "310012", "李销售", "", "客户资料"},
        {"城西副食店", "城西副食商店", "赵大海", "杭州市西湖区古墩路 210 号", "13606713333", "经理",
         "男", "", "", "", "310030", "李销售", "现金结算", "客户资料"},
        {"滨江茶餐厅", "滨江餐饮管理有限公司", "孙燕", "杭州市滨江区江南大道 3888 号",
         "13805714444", "职员", "女", "0571-86654444", "", "sunyan@bjcy.com", "310051", "王经理",
         "", "客户资料"},
        {"杭州副食批发部", "杭州副食品批发部", "周建国", "杭州市上城区望江路 66 号", "13957105555",
         "经理", "男", "0571-86015555", "", "zhoujg@hzfs.cn", "310008", "王经理", "", "供商资料"},
        {"宁波酒业", "宁波酒业有限公司", "吴芳", "宁波市海曙区中山西路 100 号", "13858746666",
         "职员", "女", "0574-87306666", "", "sales@nbjy.com", "315010", "王经理", "黄酒整箱起订",
         "供商资料"},
        {"绍兴粮油公司", "绍兴粮油食品有限公司", "郑伟", "绍兴市越城区解放北路 18 号",
         "13705757777", "经理", "男", "", "", "", "312000", "王经理", "", "供商资料"},
    };
    // Each partner's earlier row, such as those the purchase and sales samples made, is deleted
    // before the full record goes in, so a short name appears only once.
    auto q = [](const char* text) { return db::quoted(QString::fromUtf8(text)); };
    for (const Partner& p : partners) {
        query.exec(QStringLiteral("delete from Tab_khgl where 客户简称=") + q(p.shortName));
        // The three '' values fill 联系电话, 住宅电话 and 网址, which the samples leave empty.
        query.exec(QStringLiteral("insert into Tab_khgl(客户简称,公司名,主联系人,联系电话,通讯地址,"
                                  "手机,职务,性别,传真,住宅电话,QQMSN,网址,电子邮箱,邮编,业务员,"
                                  "备注,类型)values(") +
                   q(p.shortName) + QLatin1Char(',') + q(p.company) + QLatin1Char(',') +
                   q(p.contact) + QStringLiteral(",'',") + q(p.address) + QLatin1Char(',') +
                   q(p.mobile) + QLatin1Char(',') + q(p.position) + QLatin1Char(',') + q(p.sex) +
                   QLatin1Char(',') + q(p.fax) + QStringLiteral(",'',") + q(p.qq) +
                   QStringLiteral(",'',") + q(p.mail) + QLatin1Char(',') + q(p.post) +
                   QLatin1Char(',') + q(p.salesman) + QLatin1Char(',') + q(p.remark) +
                   QLatin1Char(',') + q(p.kind) + QLatin1Char(')'));
    }
}

// The customer screen with a partner clicked, its search, and the supplier screen.
void savePartnerScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    insertPartnerSamples();
    auto* customers = commandScreen<Tfrm_Khgl>(main, QStringLiteral("客户管理"));
    if (!customers)
        return;
    auto* grid = customers->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    // Row 1 is the second partner; DBGridEh1CellClick is called directly as the grid's click
    // handler.
    grid->selectRow(1);
    customers->DBGridEh1CellClick();
    save(main, QStringLiteral("35_customer_records"));
    customers->LbButton6Click();
    // The search text is a prefix that two of the sample mobile numbers share.
    customers->findChild<QLineEdit*>(QStringLiteral("Edit13"))->setText(QStringLiteral("1380571"));
    customers->LbButton9Click();
    save(main, QStringLiteral("36_customer_search"));
    customers->LbButton8Click();

    auto* suppliers = commandScreen<Tfrm_Khgl>(main, QStringLiteral("供货商管理"));
    if (!suppliers)
        return;
    save(main, QStringLiteral("37_supplier_records"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

// The report layouts of the build's program folder, copied into the sample program folder.
void copyLayouts() {
    // Layouts come from the folder named by MERCHDESK_PROGRAM_DIR, else from ../bin beside the
    // executable's folder; a missing folder lists nothing and nothing is copied.
    QString from = qEnvironmentVariable("MERCHDESK_PROGRAM_DIR");
    if (from.isEmpty())
        from = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QDir source(from);
    for (const QString& name : source.entryList({QStringLiteral("*.frf")}, QDir::Files))
        QFile::copy(source.filePath(name), sys::programFile(name));
}

// A sales document of one customer in the report preview, and the designer on its layout.
void saveReportScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    copyLayouts();
    main->runCommand(QStringLiteral("关闭所有窗口"));
    auto* screen = commandScreen<Tfrm_xsch>(main, QStringLiteral("销售出货"));
    if (!screen)
        return;
    screen->LbButton4Click();
    auto* grid = screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    // Every row of the one customer is selected so the preview shows that customer's document.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("客户")).toString() == QStringLiteral("好又多便利店"))
            grid->setRowSelected(row, true);
    // Each modal hook is set before the menu action that opens its window; the designer is
    // rejected after its shot so nothing in it is kept.
    testing::whenModal("report::ReportPreview", [save](QWidget* preview) {
        preview->resize(1100, 900);
        save(preview, QStringLiteral("40_report_preview_sales_document"));
        preview->close();
    });
    screen->m_reportMenus->N2->trigger();
    testing::whenModal("report::ReportDesigner", [save](QWidget* designer) {
        designer->resize(1280, 900);
        save(designer, QStringLiteral("41_report_designer"));
        static_cast<QDialog*>(designer)->reject();
    });
    screen->m_reportMenus->MenuItem2->trigger();
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

// Last year's sales, month by month, by three sellers: a quiet August without lines and a
// February whose returns exceed its sales.
void insertYearOfSales() {
    const int year = QDate::currentDate().year() - 1;
    // Monthly totals are split 50, 30 and 20 percent over three sellers on the 10th, 11th and
    // 12th: January's 5200 gives 2600, 1560 and 1040.
    const double monthly[12] = {5200, 800, 6100, 7400,  8800, 9300,
                                7600, 0,   6900, 10200, 8100, 12600};
    const char* sellers[] = {"0001(王经理)", "0002(李销售)", "888(系统管理员)"};
    const double shares[] = {0.5, 0.3, 0.2};
    // Each line is a single unit priced at its whole amount, so the line's total is exactly the
    // share passed in.
    auto insert = [](const QDate& date, const char* seller, double total, const char* kind) {
        insertSalesLine({.date = date,
                         .category = QStringLiteral("酒类"),
                         .name = QStringLiteral("黄酒"),
                         .spec = QStringLiteral("500ml 五年陈"),
                         .code = QStringLiteral("JL0012"),
                         .price = total,
                         .quantity = 1,
                         .total = total,
                         .partner = QStringLiteral("联华超市"),
                         .kind = QString::fromUtf8(kind),
                         .owner = QString::fromUtf8(seller)});
    };
    for (int m = 1; m <= 12; ++m)
        for (int s = 0; s < 3; ++s)
            if (monthly[m - 1] > 0)
                insert(QDate(year, m, 10 + s), sellers[s], monthly[m - 1] * shares[s], "销售出库");
    // February sells 800 in all, so this return of 2300 takes it below zero; the May return of 900
    // falls on the third seller, whose May share is 1760.
    insert(QDate(year, 2, 20), sellers[0], 2300, "销售退库");
    insert(QDate(year, 5, 21), sellers[2], 900, "销售退库");
}

// The monthly chart as bars and as a line with the hint over a point, and the employee pie.
void saveChartScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    insertYearOfSales();
    const QString lastYear = QString::number(QDate::currentDate().year() - 1);
    auto* monthly = commandScreen<Tfrm_xs_chart>(main, QStringLiteral("月销售统计"));
    if (!monthly)
        return;
    // The year typed is last year, the one insertYearOfSales filled.
    monthly->ComboBox1->setEditText(lastYear);
    monthly->LbButton9Click();
    save(main, QStringLiteral("50_monthly_sales_bars"));
    monthly->rb1->click();
    // Pending events are processed after switching to the line view, so the chart is laid out
    // before the point position is read.
    QCoreApplication::processEvents();
    QWidget* viewport = monthly->Chart2->viewport();
    // A synthetic mouse move at the position linePointPosition(2) gives, in viewport coordinates,
    // brings up the hint without a real cursor.
    const QPoint at = monthly->linePointPosition(2);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    save(main, QStringLiteral("51_monthly_sales_line_hint"));

    auto* employees = commandScreen<Tfrm_rjxstj>(main, QStringLiteral("员工销售统计"));
    if (!employees)
        return;
    employees->ComboBox1->setEditText(lastYear);
    // May is chosen, the month with the third seller's return.
    employees->cbmos->setEditText(QStringLiteral("05"));
    employees->LbButton9Click();
    save(main, QStringLiteral("52_employee_sales_pie"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

// Lines that give the stock view a negative stock (糖果, sold before it was bought in full)
// and a stock of 0 drawn as an empty cell (菜籽油, sold out), beside the earlier samples.
void insertStockSamples() {
    struct Line {
        const char* table;
        int daysAgo;
        const char *category, *name, *spec, *code;
        double price, quantity;
        const char *partner, *kind;
    };
    // 糖果 is bought 10 and sold 14, leaving a stock of -4; the 8 菜籽油 sold here plus the 2 from the
    // sales samples use up the 10 bought in the purchase samples, leaving 0.
    const Line lines[] = {
        {"Tab_Cgjh", 20, "零食类", "糖果", "500g 水果味", "LS0031", 9.5, 10, "杭州副食批发部",
         "采购入库"},
        {"Tab_xsch", 3, "零食类", "糖果", "500g 水果味", "LS0031", 13, 14, "联华超市", "销售出库"},
        {"Tab_xsch", 1, "副食类", "菜籽油", "5L 压榨", "FS0103", 79, 8, "好又多便利店", "销售出库"},
        {"Tab_xsch", 1, "零食类", "牛肉干", "100g 五香", "LS0020", 18, 1, "联华超市", "销售退库"},
    };
    for (const Line& line : lines) {
        const SampleLine sample = {.date = QDate::currentDate().addDays(-line.daysAgo),
                                   .category = QString::fromUtf8(line.category),
                                   .name = QString::fromUtf8(line.name),
                                   .spec = QString::fromUtf8(line.spec),
                                   .code = QString::fromUtf8(line.code),
                                   .price = line.price,
                                   .quantity = line.quantity,
                                   .total = line.price * line.quantity,
                                   .partner = QString::fromUtf8(line.partner),
                                   .kind = QString::fromUtf8(line.kind)};
        // The table name picks the insert function; anything but Tab_Cgjh goes to the sales table.
        if (qstrcmp(line.table, "Tab_Cgjh") == 0)
            insertPurchaseLine(sample);
        else
            insertSalesLine(sample);
    }
}

// 打印商品标签… on the first two products of the stock view: the count asked, then the labels.
void saveLabelScreens(Tfrm_kcck* screen, void (*save)(QWidget*, const QString&)) {
    auto* grid = screen->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
    grid->clearSelection();
    // std::min keeps the selection to the rows that exist when there are fewer than two.
    for (int row = 0; row < std::min(2, grid->rowCount()); ++row)
        grid->setRowSelected(row, true);
    // Both modal hooks are set before the click: the count dialog is accepted, then the label
    // preview is sized, saved and closed.
    testing::whenModal("QInputDialog", [save](QWidget* dialog) {
        save(dialog, QStringLiteral("76_product_labels_count"));
        static_cast<QDialog*>(dialog)->accept();
    });
    testing::whenModal("report::ReportPreview", [save](QWidget* preview) {
        preview->resize(700, 600);
        save(preview, QStringLiteral("77_product_labels_preview"));
        preview->close();
    });
    screen->LabelButtonClick();
    // The selection is cleared again so later steps on this screen start with none.
    grid->clearSelection();
}

// The stock view and product profit in this month's mode, and the stock query panel.
void saveStockScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    insertStockSamples();
    // The current year and month as text, yyyy and MM, for the combo boxes' edit text.
    const QString year = QDate::currentDate().toString(QStringLiteral("yyyy"));
    const QString month = QDate::currentDate().toString(QStringLiteral("MM"));
    for (const char* command : {"库存查看", "商品利润"}) {
        auto* screen = commandScreen<Tfrm_kcck>(main, QString::fromUtf8(command));
        // A missing screen ends the whole function and skips the final close.
        if (!screen)
            return;
        // The screen is maximised before its shots.
        main->mdiArea()->activeSubWindow()->showMaximized();
        screen->LbButton6Click();
        screen->findChild<QRadioButton*>(QStringLiteral("rb2"))->click();
        screen->findChild<QComboBox*>(QStringLiteral("cbyear"))->setEditText(year);
        screen->findChild<QComboBox*>(QStringLiteral("cbmos"))->setEditText(month);
        // The profit screen is told apart by being a Tfrm_splr; only the stock view gets the query
        // panel shot and the label shots.
        const bool stock = qobject_cast<Tfrm_splr*>(screen) == nullptr;
        if (stock)
            save(main, QStringLiteral("70_stock_query_panel"));
        screen->LbButton9Click();
        save(main, stock ? QStringLiteral("71_stock_view") : QStringLiteral("72_product_profit"));
        if (stock)
            saveLabelScreens(screen, save);
    }
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

// Activities of every type and a ledger of this month's income and expenses.
void insertLedgerSamples() {
    db::Query query(db::sharedConnection());
    struct Activity {
        const char *type, *name, *remark;
    };
    const Activity activities[] = {
        {"经营支出", "运费", "送货车辆"}, {"经营支出", "店面租金", "按月"},
        {"经营收入", "场地出租", ""},     {"经营收入", "代销佣金", ""},
        {"日常支出", "水电费", ""},       {"日常收入", "利息", "活期"},
        {"银行支出", "转账手续费", ""},   {"银行存入", "存款", ""},
    };
    for (const Activity& a : activities)
        query.exec(QStringLiteral("insert into Tab_Hdlb(活动类型,活动名称,备注)values(") +
                   db::quoted(QString::fromUtf8(a.type)) + QLatin1Char(',') +
                   db::quoted(QString::fromUtf8(a.name)) + QLatin1Char(',') +
                   db::quoted(QString::fromUtf8(a.remark)) + QLatin1Char(')'));
    struct Entry {
        int daysAgo;
        // Holds name(type), the same pair an activity row in Tab_Hdlb has.
        const char* activity;
        double amount;
        const char *handler, *counterparty, *remark;
    };
    const Entry entries[] = {
        {0, "运费(经营支出)", 120, "王经理", "顺达物流", "两车"},
        {0, "代销佣金(经营收入)", 860, "李销售", "好又多便利店", ""},
        {0, "水电费(日常支出)", 315.6, "王经理", "供电公司", "三月"},
        {0, "存款(银行存入)", 5000, "王经理", "工商银行", ""},
        {3, "店面租金(经营支出)", 3000, "王经理", "文三路物业", ""},
        {5, "场地出租(经营收入)", 1200, "李销售", "华联超市", "周末展销"},
    };
    // Ledger numbers use their own counter, not g_sampleLines, starting from 1 on each call.
    int number = 0;
    for (const Entry& e : entries) {
        const QDate date = QDate::currentDate().addDays(-e.daysAgo);
        // Amounts use QString::number's default of six significant digits, enough for values such
        // as 315.6.
        query.exec(QStringLiteral("insert into Tab_jysy(编号,活动名称,金额,经手人,往来单位,日期,"
                                  "备注)values(") +
                   db::quoted(date.toString(QStringLiteral("yyyyMMdd")) +
                              QStringLiteral("%1").arg(++number, 7, 10, QLatin1Char('0'))) +
                   QLatin1Char(',') + db::quoted(QString::fromUtf8(e.activity)) + QLatin1Char(',') +
                   db::quoted(QString::number(e.amount)) + QLatin1Char(',') +
                   db::quoted(QString::fromUtf8(e.handler)) + QLatin1Char(',') +
                   db::quoted(QString::fromUtf8(e.counterparty)) + QLatin1Char(',') +
                   db::quoted(date.toString(Qt::ISODate)) + QLatin1Char(',') +
                   db::quoted(QString::fromUtf8(e.remark)) + QLatin1Char(')'));
    }
}

// The business result over the ledger, the ledger's query panel, the activity list and editor.
void saveLedgerScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    insertLedgerSamples();
    auto* screen = commandScreen<Tfrm_jysy>(main, QStringLiteral("经营收营"));
    if (!screen)
        return;
    screen->LbButton16Click();
    save(main, QStringLiteral("80_business_result_ledger"));
    screen->LbButton6Click();
    // crb1 is checked directly, without a click, before the query panel shot.
    screen->crb1->setChecked(true);
    save(main, QStringLiteral("81_ledger_query_panel"));
    screen->LbButton13Click();
    {
        Tfrm_hdgl list(main, main->loginState().Connection);
        list.show();
        save(&list, QStringLiteral("82_activity_list"));
        Tfrm_hdgl_add editor(main, main->loginState().Connection);
        editor.show();
        // Index 1 picks the second activity type in the editor's list.
        editor.ComboBox1->setCurrentIndex(1);
        editor.Edit1->setText(QStringLiteral("代销佣金"));
        save(&editor, QStringLiteral("83_activity_editor"));
    }
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

} // namespace

void fillSampleData(testing::AppFixture& fixture) {
    // The first user holds all rights and a password; the second has an empty password and only
    // the two sales rights.
    fixture.addUser(QStringLiteral("0001"), QStringLiteral("王经理"), QStringLiteral("1234"),
                    testing::AppFixture::allRights());
    fixture.addUser(QStringLiteral("0002"), QStringLiteral("李销售"), QString(),
                    {QStringLiteral("销售出货"), QStringLiteral("销售退货")});
    fixture.exec(QStringLiteral("insert into tab_company_info(公司名,销售电话,传真,地址)values("
                                "'华联食品贸易有限公司','0571-88886666','0571-88886667',"
                                "'浙江省杭州市西湖区文三路 88 号')"));
}

void saveScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    // Order matters: the purchase and sales samples come before the report and stock scenarios
    // that read them, and the partner records replace the rows those samples added.
    savePurchaseScreens(main, save);
    saveSalesScreens(main, save);
    savePartnerScreens(main, save);
    saveReportScreens(main, save);
    saveChartScreens(main, save);
    saveStockScreens(main, save);
    saveLedgerScreens(main, save);
}

} // namespace screenshots
