/*
 * Holds the date rules behind the date box and the period picker: the blank mask, parsing and
 * writing "YYYY-MM-DD", a replaceable source of today, and month arithmetic that carries across
 * years. It also builds the preset and shift tables of periods from that arithmetic. Every
 * computation gives std::nullopt instead of a date outside the years 1 to 9999, and pair() turns a
 * missing end into no period at all.
 */
#include "controls/DateRules.h"
#include <QRegularExpression>

namespace DateRules {

const QString BlankBox = QStringLiteral("____-__-__");

// A function-local static that stays empty until SetTodaySource sets it.
static std::function<QDate()> &todaySource()
{
    static std::function<QDate()> f;
    return f;
}

QDate Today()
{
    if (todaySource())
        return todaySource()();
    return QDate::currentDate();
}

// Passing an empty function restores the system date.
void SetTodaySource(std::function<QDate()> source) { todaySource() = std::move(source); }

bool InRange(const QDate &d) { return d.isValid() && d >= QDate(1, 1, 1) && d <= QDate(9999, 12, 31); }

bool IsValidBoxText(const QString &text)
{
    // Box text needs exactly two digits for the month and day, while ParseDate also takes one. So
    // "2024-1-5" parses but is not valid box text.
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return re.match(text).hasMatch() && ParseDate(text);
}

bool ParseDate(const QString &text, QDate *out)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // An impossible date such as 2023-02-30, or year 0000, gives an invalid QDate, which InRange
    // rejects.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!InRange(d))
        return false;
    if (out)
        *out = d;
    return true;
}

