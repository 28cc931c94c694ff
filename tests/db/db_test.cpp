/*
 * Checks the data layer, mostly against a fresh database that AppFixture builds for each test: the
 * schema's tables and columns, the first administrator, how values, quotes, dates and LIKE
 * searches are written into SQL, unique line numbers and the indexes that start-up makes again. It
 * also checks the messages raised when the embedded file or a configured server cannot be opened.
 * Tests about the embedded file skip when a shared server is in use, and tests that need the
 * PostgreSQL server skip without its port. ScopedEnvironment and DataSourceFile point the data
 * module at a temporary home folder or odbc.ini for one test; each test that expects TDM_Public's
 * constructor to throw also checks that no instance is left behind.
 */
#include "db/Public_DM.h"
#include "db/dialect.h"
#include "db/passwords.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/sql_error.h"
#include "db/sql_text.h"
#include "platform/grid/data_grid.h"
#include "shell/grid_query.h"
#include "tests/support/app_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <utility>
#include <vector>

using testing::AppFixture;

namespace {

// Sets environment variables for one test and puts the old values back when it ends.
class ScopedEnvironment {
public:
    // Restores in reverse order, so a variable set twice ends with the value it had before the
    // first set(). Example: X unset, set("X","a"), set("X","b") stores (X,null) then (X,"a");
    // going backwards puts back "a", then unsets X.
    ~ScopedEnvironment() {
        for (auto it = m_old.crbegin(); it != m_old.crend(); ++it) {
            // qgetenv gives a null array for a variable that was not set, so a null saved value
            // means the variable is removed rather than set to an empty text.
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }

    // The old value is saved before it is overwritten, and the same name may be set more than
    // once; the destructor undoes each set.
    void set(const char* name, const QString& value) {
        m_old.emplace_back(QByteArray(name), qgetenv(name));
        // The value goes into the environment in the local 8-bit encoding, the same way qgetenv
        // reads it back.
        qputenv(name, value.toLocal8Bit());
    }

private:
    // Name and previous value for each set() call, in call order.
    std::vector<std::pair<QByteArray, QByteArray>> m_old;
};

// An odbc.ini of a test's own, in a folder of its own, which unixODBC is told to read (user
// and system files both) for as long as the environment lasts.
class DataSourceFile {
public:
    // WriteOnly truncates any earlier text. Returns false when the file cannot be opened or when
    // fewer bytes than the whole text were written.
    bool write(const QByteArray& text) {
        QFile ini(fileName());
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        return ini.write(text) == text.size();
    }

    // Both the user file and the system folder point into the temporary folder, so no data source
    // or driver entry from the machine's own ODBC files is read while the environment lasts.
    void use(ScopedEnvironment& env) const {
        env.set("ODBCINI", fileName());
        env.set("ODBCSYSINI", m_folder.path());
    }

private:
    // The file always sits directly inside the temporary folder, which is also what ODBCSYSINI
    // names.
    QString fileName() const { return m_folder.path() + QStringLiteral("/odbc.ini"); }

    // QTemporaryDir deletes the folder and its file when this object is destroyed; the tests
    // declare the DataSourceFile before the ScopedEnvironment, so the variables are restored
    // before the file disappears.
    QTemporaryDir m_folder;
};

} // namespace

// Most slots build their own AppFixture, so each starts from a newly created database and leaves
// nothing behind for the next slot.
class DbTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A slot ending in _data fills a table of rows, and QTest runs the slot of the same name once
    // for each row.
    void schemaHasEveryColumn_data();
    void schemaHasEveryColumn();
    void firstAdministrator();
    void valueConventions();
    void quotesAreStoredAsTyped();
    void datePartConditions_data();
    void datePartConditions();
    void datePartOfLettersIsAnError();
    void serverDateAndViews();
    void lineNumbersAreUnique();
    void existingDatabaseIsKept();
    void startUpMakesItsIndexesAgain_data();
    void startUpMakesItsIndexesAgain();
    void startUpKeepsUniquenessOverDuplicates();
    void unopenableDatabaseReportsTheMessage();
    void corruptDatabaseFileReportsTheMessage();
    void unsupportedDataSourceIsNamed();
    void serverFailureSaysWhatFailed_data();
    void serverFailureSaysWhatFailed();
    void serverAddressFromEntries();
    void serverWithoutOdbcDriverInstalled();
    void likePatternsTakeBackslashesLiterally();
    void listReadInParts();
    void inlinedStatementEqualsTheBoundOne();
    void boundValuesTakeTheTypeOfTheirPlace();
    void queriesRunOnTheConnectionNamed();
};

void DbTest::schemaHasEveryColumn_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // Each row names a table and every column that table must have; the selected names must all be
    // accepted by the engine.
    QTest::newRow("Tab_Cgjh") << "Tab_Cgjh"
                              << QStringList{"编号",     "商品大类", "商品名称", "规格",
                                             "商品编码", "进货单价", "进货数量", "合计",
                                             "进货日期", "供货商",   "进货人",   "备注",
                                             "类型",     "打印标志"};
    // The sales table is written as tab_XSCH, so its row also checks that the engine matches table
    // names whatever their letter case.
    QTest::newRow("Tab_xsch") << "tab_XSCH"
                              << QStringList{"编号",     "商品大类", "商品名称", "规格",
                                             "商品编码", "出货单价", "出货数量", "合计",
                                             "出货日期", "客户",     "出货人",   "备注",
                                             "类型",     "欠款金额", "打印标志", "客户地址电话"};
    QTest::newRow("Tab_khgl") << "Tab_khgl"
                              << QStringList{"客户简称", "公司名",   "主联系人", "联系电话",
                                             "通讯地址", "手机",     "职务",     "性别",
                                             "传真",     "住宅电话", "QQMSN",    "网址",
                                             "电子邮箱", "邮编",     "业务员",   "备注",
                                             "类型"};
    QTest::newRow("Tab_jysy") << "Tab_jysy" << QStringList{"编号",     "活动名称", "金额", "经手人",
                                                           "往来单位", "日期",     "备注"};
    QTest::newRow("Tab_Hdlb") << "Tab_Hdlb" << QStringList{"活动类型", "活动名称", "备注"};
    // The user table has four fixed columns plus one column per right; the rights list has 22
    // names, a count the test checks.
    QTest::newRow("tab_user") << "tab_user"
                              << (QStringList{"工号", "用户名称", "用户密码", "级别"} +
                                  db::rightsColumns());
    QTest::newRow("tab_rz") << "tab_rz" << QStringList{"日期",     "时间", "操作电脑名", "操作员",
                                                       "操作内容", "性质", "工号"};
    QTest::newRow("tab_company_info")
        << "tab_company_info" << QStringList{"公司名", "销售电话", "传真", "地址"};
    // This name is a view over the users, which firstAdministrator shows following the rows of
    // tab_user.
    QTest::newRow("权限密码") << "权限密码" << QStringList{"工号", "姓名", "密码"};
}

