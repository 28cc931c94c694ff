#include "db/query.h"
#include "db/sql_error.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/row_store.h"
#include "shell/grid_query.h"
#include "store/store_reader.h"
#include "tests/support/app_fixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>

using testing::AppFixture;

namespace {

// A table of every kind of value a list holds: whole numbers (one beyond a double's
// precision), real numbers, dates, texts in Chinese and Latin letters, empty texts and NULLs,
// and 70,000 more lines whose notes are all distinct texts (too many for a field's pool).
void fillKinds(AppFixture& app) {
    app.exec(QStringLiteral("create table t_kinds(n integer, big bigint, r double precision, "
                            "d date, t varchar(255), note text)"));
    app.exec(QStringLiteral(
        "insert into t_kinds values(1,9007199254740993,2.5,'2007-08-15','商品甲',''),"
        "(null,-9223372036854775807,-0.1,null,'',null),"
        "(3,0,1e20,'1999-12-31','Latin abc','备注 with ''quote'''),"
        "(4,null,null,'2020-02-29',null,'长备注长备注')"));
    app.exec(QStringLiteral(
        "insert into t_kinds(n,big,r,d,t,note) with recursive k(i) as (select 10 union all "
        "select i+1 from k where i<70009) select i,cast(i as bigint)*1000003,i/7.0,'2010-01-01',"
        "case when i%3=0 then '乙' else 'B' end,'N'||i from k"));
}

// The store as Qt's driver reads it.
RowStore throughDriver(const db::Statement& statement) {
    QSqlQuery query(QSqlDatabase::database(db::sharedConnection()));
    query.setForwardOnly(true);
    if (!db::execute(query, statement))
        qFatal("%s", qPrintable(query.lastError().text()));
    RowStore store;
    store.loadQuery(query);
    return store;
}

// Where two stores differ, or empty.
QString difference(const RowStore& expected, const RowStore& actual) {
    if (actual.fields() != expected.fields())
        return QStringLiteral("fields ") + actual.fields().join(QLatin1Char(','));
    if (actual.rowCount() != expected.rowCount())
        return QStringLiteral("%1 rows, not %2").arg(actual.rowCount()).arg(expected.rowCount());
    for (int f = 0; f < expected.fieldCount(); ++f) {
        for (int r = 0; r < expected.rowCount(); ++r) {
            const QVariant a = actual.value(r, f);
            const QVariant e = expected.value(r, f);
            if (a.typeId() != e.typeId() || a.isNull() != e.isNull() || a != e ||
                actual.cell(r, f).type != expected.cell(r, f).type)
                return QStringLiteral("%1 row %2: %3 (%4), not %5 (%6)")
                    .arg(expected.fields().at(f))
                    .arg(r)
                    .arg(a.toString(), QString::fromLatin1(a.typeName()), e.toString(),
                         QString::fromLatin1(e.typeName()));
        }
        for (const bool descending : {false, true})
            if (actual.sortedOrder(f, descending) != expected.sortedOrder(f, descending))
                return expected.fields().at(f) + QStringLiteral(": another order");
    }
    return {};
}

} // namespace

class StoreReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameStoreAsTheDriver_data();
    void sameStoreAsTheDriver();
    void partsGiveTheWholeList();
    void refusedStatementLeavesTheListClosed();
};

void StoreReaderTest::sameStoreAsTheDriver_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    QTest::newRow("every column") << "select * from t_kinds order by n" << QVariantList{};
    QTest::newRow("expressions and Chinese names")
        << "select n*1.5 as 一半,cast(n as double precision) as 实数,big+1 as 大数,"
           "t||'!' as 名称,cast(null as varchar(10)) as 空 from t_kinds order by n desc"
        << QVariantList{};
    QTest::newRow("whole and real numbers in one column")
        << "select case when n>3 then n else 0.5 end as mixed, "
           "case when n<5 then null else n end as late from t_kinds order by n"
        << QVariantList{};
    QTest::newRow("bound values")
        << "select t,n,d from t_kinds where t<>? and n>? and d>=? and note<>? order by n"
        << QVariantList{QStringLiteral("乙"), 2, QStringLiteral("1990-01-01"), QString("")};
    QTest::newRow("bound null and real")
        << "select n,r from t_kinds where coalesce(t,?) is null or r<? order by n"
        << QVariantList{QVariant(QMetaType::fromType<QString>()), 1.5};
    QTest::newRow("no rows") << "select n,t from t_kinds where 1=0" << QVariantList{};
}

