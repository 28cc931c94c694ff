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
    const QString adder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/line_number_adder");
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const char* tag : {"A", "B"}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MERCHDESK_HOME"), app.home());
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(adder, {table, QString::number(perProgram), QLatin1String(tag)});
        programs.push_back(std::move(process));
    }
    for (auto& process : programs) {
        QVERIFY(process->waitForFinished(120000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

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
    const QString saver = QCoreApplication::applicationDirPath() + QStringLiteral("/receipt_saver");
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const char* tag : {"A", "B"}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MERCHDESK_HOME"), app.home());
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(saver, {partner, QStringLiteral("100"), QStringLiteral("1.35"),
                               QLatin1String(tag), side});
        programs.push_back(std::move(process));
    }
    // Both have opened the database: they start together.
    for (auto& process : programs) {
        while (!process->canReadLine())
            QVERIFY(process->waitForReadyRead(60000));
        QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
    }
    for (auto& process : programs) {
        process->write("go\n");
        QVERIFY(process->waitForBytesWritten(10000));
    }
    int saved = 0;
    for (auto& process : programs) {
        QVERIFY(process->waitForFinished(120000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        saved += QString::fromUtf8(process->readAllStandardOutput()).trimmed().toInt();
    }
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

QTEST_MAIN(ConcurrencyTest)
#include "concurrency_test.moc"
