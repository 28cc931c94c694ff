// The stock and profit statements on a real database (SQLite, or the shared server when the
// data source is defined): the worked cases, the filters, the errors, and every column against
// the definitions on random lines.

#include "business/period_query_panel.h"
#include "db/dialect.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "store/stock_statements.h"
#include "tests/analysis/support/stock_lines.h"
#include "tests/support/app_fixture.h"

#include <QMap>
#include <QTest>

#include <cmath>
#include <map>
#include <random>

using stock::Line;
using testing::AppFixture;

namespace {

using stock::addWorkedCase;
using stock::kIn;
using stock::kOut;
using stock::kPurchaseReturn;
using stock::kSalesReturn;

// A period as the query panel gives it, and its date part after the line type for a date
// column, from the panel's own function.
struct Period {
    // AllTime is the default, so `Period{}` means no date limit: `contains` returns true for any
    // date, and `datePart` asks the panel for the all-time condition.
    StockPeriod mode = StockPeriod::AllTime;
    // Year and month stay as the texts typed into the panel, so rows can pass them with blanks
    // around or without a leading zero, as " 2007 " and "9" do in `workedCase_data`.
    QString year = {};
    QString month = {};
    // `from` is the single day for Day and the first day of Range; `to` is used only by Range.
    QDate from = {};
    QDate to = {};

    // The condition comes from `PeriodQueryPanel::conditionOf` with the current dialect, so the
    // statements are checked with exactly the text the panel builds; `column` names the date
    // column of the table that condition will filter.
    QString datePart(const QString& column) const {
        return PeriodQueryPanel::conditionOf(db::dialect(), {mode, year, month, from, to}, column);
    }

    // The test's own definition of a period, used to compute expected sums on random lines. Month
    // compares both year and month numbers; Range includes both ends; AllTime falls out of the
    // switch to true.
    bool contains(const QDate& date) const {
        switch (mode) {
        case StockPeriod::Year:
            return date.year() == year.toInt();
        case StockPeriod::Month:
            return date.year() == year.toInt() && date.month() == month.toInt();
        case StockPeriod::Day:
            return date == from;
        case StockPeriod::Range:
            return date >= from && date <= to;
        case StockPeriod::AllTime:
            break;
        }
        return true;
    }
};

// The texts of the panel's filter boxes. An empty text filters nothing, both in the statements and
// in the substring checks of `agreesWithDefinitionsOnRandomLines`. Partner and owner become person
// filters; the other four become the product filter.
struct Filters {
    QString category = {};
    QString name = {};
    QString spec = {};
    QString code = {};
    QString partner = {};
    QString owner = {};
};

// Builds the query parts the statements take. Purchases and sales are filtered on different date
// columns and get separate person filters from the same two texts. The product filter takes
// category, name, spec and code, with its last two members left default for `LookUpProductFilter`
// and the split tests to fill.
StockQueryParts partsFor(const Period& period, const Filters& f = {}) {
    StockQueryParts parts;
    parts.purchasePeriod = period.datePart(QStringLiteral("进货日期"));
    parts.salesPeriod = period.datePart(QStringLiteral("出货日期"));
    parts.purchasePersons = PurchasePersonFilterSql(db::dialect(), f.partner, f.owner);
    parts.salesPersons = SalesPersonFilterSql(db::dialect(), f.partner, f.owner);
    parts.products = {f.category, f.name, f.spec, f.code, {}, {}};
    return parts;
}

// The rows of a statement by product code.
QMap<QString, QVariantMap> byCode(AppFixture& app, const QString& sql) {
    // Keyed by 商品编码 alone, so two rows with one code and another spec would overwrite each other
    // (`QMap::insert` keeps the later). The tests using it keep codes unique among listed
    // products. The keys come out sorted, which the `keys()` comparisons rely on.
    QMap<QString, QVariantMap> result;
    for (const QVariantMap& row : app.rows(sql))
        result.insert(row.value(QStringLiteral("商品编码")).toString(), row);
    return result;
}

QList<double> values(const QVariantMap& row, const QStringList& fields) {
    QList<double> list;
    for (const QString& field : fields)
        list << row.value(field).toDouble();
    return list;
}

// The period movements in the order in, purchase return, sold, sales return; expected lists in the
// tests follow this order.
const QStringList kStockPeriodColumns = {QStringLiteral("采购进货数"), QStringLiteral("采购退货数"),
                                         QStringLiteral("销售出货数"),
                                         QStringLiteral("销售退货数")};
// The same four movements over all time, then stock, which the random test defines as in −
// purchase return − sold + sales return; e.g. the worked case gives 10 − 2 − 5 + 1 = 4.
const QStringList kStockAllTimeColumns = {
    QStringLiteral("进货数量"), QStringLiteral("采购退货数量"), QStringLiteral("销售数量"),
    QStringLiteral("销售退货数量"), QStringLiteral("库存数量")};

// Relative tolerance for sums of cent amounts added in another order by the database; below
// magnitude 1 it becomes an absolute 1e-6. E.g. 1000 and 1000.0005 differ by 0.0005, within 1e-6 ×
// 2000 = 0.002.
bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a) + std::fabs(b));
}

} // namespace

// Each private slot is one QtTest case, and each slot ending in `_data` supplies the rows for the
// slot of the same name without it. Every case builds its own `AppFixture`, so no lines carry over
// between cases.
class StockStatementsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedCase_data();
    void workedCase();
    void productsListed();
    void personFilterReachesOnlyPeriodColumns();
    void productFilterMatchesSubstringsAndQuotes();
    void lookedUpProductFilterGivesTheSameRows_data();
    void lookedUpProductFilterGivesTheSameRows();
    void halvesByProductGiveTheWholeList_data();
    void halvesByProductGiveTheWholeList();
    void splitOnlyWhereItPays();
    void yearOfLettersIsAnError();
    void profitUnitCost_data();
    void profitUnitCost();
    void stockValueOfZeroStockIn();
    void agreesWithDefinitionsOnRandomLines();
    void periodTitles_data();
    void periodTitles();
    void embeddedDatePartReadsLikeStrftime();
    void olderDatabaseGetsTheStockIndexes();
};

