/*
 * Checks that database work follows the connection and dialect it is handed, not the program's
 * own. One test opens a second SQLite database under its own connection name and gives a login
 * state that connection. It then checks that the purchase screen's lists, query panel and report
 * read and write only there. Another builds the same statements with the SQLite and PostgreSQL
 * dialects while switching the process-wide current dialect, and checks that only the dialect
 * passed in shapes the text. The last checks that a connection value takes its dialect from its
 * driver and that a login state with no connection throws instead of using the program's.
 */
#include "business/Cgjh_frm.h"
#include "business/period_query_panel.h"
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "platform/report/report_preview.h"
#include "platform/widgets/lb_button.h"
#include "store/login_state.h"
#include "store/partner_statements.h"
#include "store/receipt_statements.h"
#include "store/stock_statements.h"
#include "tests/business/support/purchase_support.h"
#include "tests/support/app_fixture.h"
#include "tests/support/screen_support.h"

#include <QAction>
#include <QComboBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

using testing::AppFixture;
using testing::child;
using Engine = db::SqlDialect::Engine;

namespace {

// A second embedded database beside the program's, open under its own connection name for as
// long as the value lives.
class SecondDatabase {
public:
    // Opens the file with the SQLite driver under kName, prepares it with the SQLite dialect and
    // makes sure the schema exists, so it has the program's tables whatever engine the program
    // itself runs on; if the file can't be opened, qFatal ends the run.
    explicit SecondDatabase(const QString& file) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        const db::SqlDialect& dialect = db::SqlDialect::forEngine(Engine::SQLite);
        dialect.prepareConnection(db);
        db::ensureSchema(db, dialect);
    }
    // The false argument looks the connection up without opening it; closing first and then
    // removing frees the fixed name for the next instance.
    ~SecondDatabase() {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }

    // A value naming this connection, handed to login states and queries so their SQL runs here.
    db::Connection connection() const { return db::Connection::named(kName); }

    // Values are bound, not spliced. Quantity 4 at 2.5 makes a total of 10, and the date is today,
    // so the query panel's year and month of today matches these lines.
    void addPurchase(const QString& number, const QString& code) const {
        QSqlQuery query(QSqlDatabase::database(kName, false));
        query.prepare(QStringLiteral(
            "insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,进货数量,合计,"
            "进货日期,供货商,进货人,备注,类型,打印标志)values(?,'食品类','饼干','500g',?,2.5,4,10,"
            "?,'乙供应商','888(系统管理员)','','采购入库',0)"));
        query.addBindValue(number);
        query.addBindValue(code);
        query.addBindValue(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        if (!query.exec())
            qFatal("%s", qPrintable(query.lastError().text()));
    }

    // One fixed name, so only one SecondDatabase can be alive at a time.
    static inline const QString kName = QStringLiteral("second-database");
};

// The screen's grid, found by its object name.
DataGrid* gridOf(QWidget* screen) {
    return child<DataGrid>(screen, QStringLiteral("DBGridEh1"));
}

} // namespace

class ConnectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenRunsOnItsOwnConnection();
    void statementsFollowTheDialectGiven();
    void connectionValue();
};

// The purchase screen on a second database: its lists, its query panel's conditions (the
// dialect's date parts and patterns) and its report all run there. On the shared server the
// program's own connection and the process default dialect are PostgreSQL's, the second
// database's SQLite.
void ConnectionTest::screenRunsOnItsOwnConnection() {
    AppFixture app;
    // The two layout files the screen reports with are copied into the fixture's home for the
    // print step below.
    for (const char* file : {"inputreport.frf", "cgjh_report.frf"})
        testing::copyLayout(app, QString::fromUtf8(file));
    // A line in the program's own database whose code must never show up in the results: it proves
    // nothing is read from there.
    testing::insertPurchaseLine(app, {.number = "MAIN1", .code = QStringLiteral("主库码")});
    SecondDatabase second(app.home() + QStringLiteral("/second.db"));
    second.addPurchase(QStringLiteral("S1"), QStringLiteral("副库码1"));
    second.addPurchase(QStringLiteral("S2"), QStringLiteral("副库码2"));
    // The login carries the second database's connection; the screen created from it runs its SQL
    // there.
    LoginState login =
        UserState(second.connection(), QStringLiteral("888"), QStringLiteral("系统管理员"));
    login.CurComputer = QStringLiteral("当前计算机");
    login.SeesAllDocuments = true;

    std::unique_ptr<TFrm_Cgjh> screen(TMb_Public_Unit::CreateScreen<TFrm_Cgjh>(login));
    screen->show();
    child<LbButton>(screen.get(), QStringLiteral("LbButton4"))->click(); // 全部记录
    // Only the two lines of the second database are listed, S2's before S1's.
    QCOMPARE(testing::gridColumn(gridOf(screen.get()), QStringLiteral("商品编码")),
             (QStringList{QStringLiteral("副库码2"), QStringLiteral("副库码1")}));

    // The query panel's year and month of today and a code pattern.
    child<LbButton>(screen.get(), QStringLiteral("LbButton6"))->click();
    auto* panel = child<PeriodQueryPanel>(screen.get(), QStringLiteral("Panel3"));
    // The pattern "码1" matches 副库码1 only, so the dialect's pattern text runs on the second
    // database.
    panel->codeBox->setEditText(QStringLiteral("码1"));
    // Cleared so the check after the click sees only boxes raised by this query; it expects none.
    app.boxes().clear();
    child<LbButton>(panel, QStringLiteral("LbButton9"))->click();
    QCOMPARE(app.boxes().texts(), QStringList());
    QCOMPARE(testing::gridColumn(gridOf(screen.get()), QStringLiteral("商品编码")),
             QStringList{QStringLiteral("副库码1")});

    // The period report of the list, and its print flags, on the second database.
    QString printed;
    // Runs when the modal preview opens: it collects the text of each rendered page and closes the
    // preview so that trigger() can return.
    const testing::ModalWatch preview =
        testing::whenModal("report::ReportPreview", [&printed](QWidget* widget) {
            for (const auto& page : static_cast<report::ReportPreview*>(widget)->rendered().pages)
                printed += page.text();
            widget->close();
        });
    // Row 0 is the one line left after the query (S1), and the report takes the selected rows.
    gridOf(screen.get())->setRowSelected(0, true);
    screen->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    QVERIFY(preview.seen());
    QVERIFY2(printed.contains(QStringLiteral("副库码1")), qPrintable(printed));
    QVERIFY(!printed.contains(QStringLiteral("主库码")));
    db::Query query(second.connection());
    // The print flag is set in the second database, on S1 only, and nowhere in the program's own.
    QCOMPARE(query.column(QStringLiteral("select 编号 from Tab_Cgjh where 打印标志=1")),
             QStringList{QStringLiteral("S1")});
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh"), QStringLiteral("打印标志=1")), 0);
}

