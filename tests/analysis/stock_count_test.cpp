#include "analysis/kcck_frm.h"
#include "analysis/kcpd_frm.h"
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/query.h"
#include "platform/grid/data_grid.h"
#include "shell/main_frm.h"
#include "shell/screen_host.h"
#include "store/product_ledger_statements.h"
#include "store/result_statements.h"
#include "store/sales_chart_sql.h"
#include "store/stock_count.h"
#include "store/stock_count_statements.h"
#include "store/stock_statements.h"
#include "tests/analysis/support/stock_lines.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/pdf_barcodes.h"
#include "tests/support/pdf_text.h"
#include "tests/support/scanner_keys.h"
#include "tests/support/screen_support.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <optional>

using testing::AppFixture;
using testing::child;
using testing::scanCode;

namespace {

// A product bought 10 at 10 each (unit cost 10) and sold 6 at 15: book quantity 4.
void addBookOfFour(AppFixture& app, const QString& code = QStringLiteral("A1")) {
    stock::addLine(app, {.kind = stock::kIn, .quantity = 10, .amount = 100, .code = code});
    stock::addLine(app, {.kind = stock::kOut, .quantity = 6, .amount = 90, .code = code});
}

ProductKey productOf(const QString& code) {
    return {QStringLiteral("食品类"), QStringLiteral("饼干"), QStringLiteral("500g"), code};
}

// The row of a count holding a product code.
int rowOf(AppFixture& app, const QString& number, const QString& code) {
    return app
        .scalar({QStringLiteral("select 序号 from Tab_pdmx where 盘点编号=? and 商品编码=?"),
                 {number, code}})
        .toInt();
}

void setCounted(AppFixture& app, const QString& number, const QString& code, double quantity) {
    db::Query query(db::sharedConnection());
    QCOMPARE(query.exec(stock_count::SetQuantitySql(number, rowOf(app, number, code), quantity)),
             1);
}

// The rows of a statement by product code.
QMap<QString, QVariantMap> byCode(AppFixture& app, const QString& sql) {
    QMap<QString, QVariantMap> rows;
    for (const QVariantMap& row : app.rows(sql))
        rows.insert(row.value(QStringLiteral("商品编码")).toString(), row);
    return rows;
}

StockQueryParts allTime() {
    StockQueryParts parts;
    parts.purchasePersons = PurchasePersonFilterSql(db::dialect(), {}, {});
    parts.salesPersons = SalesPersonFilterSql(db::dialect(), {}, {});
    return parts;
}

// The business result of all time, its per-user view made from the profit statement.
QVariantMap businessResult(AppFixture& app) {
    db::Query query(db::sharedConnection());
    const QString view = ResultViewName(QStringLiteral("888"));
    ReplaceView(query, view, ProfitSql(db::dialect(), allTime()));
    return app.rows(BusinessResultSql(QString(), QString(), view)).value(0);
}

double valueOf(const QVariantMap& row, const char* field) {
    return row.value(QString::fromUtf8(field)).toDouble();
}

Tfrm_kcpd* openCount(AppFixture& app) {
    return testing::openScreen<Tfrm_kcpd>(app, QStringLiteral("库存盘点"),
                                          QStringLiteral("库存盘点"));
}

// The grid row of a product code, or -1.
int gridRowOf(DataGrid* grid, const QString& code) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("商品编码")).toString() == code)
            return row;
    return -1;
}

} // namespace

class StockCountTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void postingThroughTheBooks_data();
    void postingThroughTheBooks();
    void lineSavedElsewhereWhileCounting();
    void deletedProductIsLeftAlone();
    void postingQuestionNamesTheChanges();
    void purchaseOnCreditValuedAtWhatWasBought();
    void twoProcessesPostAtOnce();
    void reversalAndItsRefusal();
    void countedQuantitiesAsTyped_data();
    void countedQuantitiesAsTyped();
    void countingOnTheScreen();
    void countSheetPrinted();
    void countOfRowsChosenInTheStockView();
};

void StockCountTest::postingThroughTheBooks_data() {
    QTest::addColumn<double>("countedOrNone"); // -1: not counted
    QTest::addColumn<QString>("kind");         // the adjustment line, or empty for none
    QTest::addColumn<double>("quantity");
    QTest::newRow("more than the books") << 6.5 << "盘盈" << 2.5;
    QTest::newRow("fewer") << 1.0 << "盘亏" << 3.0;
    QTest::newRow("equal") << 4.0 << "" << 0.0;
    QTest::newRow("none found") << 0.0 << "盘亏" << 4.0;
    QTest::newRow("not counted") << -1.0 << "" << 0.0;
}