// The rows show that every line of the worked case falls on 2007-08-15: each period containing
// that day gets all movements, and every other period gets zeros. The "month 9" row also checks
// that blanks around the year and a month without a leading zero still run.
void StockStatementsTest::workedCase_data() {
    QTest::addColumn<Period>("period");
    QTest::addColumn<QList<double>>("expected");
    // In 10, purchase-returned 2, sold 5, sales-returned 1.
    const QList<double> all = {10, 2, 5, 1};
    const QList<double> none = {0, 0, 0, 0};
    QTest::newRow("all time") << Period{} << all;
    QTest::newRow("year 2007") << Period{StockPeriod::Year, QStringLiteral("2007")} << all;
    QTest::newRow("year 2006") << Period{StockPeriod::Year, QStringLiteral("2006")} << none;
    QTest::newRow("month 08") << Period{StockPeriod::Month, QStringLiteral("2007"),
                                        QStringLiteral("08")}
                              << all;
    QTest::newRow("month 9") << Period{StockPeriod::Month, QStringLiteral(" 2007 "),
                                       QStringLiteral("9")}
                             << none;
    QTest::newRow("day") << Period{StockPeriod::Day, {}, {}, QDate(2007, 8, 15)} << all;
    QTest::newRow("other day") << Period{StockPeriod::Day, {}, {}, QDate(2007, 8, 16)} << none;
    QTest::newRow("range, both ends included")
        << Period{StockPeriod::Range, {}, {}, QDate(2007, 8, 15), QDate(2007, 8, 15)} << all;
    QTest::newRow("range before")
        << Period{StockPeriod::Range, {}, {}, QDate(2007, 1, 1), QDate(2007, 8, 14)} << none;
}

// Whatever the period, the all-time columns stay 10, 2, 5, 1 and stock 4; only the four period
// columns follow the row's expectation.
void StockStatementsTest::workedCase() {
    QFETCH(Period, period);
    QFETCH(QList<double>, expected);
    AppFixture app;
    addWorkedCase(app);

    const auto stock = byCode(app, StockSql(db::dialect(), partsFor(period)));
    // The worked case holds one product, A1.
    QCOMPARE(stock.size(), 1);
    const QVariantMap row = stock.value(QStringLiteral("A1"));
    QCOMPARE(values(row, kStockAllTimeColumns), (QList<double>{10, 2, 5, 1, 4}));
    QCOMPARE(values(row, kStockPeriodColumns), expected);

    // Profit: the same movements, netted, with amounts of 10 a piece.
    const QVariantMap profit =
        byCode(app, ProfitSql(db::dialect(), partsFor(period))).value(QStringLiteral("A1"));
    QCOMPARE(profit.value(QStringLiteral("库存数量")).toDouble(), 4.0);
    // Net purchases over all time, 10 − 2 = 8, do not depend on the period. The two period columns
    // below are nets of the expected period movements: 10 − 2 and 5 − 1 for a period holding the
    // day, 0 otherwise.
    QCOMPARE(profit.value(QStringLiteral("累计进货数量")).toDouble(), 8.0);
    QCOMPARE(profit.value(QStringLiteral("采购进货数")).toDouble(), expected[0] - expected[1]);
    QCOMPARE(profit.value(QStringLiteral("销售出货数")).toDouble(), expected[2] - expected[3]);
}

// A product is listed only if it has a purchase-table line. SOLD (sold only) and BOUGHT/1kg are
// absent, and RET (only a purchase return) is present. This also keeps `byCode` from seeing BOUGHT
// twice.
void StockStatementsTest::productsListed() {
    AppFixture app;
    stock::addLine(app, {.kind = kIn, .quantity = 7, .code = QStringLiteral("BOUGHT")});
    stock::addLine(app, {.kind = kPurchaseReturn, .quantity = 3, .code = QStringLiteral("BOUGHT")});
    stock::addLine(app, {.kind = kOut, .quantity = 4, .code = QStringLiteral("SOLD")});
    stock::addLine(app, {.kind = kPurchaseReturn, .quantity = 2, .code = QStringLiteral("RET")});
    stock::addLine(app, {.kind = kOut, .quantity = 5, .code = QStringLiteral("RET")});
    // Same code, another spec: another product.
    stock::addLine(app, {.kind = kOut,
                         .quantity = 1,
                         .code = QStringLiteral("BOUGHT"),
                         .spec = QStringLiteral("1kg")});

    // Empty period and filters: all time, no filter.
    const auto stock = byCode(app, StockSql(db::dialect(), partsFor({})));
    QCOMPARE(stock.keys(), (QStringList{QStringLiteral("BOUGHT"), QStringLiteral("RET")}));
    QCOMPARE(values(stock.value(QStringLiteral("BOUGHT")), kStockAllTimeColumns),
             (QList<double>{7, 3, 0, 0, 4}));
    // Only returned, then sold: a negative stock.
    QCOMPARE(stock.value(QStringLiteral("RET")).value(QStringLiteral("库存数量")).toDouble(), -7.0);

    // Profit lists only products with a stock-in line.
    QCOMPARE(byCode(app, ProfitSql(db::dialect(), partsFor({}))).keys(),
             QStringList{QStringLiteral("BOUGHT")});
}

