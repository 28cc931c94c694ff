/*
 * Adds sample debts and stock minimums to the database, then saves pictures of the customer
 * statement and stock warning screens through the save function that main passes in. Each function
 * starts and ends by closing every open window, so its shots show only its own screens and leave
 * an empty main window for the next function. When a command does not make the expected screen
 * active, the function returns early without saving any picture and without counting a failure.
 */
#include "tests/screenshots/statement_shots.h"

#include "analysis/kcck_frm.h"
#include "analysis/khdz_frm.h"
#include "analysis/stock_warning_notice.h"
#include "db/query.h"
#include "db/sql_text.h"
#include "shell/main_frm.h"
#include "tests/screenshots/sample_data.h"
#include "tests/support/app_fixture.h"

#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace screenshots {

namespace {

// Older unpaid lines, so that every age of the aging has a debt.
void insertOlderDebts() {
    // One unpaid sale: how many days before today it is dated, the customer, and the amount of its
    // single item.
    struct Debt {
        int daysAgo;
        const char* customer;
        double amount;
    };
    // 联华超市 appears twice, at 45 and 120 days, so its statement in 85_customer_statement lists more
    // than one open debt.
    const Debt debts[] = {{45, "联华超市", 860},
                          {75, "好又多便利店", 1240},
                          {120, "联华超市", 530},
                          {200, "城西副食店", 96}};
    // Each debt becomes a one-item line where price, total and owed are all the full amount, so
    // nothing of it is paid. The date is counted back from today, so for example 45 days stays 45
    // days old on any day the run happens.
    for (const Debt& debt : debts)
        insertSalesLine({.date = QDate::currentDate().addDays(-debt.daysAgo),
                         .category = QStringLiteral("酒类"),
                         .name = QStringLiteral("黄酒"),
                         .spec = QStringLiteral("500ml 五年陈"),
                         .code = QStringLiteral("JL0012"),
                         .price = debt.amount,
                         .quantity = 1,
                         .total = debt.amount,
                         .partner = QString::fromUtf8(debt.customer),
                         .kind = QStringLiteral("销售出库"),
                         .owed = debt.amount});
}

} // namespace

void saveStatementScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    insertOlderDebts();
    // Null when the command did not leave a Tfrm_khdz active; then none of 84 to 86 is saved.
    auto* screen = commandScreen<Tfrm_khdz>(main, QStringLiteral("客户对账单"));
    if (!screen)
        return;
    save(main, QStringLiteral("84_receivables_summary"));
    screen->ShowStatement(QStringLiteral("联华超市"));
    save(main, QStringLiteral("85_customer_statement"));
    // The handler is registered before the click that opens the print preview. When that modal
    // preview appears, the handler resizes it, saves it as 86 and closes it, and the click then
    // returns.
    testing::whenModal("report::ReportPreview", [save](QWidget* preview) {
        preview->resize(1100, 900);
        save(preview, QStringLiteral("86_customer_statement_printed"));
        preview->close();
    });
    screen->LbButton5Click();
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

void saveStockWarningScreens(TFrm_Main* main, void (*save)(QWidget*, const QString&)) {
    main->runCommand(QStringLiteral("关闭所有窗口"));
    // Every value, including the minimum turned into text, goes through db::quoted before it is
    // joined into the insert statement.
    db::Query query(db::sharedConnection());
    struct Minimum {
        const char *category, *name, *spec, *code;
        double minimum;
    };
    // The names, specs and codes are those of sample products, for example 黄酒 JL0012 as in the
    // older debts, so the minimums attach to goods that have stock lines.
    const Minimum minimums[] = {{"食品类", "苏打饼干", "400g 原味", "SP0001", 30},
                                {"酒类", "黄酒", "500ml 五年陈", "JL0012", 20},
                                {"副食类", "酱油", "500ml 生抽", "FS0021", 10}};
    for (const Minimum& m : minimums)
        query.exec(QStringLiteral("insert into Tab_kcyj(商品大类,商品名称,规格,商品编码,库存下限)"
                                  "values(") +
                   db::quoted(QString::fromUtf8(m.category)) + QLatin1Char(',') +
                   db::quoted(QString::fromUtf8(m.name)) + QLatin1Char(',') +
                   db::quoted(QString::fromUtf8(m.spec)) + QLatin1Char(',') +
                   db::quoted(QString::fromUtf8(m.code)) + QLatin1Char(',') +
                   db::quoted(QString::number(m.minimum)) + QLatin1Char(')'));

    auto* stock = commandScreen<Tfrm_kcck>(main, QStringLiteral("库存查看"));
    if (!stock)
        return;
    // Switches the stock view to its warnings before picture 73 is taken.
    stock->LbButton4Click();
    save(main, QStringLiteral("73_stock_warnings"));
    main->runCommand(QStringLiteral("关闭所有窗口"));

    // As after a login: the count in the status bar, and the list a click opens.
    auto* notice = main->findChild<StockWarningNotice*>();
    // Without a StockWarningNotice under the main window, only picture 73 is taken.
    if (!notice)
        return;
    // Refresh recounts so the status bar reflects the minimums inserted above before 74 is saved;
    // Open then shows the list of warned goods for 75.
    notice->Refresh();
    save(main, QStringLiteral("74_stock_warning_notice"));
    notice->Open();
    save(main, QStringLiteral("75_stock_warned_only"));
    main->runCommand(QStringLiteral("关闭所有窗口"));
}

} // namespace screenshots
