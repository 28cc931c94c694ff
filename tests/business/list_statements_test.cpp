// The list and look-up statements of the purchase, sales and partner screens on a real database:
// which lines each list shows for the kind, the day, the query panel's period and boxes and the
// owner filter, newest number first, in the grid's columns; and which line a look-up finds.

#include "business/period_query_panel.h"
#include "db/sql_text.h"
#include "store/login_state.h"
#include "store/partner_statements.h"
#include "store/purchase_statements.h"
#include "store/sales_statements.h"
#include "store/sql_values.h"
#include "tests/business/support/purchase_support.h"
#include "tests/business/support/sales_support.h"
#include "tests/support/app_fixture.h"

#include <QTest>

using testing::AppFixture;

namespace {

// The day every dated list is measured from: addLines puts one purchase and one sales line on it,
// one of each on the next day, one of each a month before, and the return of each kind on the day
// itself.
const QDate kDay(2007, 8, 15);

// The numbers of the list's lines, in the list's order.
QStringList numbers(AppFixture& app, const db::Statement& sql) {
    // Keeps the rows in the order the statement returns them, so every expected list below also
    // checks the statement's ordering, newest number first.
    QStringList list;
    for (const QVariantMap& row : app.rows(sql))
        list << row.value(QStringLiteral("编号")).toString();
    return list;
}

// Work number 101 is the owner written on P2 to P4 and S2 to S4; with SeesAllDocuments off, the
// owner filter built from this login keeps only those lines.
LoginState seesOwnLines() {
    LoginState login =
        UserState(testing::loginState().Connection, QStringLiteral("101"), QStringLiteral("李四"));
    login.SeesAllDocuments = false;
    return login;
}

// Work number 888 owns P1 and S1; with SeesAllDocuments on, the owner filter narrows nothing, so
// the lists show every owner's lines.
LoginState seesEveryLine() {
    LoginState login = UserState(testing::loginState().Connection, QStringLiteral("888"),
                                 QStringLiteral("系统管理员"));
    login.SeesAllDocuments = true;
    return login;
}

// The lines both tables hold: P1..P4 (purchase) and S1..S4 (sales), one of each a return.
void addLines(AppFixture& app) {
    using testing::PurchaseLine;
    // Fields not set here keep PurchaseLine's defaults, and columnsOfTheGrid and the category box
    // case depend on them, so changing those defaults changes the expectations below.
    const auto purchase = [&](const QString& number, const QString& kind, const QDate& date,
                              const QString& code, const QString& supplier, const QString& owner) {
        PurchaseLine line;
        line.number = number;
        line.kind = kind;
        line.date = date;
        line.code = code;
        line.supplier = supplier;
        line.owner = owner;
        testing::insertPurchaseLine(app, line);
    };
    // P2 is the only purchase line on the next day and the only one whose supplier name holds a
    // quote; P4 shares P1's day and code but is a return, so it drops out of every 采购入库 list.
    purchase(QStringLiteral("P1"), QStringLiteral("采购入库"), kDay, QStringLiteral("A1"),
             QStringLiteral("甲供应商"), QStringLiteral("888(系统管理员)"));
    purchase(QStringLiteral("P2"), QStringLiteral("采购入库"), kDay.addDays(1),
             QStringLiteral("B2"), QStringLiteral("O'Neil商行"), QStringLiteral("101(李四)"));
    purchase(QStringLiteral("P3"), QStringLiteral("采购入库"), kDay.addMonths(-1),
             QStringLiteral("A1"), QStringLiteral("甲供应商"), QStringLiteral("101(李四)"));
    purchase(QStringLiteral("P4"), QStringLiteral("采购退货"), kDay, QStringLiteral("A1"),
             QStringLiteral("甲供应商"), QStringLiteral("101(李四)"));
    // Writes the sales line as SQL text: each text value goes through db::quoted and the date
    // through DateSql, while price 10, quantity 1, total 10 and 欠款金额 0 are fixed, which is what
    // columnsOfTheGrid reads back.
    const auto sale = [&](const QString& number, const QString& kind, const QDate& date,
                          const QString& code, const QString& customer, const QString& owner) {
        app.exec(QStringLiteral("insert into Tab_xsch(编号,商品大类,商品名称,规格,商品编码,出货人,"
                                "出货日期,出货单价,出货数量,合计,客户,备注,欠款金额,类型,打印标志)"
                                " values(") +
                 db::quoted(number) + QStringLiteral(",'食品类','饼干','500g',") +
                 db::quoted(code) + QLatin1Char(',') + db::quoted(owner) + QLatin1Char(',') +
                 DateSql(date) + QStringLiteral(",10,1,10,") + db::quoted(customer) +
                 QStringLiteral(",'',0,") + db::quoted(kind) + QStringLiteral(",0)"));
    };
    // S1 to S4 mirror P1 to P4 in day, code and owner, and S2's customer carries the same quote,
    // so every query case can expect the same numbers on both tables.
    sale(QStringLiteral("S1"), QStringLiteral("销售出库"), kDay, QStringLiteral("A1"),
         QStringLiteral("张三超市"), QStringLiteral("888(系统管理员)"));
    sale(QStringLiteral("S2"), QStringLiteral("销售出库"), kDay.addDays(1), QStringLiteral("B2"),
         QStringLiteral("O'Neil商行"), QStringLiteral("101(李四)"));
    sale(QStringLiteral("S3"), QStringLiteral("销售出库"), kDay.addMonths(-1), QStringLiteral("A1"),
         QStringLiteral("张三超市"), QStringLiteral("101(李四)"));
    sale(QStringLiteral("S4"), QStringLiteral("销售退库"), kDay, QStringLiteral("A1"),
         QStringLiteral("张三超市"), QStringLiteral("101(李四)"));
}

using Mode = PeriodQueryPanel::Mode;

// One row of queryList's data: the period panel's state, the filter boxes, and whether the login
// sees only its own lines.
struct QueryCase {
    PeriodQueryPanel::Period period;
    ListFilters filters;
    bool ownLinesOnly;
};

} // namespace