// Six lines on product A1, the code lines get when none is given, as the lookups show. All time:
// in 10 + 6 = 16, sold 5 + 2 + 1 = 8, one sales return, stock 16 − 8 + 1 = 9. Period columns with
// no filter already drop the partner-less sale and the owner-less return, giving 16, 0, 7, 0.
void StockStatementsTest::personFilterReachesOnlyPeriodColumns() {
    AppFixture app;
    const QString zhang = QStringLiteral("张三超市");
    const QString li = QStringLiteral("李四商店");
    stock::addLine(app, {.kind = kIn, .quantity = 10, .amount = 100, .partner = li});
    stock::addLine(app, {.kind = kIn, .quantity = 6, .amount = 60, .partner = zhang});
    stock::addLine(app, {.kind = kOut, .quantity = 5, .amount = 80, .partner = zhang});
    stock::addLine(app, {.kind = kOut, .quantity = 2, .amount = 30, .partner = li});
    // A sales line without customer or seller never counts in the period columns.
    stock::addLine(app, {.kind = kOut, .quantity = 1, .amount = 15, .partner = std::nullopt});
    stock::addLine(app, {.kind = kSalesReturn, .quantity = 1, .amount = 16, .owner = std::nullopt});

    // A substring of the partner name: matches 张三超市 only.
    const Filters zhangOnly{.partner = QStringLiteral("张")};
    const QVariantMap all =
        byCode(app, StockSql(db::dialect(), partsFor({}))).value(QStringLiteral("A1"));
    const QVariantMap zhangs =
        byCode(app, StockSql(db::dialect(), partsFor({}, zhangOnly))).value("A1");
    // The all-time columns ignore the person filter; the next check asserts that they match.
    QCOMPARE(values(all, kStockAllTimeColumns), (QList<double>{16, 0, 8, 1, 9}));
    QCOMPARE(values(zhangs, kStockAllTimeColumns), values(all, kStockAllTimeColumns));
    QCOMPARE(values(all, kStockPeriodColumns), (QList<double>{16, 0, 7, 0}));
    // The partner box filters the supplier of purchase lines too.
    QCOMPARE(values(zhangs, kStockPeriodColumns), (QList<double>{6, 0, 5, 0}));

    // Profit: the person filter reaches only the period sales; purchases in the period, stock
    // and the all-time columns stay. Unit cost 160 / 16 = 10.
    const QStringList unchanged = {QStringLiteral("库存数量"),       QStringLiteral("库存金额"),
                                   QStringLiteral("累计进货数量"),   QStringLiteral("采购进货数"),
                                   QStringLiteral("采购进货数金额"), QStringLiteral("累计销售金额"),
                                   QStringLiteral("累计利润")};
    // Unchanged values, in the order of `unchanged`: stock 9; stock value 9 × 10 = 90; net
    // purchases 16 all time and in the period, for 160; sold amount 80 + 30 + 15 − 16 = 109;
    // profit 109 − (8 − 1) × 10 = 39.
    const QVariantMap profitAll = byCode(app, ProfitSql(db::dialect(), partsFor({}))).value("A1");
    const QVariantMap profitZhang =
        byCode(app, ProfitSql(db::dialect(), partsFor({}, zhangOnly))).value("A1");
    QCOMPARE(values(profitZhang, unchanged), values(profitAll, unchanged));
    QCOMPARE(values(profitAll, unchanged), (QList<double>{9, 90, 16, 16, 160, 109, 109 - 70}));
    const QStringList period = {QStringLiteral("销售出货数"), QStringLiteral("销售出货数金额"),
                                QStringLiteral("累计利润1")};
    // Period sales without the person-less lines: 5 + 2 sold for 80 + 30, cost 7 × 10. For 张
    // alone: 5 for 80, cost 50.
    QCOMPARE(values(profitAll, period), (QList<double>{7, 110, 110 - 70}));
    QCOMPARE(values(profitZhang, period), (QList<double>{5, 80, 80 - 50}));
}

// Code filters match substrings after trimming: " A1 " matches A1, A10, BA1 and O'A1 but not B1. A
// quote in the text must neither break the statement nor be dropped, and it picks exactly the two
// O' codes. Name filters match the same way on the 商品名称 column.
void StockStatementsTest::productFilterMatchesSubstringsAndQuotes() {
    AppFixture app;
    // Each code gets one stock-in line with the helper's defaults, enough to be listed in both
    // statements.
    for (const char* code : {"A1", "A10", "BA1", "B1", "O'A1", "O'B1"})
        stock::addLine(app, {.kind = kIn, .code = QString::fromUtf8(code)});
    stock::addLine(app,
                   {.kind = kIn, .code = QStringLiteral("Z9"), .name = QStringLiteral("面包")});

    QCOMPARE(
        byCode(app, StockSql(db::dialect(), partsFor({}, {.code = QStringLiteral(" A1 ")}))).keys(),
        (QStringList{QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("BA1"),
                     QStringLiteral("O'A1")}));
    QCOMPARE(
        byCode(app, ProfitSql(db::dialect(), partsFor({}, {.code = QStringLiteral("O'")}))).keys(),
        (QStringList{QStringLiteral("O'A1"), QStringLiteral("O'B1")}));
    QCOMPARE(
        byCode(app, StockSql(db::dialect(), partsFor({}, {.name = QStringLiteral("面")}))).keys(),
        QStringList{QStringLiteral("Z9")});
}

// Each row gives the box texts and the columns that `LookUpProductFilter` is expected to turn into
// value lists. Spec and the persons are not among them. The texts include blanks, a quote, LIKE
// wildcards, a backslash and a text found nowhere, all of which must match the same rows either
// way.
void StockStatementsTest::lookedUpProductFilterGivesTheSameRows_data() {
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QStringList>("lookedUp");
    const QString code = QStringLiteral("商品编码");
    QTest::newRow("code A1") << Filters{.code = QStringLiteral("A1")} << QStringList{code};
    QTest::newRow("code with blanks around")
        << Filters{.code = QStringLiteral("  A1 ")} << QStringList{code};
    QTest::newRow("quote") << Filters{.code = QStringLiteral("O'")} << QStringList{code};
    QTest::newRow("percent and underscore")
        << Filters{.code = QStringLiteral("5_")} << QStringList{code};
    QTest::newRow("backslash") << Filters{.code = QStringLiteral("\\")} << QStringList{code};
    QTest::newRow("nothing found") << Filters{.code = QStringLiteral("ZZ")} << QStringList{code};
    QTest::newRow("name and spec")
        << Filters{.name = QStringLiteral("面"), .spec = QStringLiteral("kg")}
        << QStringList{QStringLiteral("商品名称")};
    QTest::newRow("category, code and persons") << Filters{.category = QStringLiteral("食品"),
                                                           .code = QStringLiteral("1"),
                                                           .partner = QStringLiteral("张")}
                                                << QStringList{QStringLiteral("商品大类"), code};
}