void DbTest::schemaHasEveryColumn() {
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    AppFixture app;
    db::Query q(db::sharedConnection());
    // The test expects an unknown column to make open throw SqlError, which fails the test, so
    // reaching the comparison shows that every column exists.
    q.open(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") +
           table + QStringLiteral(" where 1=1"));
    QCOMPARE(q.record().count(), columns.size());
    // Pins the number of rights columns, so that adding or removing a right also requires this
    // test to be updated.
    QCOMPARE(db::rightsColumns().size(), 22);
}

void DbTest::firstAdministrator() {
    AppFixture app;
    const auto users = app.rows(QStringLiteral("select * from tab_user"));
    // A new database holds exactly one user, the first administrator.
    QCOMPARE(users.size(), 1);
    const QVariantMap& admin = users.first();
    QCOMPARE(admin.value(QStringLiteral("工号")).toString(), QStringLiteral("888"));
    QCOMPARE(admin.value(QStringLiteral("用户名称")).toString(), QStringLiteral("系统管理员"));
    QCOMPARE(admin.value(QStringLiteral("级别")).toString(), QStringLiteral("系统管理员"));
    // The empty password, stored as its hash.
    QVERIFY(db::isPasswordHash(admin.value(QStringLiteral("用户密码")).toString()));
    // The stored hash must match the empty password given as a null QString.
    QVERIFY(db::passwordMatches(admin.value(QStringLiteral("用户密码")).toString(), QString()));
    // The first administrator is given every right, each stored as 1.
    for (const QString& right : db::rightsColumns())
        QCOMPARE(admin.value(right).toInt(), 1);
    // The log viewer's view follows the users.
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("pw"), {});
    const auto view = app.rows(QStringLiteral("select 工号,姓名,密码 from 权限密码 order by 工号"));
    QCOMPARE(view.size(), 2);
    QCOMPARE(view[0].value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
}

void DbTest::valueConventions() {
    AppFixture app;
    // Numbers and dates arrive as quoted texts; the print flag as a bare 0 and a quoted '1'.
    app.exec(QStringLiteral(
        "insert into Tab_Cgjh(编号,商品编码,规格,进货单价,进货数量,合计,进货日期,类型,打印标志)"
        "values('200708150000001','A1','大','12.5','4','50','2007-08-15','采购入库',0)"));
    app.exec(QStringLiteral(
        "insert into Tab_Cgjh(编号,商品编码,规格,进货单价,进货数量,合计,进货日期,类型,打印标志)"
        "values('200708150000002','A1','大','0.1','3','0.3','2007-08-16','采购入库',0)"));
    // Sets the flag as the quoted '1'; the count then finds it with a bare 1, so the two forms
    // compare equal. The table name is written in a third letter case.
    app.exec(QStringLiteral("update  Tab_cgjh set 打印标志='1' where 编号='200708150000002'"));
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh"), QStringLiteral("打印标志=1")), 1);
    // The quantities are cast to numbers before summing: 4 + 3 = 7.
    QCOMPARE(app.scalar(QStringLiteral(
                            "select sum(cast(进货数量 as double precision)) as n from Tab_Cgjh"))
                 .toDouble(),
             7.0);
    // 50 + 0.3; QCOMPARE compares doubles with a tolerance, so a sum close to 50.3 in binary still
    // passes.
    QCOMPARE(
        app.scalar(QStringLiteral("select coalesce(sum(合计),0) as n from tab_cgjh")).toDouble(),
        50.3);
    // A range whose two ends fall on the same day finds only the row of that day.
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh"),
                       QStringLiteral("进货日期>='2007-08-15' and 进货日期<='2007-08-15'")),
             1);
    // The stored date text is read back as a QDate.
    QCOMPARE(
        app.scalar(QStringLiteral("select 进货日期 from Tab_Cgjh where 编号='200708150000001'"))
            .toDate(),
        QDate(2007, 8, 15));
    // Rights compare with the quoted '1' and take the texts '0' and '1'.
    app.exec(QStringLiteral("update tab_user set 采购进货='0' where 工号='888'"));
    // The purchase right was just set to '0', so no user has '1'; the sales right is still
    // granted.
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("采购进货='1'")), 0);
    QCOMPARE(app.count(QStringLiteral("tab_user"), QStringLiteral("销售出货='1'")), 1);
    // '%%' matches every value that is not null, the empty text included.
    app.exec(QStringLiteral("insert into Tab_Cgjh(编号,供货商)values('200708150000003','')"));
    // Of the three rows only this one gives 供货商 a value, and the count of 1 expects the other two
    // not to match.
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh"), QStringLiteral("供货商 like '%%'")), 1);
}

