/*
 * Writes opening lines straight into the line tables through AppFixture::exec, assembling each
 * insert as text. Every line gets an 编号 made of its date and a process-wide running number.
 * Receivables and payables share one insert, whose table and column names come from the LineTable
 * passed in.
 */
#include "tests/support/opening_lines.h"

#include "db/sql_text.h"
#include "store/line_table.h"
#include "tests/support/app_fixture.h"

namespace testing {

namespace {

// Numbers of their own range, apart from those the other line helpers draw.
QString nextNumber(const QDate& date) {
    // The counter is never reset, so numbers stay unique across tests on the same date; the first
    // call on 2026-01-01 gives "202601019000001".
    static int running = 9000000;
    return date.toString(QStringLiteral("yyyyMMdd")) + QString::number(++running);
}

QString number(double value) {
    // Seventeen significant digits let any double read back unchanged; 0.1 is written as
    // 0.10000000000000001.
    return QString::number(value, 'g', 17);
}

QString day(const QDate& date) {
    return db::quoted(date.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace

QString addOpeningStock(AppFixture& app, const OpeningStock& line) {
    const QString no = nextNumber(line.date);
    // The total is quantity times price and the owed amount is 0; with the defaults, 1 × 10 gives
    // 合计 10.
    app.exec(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                            "进货数量,合计,欠款金额,进货日期,供货商,进货人,备注,类型,打印标志)"
                            "values(") +
             db::quoted(no) + ',' + db::quoted(line.category) + ',' + db::quoted(line.name) + ',' +
             db::quoted(line.spec) + ',' + db::quoted(line.code) + ',' + number(line.price) + ',' +
             number(line.quantity) + ',' + number(line.quantity * line.price) + ",0," +
             day(line.date) + ',' + db::quoted(line.supplier) + ',' + db::quoted(line.owner) +
             ",'','期初库存',0)");
    return no;
}

namespace {

// An owed line without a product in the line table, of the table's opening kind.
QString addOpeningBalance(AppFixture& app, const LineTable& t, const OpeningBalance& line) {
    const QString no = nextNumber(line.date);
    // The product columns are blank and price, quantity and total are 0, so only 欠款金额 carries the
    // amount; the type is the table's opening kind.
    app.exec(QStringLiteral("insert into ") + t.table +
             QStringLiteral("(编号,商品大类,商品名称,规格,商品编码,") + t.price + ',' + t.quantity +
             QStringLiteral(",合计,欠款金额,") + t.date + ',' + t.partner + ',' + t.owner +
             QStringLiteral(",备注,类型,打印标志)values(") + db::quoted(no) +
             ",'','','','',0,0,0," + number(line.amount) + ',' + day(line.date) + ',' +
             db::quoted(line.partner) + ',' + db::quoted(line.owner) + ',' +
             db::quoted(line.remark) + ',' + db::quoted(t.opening) + ",0)");
    return no;
}

} // namespace

QString addOpeningReceivable(AppFixture& app, const OpeningBalance& line) {
    return addOpeningBalance(app, SalesLines(), line);
}

QString addOpeningPayable(AppFixture& app, const OpeningBalance& line) {
    return addOpeningBalance(app, PurchaseLines(), line);
}

} // namespace testing