// A count of one product, posted: the stock view shows what was counted, the difference at
// the unit cost of 10 shows in the profit screen and the business result in its own columns,
// never in purchases, sales or the sales charts, and the 明细账 lists the adjustment line.
void StockCountTest::postingThroughTheBooks() {
    QFETCH(double, countedOrNone);
    const bool isCounted = countedOrNone >= 0;
    // What the stock is after posting: the count, or the books when nothing was counted.
    const double expectedStock = isCounted ? countedOrNone : 4;
    QFETCH(QString, kind);
    QFETCH(double, quantity);
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    addBookOfFour(app);
    addBookOfFour(app, QStringLiteral("B2")); // counted by nobody
    const LoginState login = testing::loginState();
    db::Query query(db::sharedConnection());

    const QVariantMap profitBefore = byCode(app, ProfitSql(db::dialect(), allTime()))["A1"];
    const QVariantMap resultBefore = businessResult(app);
    const QString chartBefore = app.rows(MonthlySalesSql(db::dialect(), QStringLiteral("2007"), 8))
                                    .value(0)
                                    .value(QStringLiteral("月份金额"))
                                    .toString();

    const QString number = stock_count::StartCount(
        login, {stock_count::Scope::Kind::Products, {}, {productOf(QStringLiteral("A1"))}}, false,
        query);
    QVERIFY(number.startsWith(QStringLiteral("PD")));
    if (isCounted)
        setCounted(app, number, QStringLiteral("A1"), countedOrNone);
    const stock_count::PostResult posted = stock_count::PostCount(login, number, query);
    QVERIFY(posted.posted);
    QCOMPARE(posted.gains + posted.losses, kind.isEmpty() ? 0 : 1);
    QCOMPARE(
        app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%过账库存盘点单%'")), 1);

    // The adjustment line at cost.
    const auto lines = app.rows(
        {QStringLiteral("select 类型,数量,单价,金额,编号 from Tab_kctz where 商品编码='A1'"), {}});
    QCOMPARE(lines.size(), kind.isEmpty() ? 0 : 1);
    if (!kind.isEmpty()) {
        QCOMPARE(lines[0].value(QStringLiteral("类型")).toString(), kind);
        QCOMPARE(valueOf(lines[0], "数量"), quantity);
        QCOMPARE(valueOf(lines[0], "单价"), 10.0);
        QCOMPARE(valueOf(lines[0], "金额"), quantity * 10);
    }
    const double gain = kind == QStringLiteral("盘盈") ? quantity * 10 : 0;
    const double loss = kind == QStringLiteral("盘亏") ? quantity * 10 : 0;

    // Stock: what was counted; the product nobody counted keeps its books.
    const auto stock = byCode(app, StockSql(db::dialect(), allTime()));
    QCOMPARE(valueOf(stock["A1"], "库存数量"), expectedStock);
    QCOMPARE(valueOf(stock["B2"], "库存数量"), 4.0);
    QCOMPARE(valueOf(stock["A1"], "销售数量"), 6.0);
    QCOMPARE(valueOf(stock["A1"], "进货数量"), 10.0);

    // Profit: gains and losses in their own columns; purchases, sales and profit as before.
    const QVariantMap profit = byCode(app, ProfitSql(db::dialect(), allTime()))["A1"];
    QCOMPARE(valueOf(profit, "盘盈金额"), gain);
    QCOMPARE(valueOf(profit, "盘亏金额"), loss);
    QCOMPARE(valueOf(profit, "盘点损益1"), gain - loss);
    for (const char* same : {"累计利润", "累计利润1", "累计销售金额", "累计采购进货金额",
                             "累计销售数量", "累计进货数量"})
        QCOMPARE(valueOf(profit, same), valueOf(profitBefore, same));
    QCOMPARE(valueOf(profit, "库存金额"), expectedStock * 10);

    // The business result names the loss and the gain; its profit takes them in.
    const QVariantMap result = businessResult(app);
    QCOMPARE(valueOf(result, "盘盈金额1"), gain);
    QCOMPARE(valueOf(result, "盘亏金额1"), loss);
    QCOMPARE(valueOf(result, "经营利润"), valueOf(resultBefore, "经营利润") + gain - loss);
    for (const char* same : {"累计利润1", "销售出货数金额", "进货金额", "最终收益"})
        QCOMPARE(valueOf(result, same), valueOf(resultBefore, same));

    // The sales chart does not see them.
    QCOMPARE(app.rows(MonthlySalesSql(db::dialect(), QStringLiteral("2007"), 8))
                 .value(0)
                 .value(QStringLiteral("月份金额"))
                 .toString(),
             chartBefore);

    // The 明细账: the adjustment line under the count's number, the running stock ending at the
    // count.
    const auto ledger =
        app.rows(product_ledger::LinesSql(db::dialect(), productOf(QStringLiteral("A1")), {}));
    QCOMPARE(ledger.size(), kind.isEmpty() ? 2 : 3);
    QCOMPARE(valueOf(ledger.last(), "结存数量"), expectedStock);
    if (!kind.isEmpty()) {
        QCOMPARE(ledger.last().value(QStringLiteral("类型")).toString(), kind);
        QCOMPARE(ledger.last().value(QStringLiteral("编号")).toString(), number);
    }
}

// A sale saved on another connection after the product was counted: the books moved, the
// product is listed before posting, and the difference is taken against the books at posting.
void StockCountTest::lineSavedElsewhereWhileCounting() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    addBookOfFour(app);
    const LoginState login = testing::loginState();
    db::Query query(db::sharedConnection());
    const QString number = stock_count::StartCount(login, {}, false, query);
    setCounted(app, number, QStringLiteral("A1"), 4);

    {
        QSqlDatabase other =
            QSqlDatabase::cloneDatabase(db::sharedConnection(), QStringLiteral("second computer"));
        QVERIFY2(other.open(), qPrintable(other.lastError().text()));
        QSqlQuery sale(other);
        QVERIFY2(sale.exec(QStringLiteral(
                     "insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货数量,合计,"
                     "出货日期,类型) values('200708150000099','食品类','饼干','500g','A1',1,15,"
                     "'2007-08-15','销售出库')")),
                 qPrintable(sale.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("second computer"));

    const auto changed = app.rows(stock_count::ChangedSinceCountedSql(number));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(valueOf(changed[0], "计数账面"), 4.0);
    QCOMPARE(valueOf(changed[0], "当前账面"), 3.0);

    QVERIFY(stock_count::PostCount(login, number, query).posted);
    const auto lines = app.rows(QStringLiteral("select 类型,数量 from Tab_kctz"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].value(QStringLiteral("类型")).toString(), QStringLiteral("盘盈"));
    QCOMPARE(valueOf(lines[0], "数量"), 1.0);
    QCOMPARE(valueOf(byCode(app, StockSql(db::dialect(), allTime()))["A1"], "库存数量"), 4.0);
}

// A product whose purchase lines were all deleted after it was counted: listed before posting,
// left without an adjustment.
void StockCountTest::deletedProductIsLeftAlone() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    addBookOfFour(app);
    addBookOfFour(app, QStringLiteral("B2"));
    const LoginState login = testing::loginState();
    db::Query query(db::sharedConnection());
    const QString number = stock_count::StartCount(login, {}, false, query);
    setCounted(app, number, QStringLiteral("A1"), 3);
    setCounted(app, number, QStringLiteral("B2"), 3);
    app.exec(QStringLiteral("delete from Tab_Cgjh where 商品编码='B2'"));

    const auto changed = app.rows(stock_count::ChangedSinceCountedSql(number));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0].value(QStringLiteral("商品编码")).toString(), QStringLiteral("B2"));
    QCOMPARE(changed[0].value(QStringLiteral("已删除")).toInt(), 1);
    QVERIFY(stock_count::PostCount(login, number, query).posted);
    QCOMPARE(app.count(QStringLiteral("Tab_kctz")), 1);
    QCOMPARE(app.count(QStringLiteral("Tab_kctz"), QStringLiteral("商品编码='A1'")), 1);
}