void DbTest::quotesAreStoredAsTyped() {
    AppFixture app;
    // Holds single quotes, double quotes, a CJK character and a trailing quote.
    const QString text = QStringLiteral("O'Brien's \"best\" 酒'");
    // quoted doubles each single quote and adds the outer quotes: a'b becomes 'a''b'.
    QCOMPARE(db::quoted(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    // The remark is a single quote on its own, which quoted writes as four quotes.
    app.exec(QStringLiteral("insert into Tab_khgl(客户简称,备注)values(") + db::quoted(text) +
             QLatin1Char(',') + db::quoted(QStringLiteral("'")) + QLatin1Char(')'));
    // Finding the row by its quoted text and reading back the same text shows that nothing was
    // added or dropped on the way in.
    QCOMPARE(app.scalar(QStringLiteral("select 客户简称 from Tab_khgl where 客户简称=") +
                        db::quoted(text))
                 .toString(),
             text);
}

void DbTest::datePartConditions_data() {
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("matches");
    // Rows hold 2007-08-01, 2007-08-31 and 2008-12-01: year 2007 matches two, year 2008 one, month
    // 8 two (written '08', '8' or quoted with a leading blank) and month 12 one.
    QTest::newRow("year quoted") << int(db::SqlDialect::DatePart::Year) << "'2007'" << 2;
    QTest::newRow("year bare") << int(db::SqlDialect::DatePart::Year) << "2007" << 2;
    QTest::newRow("year blanks") << int(db::SqlDialect::DatePart::Year) << "' 2007'" << 2;
    QTest::newRow("other year") << int(db::SqlDialect::DatePart::Year) << "'2008'" << 1;
    QTest::newRow("month two digits") << int(db::SqlDialect::DatePart::Month) << "'08'" << 2;
    QTest::newRow("month one digit") << int(db::SqlDialect::DatePart::Month) << "'8'" << 2;
    QTest::newRow("month bare") << int(db::SqlDialect::DatePart::Month) << "12" << 1;
}

void DbTest::datePartConditions() {
    QFETCH(int, part);
    QFETCH(QString, value);
    QFETCH(int, matches);
    AppFixture app;
    for (const char* date : {"2007-08-01", "2007-08-31", "2008-12-01"})
        app.exec(
            QStringLiteral("insert into Tab_xsch(出货日期)values('%1')").arg(QLatin1String(date)));
    // The value goes into the condition as SQL text exactly as given, quoted or bare, and the
    // dialect builds the engine's own date-part test around it.
    const QString condition = db::dialect().datePartEquals(db::SqlDialect::DatePart(part),
                                                           QStringLiteral("出货日期"), value);
    QCOMPARE(app.count(QStringLiteral("Tab_xsch"), condition), matches);
}

void DbTest::datePartOfLettersIsAnError() {
    AppFixture app;
    app.exec(QStringLiteral("insert into Tab_Cgjh(进货日期)values('2007-08-01')"));
    db::Query q(db::sharedConnection());
    // Letters, an empty text, and a year with the letter O in place of a zero.
    for (const QString& value :
         {QStringLiteral("'abc'"), QStringLiteral("''"), QStringLiteral("'20O7'")}) {
        const QString sql = QStringLiteral("select * from Tab_Cgjh where 1=1 and ") +
                            db::dialect().datePartEquals(db::SqlDialect::DatePart::Year,
                                                         QStringLiteral("进货日期"), value);
        // Each of these must make the query fail with SqlError rather than quietly match no rows.
        QVERIFY_THROWS_EXCEPTION(db::SqlError, q.open(sql));
    }
}

void DbTest::serverDateAndViews() {
    AppFixture app;
    // The server's date as yyyyMMdd text must equal the client's date in the same form.
    QCOMPARE(app.scalar(QStringLiteral("select ") + db::dialect().serverDateYmd() +
                        QStringLiteral(" as d"))
                 .toString(),
             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    // viewExistsQuery takes the name already quoted and returns a row only while the view exists:
    // none, then one after create, then none after drop.
    const QString exists = db::dialect().viewExistsQuery(db::quoted(QStringLiteral("view888")));
    QCOMPARE(app.rows(exists).size(), 0);
    app.exec(QStringLiteral("create view view888 as select sum(0) as a0 from tab_cgjh"));
    QCOMPARE(app.rows(exists).size(), 1);
    app.exec(QStringLiteral("drop view view888"));
    QCOMPARE(app.rows(exists).size(), 0);
}

void DbTest::lineNumbersAreUnique() {
    AppFixture app;
    // The key column of each table that must reject a second row with the same value; customers
    // are keyed by their short name.
    const struct {
        const char* table;
        const char* column;
    } keys[] = {
        {"Tab_Cgjh", "编号"}, {"Tab_xsch", "编号"}, {"Tab_jysy", "编号"}, {"Tab_khgl", "客户简称"}};
    for (const auto& key : keys) {
        const QString insert =
            QStringLiteral("insert into %1(%2)values('200708150000001')")
                .arg(QString::fromUtf8(key.table), QString::fromUtf8(key.column));
        // The first insert must succeed; only the second, identical one must be refused.
        app.exec(insert);
        try {
            app.exec(insert);
            // Reached only if the second insert was accepted.
            QFAIL(qPrintable(QStringLiteral("a second row with the same key was accepted in ") +
                             QString::fromUtf8(key.table)));
        } catch (const db::SqlError& e) {
            // The duplicate must be recognised both from the exception and from its message text
            // on its own.
            QVERIFY2(db::dialect().isUniqueViolation(e), qPrintable(e.message()));
            // Screens that kept only the message recognise it too.
            QVERIFY(db::dialect().isUniqueViolation(e.message()));
        }
    }
}

void DbTest::existingDatabaseIsKept() {
    if (testing::usingSharedServer())
        QSKIP("the embedded database file only");
    AppFixture app;
    // Adds a second user and removes the default administrator, so reopening shows whether the
    // file was kept: a rebuilt database or a re-added administrator would leave 888 in the table.
    app.addUser(QStringLiteral("0001"), QStringLiteral("张三"), QString(), {});
    app.exec(QStringLiteral("delete from tab_user where 工号='888'"));
    app.reopenDatabase();
    const auto users = app.rows(QStringLiteral("select 工号 from tab_user"));
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0].value(QStringLiteral("工号")).toString(), QStringLiteral("0001"));
}

namespace {

// The definition of an index as the engine keeps it.
QString indexDefinition(AppFixture& app, const QString& name) {
    // PostgreSQL keeps index text in pg_indexes and SQLite in sqlite_master; the tests expect an
    // empty text when no index has that name.
    const QString query =
        testing::usingSharedServer()
            ? QStringLiteral("select indexdef from pg_indexes where indexname='%1'")
            : QStringLiteral("select sql from sqlite_master where name='%1'");
    return app.scalar(query.arg(name)).toString();
}

// Whether a second sales line with the same number is refused.
bool duplicateSalesNumberRefused(AppFixture& app) {
    // The first insert is outside the try, so if it fails the error goes to the caller. When the
    // second one is accepted, two 'dup-1' rows remain, which startUpKeepsUniquenessOverDuplicates
    // relies on.
    const QString insert = QStringLiteral("insert into Tab_xsch(编号)values('dup-1')");
    app.exec(insert);
    try {
        app.exec(insert);
        return false;
    } catch (const db::SqlError& e) {
        // Only a unique-key violation counts as refused; any other SQL error gives false.
        return db::dialect().isUniqueViolation(e);
    }
}

} // namespace

void DbTest::startUpMakesItsIndexesAgain_data() {
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("change");
    // Each row changes one of start-up's indexes so that its stored definition differs: made
    // plain, widened, dropped, given an older partial form, or made whole.
    QTest::newRow("unique number index made plain")
        << "ux_xsch_bh"
        << QStringList{"drop index ux_xsch_bh", "create index ux_xsch_bh on Tab_xsch(编号)"};
    QTest::newRow("unique number index over two columns")
        << "ux_xsch_bh"
        << QStringList{"drop index ux_xsch_bh",
                       "create unique index ux_xsch_bh on Tab_xsch(编号,类型)"};
    QTest::newRow("unique number index missing")
        << "ux_xsch_bh" << QStringList{"drop index ux_xsch_bh"};
    QTest::newRow("owed lines index of an older version")
        << "ix_xsch_owed"
        << QStringList{"drop index ix_xsch_owed",
                       "create index ix_xsch_owed on Tab_xsch(客户,出货日期,欠款金额) "
                       "where 类型='销售出库' and 欠款金额<>0"};
    QTest::newRow("partial index made whole")
        << "ix_xsch_owed"
        << QStringList{"drop index ix_xsch_owed",
                       "create index ix_xsch_owed on Tab_xsch(客户,出货日期,欠款金额,出货人)"};
}

void DbTest::startUpMakesItsIndexesAgain() {
    QFETCH(QString, index);
    QFETCH(QStringList, change);
    AppFixture app;
    // The definition exactly as start-up created it, kept to compare after reopening.
    const QString own = indexDefinition(app, index);
    QVERIFY(!own.isEmpty());
    for (const QString& statement : change)
        app.exec(statement);
    // Checks that the change really altered the definition, so the later equality shows that
    // start-up rebuilt the index.
    QVERIFY(indexDefinition(app, index) != own);
    // Reopening runs start-up again, which must put back the same definition text and refuse
    // duplicate sales numbers again.
    app.reopenDatabase();
    QCOMPARE(indexDefinition(app, index), own);
    QVERIFY(duplicateSalesNumberRefused(app));
}

void DbTest::startUpKeepsUniquenessOverDuplicates() {
    AppFixture app;
    // A plain index under the unique index's name lets duplicate numbers in.
    app.exec(QStringLiteral("drop index ux_xsch_bh"));
    app.exec(QStringLiteral("create index ux_xsch_bh on Tab_xsch(编号)"));
    const QString plain = indexDefinition(app, QStringLiteral("ux_xsch_bh"));
    // Leaves two 'dup-1' rows behind, which the unique index can no longer be built over.
    QVERIFY(!duplicateSalesNumberRefused(app));
    try {
        QSqlDatabase db = TDM_Public::database();
        // Runs schema set-up directly on the open database, which must fail rather than keep the
        // plain index; the message must name the index and contain 重复的记录.
        db::ensureSchema(db, db::dialect());
        QFAIL("start-up kept a plain index under the unique name over duplicate numbers");
    } catch (const db::SqlError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("ux_xsch_bh")) &&
                     e.message().contains(QStringLiteral("重复的记录")),
                 qPrintable(e.message()));
    }
    // Nothing changed: the lines and the index are as they were.
    QCOMPARE(app.count(QStringLiteral("Tab_xsch"), QStringLiteral("编号='dup-1'")), 2);
    // The failed set-up left the plain index exactly as it was.
    QCOMPARE(indexDefinition(app, QStringLiteral("ux_xsch_bh")), plain);
    // An older database without the index at all still opens with its shared numbers.
    app.exec(QStringLiteral("drop index ux_xsch_bh"));
    // Without any index under that name the database still opens, and the test expects the index
    // to stay absent while duplicates remain.
    app.reopenDatabase();
    QCOMPARE(app.count(QStringLiteral("Tab_xsch"), QStringLiteral("编号='dup-1'")), 2);
    QCOMPARE(indexDefinition(app, QStringLiteral("ux_xsch_bh")), QString());
    // Once the duplicate is gone, start-up makes the unique index.
    app.exec(QStringLiteral("delete from Tab_xsch"));
    app.reopenDatabase();
    // With the table empty, reopening creates the unique index again.
    QVERIFY(duplicateSalesNumberRefused(app));
}