// The macro sits at global scope so that QTest::addColumn<QueryCase> can hold the struct in a
// QVariant.
Q_DECLARE_METATYPE(QueryCase)

class ListStatementsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init before and cleanup after every test function and every data row, so each
    // starts with the same eight lines, and the lines lookUps adds are removed with them.
    void init() { addLines(app); }
    void cleanup() {
        app.exec(QStringLiteral("delete from Tab_Cgjh"));
        app.exec(QStringLiteral("delete from Tab_xsch"));
    }

    void dayAndAllLists();
    void queryList_data();
    void queryList();
    void columnsOfTheGrid();
    void lookUps();
    void partnerLists();

private:
    // One fixture serves the whole test object: only the two line tables are emptied between
    // functions, so anything else a function writes stays for the next.
    AppFixture app;
};

// The all lists ignore the date and the day lists take one; both keep only the kind asked for and
// apply the owner filter, so the own day list of 采购入库 on kDay is empty, since P1 there is 888's
// and P4 is a return.
void ListStatementsTest::dayAndAllLists() {
    const db::Statement all = PurchaseOwnerFilter(seesEveryLine());
    const db::Statement own = PurchaseOwnerFilter(seesOwnLines());
    QCOMPARE(numbers(app, purchase::AllListSql(db::dialect(), QStringLiteral("采购入库"), all)),
             QStringList({QStringLiteral("P3"), QStringLiteral("P2"), QStringLiteral("P1")}));
    QCOMPARE(numbers(app, purchase::AllListSql(db::dialect(), QStringLiteral("采购入库"), own)),
             QStringList({QStringLiteral("P3"), QStringLiteral("P2")}));
    QCOMPARE(numbers(app, purchase::AllListSql(db::dialect(), QStringLiteral("采购退货"), all)),
             QStringList{QStringLiteral("P4")});
    QCOMPARE(
        numbers(app, purchase::DayListSql(db::dialect(), QStringLiteral("采购入库"), kDay, all)),
        QStringList{QStringLiteral("P1")});
    QCOMPARE(
        numbers(app, purchase::DayListSql(db::dialect(), QStringLiteral("采购入库"), kDay, own)),
        QStringList());

    const db::Statement allSales = SalesOwnerFilter(seesEveryLine());
    const db::Statement ownSales = SalesOwnerFilter(seesOwnLines());
    QCOMPARE(numbers(app, sales::AllListSql(db::dialect(), QStringLiteral("销售出库"), allSales)),
             QStringList({QStringLiteral("S3"), QStringLiteral("S2"), QStringLiteral("S1")}));
    QCOMPARE(numbers(app, sales::AllListSql(db::dialect(), QStringLiteral("销售出库"), ownSales)),
             QStringList({QStringLiteral("S3"), QStringLiteral("S2")}));
    QCOMPARE(numbers(app, sales::AllListSql(db::dialect(), QStringLiteral("销售退库"), allSales)),
             QStringList{QStringLiteral("S4")});
    // S2 is the only sales line on the next day, and it is 101's, so the own filter keeps it.
    QCOMPARE(numbers(app, sales::DayListSql(db::dialect(), QStringLiteral("销售出库"),
                                            kDay.addDays(1), ownSales)),
             QStringList{QStringLiteral("S2")});
}