// Nine codes, among them one with blanks, one with a quote, two with wildcard characters, one with
// a backslash and a lower-case one. Each gets all four kinds with quantity n and amount 7.5n.
// Name, spec and category cycle with n modulo 2, 3 and 4, so the filters cut across codes.
void StockStatementsTest::lookedUpProductFilterGivesTheSameRows() {
    // The boxes' values looked up first and matched by value: the same rows, every column, as
    // matching the texts on every line; and again when there are too many values to look up.
    QFETCH(Filters, filters);
    QFETCH(QStringList, lookedUp);
    AppFixture app;
    const QStringList codes = {
        QStringLiteral("A1"),   QStringLiteral("A10"),  QStringLiteral("BA1"),
        QStringLiteral(" A1 "), QStringLiteral("O'A1"), QStringLiteral("5_0"),
        QStringLiteral("5%0"),  QStringLiteral("C\\1"), QStringLiteral("a1")};
    int n = 0;
    for (const QString& code : codes) {
        ++n;
        const QString name = n % 2 ? QStringLiteral("面包") : QStringLiteral("饼干");
        const QString spec = n % 3 ? QStringLiteral("1kg") : QStringLiteral("500g");
        const QString category = n % 4 ? QStringLiteral("食品类") : QStringLiteral("饮料");
        for (const QString& kind : {kIn, kPurchaseReturn, kOut, kSalesReturn})
            stock::addLine(
                app, {.kind = kind,
                      .quantity = double(n),
                      .amount = 7.5 * n,
                      .code = code,
                      .partner = n % 2 ? QStringLiteral("张三超市") : QStringLiteral("李四商店"),
                      .name = name,
                      .spec = spec,
                      .category = category});
    }
    // A product sold only shares a code with a bought one: still not listed.
    stock::addLine(app, {.kind = kOut, .code = QStringLiteral("A1"), .name = QStringLiteral("盐")});

    // Rows are keyed by category, name, spec and code, because here one code can belong to several
    // products and `byCode` would merge them.
    auto keyed = [&app](const QString& sql) {
        QMap<QString, QVariantMap> rows;
        for (const QVariantMap& row : app.rows(sql))
            rows.insert(row.value(QStringLiteral("商品大类")).toString() + '/' +
                            row.value(QStringLiteral("商品名称")).toString() + '/' +
                            row.value(QStringLiteral("规格")).toString() + '/' +
                            row.value(QStringLiteral("商品编码")).toString(),
                        row);
        return rows;
    };
    const StockQueryParts matched = partsFor({}, filters);
    StockQueryParts lookedUpParts = matched;
    // Looks up the values in place on the login connection with the default limit; the keys of
    // `values` show which columns were resolved.
    LookUpProductFilter(testing::loginState().Connection, lookedUpParts.products);
    QCOMPARE(lookedUpParts.products.values.keys(), lookedUp);
    StockQueryParts tooMany = matched;
    // With 0 as the last argument, the lookup meets the case of too many values; the rows must
    // still equal the text match.
    LookUpProductFilter(testing::loginState().Connection, tooMany.products, 0);

    // Both statements take the same parts, so one loop checks each against the plain text match.
    for (const auto& statement : {&StockSql, &ProfitSql}) {
        const QMap<QString, QVariantMap> expected = keyed(statement(db::dialect(), matched));
        QCOMPARE(keyed(statement(db::dialect(), lookedUpParts)), expected);
        QCOMPARE(keyed(statement(db::dialect(), tooMany)), expected);
    }
    // Guards against a vacuous comparison: A1 must at least reach A1, A10, BA1 and " A1 ".
    if (filters.code == QStringLiteral("A1"))
        QVERIFY(keyed(StockSql(db::dialect(), lookedUpParts)).size() >= 4);
}

// The split key lies at, between, before or after the products. An empty key sorts before every
// product. 龥 is chosen to sort after every category and name used here.
void StockStatementsTest::halvesByProductGiveTheWholeList_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    // Products: 食品类 面包/饼干/O'面, 饮料 面包 (and lines with no category or no name).
    QTest::newRow("at a product") << QStringLiteral("食品类") << QStringLiteral("面包");
    QTest::newRow("between products") << QStringLiteral("食品类") << QStringLiteral("面条");
    QTest::newRow("at a quoted name") << QStringLiteral("食品类") << QStringLiteral("O'面");
    QTest::newRow("before all") << QString() << QString();
    QTest::newRow("after all") << QStringLiteral("龥") << QStringLiteral("龥");
}

void StockStatementsTest::halvesByProductGiveTheWholeList() {
    // The lines split by product key into two halves, each read by itself: together the same
    // rows as the whole list, every column, each product in one half only; a product at the key
    // is in the upper half, products with no category or name in neither (nor in the list).
    QFETCH(QString, category);
    QFETCH(QString, name);
    AppFixture app;
    // Six products; B2 gets an empty name and B3 an empty category, which are turned into nulls
    // below.
    const struct {
        const char* category;
        const char* name;
        const char* code;
    } products[] = {{"食品类", "面包", "A1"}, {"食品类", "饼干", "A2"}, {"食品类", "O'面", "A3"},
                    {"饮料", "面包", "B1"},   {"饮料", "", "B2"},       {"", "面包", "B3"}};
    int n = 0;
    for (const auto& p : products) {
        ++n;
        for (const QString& kind : {kIn, kPurchaseReturn, kOut, kSalesReturn}) {
            // Two dates per kind, in and out of the 2007 period, so period and all-time columns
            // differ. Stock-in quantities carry an extra 7. Odd products have a partner and even
            // ones none, so the 张 filter empties the period columns of A2 and B1 without removing
            // their rows.
            for (const QDate& date : {QDate(2007, 8, 15), QDate(2008, 1, 2)})
                stock::addLine(app, {.kind = kind,
                                     .quantity = double(n * 3 + (kind == kIn ? 7 : 0)),
                                     .amount = 4.5 * n,
                                     .date = date,
                                     .code = QString::fromUtf8(p.code),
                                     .partner = n % 2 ? std::optional(QStringLiteral("张三超市"))
                                                      : std::nullopt,
                                     .name = QString::fromUtf8(p.name),
                                     .category = QString::fromUtf8(p.category)});
        }
    }
    // Turns the empty texts into nulls in both tables, so the products with no category or name
    // really have none.
    for (const char* column : {"商品大类", "商品名称"})
        for (const char* table : {"Tab_Cgjh", "Tab_xsch"})
            app.exec(QStringLiteral("update %1 set %2=null where %2=''")
                         .arg(QString::fromUtf8(table), QString::fromUtf8(column)));

    const StockQueryParts whole =
        partsFor({.mode = StockPeriod::Year, .year = QStringLiteral("2007")},
                 {.partner = QStringLiteral("张")});
    // The same key gives the lower range with true and the upper with false; the two halves must
    // cover the listed products exactly once.
    const ProductSplitKey key{category, name};
    StockQueryParts below = whole;
    below.products.keyRange = ProductKeyRangeSql(key, true);
    StockQueryParts above = whole;
    above.products.keyRange = ProductKeyRangeSql(key, false);
    for (const auto& statement : {&StockSql, &ProfitSql}) {
        const QMap<QString, QVariantMap> expected = byCode(app, statement(db::dialect(), whole));
        // B2 and B3, with a null category or name, are never listed.
        QCOMPARE(expected.keys(), (QStringList{"A1", "A2", "A3", "B1"}));
        QMap<QString, QVariantMap> halves = byCode(app, statement(db::dialect(), below));
        const QMap<QString, QVariantMap> upper = byCode(app, statement(db::dialect(), above));
        for (auto row = upper.cbegin(); row != upper.cend(); ++row) {
            // A product in both halves would be counted twice.
            QVERIFY2(!halves.contains(row.key()), qPrintable(row.key()));
            halves.insert(row.key(), row.value());
        }
        QCOMPARE(halves, expected);
        // At the key of an existing product that product goes to the upper half, and O'面 sorts
        // below 面包.
        if (category == QStringLiteral("食品类") && name == QStringLiteral("面包"))
            QVERIFY(upper.contains(QStringLiteral("A1")) && !upper.contains(QStringLiteral("A3")));
    }
}