void DbTest::unopenableDatabaseReportsTheMessage() {
    if (testing::usingSharedServer())
        QSKIP("the embedded database file only");
    // A temporary home; a plain file named data takes the place of the data folder.
    QTemporaryDir home;
    // The data folder is a file, so the database cannot be created there.
    QFile blocker(home.path() + QStringLiteral("/data"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedEnvironment env;
    env.set("MERCHDESK_HOME", home.path());
    try {
        // The constructor must throw; a module that opened would fail the test.
        TDM_Public module;
        QFAIL("the data module opened a database it cannot create");
    } catch (const db::SqlError& e) {
        QVERIFY(!e.message().isEmpty());
    }
    // A failed constructor leaves no module instance behind.
    QVERIFY(!TDM_Public::instance());
}

void DbTest::corruptDatabaseFileReportsTheMessage() {
    if (testing::usingSharedServer())
        QSKIP("the embedded database file only");
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/data")));
    QFile file(home.path() + QStringLiteral("/data/SMDT.db"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' make a file that SQLite does not accept as a database.
    file.write(QByteArray(8192, 'x'));
    file.close();
    ScopedEnvironment env;
    env.set("MERCHDESK_HOME", home.path());
    QString message;
    // If the constructor does not throw, message stays empty and the check below fails.
    try {
        TDM_Public module;
    } catch (const db::SqlError& e) {
        message = e.message();
    }
    // SQLite's own text is passed through in the message.
    QVERIFY2(message.contains(QStringLiteral("not a database")), qPrintable(message));
    QVERIFY(!TDM_Public::instance());
    // The file is left as it was, for the shop to restore or inspect.
    QCOMPARE(QFileInfo(file.fileName()).size(), 8192);
}

void DbTest::unsupportedDataSourceIsNamed() {
    DataSourceFile ini;
    // A data source whose driver is SQLite3; the message must name that driver and PostgreSQL.
    QVERIFY(ini.write("[korvane]\nDriver = SQLite3\nDatabase = /tmp/x.db\n"));
    QString message;
    {
        ScopedEnvironment env;
        ini.use(env);
        try {
            TDM_Public module;
        } catch (const db::SqlError& e) {
            message = e.message();
        }
    }
    QVERIFY2(message.contains(QStringLiteral("SQLite3")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("PostgreSQL")));
    QVERIFY(!TDM_Public::instance());
}

// A data source whose server cannot be used: the data module fails with a sentence saying
// what failed and the server's text below it, plainly indented, instead of opening the
// embedded database. The data source's driver need not be installed: only its entries are read.
// The cases after the first need the test's PostgreSQL server.
void DbTest::serverFailureSaysWhatFailed_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("unreachable") << QStringLiteral("unreachable")
                                 << QStringLiteral(
                                        "无法连接数据库服务器 127.0.0.1:1：服务器没有响应"
                                        "或拒绝连接。");
    QTest::newRow("database missing")
        << QStringLiteral("database") << QStringLiteral("上没有数据库“no_such_db”。");
    QTest::newRow("wrong password") << QStringLiteral("password") << QStringLiteral("拒绝登录");
}

void DbTest::serverFailureSaysWhatFailed() {
    QFETCH(QString, failure);
    QFETCH(QString, sentence);
    // The unreachable case uses port 1, so it never skips; the others take the test server's port
    // from MERCHDESK_PG_PORT and skip when it is empty.
    const QString port = failure == QStringLiteral("unreachable")
                             ? QStringLiteral("1")
                             : qEnvironmentVariable("MERCHDESK_PG_PORT");
    if (port.isEmpty())
        QSKIP("needs the test's PostgreSQL server");
    // Only the database case names a missing database; the others use the program's own database.
    const QString database = failure == QStringLiteral("database") ? QStringLiteral("no_such_db")
                                                                   : QStringLiteral("kvmdui");
    DataSourceFile ini;
    // No odbcinst.ini resolves the driver's name.
    QVERIFY(ini.write(QStringLiteral("[korvane]\nDriver = PostgreSQL Unicode\nServername = "
                                     "127.0.0.1\nPort = %1\nDatabase = %2\n")
                          .arg(port, database)
                          .toUtf8()));

    // A wrong password: the server's administrator gives the program's user another one for the
    // time of the test.
    const auto setPassword = [&port](const QString& password) {
        // A separate connection named admin, as the postgres user through Qt's PostgreSQL driver,
        // changes the role's password.
        QSqlDatabase admin =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        admin.setHostName(QStringLiteral("127.0.0.1"));
        admin.setPort(port.toInt());
        admin.setUserName(QStringLiteral("postgres"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        // True only if the connection opened and the alter statement ran.
        const bool done =
            admin.open() &&
            QSqlQuery(admin).exec(QStringLiteral("alter role kvmdui password '%1'").arg(password));
        // The handle is released before removeDatabase, because Qt warns when a connection is
        // removed while a QSqlDatabase copy of it is still alive.
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        return done;
    };
    if (failure == QStringLiteral("password"))
        QVERIFY(setPassword(QStringLiteral("not-the-programs")));
    // Puts back the program's password when the test ends, including when a QVERIFY returns early.
    const auto restore = qScopeGuard([&] {
        if (failure == QStringLiteral("password"))
            setPassword(QLatin1String(TDM_Public::DataSourcePassword));
    });

    QTemporaryDir home;
    QString message;
    {
        ScopedEnvironment env;
        ini.use(env);
        // The home folder is empty, so an embedded database file appearing in it would show that
        // the module fell back to it.
        env.set("MERCHDESK_HOME", home.path());
        try {
            TDM_Public module;
        } catch (const db::SqlError& e) {
            message = e.message();
        }
    }
    // The sentence, then a blank line, the heading for the server's text and a four-space indent;
    // no tabs anywhere in the message.
    QVERIFY2(message.contains(sentence), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("\n\n服务器返回的信息：\n    ")), qPrintable(message));
    QVERIFY2(!message.contains(QLatin1Char('\t')), qPrintable(message));
    // The module failed and left no instance.
    QVERIFY(!TDM_Public::instance());
    // The embedded database was not opened in its place.
    QVERIFY(!QFile::exists(home.path() + QStringLiteral("/data/SMDT.db")));
}

void DbTest::serverAddressFromEntries() {
    // A null error means the entries must be accepted and give these fields; otherwise the message
    // must contain that word and the data source's name.
    const struct {
        const char* name;
        QHash<QString, QString> entries;
        const char* host;
        int port;
        const char* database;
        const char* sslMode;
        const char* error; // a word of the message when the entries cannot be used
    } cases[] = {
        {"all given",
         {{"servername", "db.shop"},
          {"port", "6543"},
          {"database", "store"},
          {"sslmode", "Require"}},
         "db.shop",
         6543,
         "store",
         "require",
         nullptr},
        {"psqlODBC's defaults", {}, "", 5432, "", "disable", nullptr},
        {"Server instead of Servername",
         {{"server", "10.0.0.2"}},
         "10.0.0.2",
         5432,
         "",
         "disable",
         nullptr},
        {"port of letters", {{"port", "pg"}}, "", 0, "", "", "pg"},
        {"port out of range", {{"port", "70000"}}, "", 0, "", "", "70000"},
        {"unknown SSL mode", {{"sslmode", "always"}}, "", 0, "", "", "always"},
    };
    // Entry keys are written in lower case, and an empty map gives the defaults: port 5432 and SSL
    // mode disable, with host and database empty. Server works like Servername, and an SSL mode of
    // Require is lowered to require.
    for (const auto& c : cases) {
        db::OdbcDataSource source;
        source.name = QStringLiteral("korvane");
        source.entries = c.entries;
        try {
            const db::ServerAddress address = db::serverAddress(source);
            // Reaching this line when an error was expected fails the case.
            QVERIFY2(!c.error, c.name);
            QCOMPARE(address.host, QString::fromUtf8(c.host));
            QCOMPARE(address.port, c.port);
            QCOMPARE(address.database, QString::fromUtf8(c.database));
            QCOMPARE(address.sslMode, QString::fromUtf8(c.sslMode));
        } catch (const db::SqlError& e) {
            // Catching an error when none was expected fails the case and prints the message.
            QVERIFY2(c.error, qPrintable(e.message()));
            QVERIFY2(e.message().contains(QString::fromUtf8(c.error)) &&
                         e.message().contains(QStringLiteral("korvane")),
                     qPrintable(e.message()));
        }
    }
}

// The shared server's data source copied to files where its driver's name resolves to no
// library: the program still connects, since it reads the entries only.
void DbTest::serverWithoutOdbcDriverInstalled() {
    if (!testing::usingSharedServer())
        QSKIP("needs the shared server");
    // The data source the program itself uses, read from the machine's ODBC files before the
    // environment is changed.
    const auto source = db::findOdbcDataSource(QLatin1String(TDM_Public::DataSourceName));
    QVERIFY(source);
    QString text = QStringLiteral("[korvane]\nDriver = PostgreSQL Unicode\n");
    // Every entry except the driver is copied, since the driver is written above under a name that
    // no odbcinst.ini resolves.
    for (auto it = source->entries.cbegin(); it != source->entries.cend(); ++it) {
        if (it.key() != QLatin1String("driver"))
            text += it.key() + QStringLiteral(" = ") + it.value() + QLatin1Char('\n');
    }
    DataSourceFile ini;
    QVERIFY(ini.write(text.toUtf8()));
    ScopedEnvironment env;
    ini.use(env);
    // The fixture is created after the environment change, so it connects through the copied file.
    AppFixture app;
    QCOMPARE(db::dialect().engine(), db::SqlDialect::Engine::PostgreSQL);
    QCOMPARE(app.scalar(QStringLiteral("select count(*) as n from tab_user")).toInt(), 1);
}

// Only % and _ are special in a search: a backslash, a quote or anything else matches itself.
void DbTest::likePatternsTakeBackslashesLiterally() {
    AppFixture app;
    // A backslash in a C++ literal is written twice, so names[0] holds three single backslashes
    // and names[5] is a, backslash, underscore, b.
    const QStringList names = {QStringLiteral("C:\\货\\新建\\"),
                               QStringLiteral("50%折扣"),
                               QStringLiteral("a_b"),
                               QStringLiteral("axb"),
                               QStringLiteral("O'Brien"),
                               QStringLiteral("a\\_b")};
    for (const QString& name : names)
        app.exec(QStringLiteral("insert into Tab_khgl(客户简称,类型)values(") + db::quoted(name) +
                 QStringLiteral(",'客户资料')"));
    // Each search must find exactly these names. A backslash followed by _ finds names[0] too,
    // because _ still stands for any one character after a backslash. Searching a_b also finds
    // axb, _ and % find every name, and since no name contains two blanks, the two-blank search
    // finding every name means the blanks are dropped.
    const struct {
        const char* search;
        QStringList found;
    } cases[] = {
        {"C:\\货\\新建\\", {names[0]}},
        {"\\货\\", {names[0]}},
        {"建\\", {names[0]}},
        {"\\", {names[0], names[5]}},
        {"\\_", {names[0], names[5]}},
        {"'Br", {names[4]}},
        {"0%折", {names[1]}},
        {"a_b", {names[2], names[3]}},
        {"_", names},
        {"%", names},
        {"  ", names},
    };
    const QString select = QStringLiteral("select 客户简称 from Tab_khgl where ");
    for (const auto& c : cases) {
        const QString search = QString::fromUtf8(c.search);
        // The pattern written into the text, and bound as a value.
        const db::Statement statements[] = {
            select + QStringLiteral("客户简称 like ") + db::containsPattern(db::dialect(), search),
            select + db::contains(db::dialect(), QStringLiteral("客户简称"), search)};
        for (const db::Statement& statement : statements) {
            QStringList found;
            for (const auto& row : app.rows(statement))
                found << row.value(QStringLiteral("客户简称")).toString();
            // Both lists are sorted because the select has no order by.
            found.sort();
            QStringList expected = c.found;
            expected.sort();
            QVERIFY2(found == expected, qPrintable(statement.sql + QStringLiteral(": ") +
                                                   found.join(QStringLiteral(" | "))));
        }
    }
}

// A list read in parts, the others on connections of their own at the same time: every row of
// every part in the order of the parts, read from the same database with the same functions;
// reopened the same way; a refused part refuses the whole list.
void DbTest::listReadInParts() {
    AppFixture app;
    // Three purchase rows in August 2007, each with quantity 1.
    for (const char* code : {"A1", "A2", "A3"})
        app.exec(
            QStringLiteral("insert into Tab_Cgjh(编号,商品编码,进货数量,进货日期,类型)values(") +
            db::quoted(QStringLiteral("N") + QString::fromUtf8(code)) + QLatin1Char(',') +
            db::quoted(QString::fromUtf8(code)) + QStringLiteral(",1,'2007-08-15','采购入库')"));
    // The month is a placeholder too, so each part binds both the code and the month.
    const QString inMonth = db::dialect().datePartEquals(
        db::SqlDialect::DatePart::Month, QStringLiteral("进货日期"), QStringLiteral("?"));
    // Each part with its values bound, on its own connection too.
    auto part = [&](const char* code) {
        // Each part binds its code and '08', which the month condition accepts as shown in
        // datePartConditions.
        return db::Statement{
            QStringLiteral("select 商品编码,进货数量 from Tab_Cgjh where 商品编码=? "
                           "and ") +
                inMonth,
            {QString::fromUtf8(code), QStringLiteral("08")}};
    };
    DataGrid grid;
    GridQuery list(db::Connection::named(db::sharedConnection()), &grid);
    auto codes = [&grid] {
        QStringList shown;
        for (int row = 0; row < grid.rowCount(); ++row)
            shown << grid.value(row, QStringLiteral("商品编码")).toString();
        return shown;
    };
    // open returns the total row count, and the grid shows the rows in the order of the parts, A3,
    // A1, A2, not in table order.
    QCOMPARE(list.open(QList<db::Statement>{part("A3"), part("A1"), part("A2")}), 3);
    QCOMPARE(codes(), (QStringList{"A3", "A1", "A2"}));
    QCOMPARE(grid.value(1, QStringLiteral("进货数量")).toDouble(), 1.0);
    // Moving A1 to September takes it out of every part.
    app.exec(QStringLiteral("update Tab_Cgjh set 进货日期='2007-09-01' where 商品编码='A1'"));
    // reopen runs the same parts again: two rows, in the same part order.
    QCOMPARE(list.reopen(), 2);
    QCOMPARE(codes(), (QStringList{"A3", "A2"}));

    try {
        // The second part reads a table that does not exist.
        list.open(QList<db::Statement>{part("A1"),
                                       QStringLiteral("select 商品编码,进货数量 from Tab_None")});
        QFAIL("a refused part gave a list");
    } catch (const db::SqlError& e) {
        // The table name is checked without regard to letter case, because the engine may report
        // it in another case.
        QVERIFY2(e.message().contains(QStringLiteral("tab_none"), Qt::CaseInsensitive),
                 qPrintable(e.message()));
    }
    // The grid is left empty, though the first part alone would have given a row.
    QCOMPARE(grid.rowCount(), 0);
    // The shared connection goes on as before.
    QCOMPARE(app.count(QStringLiteral("Tab_Cgjh")), 3);
}

// A statement written out as text (a view's select, a report's data set) selects what the bound
// statement selects: texts quoted, a ? inside a literal left alone, numbers, NULL and dates.
void DbTest::inlinedStatementEqualsTheBoundOne() {
    AppFixture app;
    const QString text20 = QStringLiteral(" as varchar(20))");
    // Five placeholders and a literal '?' that must not be taken for one; the values are a text
    // with a quote and a ?, 2.5, null, a date text and 7.
    const db::Statement bound{
        QStringLiteral("select cast(?") + text20 +
            QStringLiteral(" as a,'?' as b,cast(? as double "
                           "precision) as c,cast(?") +
            text20 + QStringLiteral(" as d,cast(?") + text20 +
            QStringLiteral(" as e,cast(? as integer) as f from tab_user limit 1"),
        {QStringLiteral("O'Neil?"), 2.5, QVariant(), QStringLiteral("2007-08-15"), 7}};
    // inlined writes each value into the SQL: texts quoted with doubled quotes, null as NULL,
    // numbers bare, and the quoted '?' left as it was.
    const QString text = db::inlined(bound);
    QCOMPARE(text, QStringLiteral("select cast('O''Neil?' as varchar(20)) as a,'?' as b,"
                                  "cast(2.5 as double precision) as c,cast(NULL as varchar(20)) "
                                  "as d,cast('2007-08-15' as varchar(20)) as e,cast(7 as integer) "
                                  "as f from tab_user limit 1"));
    const QList<QVariantMap> fromBound = app.rows(bound);
    const QList<QVariantMap> fromText = app.rows(text);
    QCOMPARE(fromBound.size(), 1);
    // Every column read from the text form must equal, as text, the same column read from the
    // bound form.
    for (const char* column : {"a", "b", "c", "d", "e", "f"})
        QCOMPARE(fromText.first().value(QLatin1String(column)).toString(),
                 fromBound.first().value(QLatin1String(column)).toString());
}

// A bound value takes the type of the place it stands in, whatever its own: a number compared
// with a text column, a text with a number column, a date, a text with a quote, a backslash, a
// ? and a %. On PostgreSQL a select runs as text with the values written in (the server keeps
// the whole result of a prepared statement's EXECUTE before sending a row), so this is the
// same on both engines, and no prepared statement is left on the server by a select.
void DbTest::boundValuesTakeTheTypeOfTheirPlace() {
    AppFixture app;
    // A quote, a backslash, a ? and a %, each of which could be misread when the value is written
    // into SQL.
    const QString remark = QStringLiteral("O'Neil\\?%");
    app.exec(QStringLiteral("insert into Tab_Cgjh(编号,进货数量,进货日期,备注,打印标志,类型)"
                            "values('5',3,'2007-08-15',") +
             db::quoted(remark) + QStringLiteral(",1,'采购入库')"));
    // Each case must find exactly row '5'. For example, the number 5 against the text column 编号,
    // the text '3' against the quantity column, and 3 + 2.5 = 5.5.
    const struct {
        QString condition;
        QVariant value;
    } cases[] = {
        {QStringLiteral("编号=?"), QStringLiteral("5")},
        {QStringLiteral("编号=?"), 5},
        {QStringLiteral("进货数量=?"), QStringLiteral("3")},
        {QStringLiteral("进货数量>?"), 2.5},
        {QStringLiteral("coalesce(进货数量,0)+?=5.5"), 2.5},
        {QStringLiteral("打印标志=?"), 1},
        {QStringLiteral("进货日期=?"), QDate(2007, 8, 15)},
        {QStringLiteral("进货日期<=?"), QStringLiteral("2007-08-15")},
        {QStringLiteral("备注=?"), remark},
        {QStringLiteral("'?'='?' and 备注 like ") + db::dialect().likePlaceholder(), remark},
    };
    for (const auto& c : cases) {
        const db::Statement statement{
            QStringLiteral("select 编号 from Tab_Cgjh where ") + c.condition, {c.value}};
        // Each statement has one placeholder, bound to the case's value.
        const QList<QVariantMap> rows = app.rows(statement);
        QVERIFY2(rows.size() == 1 &&
                     rows.first().value(QStringLiteral("编号")).toString() == QStringLiteral("5"),
                 qPrintable(statement.sql + QStringLiteral(" with ") + c.value.toString()));
    }
    // No row for a value that is not there, however it is written.
    QCOMPARE(app.rows(db::Statement{QStringLiteral("select 编号 from Tab_Cgjh where 备注=?"),
                                    {QStringLiteral("O'Neil\\?_")}})
                 .size(),
             0);

    // The check on prepared statements below applies to PostgreSQL only.
    if (db::dialect().engine() != db::SqlDialect::Engine::PostgreSQL)
        return;
    // A raw QSqlQuery on the shared connection, run through db::execute as the data layer runs its
    // selects.
    QSqlQuery select(QSqlDatabase::database(db::sharedConnection()));
    QVERIFY(db::execute(
        select, {QStringLiteral("select 编号 from Tab_Cgjh where 编号=?"), {QStringLiteral("5")}}));
    QVERIFY(select.next());
    select.finish();
    // After the select has finished, the server holds no prepared statement.
    QCOMPARE(app.scalar(QStringLiteral("select count(*) from pg_prepared_statements")).toInt(), 0);
}

// QTEST_MAIN builds main, which runs every private slot declared in the class, so the slot defined
// below is run as well.
QTEST_MAIN(DbTest)
void DbTest::queriesRunOnTheConnectionNamed() {
    AppFixture app;
    const QString other = QStringLiteral("db_test_other");
    {
        // A second, in-memory SQLite connection with its own tab_user table, so that the same
        // select gives different rows on each connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        // db::Query takes a connection name and runs its statements on that connection.
        db::Query setUp(other);
        setUp.exec(QStringLiteral("create table tab_user(工号 varchar(10))"));
        setUp.exec(QStringLiteral("insert into tab_user(工号) values('0042')"));
        // The same statement reads the rows of the connection each query names.
        db::Query there(other);
        // The other connection gives 0042 and the shared one 888, from the same SQL text.
        QCOMPARE(there.column(QStringLiteral("select 工号 from tab_user")),
                 QStringList{QStringLiteral("0042")});
        db::Query shared(db::sharedConnection());
        QCOMPARE(shared.column(QStringLiteral("select 工号 from tab_user")),
                 QStringList{QStringLiteral("888")});
        DataGrid grid;
        // A GridQuery bound to the other connection fills its grid from that connection's rows.
        GridQuery list(db::Connection::named(other), &grid);
        QCOMPARE(list.open(QStringLiteral("select 工号 from tab_user")), 1);
        QCOMPARE(grid.value(0, QStringLiteral("工号")).toString(), QStringLiteral("0042"));
        // The connection is closed, and the QSqlDatabase handle goes out of scope at the brace,
        // before the name is removed.
        db.close();
    }
    QSqlDatabase::removeDatabase(other);
    // A connection that is gone says so.
    db::Query gone(other);
    try {
        // The name no longer refers to any connection, so open must throw.
        gone.open(QStringLiteral("select 1"));
        QFAIL("a statement ran without its connection");
    } catch (const db::SqlError& e) {
        // The error carries this fixed message rather than the driver's text.
        QCOMPARE(e.message(), QStringLiteral("数据库连接已关闭，请在数据备份或还原结束后再操作。"));
    }
}

#include "db_test.moc"