// Statements take the dialect they are given, whatever engine the process opened last.
void ConnectionTest::statementsFollowTheDialectGiven() {
    // Saved and restored at the end so later tests see the process's own dialect again.
    const db::SqlDialect::Engine processDefault = db::dialect().engine();
    const db::SqlDialect& sqlite = db::SqlDialect::forEngine(Engine::SQLite);
    const db::SqlDialect& postgres = db::SqlDialect::forEngine(Engine::PostgreSQL);
    StockQueryParts stock;
    stock.products.code = QStringLiteral("A1");
    // Each statement with the fragment only the server's dialect writes into it.
    const struct {
        const char* what;
        std::function<QString(const db::SqlDialect&)> build;
        QString serverOnly;
    } cases[] = {
        {"lines locked for a receipt",
         [](const db::SqlDialect& d) {
             return settlement::LockLineSql(settlement::Customers(), d, QStringLiteral("1")).sql;
         },
         QStringLiteral(" for update")},
        {"a bound pattern",
         [](const db::SqlDialect& d) {
             return db::contains(d, QStringLiteral("客户"), QStringLiteral("甲")).sql;
         },
         QStringLiteral("escape ''")},
        {"partner search",
         [](const db::SqlDialect& d) {
             return partners::PartnerSearchSql(d, QStringLiteral("客户资料"),
                                               {QStringLiteral("客户简称")}, QStringLiteral("甲"))
                 .sql;
         },
         QStringLiteral("escape ''")},
        {"stock of a product pattern",
         [&stock](const db::SqlDialect& d) { return StockSql(d, stock); },
         QStringLiteral("escape ''")},
    };
    // Both settings of the process-wide current dialect must give the same results, because each
    // statement takes only the dialect passed in.
    for (const Engine global : {Engine::SQLite, Engine::PostgreSQL}) {
        db::SqlDialect::setCurrent(global);
        for (const auto& c : cases) {
            QVERIFY2(c.build(postgres).contains(c.serverOnly), c.what);
            QVERIFY2(!c.build(sqlite).contains(c.serverOnly), c.what);
        }
        const PeriodQueryPanel::Period year{PeriodQueryPanel::Mode::Year, QStringLiteral("2007")};
        // On PostgreSQL the year condition is " and  " (two spaces) followed by that dialect's
        // year-equals test on column d with '2007'.
        QCOMPARE(PeriodQueryPanel::conditionOf(postgres, year, QStringLiteral("d")),
                 QStringLiteral(" and  ") + postgres.datePartEquals(db::SqlDialect::DatePart::Year,
                                                                    QStringLiteral("d"),
                                                                    QStringLiteral("'2007'")));
        // SQLite's condition for the same period must differ, so it comes from its own dialect.
        QVERIFY(PeriodQueryPanel::conditionOf(sqlite, year, QStringLiteral("d")) !=
                PeriodQueryPanel::conditionOf(postgres, year, QStringLiteral("d")));
    }
    db::SqlDialect::setCurrent(processDefault);
}

// A connection value follows its driver; a login state names no connection until given one.
void ConnectionTest::connectionValue() {
    const QString server = QStringLiteral("unopened-server");
    // A PostgreSQL driver registered but never opened: the dialect comes from the driver alone.
    QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), server);
    QCOMPARE(db::Connection::named(server).dialect().engine(), Engine::PostgreSQL);
    // Once removed, the name makes an invalid connection, and asking it for a dialect throws
    // db::SqlError.
    QSqlDatabase::removeDatabase(server);
    QVERIFY(!db::Connection::named(server).isValid());
    QVERIFY_THROWS_EXCEPTION(db::SqlError, db::Connection::named(server).dialect());

    AppFixture app;
    // The fixture's own connection is PostgreSQL on the shared server and SQLite otherwise.
    QCOMPARE(app.dataModule()->connection().dialect().engine(),
             testing::usingSharedServer() ? Engine::PostgreSQL : Engine::SQLite);
    // No silent fall-back to the program's connection.
    const LoginState nobody;
    QVERIFY(!nobody.Connection.isValid());
    QVERIFY_THROWS_EXCEPTION(db::SqlError, nobody.hasRight(QStringLiteral("采购进货")));
    QVERIFY(UserState(app.dataModule()->connection(), QStringLiteral("888"), QString())
                .hasRight(QStringLiteral("采购进货")));
}

// QTEST_MAIN makes the application object and runs the three slots in the order they are declared.
QTEST_MAIN(ConnectionTest)
#include "connection_test.moc"