// The question before posting: how many products are not counted, then each counted product
// whose book quantity changed since it was counted or whose purchase lines are gone.
void StockCountTest::postingQuestionNamesTheChanges() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    for (const char* code : {"A1", "B2", "C3"})
        addBookOfFour(app, QString::fromUtf8(code));
    const LoginState login = testing::loginState();
    db::Query query(db::sharedConnection());
    const QString number = stock_count::StartCount(login, {}, false, query);
    setCounted(app, number, QStringLiteral("A1"), 4);
    setCounted(app, number, QStringLiteral("B2"), 3);
    stock::addLine(
        app, {.kind = stock::kOut, .quantity = 1, .amount = 15, .code = QStringLiteral("A1")});
    app.exec(QStringLiteral("delete from Tab_Cgjh where 商品编码='B2'"));

    const stock_count::Count count = stock_count::ReadCount(number, query);
    QCOMPARE(count.uncounted(), 1);
    QCOMPARE(
        stock_count::PostQuestion(number, count.uncounted(), query),
        QStringLiteral("确定要过账盘点单%1吗?\n有1种商品未盘点，不作调整。\n以下2种商品盘点后账面"
                       "数量有变动，差异按过账时的账面数量计算：\n饼干 500g [A1]：账面数量 4 → "
                       "3\n饼干 500g [B2]：商品已删除，不作调整")
            .arg(number));
}

