/*
 * Converts Gregorian dates to Chinese lunar dates, finds the solar terms and festivals of a day,
 * and builds the text of a month-grid cell. Each table word gives one lunar year's month lengths
 * and leap month; monthDays, leapMonthDays and yearDays read the words, and lunarDate walks a day
 * count from the first lunar day through whole years and then months. Solar terms come from a
 * fixed year length plus per-term minute offsets from a UTC base instant. dayCell combines
 * lunarDate, solarTerm and both festival tables, and colours a line red when a term or festival
 * falls on the day.
 */
#include "tools/lunar_calendar.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <cmath>

namespace lunar {

namespace {

// One word per lunar year 1900 to 2101, from the published Chinese calendar.
constexpr std::array<quint16, kLastTableYear - kFirstTableYear + 1> kTable = {
    0x4BD8, 0x4AE0, 0xA570, 0x54D5, 0xD260, 0xD950, 0x6554, 0x56AF, 0x9AD0, 0x55D2, // 1900
    0x4AE0, 0xA5B6, 0xA4D0, 0xD250, 0xD255, 0xB54F, 0xD6A0, 0xADA2, 0x95B0, 0x4977, // 1910
    0x497F, 0xA4B0, 0xB4B5, 0x6A50, 0x6D40, 0xAB54, 0x2B6F, 0x9570, 0x52F2, 0x4970, // 1920
    0x6566, 0xD4A0, 0xEA50, 0x6A95, 0x5ADF, 0x2B60, 0x86E3, 0x92EF, 0xC8D7, 0xC95F, // 1930
    0xD4A0, 0xD8A6, 0xB55F, 0x56A0, 0xA5B4, 0x25DF, 0x92D0, 0xD2B2, 0xA950, 0xB557, // 1940
    0x6CA0, 0xB550, 0x5355, 0x4DAF, 0xA5B0, 0x4573, 0x52BF, 0xA9A8, 0xE950, 0x6AA0, // 1950
    0xAEA6, 0xAB50, 0x4B60, 0xAAE4, 0xA570, 0x5260, 0xF263, 0xD950, 0x5B57, 0x56A0, // 1960
    0x96D0, 0x4DD5, 0x4AD0, 0xA4D0, 0xD4D4, 0xD250, 0xD558, 0xB540, 0xB6A0, 0x95A6, // 1970
    0x95BF, 0x49B0, 0xA974, 0xA4B0, 0xB27A, 0x6A50, 0x6D40, 0xAF46, 0xAB60, 0x9570, // 1980
    0x4AF5, 0x4970, 0x64B0, 0x74A3, 0xEA50, 0x6B58, 0x5AC0, 0xAB60, 0x96D5, 0x92E0, // 1990
    0xC960, 0xD954, 0xD4A0, 0xDA50, 0x7552, 0x56A0, 0xABB7, 0x25D0, 0x92D0, 0xCAB5, // 2000
    0xA950, 0xB4A0, 0xBAA4, 0xAD50, 0x55D9, 0x4BA0, 0xA5B0, 0x5176, 0x52BF, 0xA930, // 2010
    0x7954, 0x6AA0, 0xAD50, 0x5B52, 0x4B60, 0xA6E6, 0xA4E0, 0xD260, 0xEA65, 0xD530, // 2020
    0x5AA0, 0x76A3, 0x96D0, 0x4AFB, 0x4AD0, 0xA4D0, 0xD0B6, 0xD25F, 0xD520, 0xDD45, // 2030
    0xB5A0, 0x56D0, 0x55B2, 0x49B0, 0xA577, 0xA4B0, 0xAA50, 0xB255, 0x6D2F, 0xADA0, // 2040
    0x4B63, 0x937F, 0x49F8, 0x4970, 0x64B0, 0x68A6, 0xEA5F, 0x6B20, 0xA6C4, 0xAAEF, // 2050
    0x92E0, 0xD2E3, 0xC960, 0xD557, 0xD4A0, 0xDA50, 0x5D55, 0x56A0, 0xA6D0, 0x55D4, // 2060
    0x52D0, 0xA9B8, 0xA950, 0xB4A0, 0xB6A6, 0xAD50, 0x55A0, 0xABA4, 0xA5B0, 0x52B0, // 2070
    0xB273, 0x6930, 0x7337, 0x6AA0, 0xAD50, 0x4B55, 0x4B6F, 0xA570, 0x54E4, 0xD160, // 2080
    0xE968, 0xD520, 0xDAA0, 0x6AA6, 0x56DF, 0x4AE0, 0xA9D4, 0xA2D0, 0xD150, 0xF252, // 2090
    0xD520, 0xC08B,                                                                 // 2100
};

// Minutes from the first term of 1900 to each term of a year, 小寒 to 冬至.
constexpr std::array<int, 24> kTermMinutes = {
    0,      21208,  42467,  63836,  85337,  107014, 128867, 150921, 173149, 195551, 218072, 240693,
    263343, 285989, 308563, 331033, 353350, 375494, 397447, 419210, 440795, 462224, 483532, 504758};

// Indexed like kTermMinutes, 0 = 小寒; solarTerm maps Gregorian month m to terms 2m-2 and 2m-1.
const char* const kTermNames[24] = {"小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨",
                                    "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑",
                                    "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};

// yearName picks a stem by k mod 10 and a branch by k mod 12.
const char* const kStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
// kAnimals below shares this index, so each animal follows its branch.
const char* const kBranches[12] = {"子", "丑", "寅", "卯", "辰", "巳",
                                   "午", "未", "申", "酉", "戌", "亥"};
// Indexed by the same branch number as kBranches.
const char* const kAnimals[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                  "马", "羊", "猴", "鸡", "狗", "猪"};
// Index 0..9 for the numbers 1..10, shared by monthName and dayName.
const char* const kNumerals[10] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

// mmdd, a mark ("*" for a holiday, else a blank) and the name.
const char* const kGregorianFestivals[] = {"0101*元旦",
                                           "0214 情人节",
                                           "0308 妇女节",
                                           "0312 植树节",
                                           "0315 消费者权益日",
                                           "0401 愚人节",
                                           "0501 劳动节",
                                           "0504 青年节",
                                           "0512 护士节",
                                           "0601 儿童节",
                                           "0701 建党节 香港回归纪念",
                                           "0801 建军节",
                                           "0808 父亲节",
                                           "0909 纪念日",
                                           "0910 教师节",
                                           "0928 纪念日",
                                           "1001*国庆节",
                                           "1006 老人节",
                                           "1024 联合国日",
                                           "1112 纪念日",
                                           "1220 澳门回归纪念",
                                           "1225 Christmas Day",
                                           "1226 纪念日"};

// Rows use the same "mmdd", mark and name layout as the Gregorian table, keyed by lunar month and
// day.
const char* const kLunarFestivals[] = {
    "0101*春节",   "0115 元宵节", "0505 端午节", "0707 七夕情人节", "0715 中元节",
    "0815 中秋节", "0909 重阳节", "1208 腊八节", "1224 小年",       "0100*除夕"};

// Builds a zero-padded key, e.g. month 8 day 15 gives "0815", scans every row and keeps the text
// after the four digits, mark included ("*春节", " 中秋节"); if two rows share a key the later one
// wins, and no match gives an empty string.
template <std::size_t N> QString festivalText(const char* const (&table)[N], int month, int day) {
    const QString key = QStringLiteral("%1%2")
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(day, 2, 10, QLatin1Char('0'));
    QString text;
    for (const char* row : table) {
        const QString entry = QString::fromUtf8(row);
        if (entry.left(4) == key)
            text = entry.mid(4);
    }
    return text;
}

// C++ % keeps the sign of the dividend, so -3 % 10 is -3; adding the divisor and taking % again
// gives 7, and a non-negative value is unchanged.
int positiveModulo(int value, int divisor) {
    return ((value % divisor) + divisor) % divisor;
}

} // namespace

// Years outside the table give 0, which the readers below treat as twelve 29-day months and no
// leap month.
quint16 tableWord(int year) {
    if (year < kFirstTableYear || year > kLastTableYear)
        return 0;
    return kTable[std::size_t(year - kFirstTableYear)];
}

// Both 0 and 15 in the low four bits mean no leap month, so callers only ever see 0..14.
int leapMonth(int year) {
    const int low = tableWord(year) & 0xF;
    return low == 0xF ? 0 : low;
}

// The leap month's length is kept in the following year's word; 2101 being in the table lets 2100
// be answered.
int leapMonthDays(int year) {
    if (leapMonth(year) == 0)
        return 0;
    return (tableWord(year + 1) & 0xF) == 0xF ? 30 : 29;
}

// Month 1 tests bit 15 (0x8000) and month 12 tests bit 4 (0x10), so months 1..12 map to bits
// 15..4.
int monthDays(int year, int month) {
    return (tableWord(year) & (0x10000 >> month)) ? 30 : 29;
}

// 348 is twelve 29-day months; each set month bit adds a day, e.g. seven 30-day months and no leap
// month give 355.
int yearDays(int year) {
    int days = 348;
    for (int m = 1; m <= 12; ++m)
        if (tableWord(year) & (0x10000 >> m))
            ++days;
    return days + leapMonthDays(year);
}

// 31 December 1899 is day 1, so 1 January 1900 is day 2 and 31 January 1900 is day 32,
// kFirstLunarDay.
int dayNumber(const QDate& date) {
    return int(QDate(1899, 12, 30).daysTo(date));
}

LunarDate lunarDate(const QDate& date) {
    const int d = dayNumber(date);
    // Out-of-range or invalid dates return the default LunarDate, whose year 0 makes isValid()
    // false.
    if (!date.isValid() || d < kFirstLunarDay || d >= kEndLunarDay)
        return {};
    // Days since lunar new year 1900; day 32 gives 0 and skips both loops' year stepping.
    int a = d - kFirstLunarDay;
    int y = kFirstTableYear;
    int length = 0;
    // Subtracts whole lunar years until a is zero or negative; zero means the date is new year's
    // day of y.
    while (a > 0) {
        length = yearDays(y);
        a -= length;
        ++y;
    }
    // A negative remainder means the last year overshot, so its length is added back and y steps
    // back to the year holding the date.
    if (a < 0) {
        a += length;
        --y;
    }
    const int leapAfter = leapMonth(y);
    int m = 0;
    bool leap = false;
    // Subtracts month lengths in order, with the leap month straight after month leapAfter; when
    // that leap subtraction goes negative the date lies in the leap month and m keeps the number
    // it repeats.
    while (a >= 0) {
        ++m;
        length = monthDays(y, m);
        a -= length;
        if (a >= 0 && m == leapAfter) {
            length = leapMonthDays(y);
            a -= length;
            if (a < 0)
                leap = true;
        }
    }
    // a is negative here; adding back the last length subtracted (regular or leap) gives a 0-based
    // day, e.g. a = 29 after a 29-day month 1 becomes -29 in month 2, then 0, day 1 of month 2.
    if (a < 0)
        a += length;
    return {y, m, a + 1, leap};
}

// The term's instant is the base plus (year − 1900) years of about 365.2422 days and the term's
// minute offset; n must be 0..23, and the date taken is the UTC date, e.g. year 1900 term 0 gives
// 6 January 1900.
QDate solarTermDate(int year, int n) {
    static const QDateTime base(QDate(1900, 1, 6), QTime(2, 5), QTimeZone::utc());
    const double ms = (year - 1900) * 31556925974.7 + kTermMinutes[std::size_t(n)] * 60000.0;
    return base.addMSecs(std::llround(ms)).date();
}

// n indexes kTermNames directly, so it must be 0..23.
QString solarTermName(int n) {
    return QString::fromUtf8(kTermNames[n]);
}

// Each Gregorian month holds two terms, so only those are tested, e.g. February checks 2 and 3
// (立春, 雨水).
QString solarTerm(const QDate& date) {
    if (!date.isValid())
        return {};
    const int first = 2 * date.month() - 2;
    for (int n : {first, first + 1})
        if (solarTermDate(date.year(), n) == date)
            return solarTermName(n);
    return {};
}

// positiveModulo lets k go negative for years before 1864; k = 0 gives 甲子.
QString yearName(int k) {
    const int stem = positiveModulo(k, 10);
    const int branch = positiveModulo(k, 12);
    return QString::fromUtf8(kStems[stem]) + QString::fromUtf8(kBranches[branch]) +
           QLatin1Char('(') + QString::fromUtf8(kAnimals[branch]) + QStringLiteral("年)");
}

// A month outside 1..12 still gets the "月" suffix (and "闰" when leap).
QString monthName(int month, bool leap) {
    QString name;
    if (month >= 1 && month <= 10)
        name = QString::fromUtf8(kNumerals[month - 1]);
    else if (month == 11)
        name = QStringLiteral("十一");
    else if (month == 12)
        name = QStringLiteral("十二");
    if (leap)
        name.prepend(QStringLiteral("闰"));
    return name + QStringLiteral("月");
}

// 11..19 use 十 plus a numeral, e.g. 15 gives 十五; 21..29 use 廿, e.g. 23 gives 廿三.
QString dayName(int day) {
    if (day >= 1 && day <= 10)
        return QStringLiteral("初") + QString::fromUtf8(kNumerals[day - 1]);
    if (day >= 11 && day <= 19)
        return QStringLiteral("十") + QString::fromUtf8(kNumerals[day - 11]);
    if (day == 20)
        return QStringLiteral("二十");
    if (day >= 21 && day <= 29)
        return QStringLiteral("廿") + QString::fromUtf8(kNumerals[day - 21]);
    if (day == 30)
        return QStringLiteral("三十");
    return {};
}

QString lunarDateText(const QDate& date) {
    const LunarDate l = lunarDate(date);
    if (!l.isValid())
        return {};
    // Counting k from 1864 makes that year stem 0 and branch 0, the start of the sixty-year cycle.
    return yearName(l.year - 1864) + monthName(l.month, l.leap) + dayName(l.day);
}

QString gregorianFestival(const QDate& date) {
    if (!date.isValid())
        return {};
    return festivalText(kGregorianFestivals, date.month(), date.day());
}

QString lunarFestival(const LunarDate& date) {
    // A leap month repeats its month's number, not its festivals (端午 is on the 5th of the
    // 5th month, not of the leap 5th month).
    if (!date.isValid() || date.leap)
        return {};
    return festivalText(kLunarFestivals, date.month, date.day);
}

// For a date outside the table only the lunar parts drop out; the day number, Gregorian festival
// and solar term still show.
DayCell dayCell(const QDate& date) {
    DayCell cell;
    const LunarDate l = lunarDate(date);
    const QString term = solarTerm(date);
    const QString festivals = gregorianFestival(date) + lunarFestival(l);
    // The festival texts are appended directly, marks included, so a holiday reads like "1*元旦".
    cell.firstLine = QString::number(date.day()) + festivals;
    // The second line prefers the solar term, then the lunar month name on a month's first day,
    // else the lunar day name.
    if (!term.isEmpty())
        cell.secondLine = term;
    else if (l.isValid())
        cell.secondLine = l.day == 1 ? monthName(l.month, l.leap) : dayName(l.day);
    const bool onTerm = !term.isEmpty();
    // The first line turns red for a term or any festival; the second only for a term.
    cell.firstColour = onTerm || !festivals.isEmpty() ? QColor(Qt::red) : QColor(Qt::blue);
    cell.secondColour = onTerm ? QColor(Qt::red) : QColor(Qt::blue);
    return cell;
}

} // namespace lunar