// Four products A1–A4, each named after its code and with the helper's default category. With the
// default threshold four lines never split. With a threshold of 0, splitting depends only on
// whether the dialect reads large lists in parts, and the middle key must then be one of the four
// names.
void StockStatementsTest::splitOnlyWhereItPays() {
    // Split in two on an engine that runs a statement on one core, once the shop has enough
    // lines; at a key of the purchase lines. Never for a product filter already picked by value.
    AppFixture app;
    for (const char* code : {"A1", "A2", "A3", "A4"})
        stock::addLine(app, {.code = QString::fromUtf8(code), .name = QString::fromUtf8(code)});
    const StockQueryParts parts = partsFor({});
    QCOMPARE(SplitByProduct(testing::loginState().Connection, parts).size(), size_t(1));

    const bool inParts = db::dialect().readsLargeListsInParts();
    const std::vector<StockQueryParts> halves =
        SplitByProduct(testing::loginState().Connection, parts, 0);
    QCOMPARE(halves.size(), size_t(inParts ? 2 : 1));
    const std::optional<ProductSplitKey> key =
        MiddleProductKey(testing::loginState().Connection, 0);
    QCOMPARE(key.has_value(), inParts);
    if (inParts) {
        QCOMPARE(key->category, QStringLiteral("食品类"));
        QVERIFY2(QStringList({"A1", "A2", "A3", "A4"}).contains(key->name), qPrintable(key->name));
        QCOMPARE(halves[0].products.keyRange, ProductKeyRangeSql(*key, true));
        QCOMPARE(halves[1].products.keyRange, ProductKeyRangeSql(*key, false));
        // The two halves together list all four products once.
        QCOMPARE(byCode(app, StockSql(db::dialect(), halves[0])).size() +
                     byCode(app, StockSql(db::dialect(), halves[1])).size(),
                 4);
    }

    // A code filter already resolved to values is never split, even at threshold 0.
    StockQueryParts lookedUp = partsFor({}, {.code = QStringLiteral("A")});
    LookUpProductFilter(testing::loginState().Connection, lookedUp.products);
    QCOMPARE(SplitByProduct(testing::loginState().Connection, lookedUp, 0).size(), size_t(1));
}

// A year or month that is not a number must raise `db::SqlError` for both statements, rather than
// giving empty or all-time figures. Both building and running the statement sit inside the macro,
// so either may throw.
void StockStatementsTest::yearOfLettersIsAnError() {
    AppFixture app;
    addWorkedCase(app);
    for (const Period& period :
         {Period{StockPeriod::Year, QStringLiteral("abc")},
          Period{StockPeriod::Month, QStringLiteral("2007"), QStringLiteral("八月")}}) {
        QVERIFY_THROWS_EXCEPTION(db::SqlError, app.rows(StockSql(db::dialect(), partsFor(period))));
        QVERIFY_THROWS_EXCEPTION(db::SqlError,
                                 app.rows(ProfitSql(db::dialect(), partsFor(period))));
    }
}

// Rows give the lines, the expected all-time profit (累计利润) and the expected 2007 profit (累计利润1).
// Unit cost is net purchase amount over net purchase quantity over all time, whatever the period.
void StockStatementsTest::profitUnitCost_data() {
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<double>("profit");
    QTest::addColumn<double>("periodProfit");
    // Bought 10 for 100 and 10 for 140 (average 12), 5 returned for 60: net 15 for 180, 12 a
    // piece whatever the period. Sold 4 for 80 in 2006 and 6 for 90 in 2007, 1 returned for 20.
    const QList<Line> average = {
        {.kind = kIn, .quantity = 10, .amount = 100, .date = QDate(2006, 3, 1)},
        {.kind = kIn, .quantity = 10, .amount = 140, .date = QDate(2007, 3, 1)},
        {.kind = kPurchaseReturn, .quantity = 5, .amount = 60, .date = QDate(2007, 4, 1)},
        {.kind = kOut, .quantity = 4, .amount = 80, .date = QDate(2006, 5, 1)},
        {.kind = kOut, .quantity = 6, .amount = 90, .date = QDate(2007, 5, 1)},
        {.kind = kSalesReturn, .quantity = 1, .amount = 20, .date = QDate(2007, 6, 1)},
    };
    // 2007 sales: 6 − 1 = 5 for 90 − 20 = 70, at cost 12.
    QTest::newRow("all-time average price") << average << (150.0 - 9 * 12) << (70.0 - 5 * 12);
    // Everything bought was returned: unit cost 0, profit is the net amount sold.
    QTest::newRow("all returned")
        << QList<Line>{{.kind = kIn, .quantity = 5, .amount = 50},
                       {.kind = kPurchaseReturn, .quantity = 5, .amount = 45},
                       {.kind = kOut, .quantity = 3, .amount = 36, .date = QDate(2007, 9, 1)},
                       {.kind = kSalesReturn, .quantity = 1, .amount = 12}}
        << 24.0 << 24.0;
    // More returned than bought: the cost is still the net amount over the net quantity.
    QTest::newRow("net quantity -1")
        << QList<Line>{{.kind = kIn, .quantity = 2, .amount = 20},
                       {.kind = kPurchaseReturn, .quantity = 3, .amount = 33},
                       {.kind = kOut, .quantity = 2, .amount = 30}}
        << (30.0 - 2 * 13) << (30.0 - 2 * 13);
}