// A purchase bought partly on credit counts at what was bought (paid plus owed), as in the
// profit screen; a purchase return at what was paid back.
void StockCountTest::purchaseOnCreditValuedAtWhatWasBought() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    // 10 bought for 40 paid and 80 owed, 2 returned for 20: unit cost (120 - 20) / 8 = 12.5.
    stock::addLine(app, {.kind = stock::kIn, .quantity = 10, .amount = 40, .debt = 80});
    stock::addLine(app, {.kind = stock::kPurchaseReturn, .quantity = 2, .amount = 20});
    const LoginState login = testing::loginState();
    db::Query query(db::sharedConnection());
    const QString number = stock_count::StartCount(login, {}, false, query);
    setCounted(app, number, QStringLiteral("A1"), 6);
    QVERIFY(stock_count::PostCount(login, number, query).posted);

    const auto lines = app.rows({QStringLiteral("select 类型,数量,单价,金额 from Tab_kctz"), {}});
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].value(QStringLiteral("类型")).toString(), QStringLiteral("盘亏"));
    QCOMPARE(valueOf(lines[0], "数量"), 2.0);
    QCOMPARE(valueOf(lines[0], "单价"), 12.5);
    QCOMPARE(valueOf(lines[0], "金额"), 25.0);
}

// Two programs posting the same count at the same moment: one posts it, the other is told it
// was posted; the adjustments and the log row are written once.
void StockCountTest::twoProcessesPostAtOnce() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    for (int i = 0; i < 50; ++i)
        addBookOfFour(app, QStringLiteral("C%1").arg(i));
    const LoginState login = testing::loginState();
    db::Query query(db::sharedConnection());
    const QString number = stock_count::StartCount(login, {}, false, query);
    app.exec(QStringLiteral("update Tab_pdmx set 盘点数量=2"));

    const QString poster =
        QCoreApplication::applicationDirPath() + QStringLiteral("/stock_count_poster");
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < 2; ++i) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MERCHDESK_HOME"), app.home());
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(poster, {number});
        QVERIFY(process->waitForStarted());
        programs.push_back(std::move(process));
    }
    for (auto& process : programs) {
        while (!process->canReadLine())
            QVERIFY(process->waitForReadyRead(30000));
        QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
    }
    for (auto& process : programs)
        process->write("go\n");
    QStringList outcomes;
    for (auto& process : programs) {
        process->closeWriteChannel();
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitCode(), 0);
        outcomes << QString::fromUtf8(process->readAllStandardOutput()).trimmed();
    }
    outcomes.sort();
    QCOMPARE(outcomes, (QStringList{QStringLiteral("posted"), QStringLiteral("told 已过账")}));
    QCOMPARE(app.count(QStringLiteral("Tab_kctz")), 50);
    QCOMPARE(
        app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%过账库存盘点单%'")), 1);
    QCOMPARE(stock_count::StateOf(number, query), stock_count::posted());
}