QString Format(const QDate &d)
{
    // The year is zero-padded too, so year 5 is written "0005".
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> Compose(int year, int month, int day)
{
    const int m0 = month - 1;
    // Floor division carries months over years. Month 0 gives m0 = -1, a carry of -1 and month 12
    // of the previous year, and month 14 gives a carry of 1 and month 2. Day 0 means the last day
    // of the month before, so Compose(2024, 3, 0) gives 2024-02-29.
    const int carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    const int y = year + carry;
    const int m = m0 - carry * 12 + 1;
    if (y < 1 || y > 9999)
        return std::nullopt;
    return AddDays(QDate(y, m, 1), day - 1);
}

std::optional<QDate> AddDays(const QDate &d, qint64 days)
{
    // 9999 years are under 3.66 million days, so any shift beyond 4,000,000 would leave the range
    // anyway. The bound also keeps addDays far from overflow.
    if (!InRange(d) || days > 4000000 || days < -4000000)
        return std::nullopt;
    const QDate r = d.addDays(days);
    if (!InRange(r))
        return std::nullopt;
    return r;
}

std::optional<QDate> AddYears(const QDate &d, int years)
{
    if (!InRange(d))
        return std::nullopt;
    const int y = d.year() + years;
    if (y < 1 || y > 9999)
        return std::nullopt;
    // 29 February in a year without it becomes 28 February.
    return QDate(y, d.month(), qMin(d.day(), QDate(y, d.month(), 1).daysInMonth()));
}

static std::optional<Period> pair(std::optional<QDate> s, std::optional<QDate> e)
{
    if (!s || !e)
        return std::nullopt;
    return Period{*s, *e};
}

static std::optional<Period> wholeYear(int y)
{
    if (y < 1 || y > 9999)
        return std::nullopt;
    return Period{QDate(y, 1, 1), QDate(y, 12, 31)};
}

std::optional<Period> Preset(int i, const QDate &T)
{
    if (!InRange(T))
        return std::nullopt;
    const int Y = T.year(), M = T.month();
    // dayOfWeek runs from Monday 1 to Sunday 7, so w is 0 on Sunday and weeks run Sunday to
    // Saturday. For Wednesday 2024-01-10, w = 3, and this week runs from 01-07 to 01-13.
    const int w = T.dayOfWeek() % 7; // days since Sunday
    auto day = [&](qint64 n) { return AddDays(T, n); };
    auto one = [&](qint64 n) { return pair(day(n), day(n)); };
    switch (i) {
    case 0: return one(-2);
    case 1: return one(-1);
    case 2: return one(0);
    case 3: return one(1);
    case 4: return pair(day(-14 - w), day(-8 - w));
    case 5: return pair(day(-7 - w), day(-1 - w));
    case 6: return pair(day(-w), day(6 - w));
    case 7: return pair(day(7 - w), day(13 - w));
    // Months end on day 0 of the next month. For T = 2024-03-15, case 8 gives 2024-01-01 to
    // 2024-02-29.
    case 8: return pair(Compose(Y, M - 2, 1), Compose(Y, M - 1, 0));
    case 9: return pair(Compose(Y, M - 1, 1), Compose(Y, M, 0));
    case 10: return pair(Compose(Y, M, 1), Compose(Y, M + 1, 0));
    case 11: return pair(Compose(Y, M + 1, 1), Compose(Y, M + 2, 0));
    case 12: return wholeYear(Y - 2);
    case 13: return wholeYear(Y - 1);
    case 14: return wholeYear(Y);
    case 15: return wholeYear(Y + 1);
    // Y lies in 1 to 9999 because T was checked, so these dates are built directly.
    case 16: return Period{QDate(Y, 1, 1), QDate(Y, 3, 31)};
    case 17: return Period{QDate(Y, 4, 1), QDate(Y, 6, 30)};
    case 18: return Period{QDate(Y, 7, 1), QDate(Y, 9, 30)};
    case 19: return Period{QDate(Y, 10, 1), QDate(Y, 12, 31)};
    case 20: return Period{QDate(Y, 1, 1), QDate(Y, 6, 30)};
    case 21: return Period{QDate(Y, 7, 1), QDate(Y, 12, 31)};
    // Recent spans end today and include both ends, so 30 days back covers 31 days.
    case 22: return pair(day(-30), day(0));
    case 23: return pair(day(-60), day(0));
    case 24: return pair(day(-90), day(0));
    case 25: return pair(day(-180), day(0));
    case 26: return pair(day(-365), day(0));
    default: return std::nullopt;
    }
}

std::optional<Period> Shift(int j, const QDate &s, const QDate &e)
{
    if (!InRange(s) || !InRange(e))
        return std::nullopt;
    const int ys = s.year(), ms = s.month(), ye = e.year(), me = e.month();
    switch (j) {
    case 0: return pair(AddDays(s, -1), AddDays(e, -1));
    case 1: return pair(AddDays(s, 1), AddDays(e, 1));
    case 2: return pair(AddDays(s, -7), AddDays(e, -7));
    case 3: return pair(AddDays(s, 7), AddDays(e, 7));
    // Month shifts snap to whole months. For 2024-01-15 to 2024-01-20, case 5 gives 2024-02-01 to
    // 2024-02-29, and case 4 gives 2023-12-01 to 2023-12-31.
    case 4: return pair(Compose(ys, ms - 1, 1), Compose(ye, me, 0));
    case 5: return pair(Compose(ys, ms + 1, 1), Compose(ye, me + 2, 0));
    case 6: return pair(AddYears(s, -1), AddYears(e, -1));
    case 7: return pair(AddYears(s, 1), AddYears(e, 1));
    case 8: return pair(Compose(ys, ms - 3, 1), Compose(ye, me - 2, 0));
    case 9: return pair(Compose(ys, ms + 3, 1), Compose(ye, me + 4, 0));
    case 10: return pair(Compose(ys, ms - 6, 1), Compose(ye, me - 5, 0));
    case 11: return pair(Compose(ys, ms + 6, 1), Compose(ye, me + 7, 0));
    default: return std::nullopt;
    }
}

QString PresetCaption(int i)
{
    // Indexed by preset number, and an index out of range gives an empty caption.
    static const char *const captions[PresetCount] = {
        "그제", "어제", "오늘   日", "내일", "지지난주", "지난주", "이번주   ", "다음주", "지지난달", "지난달",
        "이번달 月", "다음달", "지지난해", "지난해", "올해   年", "다음해", "1분기", "2분기", "3분기", "4분기",
        "전반기", "후반기", "최근1개월", "최근2개월", "최근3개월", "최근6개월", "최근1년"};
    return (i >= 0 && i < PresetCount) ? QString::fromUtf8(captions[i]) : QString();
}

// Month 5 gives 15 + 1 + 1 = 17, the second quarter's preset. January gives 16.
int BoldQuarterPreset(const QDate &today) { return 15 + (today.month() - 1) / 3 + 1; }
int BoldHalfPreset(const QDate &today) { return today.month() <= 6 ? 20 : 21; }

QString DayStep(const QString &boxText, int step, const QDate &today)
{
    QDate d;
    // A valid date moves by step days. A move that would leave the years 1 to 9999 keeps the text,
    // so 9999-12-31 + 1 stays unchanged.
    if (IsValidBoxText(boxText) && ParseDate(boxText, &d)) {
        const auto r = AddDays(d, step);
        return r ? Format(*r) : boxText;
    }
    if (boxText == BlankBox)
        return Format(today);
    return boxText;
}

} // namespace DateRules
