// The lunar dates of every day from 1900 to 2100 against the published Chinese calendar as the
// lunar-javascript package of the npm registry computes it. The package is installed into the
// build folder on the first run; without node and npm the test reports itself skipped (on CI,
// where they are part of the machine, it fails instead).
#include "tools/lunar_calendar.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// The result of one child process. ok is true only when it finished in time, exited normally and
// returned 0; output holds stdout and stderr merged into one channel.
struct Outcome {
    bool ok = false;
    QString output;
};

// Waits up to 300000 ms (five minutes), enough for an npm install. A timeout or a crash yields ok
// false, with whatever output was read by then.
Outcome run(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(300000);
    const QString output = QString::fromLocal8Bit(process.readAll());
    return {finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            output};
}

} // namespace

class LunarReferenceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyDayAgreesWithThePublishedCalendar();
};

void LunarReferenceTest::everyDayAgreesWithThePublishedCalendar() {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
    if (node.isEmpty() || npm.isEmpty()) {
        // On CI the lack of node or npm is a failure rather than a skip.
        if (qEnvironmentVariable("CI") == QStringLiteral("true"))
            QFAIL("node and npm are missing on CI: the lunar table cannot be compared");
        QSKIP("node and npm are not installed: the lunar table was NOT compared with the "
              "published calendar of the npm package lunar-javascript");
    }

    // LUNAR_REFERENCE_WORK and LUNAR_REFERENCE_SOURCE must expand to string literals for
    // QStringLiteral to accept them.
    const QString work = QStringLiteral(LUNAR_REFERENCE_WORK);
    QVERIFY(QDir().mkpath(work));
    for (const char* name : {"package.json", "make_reference.cjs"}) {
        const QString target = work + QLatin1Char('/') + QLatin1String(name);
        // QFile::copy does not overwrite an existing file, so the old copy is removed first and
        // edits to the sources reach the work folder.
        QFile::remove(target);
        QVERIFY(QFile::copy(QStringLiteral(LUNAR_REFERENCE_SOURCE) + QLatin1Char('/') +
                                QLatin1String(name),
                            target));
    }
    // --no-package-lock keeps npm from writing a lock file; the other two flags turn off its audit
    // and funding messages.
    const Outcome install = run(npm,
                                {QStringLiteral("install"), QStringLiteral("--no-audit"),
                                 QStringLiteral("--no-fund"), QStringLiteral("--no-package-lock")},
                                work);
    QVERIFY2(install.ok, qPrintable(QStringLiteral("npm install failed:\n") + install.output));
    const QString referenceFile = work + QStringLiteral("/reference.txt");
    // The script writes one line per day into the file given as its argument.
    const Outcome made = run(node, {QStringLiteral("make_reference.cjs"), referenceFile}, work);
    QVERIFY2(made.ok, qPrintable(QStringLiteral("the reference script failed:\n") + made.output));

    QFile file(referenceFile);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int compared = 0;
    QStringList differences;
    QDate expectedDate(1900, 1, 1);
    while (!file.atEnd()) {
        // Lines are expected as "date year month day leap" with leap "1" for a leap month. A line
        // with another number of fields is skipped.
        const QStringList fields =
            QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(' '));
        if (fields.size() != 5)
            continue;
        const QDate date = QDate::fromString(fields[0], Qt::ISODate);
        // The dates must follow each other day by day from 1 January 1900, so a skipped or
        // repeated line fails here.
        QCOMPARE(date, expectedDate);
        expectedDate = expectedDate.addDays(1);
        const lunar::LunarDate reference{fields[1].toInt(), fields[2].toInt(), fields[3].toInt(),
                                         fields[4] == QStringLiteral("1")};
        const lunar::LunarDate ours = lunar::lunarDate(date);
        ++compared;
        // Before 31 January 1900 the table has no lunar date; the reference is still in 1899.
        const bool agrees = date < QDate(1900, 1, 31) ? !ours.isValid() && reference.year == 1899
                                                      : ours == reference;
        // At most 20 differences are listed, which keeps the failure message readable while the
        // count still covers every day.
        if (!agrees && differences.size() < 20)
            differences << QStringLiteral("%1: ours %2-%3%4-%5, published %6-%7%8-%9")
                               .arg(date.toString(Qt::ISODate))
                               .arg(ours.year)
                               .arg(ours.leap ? QStringLiteral("闰") : QString())
                               .arg(ours.month)
                               .arg(ours.day)
                               .arg(reference.year)
                               .arg(reference.leap ? QStringLiteral("闰") : QString())
                               .arg(reference.month)
                               .arg(reference.day);
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    QCOMPARE(expectedDate, QDate(2101, 1, 1));
    // 201 years of 365 days plus the 49 leap days from 1904 to 2096 (1900 and 2100 are not leap
    // years) give 73414.
    QCOMPARE(compared, 73414);
    qInfo("compared %d days (1900-01-01 to 2100-12-31) with lunar-javascript", compared);
}

QTEST_GUILESS_MAIN(LunarReferenceTest)
#include "lunar_reference_test.moc"