// A posted count is reversed as a whole, unless a count posted after it counted one of its
// products; a count that is not posted cannot be reversed.
void StockCountTest::reversalAndItsRefusal() {
    AppFixture app;
    QVERIFY(app.login(QStringLiteral("888")));
    addBookOfFour(app);
    addBookOfFour(app, QStringLiteral("B2"));
    const LoginState login = testing::loginState();
    db::Query query(db::sharedConnection());
    const auto stockOf = [&](const char* code) {
        return valueOf(byCode(app, StockSql(db::dialect(), allTime()))[QString::fromUtf8(code)],
                       "库存数量");
    };

    const QString first = stock_count::StartCount(login, {}, false, query);
    setCounted(app, first, QStringLiteral("A1"), 2);
    setCounted(app, first, QStringLiteral("B2"), 7);
    QVERIFY(stock_count::PostCount(login, first, query).posted);
    const QString second = stock_count::StartCount(
        login, {stock_count::Scope::Kind::Products, {}, {productOf(QStringLiteral("A1"))}}, false,
        query);
    setCounted(app, second, QStringLiteral("A1"), 1);
    QVERIFY(stock_count::PostCount(login, second, query).posted);
    QCOMPARE(stockOf("A1"), 1.0);

    // The first is what the second's book quantities stand on.
    const stock_count::ReverseResult refused = stock_count::ReverseCount(login, first, query);
    QVERIFY(!refused.reversed);
    QCOMPARE(refused.dependentCount, second);
    QCOMPARE(app.count(QStringLiteral("Tab_kctz")), 3);

    QVERIFY(stock_count::ReverseCount(login, second, query).reversed);
    QCOMPARE(stockOf("A1"), 2.0);
    QVERIFY(stock_count::ReverseCount(login, first, query).reversed);
    QCOMPARE(stockOf("A1"), 4.0);
    QCOMPARE(stockOf("B2"), 4.0);
    QCOMPARE(app.count(QStringLiteral("Tab_kctz")), 0);
    QCOMPARE(stock_count::StateOf(first, query), stock_count::counting());
    QCOMPARE(
        app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%冲销库存盘点单%'")), 2);

    // Counting again: it can be cancelled, and then neither posted nor reversed.
    QVERIFY(!stock_count::ReverseCount(login, first, query).reversed);
    QVERIFY(stock_count::CancelCount(login, first, query));
    const stock_count::PostResult late = stock_count::PostCount(login, first, query);
    QVERIFY(!late.posted);
    QCOMPARE(late.state, stock_count::cancelled());
    QCOMPARE(app.count(QStringLiteral("Tab_kctz")), 0);
}

void StockCountTest::countedQuantitiesAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the quantity is stored
    QTest::newRow("a number") << "12"
                              << "";
    QTest::newRow("decimals") << " 2.75 "
                              << "";
    QTest::newRow("none found is a count") << "0"
                                           << "";
    QTest::newRow("negative") << "-1"
                              << "盘点数量不能为负数!";
    QTest::newRow("letters") << "1a"
                             << "盘点数量只能输入数字!";
    QTest::newRow("empty") << "  "
                           << "请输入盘点数量!";
}

// Typing a counted quantity on the screen for the selected row: a good one is stored at once
// and the next row is selected; a bad one is refused with its reason and stores nothing.
void StockCountTest::countedQuantitiesAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const bool accepted = message.isEmpty();
    const double counted = typed.trimmed().toDouble();
    AppFixture app;
    addBookOfFour(app);
    addBookOfFour(app, QStringLiteral("B2"));
    Tfrm_kcpd* screen = openCount(app);
    QVERIFY(screen);
    testing::clickButton(screen, "StartAllButton");
    QVERIFY(!screen->CurrentCount().isEmpty());
    DataGrid* grid = child<DataGrid>(screen, "DBGridEh1");
    testing::clickRow(grid, gridRowOf(grid, QStringLiteral("A1")));
    auto* edit = child<QLineEdit>(screen, "CountEdit");
    edit->setText(typed);
    app.boxes().clear();
    QTest::keyClick(edit, Qt::Key_Return);
    const QVariant stored =
        app.scalar({QStringLiteral("select 盘点数量 from Tab_pdmx where 商品编码='A1'"), {}});
    if (accepted) {
        QCOMPARE(app.boxes().count(), 0);
        QVERIFY(!stored.isNull());
        QCOMPARE(stored.toDouble(), counted);
        QCOMPARE(grid->value(gridRowOf(grid, QStringLiteral("A1")), QStringLiteral("盘点数量"))
                     .toDouble(),
                 counted);
        QCOMPARE(grid->value(grid->currentRow(), QStringLiteral("商品编码")).toString(),
                 QStringLiteral("B2"));
    } else {
        QCOMPARE(app.boxes().texts(), QStringList{message});
        QVERIFY(stored.isNull());
    }
}

