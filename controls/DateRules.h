#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// Dates of the date boxes and the period picker. A box holds exactly "YYYY-MM-DD" or its blank
// "____-__-__"; the dates run from 0001-01-01 to 9999-12-31, and a step beyond them does nothing.
namespace DateRules {

extern const QString BlankBox; // "____-__-__"

// Today's date; tests put a fixed day in place.
QDate Today();
void SetTodaySource(std::function<QDate()> source);

bool InRange(const QDate &d);
// A box text naming a real day: ten characters "YYYY-MM-DD".
bool IsValidBoxText(const QString &text);
// A date text that the controls take from their hosts: year-month-day with a four-digit year
// and one- or two-digit month and day (2024-2-5), naming a real day.
bool ParseDate(const QString &text, QDate *out = nullptr);
QString Format(const QDate &d);

// C(y, m, d): months beyond 12 or below 1 carry into the year; day 1 is the first of that month,
// day 0 the last day of the month before.
std::optional<QDate> Compose(int year, int month, int day);
std::optional<QDate> AddDays(const QDate &d, qint64 days);
std::optional<QDate> AddYears(const QDate &d, int years);

struct Period {
    QDate start, end;
    bool operator==(const Period &o) const { return start == o.start && end == o.end; }
};
// The 27 preset periods (0..26) and 12 shifts (0..11) of the period picker.
constexpr int PresetCount = 27;
constexpr int ShiftCount = 12;
std::optional<Period> Preset(int index, const QDate &today);
std::optional<Period> Shift(int index, const QDate &start, const QDate &end);
QString PresetCaption(int index);
// The quarter preset (16..19) and the half-year preset (20, 21) that are bold on that day.
int BoldQuarterPreset(const QDate &today);
int BoldHalfPreset(const QDate &today);

// The day step of a spinner on a box text: a valid date moves one day, the blank box becomes
// today, anything else stays. Returns the new box text.
QString DayStep(const QString &boxText, int step, const QDate &today);

} // namespace DateRules