// Each case runs on both tables: the purchase lines P<n> and the sales lines S<n> are alike.
void ListStatementsTest::queryList_data() {
    QTest::addColumn<QueryCase>("query");
    QTest::addColumn<QStringList>("expected");
    // A default Period sets no date bound, so all three lines of the kind come back.
    const PeriodQueryPanel::Period allTime;
    // The month is typed with blanks around it and still selects kDay's month: P1 and P2 fall in
    // it, while P3, a month earlier, does not.
    const PeriodQueryPanel::Period august{Mode::Month, QStringLiteral("2007"),
                                          QStringLiteral(" 08 ")};
    // From the day before kDay to kDay itself: P1 on the end day is in and P2 on the next day is
    // out, so the end day counts.
    const PeriodQueryPanel::Period range{Mode::Range, {}, {}, kDay.addDays(-1), kDay};
    QTest::newRow("all time, no box")
        << QueryCase{allTime, {}, false}
        << QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")});
    QTest::newRow("month") << QueryCase{august, {}, false}
                           << QStringList({QStringLiteral("2"), QStringLiteral("1")});
    QTest::newRow("range ends on the day")
        << QueryCase{range, {}, false} << QStringList{QStringLiteral("1")};
    // The boxes match part of a value: B finds code B2, the partner box text finds its line
    // through the quote it holds, and 系统 finds the owner text 888(系统管理员).
    QTest::newRow("code box") << QueryCase{allTime, {.code = QStringLiteral("B")}, false}
                              << QStringList{QStringLiteral("2")};
    QTest::newRow("partner with a quote")
        << QueryCase{allTime, {.partner = QStringLiteral("O'Neil")}, false}
        << QStringList{QStringLiteral("2")};
    QTest::newRow("owner box") << QueryCase{allTime, {.owner = QStringLiteral("系统")}, false}
                               << QStringList{QStringLiteral("1")};
    QTest::newRow("own lines in the month")
        << QueryCase{august, {}, true} << QStringList{QStringLiteral("2")};
    // Category and code A narrow the lines to P1 and P3, P4 being a return; the owner filter then
    // drops 888's P1, which leaves 3.
    QTest::newRow("boxes and owner filter together")
        << QueryCase{allTime,
                     {.category = QStringLiteral("食品"), .code = QStringLiteral("A")},
                     true}
        << QStringList{QStringLiteral("3")};
}