// The count on the screen, reached from the menu: scanning with a scanner's keys adds to the
// product's count, an unknown code is listed and kept, a blind count hides the books, and the
// count goes on where it stopped when the screen is opened again.
void StockCountTest::countingOnTheScreen() {
    AppFixture app;
    addBookOfFour(app, QStringLiteral("69012345678901234567"));
    addBookOfFour(app, QStringLiteral("69012345678900000003"));
    Tfrm_kcpd* screen = openCount(app);
    QVERIFY(screen);
    child<QCheckBox>(screen, "BlindBox")->setChecked(true);
    testing::clickButton(screen, "StartAllButton");
    const QString number = screen->CurrentCount();
    QVERIFY(!number.isEmpty());
    DataGrid* grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(grid->rowCount(), 2);
    // 盲盘: neither the book quantity nor the difference is shown.
    QVERIFY(grid->value(0, QStringLiteral("账面数量")).isNull());
    QVERIFY(grid->gridModel()->columnOf(QStringLiteral("账面数量")) >= 0);
    QVERIFY(!grid->visibleColumns().empty());
    for (int column : grid->visibleColumns())
        QVERIFY(grid->columns()[size_t(column)].field != QStringLiteral("账面数量"));

    auto* scanBox = child<QLineEdit>(screen, "ScanEdit");
    for (int i = 0; i < 3; ++i)
        scanCode(scanBox, QStringLiteral("69012345678901234567"));
    scanCode(scanBox, QStringLiteral("69999999999999999999"));
    scanCode(scanBox, QStringLiteral("69012345678900000003"));
    screen->ShowLinesNow();
    QCOMPARE(grid->value(gridRowOf(grid, QStringLiteral("69012345678901234567")),
                         QStringLiteral("盘点数量"))
                 .toDouble(),
             3.0);
    QCOMPARE(app.scalar({QStringLiteral("select 盘点数量 from Tab_pdmx where 商品编码=?"),
                         {QStringLiteral("69012345678900000003")}})
                 .toDouble(),
             1.0);
    auto* unknown = child<QListWidget>(screen, "UnknownList");
    QCOMPARE(unknown->count(), 1);
    QCOMPARE(unknown->item(0)->text(), QStringLiteral("69999999999999999999"));
    QCOMPARE(app.count(QStringLiteral("Tab_pdwm")), 1);

    // Closed and opened again (as on another computer): the count goes on.
    const QPointer<Tfrm_kcpd> closed = screen;
    screen->close();
    QTRY_VERIFY(!closed);
    screen = openCount(app);
    QVERIFY(screen);
    QCOMPARE(screen->CurrentCount(), number);
    grid = child<DataGrid>(screen, "DBGridEh1");
    QCOMPARE(grid->value(gridRowOf(grid, QStringLiteral("69012345678901234567")),
                         QStringLiteral("盘点数量"))
                 .toDouble(),
             3.0);
    QCOMPARE(child<QListWidget>(screen, "UnknownList")->count(), 1);
    QVERIFY(child<QCheckBox>(screen, "BlindBox")->isChecked());
    scanCode(child<QLineEdit>(screen, "ScanEdit"), QStringLiteral("69012345678901234567"));

    // Posting through the screen: asked, posted, the books shown again.
    app.boxes().clear();
    testing::clickButton(screen, "PostButton");
    QCOMPARE(screen->CurrentState(), stock_count::posted());
    QVERIFY(app.boxes().texts().value(0).startsWith(QStringLiteral("确定要过账盘点单")));
    QCOMPARE(app.boxes().texts().value(1), QStringLiteral("过账成功!盘盈0种，盘亏1种。"));
    QCOMPARE(valueOf(app.rows(QStringLiteral("select 数量 from Tab_kctz")).value(0), "数量"), 3.0);
    QVERIFY(!grid->value(0, QStringLiteral("账面数量")).isNull());
}