// The statement runs for the year 2007, so each row checks both the all-time and the period
// profit.
void StockStatementsTest::profitUnitCost() {
    QFETCH(QList<Line>, lines);
    QFETCH(double, profit);
    QFETCH(double, periodProfit);
    AppFixture app;
    for (const Line& line : lines)
        stock::addLine(app, line);
    const QVariantMap row =
        byCode(app, ProfitSql(db::dialect(), partsFor({StockPeriod::Year, QStringLiteral("2007")})))
            .value(QStringLiteral("A1"));
    QCOMPARE(row.value(QStringLiteral("累计利润")).toDouble(), profit);
    QCOMPARE(row.value(QStringLiteral("累计利润1")).toDouble(), periodProfit);
}

// Z's stock-in lines sum to 0 pieces for 3, so the stock value, which divides stock-in amount by
// stock-in quantity, is null; Z's unit cost is 0, so its profit is the 15 sold. N: 48 / 4 = 12 a
// piece × 3 in stock = 36.
void StockStatementsTest::stockValueOfZeroStockIn() {
    // Stock-in quantities adding up to 0: no division by zero, the row stays with an empty
    // stock value; the other products keep theirs.
    AppFixture app;
    stock::addLine(app, {.kind = kIn, .quantity = 3, .amount = 30, .code = QStringLiteral("Z")});
    stock::addLine(app, {.kind = kIn, .quantity = -3, .amount = -27, .code = QStringLiteral("Z")});
    stock::addLine(app, {.kind = kOut, .quantity = 1, .amount = 15, .code = QStringLiteral("Z")});
    stock::addLine(app, {.kind = kIn, .quantity = 4, .amount = 48, .code = QStringLiteral("N")});
    stock::addLine(app, {.kind = kOut, .quantity = 1, .amount = 15, .code = QStringLiteral("N")});

    const auto rows = byCode(app, ProfitSql(db::dialect(), partsFor({})));
    QCOMPARE(rows.size(), 2);
    const QVariantMap zero = rows.value(QStringLiteral("Z"));
    QVERIFY(zero.value(QStringLiteral("库存金额")).isNull());
    QCOMPARE(zero.value(QStringLiteral("库存数量")).toDouble(), -1.0);
    QCOMPARE(zero.value(QStringLiteral("累计利润")).toDouble(), 15.0);
    QCOMPARE(rows.value(QStringLiteral("N")).value(QStringLiteral("库存金额")).toDouble(), 36.0);
}

