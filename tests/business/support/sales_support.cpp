/*
 * Sales-test helpers insert purchase and sales rows straight into Tab_Cgjh and Tab_xsch, open a
 * sales screen, click grid rows as a user does, and copy layout files. addPurchase and addSale
 * draw their line numbers from one file-local counter, so within a process the numbers keep rising
 * across both tables. The purchase row supplies stock for a product code, and a sales row can then
 * be written against that code. The numbers addSale returns let a test find the row it wrote.
 */
#include "tests/business/support/sales_support.h"

#include "business/xsch_frm.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "shell/main_frm.h"
#include "shell/public_unit.h"
#include "tests/support/app_fixture.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace sales {

namespace {

// Incremented before use, so the first number ends in 0000001.
int g_running = 0;

// Eight date digits are followed by the counter padded to seven digits. On one date, a later line
// therefore has the larger number.
QString nextNumber(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(++g_running, 7, 10, QLatin1Char('0'));
}

QString num(double value) {
    return db::quoted(QString::number(value, 'g', 15));
}

} // namespace

// Only code, spec, quantity, kind, name and category come from the caller. The row is always dated
// today, its price is '1', so its total equals the quantity, its supplier and owner are fixed, its
// remark is empty and its print flag is 0.
void addPurchase(testing::AppFixture& app, const Bought& line) {
    const QString number = nextNumber(QDate::currentDate());
    app.exec(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                            "进货数量,合计,进货日期,供货商,进货人,备注,类型,打印标志)values(") +
             db::quoted(number) + ',' + db::quoted(line.category) + ',' + db::quoted(line.name) +
             ',' + db::quoted(line.spec) + ',' + db::quoted(line.code) + ",'1'," +
             num(line.quantity) + ',' + num(line.quantity) + ',' +
             db::quoted(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) +
             ",'甲供应商','888(系统管理员)',''," + db::quoted(line.kind) + ",0)");
}

QString addSale(testing::AppFixture& app, const Sold& line) {
    const QString number = nextNumber(line.date);
    const double value = line.price * line.quantity;
    // An explicit non-negative total is used as given. Otherwise, price 10, quantity 3 and debt 5
    // give 30 − 5 = 25 for a 销售出库 line, and 30 for any other kind.
    const double total = line.total >= 0                           ? line.total
                         : line.kind == QStringLiteral("销售出库") ? value - line.debt
                                                                   : value;
    // The debt is written for every kind. The print flag is 0 and the last column is always empty.
    app.exec(QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货单价,"
                            "出货数量,合计,出货日期,客户,出货人,备注,类型,欠款金额,打印标志,"
                            "客户地址电话)values(") +
             db::quoted(number) + ',' + db::quoted(line.category) + ',' + db::quoted(line.name) +
             ',' + db::quoted(line.spec) + ',' + db::quoted(line.code) + ',' + num(line.price) +
             ',' + num(line.quantity) + ',' + num(total) + ',' +
             db::quoted(line.date.toString(QStringLiteral("yyyy-MM-dd"))) + ',' +
             db::quoted(line.customer) + ',' + db::quoted(line.owner) + ',' +
             db::quoted(line.remark) + ',' + db::quoted(line.kind) + ',' + num(line.debt) +
             ",0,'')");
    return number;
}

Tfrm_xsch* openScreen(testing::AppFixture& app, const QString& command, const QString& workNo) {
    // Only 销售退货 keeps the command as its caption. Every other command, including the default 销售出货,
    // expects the caption 销售出货开单.
    const QString caption =
        command == QStringLiteral("销售退货") ? command : QStringLiteral("销售出货开单");
    return testing::openScreen<Tfrm_xsch>(app, command, caption, workNo);
}

void clickRow(DataGrid* grid, int row) {
    // The grid needs at least one visible column. The click goes to the first one, so hidden
    // columns are never targeted.
    const int col = grid->visibleColumns().front();
    const QRect rect = grid->visualRect(grid->model()->index(row, col));
    // The click lands at the centre of the cell's rectangle on the viewport, so the grid's own
    // mouse handling selects the row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

void copyLayoutFile(testing::AppFixture& app, const QString& fileName) {
    const QString from =
        qEnvironmentVariable("MERCHDESK_PROGRAM_DIR") + QLatin1Char('/') + fileName;
    const QString to = app.home() + QLatin1Char('/') + fileName;
    // Removed first because QFile::copy will not replace an existing file. A failed copy aborts
    // the whole run through qFatal.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s to the test's program folder", qPrintable(from));
}

} // namespace sales