// The count sheet: every product of the count by category, with its code as a barcode a
// scanner reads and the count's number at the top.
void StockCountTest::countSheetPrinted() {
    AppFixture app;
    stock::addLine(app, {.code = QStringLiteral("VT-0042a"),
                         .name = QStringLiteral("螺丝"),
                         .spec = QStringLiteral("M4"),
                         .category = QStringLiteral("五金类")});
    stock::addLine(app, {.code = QStringLiteral("KB-7"),
                         .name = QStringLiteral("饼干"),
                         .spec = QStringLiteral("500g"),
                         .category = QStringLiteral("食品类")});
    stock::addLine(app, {.code = QStringLiteral("AX-1"),
                         .name = QStringLiteral("扳手"),
                         .spec = QStringLiteral("大号"),
                         .category = QStringLiteral("五金类")});
    sales::copyLayoutFile(app, QStringLiteral("kcpd.frf"));
    Tfrm_kcpd* screen = openCount(app);
    QVERIFY(screen);
    testing::clickButton(screen, "StartAllButton");
    const QString pdf = app.home() + QStringLiteral("/sheet.pdf");
    QVERIFY2(testing::printToPdf(pdf, [&] { testing::clickButton(screen, "LbButton5"); }),
             qPrintable(app.boxes().texts().join(QLatin1Char('\n'))));
    if (!testing::havePdfToText())
        QSKIP("pdftotext is not installed");
    QString text = testing::pdfText(pdf);
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    QVERIFY2(text.contains(QStringLiteral("盘点表")), qPrintable(text));
    QVERIFY2(text.contains(screen->CurrentCount()), qPrintable(text));
    // By category: 五金类 (扳手 before 螺丝), then 食品类.
    const qsizetype wrench = text.indexOf(QStringLiteral("五金类扳手大号AX-1"));
    const qsizetype screw = text.indexOf(QStringLiteral("五金类螺丝M4VT-0042a"));
    const qsizetype biscuit = text.indexOf(QStringLiteral("食品类饼干500gKB-7"));
    QVERIFY2(wrench >= 0 && screw > wrench && biscuit > screw, qPrintable(text));
    if (!testing::haveBarcodeReader())
        QSKIP("pdftoppm or zbarimg is not installed");
    const QList<QStringList> pages = testing::pdfBarcodes(pdf);
    QCOMPARE(pages.size(), 1);
    QStringList codes = pages[0];
    codes.sort();
    QCOMPARE(codes, (QStringList{QStringLiteral("CODE-128:AX-1"), QStringLiteral("CODE-128:KB-7"),
                                 QStringLiteral("CODE-128:VT-0042a")}));
}

// 盘点所选商品 in the stock view: a count of the selected rows' products opens on the count
// screen; without a selection nothing is started.
void StockCountTest::countOfRowsChosenInTheStockView() {
    AppFixture app;
    for (const char* code : {"A1", "B2", "C3"})
        addBookOfFour(app, QString::fromUtf8(code));
    auto* stock =
        testing::openScreen<Tfrm_kcck>(app, QStringLiteral("库存查看"), QStringLiteral("库存查看"));
    QVERIFY(stock);
    testing::clickButton(stock, "LbButton11");
    DataGrid* grid = child<DataGrid>(stock, "DBGridEh1");
    QCOMPARE(grid->rowCount(), 3);
    app.boxes().clear();
    testing::clickButton(stock, "CountButton");
    QCOMPARE(app.boxes().texts(), QStringList{QStringLiteral("请先选择要盘点的商品!")});
    QCOMPARE(app.count(QStringLiteral("Tab_pd")), 0);

    testing::clickRow(grid, gridRowOf(grid, QStringLiteral("C3")));
    testing::clickRow(grid, gridRowOf(grid, QStringLiteral("A1")), Qt::ControlModifier);
    testing::clickButton(stock, "CountButton");
    auto* count =
        qobject_cast<Tfrm_kcpd*>(app.mainWindow()->host().openScreen(CommandId::StockCount));
    QVERIFY(count);
    QCOMPARE(testing::gridColumn(child<DataGrid>(count, "DBGridEh1"), QStringLiteral("商品编码")),
             (QStringList{QStringLiteral("A1"), QStringLiteral("C3")}));
    QCOMPARE(app.scalar({QStringLiteral("select 范围 from Tab_pd where 编号=?"),
                         {count->CurrentCount()}})
                 .toString(),
             QStringLiteral("所选商品2种"));
}

QTEST_MAIN(StockCountTest)
#include "stock_count_test.moc"