void StockStatementsTest::agreesWithDefinitionsOnRandomLines() {
    // Random lines of a few products over three years, with empty persons now and then; every
    // column of both statements against the definitions computed here, in several periods and
    // filters.
    AppFixture app;
    // A fixed seed makes the 240 lines the same on every run.
    std::mt19937 random(4711);
    // Modulo of the engine's output; the slight bias does not matter for these checks.
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const QStringList codes = {QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("B2")};
    const QStringList specs = {QStringLiteral("500g"), QStringLiteral("1kg")};
    // In and out appear twice, so they are drawn twice as often as returns.
    const QStringList kinds = {kIn, kIn, kPurchaseReturn, kOut, kOut, kSalesReturn};
    const QList<std::optional<QString>> partners = {QStringLiteral("张三超市"),
                                                    QStringLiteral("李四商店"), std::nullopt};
    const QList<std::optional<QString>> owners = {QStringLiteral("888(系统管理员)"),
                                                  QStringLiteral("0002(李销售)"), std::nullopt};
    QList<Line> lines;
    for (int i = 0; i < 240; ++i) {
        Line line;
        line.kind = kinds[pick(int(kinds.size()))];
        // Quantities 0–11 and amounts in cents from 0 to 999.99; dates over 3 × 365 days from
        // 2006-01-01.
        line.quantity = pick(12);
        line.amount = pick(100000) / 100.0;
        line.date = QDate(2006, 1, 1).addDays(pick(3 * 365));
        line.code = codes[pick(int(codes.size()))];
        line.spec = specs[pick(int(specs.size()))];
        line.partner = partners[pick(int(partners.size()))];
        line.owner = owners[pick(int(owners.size()))];
        lines << line;
        stock::addLine(app, line);
    }

    struct Case {
        Period period;
        Filters filters;
    };
    // All time; a year; a month with a partner filter; a range with code and owner filters; and
    // the day of the eighth line with a spec filter, so that day is sure to hold a line.
    const QList<Case> cases = {
        {{}, {}},
        {{StockPeriod::Year, QStringLiteral("2007")}, {}},
        {{StockPeriod::Month, QStringLiteral("2007"), QStringLiteral("08")},
         {.partner = QStringLiteral("张")}},
        {{StockPeriod::Range, {}, {}, QDate(2006, 6, 1), QDate(2007, 9, 30)},
         {.code = QStringLiteral("A1"), .owner = QStringLiteral("0002")}},
        {{StockPeriod::Day, {}, {}, lines[7].date, {}}, {.spec = QStringLiteral("kg")}},
    };
    // An empty person never passes, even with an empty filter, matching the statements, which
    // never count person-less lines in the period columns.
    auto contains = [](const std::optional<QString>& text, const QString& part) {
        return text && text->contains(part);
    };
    for (const Case& c : cases) {
        // The definitions, per product key (code and spec tell the products apart here):
        // the products of the purchase lines that pass the product filter, then their sales.
        struct Sums {
            std::map<QString, double> all;    // by kind, and kind + "金额" for amounts
            std::map<QString, double> period; // in the period, persons filter passed
            std::map<QString, double> bought; // purchases in the period, whatever the persons
            bool stockIn = false;
        };
        const QString amount = QStringLiteral("金额");
        std::map<QString, Sums> expected;
        // Purchases run first, so `expected` holds only products with a purchase line that passes
        // the code and spec filters. Sales are then added only for those keys, because a product
        // sold but never bought is not listed.
        for (const bool purchases : {true, false}) {
            for (const Line& line : lines) {
                const QString key = line.code + QLatin1Char('/') + line.spec;
                if (stock::isPurchase(line.kind) != purchases ||
                    !line.code.contains(c.filters.code) || !line.spec.contains(c.filters.spec) ||
                    (!purchases && !expected.count(key)))
                    continue;
                Sums& sums = expected[key];
                // A purchase return alone lists a product in the stock statement; only a stock-in
                // line lists it in profit.
                sums.stockIn = sums.stockIn || line.kind == kIn;
                sums.all[line.kind] += line.quantity;
                sums.all[line.kind + amount] += line.amount;
                // All-time sums are taken before the period test, so they ignore the period and
                // the persons.
                if (!c.period.contains(line.date))
                    continue;
                if (purchases) {
                    // `bought` feeds the profit statement's period purchases, which the person
                    // filter does not reach.
                    sums.bought[line.kind] += line.quantity;
                    sums.bought[line.kind + amount] += line.amount;
                }
                if (contains(line.partner, c.filters.partner) &&
                    contains(line.owner, c.filters.owner)) {
                    sums.period[line.kind] += line.quantity;
                    sums.period[line.kind + amount] += line.amount;
                }
            }
        }

        const StockQueryParts parts = partsFor(c.period, c.filters);
        QMap<QString, QVariantMap> stockRows, profitRows;
        for (const QVariantMap& row : app.rows(StockSql(db::dialect(), parts)))
            stockRows.insert(row.value("商品编码").toString() + '/' + row.value("规格").toString(),
                             row);
        for (const QVariantMap& row : app.rows(ProfitSql(db::dialect(), parts)))
            profitRows.insert(row.value("商品编码").toString() + '/' + row.value("规格").toString(),
                              row);
        // Counts the products the profit statement must list, to check that it lists no others.
        int profitProducts = 0;
        for (auto& [key, s] : expected) {
            const QVariantMap row = stockRows.value(key);
            QVERIFY2(!row.isEmpty(), qPrintable(key));
            // The expected stock row in the column order of `kStockAllTimeColumns` followed by
            // `kStockPeriodColumns`.
            const QList<double> want = {s.all[kIn],
                                        s.all[kPurchaseReturn],
                                        s.all[kOut],
                                        s.all[kSalesReturn],
                                        s.all[kIn] - s.all[kPurchaseReturn] - s.all[kOut] +
                                            s.all[kSalesReturn],
                                        s.period[kIn],
                                        s.period[kPurchaseReturn],
                                        s.period[kOut],
                                        s.period[kSalesReturn]};
            const QList<double> got = values(row, kStockAllTimeColumns + kStockPeriodColumns);
            for (int i = 0; i < want.size(); ++i)
                QVERIFY2(near(got[i], want[i]),
                         qPrintable(key + QStringLiteral(" stock column ") + QString::number(i)));
            // A product with only purchase returns must not reach the profit statement.
            if (!s.stockIn) {
                QVERIFY2(!profitRows.contains(key), qPrintable(key));
                continue;
            }
            ++profitProducts;
            const QVariantMap p = profitRows.value(key);
            QVERIFY2(!p.isEmpty(), qPrintable(key));
            const double netQuantity = s.all[kIn] - s.all[kPurchaseReturn];
            const double netAmount = s.all[kIn + amount] - s.all[kPurchaseReturn + amount];
            // Zero net quantity gives unit cost 0 instead of a division by zero, as in the "all
            // returned" row.
            const double unitCost = netQuantity == 0 ? 0 : netAmount / netQuantity;
            const double soldQuantity = s.all[kOut] - s.all[kSalesReturn];
            const double soldAmount = s.all[kOut + amount] - s.all[kSalesReturn + amount];
            const double periodSold = s.period[kOut] - s.period[kSalesReturn];
            const double periodSoldAmount =
                s.period[kOut + amount] - s.period[kSalesReturn + amount];
            const double stock = want[4];
            const std::map<QString, double> columns = {
                {QStringLiteral("累计进货数量"), netQuantity},
                {QStringLiteral("累计采购进货金额"), netAmount},
                {QStringLiteral("累计销售数量"), soldQuantity},
                {QStringLiteral("累计销售金额"), soldAmount},
                {QStringLiteral("累计利润"), soldAmount - soldQuantity * unitCost},
                {QStringLiteral("采购进货数"), s.bought[kIn] - s.bought[kPurchaseReturn]},
                {QStringLiteral("采购进货数金额"),
                 s.bought[kIn + amount] - s.bought[kPurchaseReturn + amount]},
                {QStringLiteral("销售出货数"), periodSold},
                {QStringLiteral("销售出货数金额"), periodSoldAmount},
                {QStringLiteral("累计利润1"), periodSoldAmount - periodSold * unitCost},
                {QStringLiteral("库存数量"), stock},
            };
            for (const auto& [field, value] : columns)
                QVERIFY2(near(p.value(field).toDouble(), value),
                         qPrintable(key + QLatin1Char(' ') + field + QStringLiteral(": got ") +
                                    p.value(field).toString() + QStringLiteral(", want ") +
                                    QString::number(value)));
            // Stock value prices the stock at the gross stock-in average, returns not netted, and
            // is null when stock-in quantities sum to 0.
            if (s.all[kIn] == 0)
                QVERIFY(p.value(QStringLiteral("库存金额")).isNull());
            else
                QVERIFY(near(p.value(QStringLiteral("库存金额")).toDouble(),
                             s.all[kIn + amount] / s.all[kIn] * stock));
        }
        // Equal sizes rule out rows the definitions do not expect.
        QCOMPARE(stockRows.size(), int(expected.size()));
        QCOMPARE(profitRows.size(), profitProducts);
    }
}

