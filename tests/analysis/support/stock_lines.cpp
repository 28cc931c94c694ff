/*
 * Writes purchase and sales lines straight into their tables for the analysis tests, building each
 * insert as plain SQL text with every value quoted. isPurchase picks the table: purchases and
 * purchase returns go to Tab_Cgjh, every other kind to Tab_xsch. valueOf uses the same default
 * amount as addLine, so a test can work out what a line it wrote should be worth. A counter shared
 * by the whole file gives each line its own number.
 */
#include "tests/analysis/support/stock_lines.h"

#include "db/sql_text.h"
#include "tests/support/app_fixture.h"

namespace stock {

namespace {

// Running part of each line number, raised before use, so the first line ends in 0000001; it is
// never reset, so numbers stay distinct across every test in the process.
int g_running = 0;

QString num(double value) {
    // 'g' with 17 significant digits writes a double back exactly (2.5 stays "2.5"), and the
    // result goes in as a quoted text literal.
    return db::quoted(QString::number(value, 'g', 17));
}

QString textOrNull(const std::optional<QString>& text) {
    // An empty optional becomes the bare keyword NULL, not a quoted string.
    return text ? db::quoted(*text) : QStringLiteral("NULL");
}

} // namespace

bool isPurchase(const QString& kind) {
    return kind == kIn || kind == kPurchaseReturn;
}

double valueOf(const Line& line) {
    // Same default as addLine: amount -1 means 10 per piece, so quantity 3 is worth 30.
    const double amount = line.amount == -1 ? 10 * line.quantity : line.amount;
    // Only kIn and kOut add the debt; a return counts only its amount. A kOut line of quantity 5
    // with debt 20 gives 50 + 20 = 70.
    return line.kind == kIn || line.kind == kOut ? amount + line.debt : amount;
}

void addWorkedCase(testing::AppFixture& app, const QString& code) {
    // Lines are written in this order, so their running numbers rise in it; the stock comes to 10
    // - 2 - 5 + 1 = 4.
    addLine(app, {.kind = kIn, .quantity = 10, .code = code});
    addLine(app, {.kind = kPurchaseReturn, .quantity = 2, .code = code});
    addLine(app, {.kind = kOut, .quantity = 5, .code = code});
    addLine(app, {.kind = kSalesReturn, .quantity = 1, .code = code});
}

void addLine(testing::AppFixture& app, const Line& line) {
    // Date as yyyyMMdd plus the counter padded to 7 digits: 15 August 2007 with count 12 gives
    // "200708150000012", 15 characters.
    const QString number = line.date.toString(QStringLiteral("yyyyMMdd")) +
                           QStringLiteral("%1").arg(++g_running, 7, 10, QLatin1Char('0'));
    const double amount = line.amount == -1 ? 10 * line.quantity : line.amount;
    // Values shared by both inserts, in the order both column lists begin; the unit price is
    // always '10' and the remark ''.
    const QString product =
        db::quoted(number) + ',' + db::quoted(line.category) + ',' + db::quoted(line.name) + ',' +
        db::quoted(line.spec) + ',' + db::quoted(line.code) + ",'10'," + num(line.quantity) + ',' +
        num(amount) + ',' + db::quoted(line.date.toString(QStringLiteral("yyyy-MM-dd"))) + ',' +
        textOrNull(line.partner) + ',' + textOrNull(line.owner) + ",''," + db::quoted(line.kind);
    if (isPurchase(line.kind)) {
        // The purchase insert ends with print flag 0 and then the debt.
        app.exec(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,"
                                "进货单价,进货数量,合计,进货日期,供货商,进货人,备注,类型,"
                                "打印标志,欠款金额)values(") +
                 product + ",0," + num(line.debt) + ')');
    } else {
        // The sales insert puts the debt before print flag 0 and ends with an empty customer
        // address, so the tail differs from the purchase one.
        app.exec(QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,"
                                "出货单价,出货数量,合计,出货日期,客户,出货人,备注,类型,欠款金额,"
                                "打印标志,客户地址电话)values(") +
                 product + ',' + num(line.debt) + ",0,'')");
    }
}

} // namespace stock
