#include "db/Public_DM.h"
#include "store/receipt_statements.h"
#include "tests/support/app_fixture.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

using testing::AppFixture;

namespace {

// A program of the test folder started on the fixture's database.
std::unique_ptr<QProcess> startProgram(const AppFixture& app, const char* program,
                                       const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MERCHDESK_HOME"), app.home());
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                       QLatin1String(program),
                   arguments);
    return process;
}

// Waits until every program has opened the database and says "ready", then lets them all go.
bool startTogether(const std::vector<std::unique_ptr<QProcess>>& programs) {
    for (const auto& process : programs) {
        while (!process->canReadLine())
            if (!process->waitForReadyRead(60000))
                return false;
        if (process->readLine().trimmed() != QByteArray("ready"))
            return false;
    }
    for (const auto& process : programs) {
        process->write("go\n");
        if (!process->waitForBytesWritten(10000))
            return false;
    }
    return true;
}

// Waits for every program to end well and sums the numbers they printed.
int finishedSum(const std::vector<std::unique_ptr<QProcess>>& programs) {
    int sum = 0;
    for (const auto& process : programs) {
        if (!process->waitForFinished(120000) || process->exitStatus() != QProcess::NormalExit ||
            process->exitCode() != 0)
            return -1;
        sum += QString::fromUtf8(process->readAllStandardOutput()).trimmed().toInt();
    }
    return sum;
}

} // namespace

// Two programs adding lines to the same table at the same moment draw the same numbers; every
// line must still arrive, each under a number of its own (a purchase or sales line with its
// log row).
class ConcurrencyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoProgramsAddLinesAtOnce_data();
    void twoProgramsAddLinesAtOnce();
    void twoProgramsSettleWithOnePartnerAtOnce_data();
    void twoProgramsSettleWithOnePartnerAtOnce();
    void twoProgramsPostCountsOfOneProductAtOnce();
};

void ConcurrencyTest::twoProgramsAddLinesAtOnce_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("purchase lines") << "Tab_Cgjh";
    QTest::newRow("sales lines") << "Tab_xsch";
    QTest::newRow("ledger entries") << "Tab_jysy";
}

void ConcurrencyTest::twoProgramsAddLinesAtOnce() {
    QFETCH(QString, table);
    AppFixture app;
    const int perProgram = 150;
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const char* tag : {"A", "B"})
        programs.push_back(startProgram(app, "line_number_adder",
                                        {table, QString::number(perProgram), QLatin1String(tag)}));
    QVERIFY(finishedSum(programs) >= 0);

    const auto rows = app.rows(QStringLiteral("select 编号,备注 from ") + table);
    QCOMPARE(rows.size(), 2 * perProgram);
    QSet<QString> numbers;
    QSet<QString> lines;
    const QRegularExpression format(QStringLiteral("^") +
                                    QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                    QStringLiteral("\\d{7}$"));
    for (const auto& row : rows) {
        const QString number = row.value(QStringLiteral("编号")).toString();
        QVERIFY2(format.match(number).hasMatch(), qPrintable(number));
        numbers << number;
        lines << row.value(QStringLiteral("备注")).toString();
    }
    QCOMPARE(numbers.size(), 2 * perProgram);
    QCOMPARE(lines.size(), 2 * perProgram);
    // A purchase or sales line comes with its log row.
    if (table != QStringLiteral("Tab_jysy"))
        QCOMPARE(app.count(QStringLiteral("tab_rz"), QStringLiteral("操作内容 like '%增加--%'")),
                 2 * perProgram);
}

// Two computers settling with the same partner at the same moment (customers' receipts,
// payments to suppliers): each document pays lines no other document paid, no line ends owing
// less than nothing, and the documents that would pay more than is left are refused.
void ConcurrencyTest::twoProgramsSettleWithOnePartnerAtOnce_data() {
    QTest::addColumn<QString>("side");
    QTest::newRow("receipts of a customer") << QStringLiteral("customers");
    QTest::newRow("payments to a supplier") << QStringLiteral("suppliers");
}