// Year and month are passed with blanks below and must come out trimmed. Day uses only the first
// date, Range both, and all time gives an empty title.
void StockStatementsTest::periodTitles_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::newRow("year") << int(StockPeriod::Year) << QStringLiteral("2007年");
    QTest::newRow("month") << int(StockPeriod::Month) << QStringLiteral("2007年08月");
    QTest::newRow("day") << int(StockPeriod::Day) << QStringLiteral("2007-08-01日");
    QTest::newRow("range") << int(StockPeriod::Range)
                           << QStringLiteral("2007-08-01日至2007-08-31日");
    QTest::newRow("all time") << int(StockPeriod::AllTime) << QString();
}

void StockStatementsTest::periodTitles() {
    QFETCH(int, mode);
    QFETCH(QString, title);
    QCOMPARE(PeriodTitleText(StockPeriod(mode), QStringLiteral(" 2007 "), QStringLiteral("08 "),
                             QDate(2007, 8, 1), QDate(2007, 8, 31)),
             title);
}

// `datePartOf` must give the same integer or null as strftime() for valid dates, impossible days,
// months out of range, unpadded and compact texts, times, letters, a number and NULL. Only the
// embedded engine stores dates as text, so the server skips this.
void StockStatementsTest::embeddedDatePartReadsLikeStrftime() {
    // The embedded engine reads year and month from yyyy-MM-dd texts itself; every other value
    // must come out as strftime() reads it.
    AppFixture app;
    if (db::dialect().engine() != db::SqlDialect::Engine::SQLite)
        QSKIP("dates are a date type on the shared server");
    using Part = db::SqlDialect::DatePart;
    for (const char* value :
         {"'2007-08-15'", "'2000-02-29'", "'1900-02-29'", "'2007-02-29'", "'2007-04-31'",
          "'2007-13-01'", "'2007-00-10'", "'2007-8-15'", "'2007-08-15 10:30'", "'20070815'",
          "'abcd-ef-gh'", "2454328.5", "NULL", "'0000-01-01'"}) {
        for (const Part part : {Part::Year, Part::Month}) {
            const QString expr = QString::fromUtf8(value);
            const QVariant fast =
                app.scalar(QStringLiteral("select ") + db::dialect().datePartOf(part, expr));
            const QVariant slow =
                app.scalar(QStringLiteral("select cast(strftime('") +
                           (part == Part::Year ? QStringLiteral("%Y") : QStringLiteral("%m")) +
                           QStringLiteral("',") + expr + QStringLiteral(") as integer)"));
            // Both must be null, or both non-null with the same integer; `toInt` of null is 0, so
            // checking nullness first keeps a null from matching 0.
            QVERIFY2(fast.isNull() == slow.isNull() && fast.toInt() == slow.toInt(), value);
        }
    }
}

// Checks that opening a database recreates the stock indexes and, on the shared server, the
// statistics and trigram index, and replaces the older sales index. The data stays: the worked
// case's two purchase-table lines, two sales-table lines and one user, and stock 4 for A1.
void StockStatementsTest::olderDatabaseGetsTheStockIndexes() {
    AppFixture app;
    addWorkedCase(app);
    const bool sqlite = db::dialect().engine() == db::SqlDialect::Engine::SQLite;
    // Queries the engine's catalogue for an index of that name; only the fixed names below are
    // passed in.
    auto has = [&](const char* index) {
        return !app.rows((sqlite ? QStringLiteral("select name from sqlite_master where "
                                                  "type='index' and name='")
                                 : QStringLiteral("select indexname from pg_indexes where "
                                                  "indexname='")) +
                         QString::fromUtf8(index) + QLatin1Char('\''))
                    .isEmpty();
    };
    QVERIFY(has("ix_cgjh_stock") && has("ix_xsch_stock_value"));
    // The shared server also finds the codes holding a text through a trigram index.
    QCOMPARE(has("ix_cgjh_code_trgm"), !sqlite);
    // A database from before: no stock indexes (nor statistics or trigram index on the shared
    // server), or the sales index of before, without 欠款金额.
    app.exec(QStringLiteral("drop index ix_cgjh_stock"));
    app.exec(QStringLiteral("drop index ix_xsch_stock_value"));
    // Recreates the older sales index, which lacks 欠款金额, so reopening must drop it.
    app.exec(
        QStringLiteral("create index ix_xsch_stock on Tab_xsch(商品大类,商品名称,规格,商品编码,"
                       "类型,出货日期,出货数量,合计,客户,出货人)"));
    if (!sqlite) {
        app.exec(QStringLiteral("drop statistics st_cgjh_stock"));
        app.exec(QStringLiteral("drop index ix_cgjh_code_trgm"));
    }
    QVERIFY(!has("ix_cgjh_stock"));

    // The reopen must find the missing indexes and create them again.
    app.reopenDatabase();
    QVERIFY(has("ix_cgjh_stock") && has("ix_xsch_stock_value"));
    QVERIFY(!has("ix_xsch_stock"));
    QCOMPARE(has("ix_cgjh_code_trgm"), !sqlite);
    if (!sqlite)
        QCOMPARE(app.scalar(QStringLiteral("select count(*) from pg_statistic_ext where "
                                           "stxname in ('st_cgjh_stock','st_xsch_stock')"))
                     .toInt(),
                 2);
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh")), 2);
    QCOMPARE(app.count(QStringLiteral("Tab_xsch")), 2);
    QCOMPARE(app.count(QStringLiteral("tab_user")), 1);
    QCOMPARE(byCode(app, StockSql(db::dialect(), partsFor({})))
                 .value(QStringLiteral("A1"))
                 .value("库存数量"),
             QVariant(4.0));
}

// Generates `main()`, which runs every slot of the class with its data rows.
QTEST_MAIN(StockStatementsTest)
#include "stock_statements_test.moc"