// Each case runs the purchase builder and the sales builder with the same period and boxes;
// conditionOf is given each table's own date column, 进货日期 or 出货日期.
void ListStatementsTest::queryList() {
    QFETCH(QueryCase, query);
    QFETCH(QStringList, expected);
    const LoginState login = query.ownLinesOnly ? seesOwnLines() : seesEveryLine();
    // Turns the expected bare numbers into each table's, for example 2 into P2 and S2.
    const auto prefixed = [&](const QString& prefix) {
        QStringList list;
        for (const QString& n : expected)
            list << prefix + n;
        return list;
    };
    QCOMPARE(numbers(app, purchase::QueryListSql(
                              db::dialect(), QStringLiteral("采购入库"),
                              PeriodQueryPanel::conditionOf(db::dialect(), query.period,
                                                            QStringLiteral("进货日期")),
                              query.filters, PurchaseOwnerFilter(login))),
             prefixed(QStringLiteral("P")));
    QCOMPARE(
        numbers(app, sales::QueryListSql(db::dialect(), QStringLiteral("销售出库"),
                                         PeriodQueryPanel::conditionOf(db::dialect(), query.period,
                                                                       QStringLiteral("出货日期")),
                                         query.filters, SalesOwnerFilter(login))),
        prefixed(QStringLiteral("S")));
}

// The day lists of kDay hold only P1 and S1; each row carries 14 columns, the grid's fields, with
// the quantities and amounts the line helpers wrote.
void ListStatementsTest::columnsOfTheGrid() {
    const db::Statement all = PurchaseOwnerFilter(seesEveryLine());
    const QList<QVariantMap> bought =
        app.rows(purchase::DayListSql(db::dialect(), QStringLiteral("采购入库"), kDay, all));
    QCOMPARE(bought.size(), 1);
    QCOMPARE(bought.first().keys().size(), 14);
    QCOMPARE(bought.first().value(QStringLiteral("进货数量")).toDouble(), 4.0);
    QCOMPARE(bought.first().value(QStringLiteral("合计")).toDouble(), 10.0);
    QCOMPARE(bought.first().value(QStringLiteral("欠款金额")).toDouble(), 0.0);

    const QList<QVariantMap> sold = app.rows(sales::DayListSql(
        db::dialect(), QStringLiteral("销售出库"), kDay, SalesOwnerFilter(seesEveryLine())));
    QCOMPARE(sold.size(), 1);
    QCOMPARE(sold.first().keys().size(), 14);
    QCOMPARE(sold.first().value(QStringLiteral("出货数量")).toDouble(), 1.0);
    QCOMPARE(sold.first().value(QStringLiteral("欠款金额")).toDouble(), 0.0);
}