void ConcurrencyTest::twoProgramsSettleWithOnePartnerAtOnce() {
    QFETCH(QString, side);
    const settlement::Side& s =
        side == QStringLiteral("customers") ? settlement::Customers() : settlement::Suppliers();
    const LineTable& t = s.lines;
    AppFixture app;
    const int lines = 100;
    const QString yesterday =
        QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString partner = QStringLiteral("张三商行");
    // Each line is worth 10.00 and owes 2.50 of it: 250.00 in all.
    for (int i = 0; i < lines; ++i)
        app.exec(QStringLiteral("insert into %1(编号,商品名称,%2,%3,合计,%4,%5,%6,类型,欠款金额)"
                                "values('L%7','饼干',10,1,7.5,'%8','%9','888(系统管理员)','%10',"
                                "2.5)")
                     .arg(t.table, t.price, t.quantity, t.date, t.partner, t.owner)
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(yesterday, partner, t.kind));

    // 2 × 100 documents of 1.35: 185 of them fit into 250.00 (249.75).
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const char* tag : {"A", "B"})
        programs.push_back(startProgram(
            app, "receipt_saver",
            {partner, QStringLiteral("100"), QStringLiteral("1.35"), QLatin1String(tag), side}));
    QVERIFY(startTogether(programs));
    const int saved = finishedSum(programs);
    if (testing::usingSharedServer()) {
        // The server locks rows, not the database: the two programs took turns.
        QString turns;
        for (const auto& row : app.rows(QStringLiteral("select 经手人 from ") + s.documents +
                                        QStringLiteral(" order by 编号")))
            turns += row.value(QStringLiteral("经手人")).toString();
        QVERIFY2(turns.count(QStringLiteral("AB")) + turns.count(QStringLiteral("BA")) > 1,
                 qPrintable(turns));
    }
    QCOMPARE(saved, 185);
    QCOMPARE(app.count(s.documents), 185);
    QCOMPARE(app.scalar(QStringLiteral("select count(distinct 编号) from ") + s.documents).toInt(),
             185);
    // Every line: what it owes now and what the documents paid on it make its 2.50; what was
    // paid plus what is owed is still its value.
    const auto rows = app.rows(
        QStringLiteral("select x.编号,x.合计,x.欠款金额,(select coalesce(sum(a.金额),0) from %1 "
                       "a where a.%2=x.编号) as 已收 from %3 x")
            .arg(s.allocations, s.lineRef, t.table));
    QCOMPARE(rows.size(), lines);
    double owed = 0;
    for (const auto& row : rows) {
        const double debt = row.value(QStringLiteral("欠款金额")).toDouble();
        const double received = row.value(QStringLiteral("已收")).toDouble();
        QVERIFY2(debt >= 0, qPrintable(row.value(QStringLiteral("编号")).toString()));
        QCOMPARE(debt + received, 2.5);
        QCOMPARE(row.value(QStringLiteral("合计")).toDouble() + debt, 10.0);
        owed += debt;
    }
    QCOMPARE(qRound(owed * 100), 25);
    QCOMPARE(
        qRound(app.scalar(QStringLiteral("select sum(金额) from ") + s.allocations).toDouble() *
               100),
        24975);
}

// Two computers posting different counts of one product at the same moment: the postings take
// turns, each takes as its book quantity what the one before it counted, and each gets a
// running order of its own.
void ConcurrencyTest::twoProgramsPostCountsOfOneProductAtOnce() {
    AppFixture app;
    const QString yesterday =
        QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    app.exec(QStringLiteral("insert into Tab_Cgjh(编号,商品大类,商品名称,规格,商品编码,进货单价,"
                            "进货数量,合计,欠款金额,进货日期,供货商,进货人,类型)values('L1','食品',"
                            "'饼干','500g','690001',2,100,200,0,'%1','甲','888(系统管理员)',"
                            "'采购入库')")
                 .arg(yesterday));
    const int counts = 16;
    QStringList even, odd;
    for (int i = 0; i < counts; ++i) {
        const QString number = QStringLiteral("PD%1").arg(i, 3, 10, QLatin1Char('0'));
        app.exec(QStringLiteral("insert into Tab_pd(编号,范围,盘点人,开始日期,状态,盲盘)values("
                                "'%1','全部商品','888(系统管理员)','%2','盘点中',0)")
                     .arg(number, yesterday));
        app.exec(
            QStringLiteral("insert into Tab_pdmx(盘点编号,序号,商品大类,商品名称,规格,商品编码,"
                           "盘点数量)values('%1',1,'食品','饼干','500g','690001',%2)")
                .arg(number)
                .arg(50 + i));
        (i % 2 ? odd : even) << number;
    }
    std::vector<std::unique_ptr<QProcess>> programs;
    programs.push_back(startProgram(app, "count_poster", even));
    programs.push_back(startProgram(app, "count_poster", odd));
    QVERIFY(startTogether(programs));
    QCOMPARE(finishedSum(programs), counts);

    const auto rows = app.rows(QStringLiteral(
        "select p.编号,p.过账序号,m.账面数量,m.盘点数量 from Tab_pd p join Tab_pdmx m on "
        "m.盘点编号=p.编号 order by p.过账序号"));
    QCOMPARE(rows.size(), counts);
    double book = 100;
    for (int i = 0; i < counts; ++i) {
        const auto& row = rows[i];
        const QString number = row.value(QStringLiteral("编号")).toString();
        QVERIFY2(row.value(QStringLiteral("过账序号")).toInt() == i + 1, qPrintable(number));
        QVERIFY2(row.value(QStringLiteral("账面数量")).toDouble() == book, qPrintable(number));
        book = row.value(QStringLiteral("盘点数量")).toDouble();
    }
    // The adjustments bring the stock to what the last posting counted.
    const double adjusted =
        app.scalar(QStringLiteral("select coalesce(sum(case when 类型='盘盈' then 数量 else "
                                  "-数量 end),0) from Tab_kctz"))
            .toDouble();
    QCOMPARE(100 + adjusted, book);
}

QTEST_MAIN(ConcurrencyTest)
#include "concurrency_test.moc"
