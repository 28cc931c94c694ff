// The lunar dates of every day from 1929 to 2099 against ICU's Chinese calendar, which computes
// the months astronomically (in Beijing time from 1929 on). Where the two disagree the
// published calendar holds; every lunar month in which ICU differs is named below with the
// reason, and no other difference is tolerated.
#include "tools/lunar_calendar.h"

#include <QMap>
#include <QTest>

#include <unicode/ucal.h>

#include <memory>

namespace {

struct IcuMonth {
    lunar::LunarDate date;
    int difference = 0;
};

// ICU's lunar date of a Gregorian date.
class IcuChineseCalendar {
public:
    IcuChineseCalendar() {
        UErrorCode status = U_ZERO_ERROR;
        const UChar utc[] = {'U', 'T', 'C', 0};
        m_calendar = ucal_open(utc, -1, "zh_CN@calendar=chinese", UCAL_DEFAULT, &status);
        m_ok = U_SUCCESS(status);
    }
    ~IcuChineseCalendar() {
        if (m_calendar)
            ucal_close(m_calendar);
    }
    bool ok() const { return m_ok; }

    lunar::LunarDate at(const QDate& date) {
        UErrorCode status = U_ZERO_ERROR;
        const double noon = double(QDate(1970, 1, 1).daysTo(date)) * 86400000.0 + 43200000.0;
        ucal_setMillis(m_calendar, noon, &status);
        lunar::LunarDate result;
        result.year = ucal_get(m_calendar, UCAL_EXTENDED_YEAR, &status) - 2637;
        result.month = ucal_get(m_calendar, UCAL_MONTH, &status) + 1;
        result.day = ucal_get(m_calendar, UCAL_DATE, &status);
        result.leap = ucal_get(m_calendar, UCAL_IS_LEAP_MONTH, &status) != 0;
        return U_SUCCESS(status) ? result : lunar::LunarDate{};
    }

private:
    UCalendar* m_calendar = nullptr;
    bool m_ok = false;
};

// A lunar month of the published calendar, as "year-month" with 闰 for a leap month.
QString monthKey(const lunar::LunarDate& date) {
    return QStringLiteral("%1-%2%3")
        .arg(date.year)
        .arg(date.leap ? QStringLiteral("闰") : QString())
        .arg(date.month);
}

struct KnownDifference {
    const char* month; // of the published calendar
    const char* reason;
};

// The lunar months in which ICU's astronomical calendar differs from the published one. In each
// case a new moon or a major solar term falls within minutes of midnight, Beijing time, and
// ICU's approximate positions of sun and moon put it on the other side of midnight. (Times from
// the full ephemeris, as the published calendar uses it.)
const KnownDifference kKnownDifferences[] = {
    {"1954-1", "new moon 1954-02-03 23:55: ICU begins the 1st month a day later"},
    {"1955-2", "new moon 1955-02-22 23:54: ICU begins the 2nd month a day later"},
    {"1987-闰6", "处暑 1987-08-24 00:09: ICU puts it before midnight into the month from 26 July, "
                 "which so becomes its 7th month, and the leap month follows the 7th"},
    {"1987-7", "the same 处暑: ICU calls this month the leap 7th"},
    {"1998-12", "new moon 1999-01-17 23:46: ICU begins the 12th month a day later"},
    {"2012-7", "new moon 2012-08-17 23:54: ICU begins the 7th month a day later"},
    {"2018-9", "new moon 2018-11-08 00:02: ICU ends the 9th month a day early"},
    {"2018-10", "the same new moon: ICU begins the 10th month on 7 November"},
    {"2027-1", "new moon 2027-02-06 23:56: ICU begins the year a day later"},
    {"2029-12", "new moon 2030-02-03 00:07: ICU ends the 12th month a day early"},
    {"2030-1", "the same new moon: ICU begins the year on 2 February"},
    {"2070-2", "new moon 2070-03-12 23:52: ICU begins the 2nd month a day later"},
};

} // namespace

class LunarIcuTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyDayAgreesWithIcuOutsideTheNamedMonths();
};

void LunarIcuTest::everyDayAgreesWithIcuOutsideTheNamedMonths() {
    IcuChineseCalendar icu;
    QVERIFY(icu.ok());
    QCOMPARE(icu.at(QDate(2008, 2, 7)), (lunar::LunarDate{2008, 1, 1, false}));

    QMap<QString, int> differingDays; // published month → days on which ICU differs
    QStringList firstDays;
    int compared = 0;
    for (QDate date(1929, 1, 1); date <= QDate(2099, 12, 31); date = date.addDays(1)) {
        const lunar::LunarDate ours = lunar::lunarDate(date);
        const lunar::LunarDate theirs = icu.at(date);
        ++compared;
        if (ours == theirs)
            continue;
        const QString key = monthKey(ours);
        if (!differingDays.contains(key))
            firstDays << key + QStringLiteral(" from ") + date.toString(Qt::ISODate) +
                             QStringLiteral(" ICU ") + monthKey(theirs) +
                             QStringLiteral("-%1").arg(theirs.day);
        ++differingDays[key];
    }
    QCOMPARE(compared, int(QDate(1929, 1, 1).daysTo(QDate(2099, 12, 31))) + 1);

    QStringList expected;
    for (const KnownDifference& known : kKnownDifferences)
        expected << QString::fromUtf8(known.month);
    QStringList found = differingDays.keys();
    int days = 0;
    for (int n : differingDays)
        days += n;
    qInfo("compared %d days with ICU; %d days differ in %d lunar months", compared, days,
          int(found.size()));
    std::sort(expected.begin(), expected.end());
    QVERIFY2(found == expected, qPrintable(firstDays.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(LunarIcuTest)
#include "lunar_icu_test.moc"