// P5 and P6 are the newest purchase lines of A1; P6 is a return at price 9, so the purchase
// look-up must give P5's 3.
void ListStatementsTest::lookUps() {
    testing::PurchaseLine newer;
    newer.number = QStringLiteral("P5");
    newer.code = QStringLiteral("A1");
    newer.spec = QStringLiteral("1kg");
    newer.price = 3;
    testing::insertPurchaseLine(app, newer);
    testing::PurchaseLine returned = newer;
    returned.number = QStringLiteral("P6");
    returned.kind = QStringLiteral("采购退货");
    returned.price = 9;
    testing::insertPurchaseLine(app, returned);
    // Written as raw SQL, so the quote in the customer name is doubled by hand; S6 is a return and
    // S7 is another customer's, both dearer than S5.
    app.exec(QStringLiteral("insert into Tab_xsch(编号,商品编码,规格,客户,出货单价,类型) values "
                            "('S5','A1','500g','O''Neil商行',12,'销售出库'),"
                            "('S6','A1','500g','O''Neil商行',15,'销售退库'),"
                            "('S7','A1','500g','张三超市',20,'销售出库')"));

    db::Query query(db::sharedConnection());
    // The newest purchase, not a return.
    query.open(purchase::LastPurchasePriceSql(QStringLiteral("A1")));
    QCOMPARE(query.value(QStringLiteral("进货单价")).toDouble(), 3.0);
    // A product of opening stock, not bought since: its cost.
    testing::PurchaseLine opened = newer;
    opened.number = QStringLiteral("P7");
    opened.code = QStringLiteral("C3");
    opened.price = 4.5;
    opened.kind = QStringLiteral("期初库存");
    testing::insertPurchaseLine(app, opened);
    query.open(purchase::LastPurchasePriceSql(QStringLiteral("C3")));
    QCOMPARE(query.value(QStringLiteral("进货单价")).toDouble(), 4.5);
    // The newest sale of the code and spec to this customer: not a return, not another's.
    query.open(sales::LastSalePriceSql(QStringLiteral(" A1 "), QStringLiteral("500g"),
                                       QStringLiteral("O'Neil商行")));
    // The code typed with blanks around it still matches A1, and among the lines kept, S5 gives
    // 12.
    QCOMPARE(query.value(QStringLiteral("出货单价")).toDouble(), 12.0);
    query.open(sales::LastSalePriceSql(QStringLiteral("A1"), QStringLiteral("1kg"),
                                       QStringLiteral("O'Neil商行")));
    // No 1kg line of A1 was sold to this customer, so the query holds no row.
    QVERIFY(query.eof());
    query.close();

    // 1kg exists only on the purchase lines P5 and P6, so the spec list reads purchase lines too;
    // each spec appears once.
    QCOMPARE(query.column(sales::SpecsOfProductSql(QStringLiteral("饼干"), QStringLiteral("A1"))),
             QStringList({QStringLiteral("1kg"), QStringLiteral("500g")}));
    // The code with blanks still yields exactly one row; an unknown code yields an empty list.
    QCOMPARE(query.column(sales::ProductOfCodeSql(QStringLiteral(" B2 "))).size(), 1);
    QCOMPARE(query.column(sales::ProductOfCodeSql(QStringLiteral("Z9"))), QStringList());
}

void ListStatementsTest::partnerLists() {
    db::Query query(db::sharedConnection());
    // Inserts through the screens' own insert statement, with only the short name, the remark and
    // the kind set.
    const auto add = [&](const QString& shortName, const QString& remark, const QString& kind) {
        partners::Partner partner;
        partner.shortName = shortName;
        partner.remark = remark;
        query.exec(partners::InsertPartnerSql(partner, kind));
    };
    const QString customers = QStringLiteral("客户资料");
    add(QStringLiteral("乙超市"), QStringLiteral("O'Neil介绍"), customers);
    add(QStringLiteral("甲超市"), QString(), customers);
    add(QStringLiteral("丙商行"), QStringLiteral("O'Neil"), QStringLiteral("供商资料"));
    const auto names = [&](const db::Statement& sql) {
        QStringList list;
        for (const QVariantMap& row : app.rows(sql))
            list << row.value(QStringLiteral("客户简称")).toString();
        return list;
    };

    // The supplier 丙商行 is not a customer, so the customer list holds two.
    QCOMPARE(names(partners::PartnerListSql(customers)).size(), 2);
    const QStringList columns = {QStringLiteral("客户简称"), QStringLiteral("备注")};
    // The text anywhere in any column, a quote in it; only the partners of the kind.
    QCOMPARE(names(partners::PartnerSearchSql(db::dialect(), customers, columns,
                                              QStringLiteral(" O'Neil "))),
             QStringList{QStringLiteral("乙超市")});
    // The search text matches part of a short name as well as part of a remark.
    QCOMPARE(
        names(partners::PartnerSearchSql(db::dialect(), customers, columns, QStringLiteral("甲"))),
        QStringList{QStringLiteral("甲超市")});
    // Searching only the short-name column misses 介绍, which sits in 乙超市's remark, so the column
    // list bounds the search.
    QCOMPARE(names(partners::PartnerSearchSql(
                 db::dialect(), customers, {QStringLiteral("客户简称")}, QStringLiteral("介绍"))),
             QStringList());
}

QTEST_MAIN(ListStatementsTest)
#include "list_statements_test.moc"