// The reader of the database's own rows keeps what a QSqlQuery gives: each value, its type,
// NULLs and empty texts apart, each field's kind (as its order and cells show).
void StoreReaderTest::sameStoreAsTheDriver() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    AppFixture app;
    fillKinds(app);
    const db::Statement statement{sql, values};
    const RowStore expected = throughDriver(statement);
    RowStore store;
    QVERIFY(readIntoStore(QSqlDatabase::database(db::sharedConnection()), statement, store));
    const QString differs = difference(expected, store);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

// A list read in parts, each on a connection of its own, shows the rows of the list read at
// once: the same values in the same order, the same count and footer sums. The parts differ in
// their kinds (a part without rows, a part whose texts are all NULL, whole numbers in one and
// real in another).
void StoreReaderTest::partsGiveTheWholeList() {
    AppFixture app;
    fillKinds(app);
    const QString select = QStringLiteral(
        "select n,case when n>=1000 then r else n end as r,case when n<2000 then t end as t,"
        "note,d from t_kinds where ");
    const auto shown = [](DataGrid& grid) {
        grid.setColumns({GridColumn(QStringLiteral("n")).withFooterCount(),
                         GridColumn(QStringLiteral("r")).withFooterSum(),
                         GridColumn(QStringLiteral("t")), GridColumn(QStringLiteral("note")),
                         GridColumn(QStringLiteral("d"))});
        return &grid;
    };
    DataGrid whole;
    GridQuery all(db::Connection::named(db::sharedConnection()), shown(whole));
    QCOMPARE(all.open(select + QStringLiteral("n is not null order by n")), 70003);
    DataGrid inParts;
    GridQuery parts(db::Connection::named(db::sharedConnection()), shown(inParts));
    const auto part = [&](const QString& condition, QVariantList values = {}) {
        return db::Statement{select + condition + QStringLiteral(" order by n"), values};
    };
    QCOMPARE(parts.open(QList<db::Statement>{
                 part(QStringLiteral("n<?"), {1000}), part(QStringLiteral("n<0")),
                 part(QStringLiteral("n>=? and n<2000"), {1000}), part(QStringLiteral("n>=2000"))}),
             70003);
    const QString differs = difference(whole.gridModel()->store(), inParts.gridModel()->store());
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QCOMPARE(inParts.footerValue(QStringLiteral("n")), QVariant(qlonglong(70003)));
    QCOMPARE(inParts.footerValue(QStringLiteral("r")), whole.footerValue(QStringLiteral("r")));
    const double sum = app.scalar(QStringLiteral("select sum(case when n>=1000 then r else n "
                                                 "end) from t_kinds"))
                           .toDouble();
    QVERIFY(qFuzzyCompare(inParts.footerValue(QStringLiteral("r")).toDouble(), sum));
}

// A statement the database refuses gives its message; the list stays closed and the statement
// that ran before is the one a reopen runs.
void StoreReaderTest::refusedStatementLeavesTheListClosed() {
    AppFixture app;
    fillKinds(app);
    DataGrid grid;
    GridQuery list(db::Connection::named(db::sharedConnection()), &grid);
    QCOMPARE(list.open(db::Statement{QStringLiteral("select n from t_kinds where n<?"), {4}}), 2);
    try {
        list.open(QStringLiteral("select n from tab_none"));
        QFAIL("a refused statement gave a list");
    } catch (const db::SqlError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("tab_none"), Qt::CaseInsensitive),
                 qPrintable(e.message()));
    }
    QVERIFY(!grid.isOpen());
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(list.reopen(), 2);
}

QTEST_MAIN(StoreReaderTest)
#include "store_reader_test.moc"
