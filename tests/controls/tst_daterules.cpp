/*
 * Checks the date rules against a fixed day passed in as an argument rather than the clock: which
 * box texts count as full dates, parsing and formatting, building dates from months and days out
 * of range, the numbered period presets, shifting a period by a numbered step, and moving a box
 * date by one day. Each `_data` table adds named rows that its test slot reads with QFETCH. At the
 * ends of the range, 0001-01-01 and 9999-12-31, the rules are expected to return nothing rather
 * than a date that wraps round.
 */
#include "controls/DateRules.h"
#include <QtTest>

using namespace DateRules;

// QDate::fromString gives a null date for a text that is not ISO, so a mistyped row fails its
// comparison instead of crashing.
static QDate D(const char *t) { return QDate::fromString(QString::fromLatin1(t), Qt::ISODate); }

class TstDateRules : public QObject
{
    Q_OBJECT
private slots:
    void boxTexts_data();
    void boxTexts();
    void parse();
    void compose();
    void presets_data();
    void presets();
    void presetsAtYearEdges();
    void weekPresetOnSundayAndSaturday();
    void boldPresets();
    void shifts_data();
    void shifts();
    void shiftsAtRangeEnds();
    void dayStep_data();
    void dayStep();
};

void TstDateRules::boxTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // A box text needs four year digits and two-digit month and day fields with dashes. So
    // "2024-2-5" is refused here, though ParseDate accepts it. The leap rows follow the Gregorian
    // rule: 1900 is not a leap year, 2000 is.
    QTest::newRow("ok") << "2024-05-04" << true;
    QTest::newRow("leap") << "2024-02-29" << true;
    QTest::newRow("no leap") << "2023-02-29" << false;
    QTest::newRow("century no leap") << "1900-02-29" << false;
    QTest::newRow("400 leap") << "2000-02-29" << true;
    QTest::newRow("month 13") << "2024-13-01" << false;
    QTest::newRow("month 0") << "2024-00-10" << false;
    QTest::newRow("day 31 april") << "2024-04-31" << false;
    QTest::newRow("blank") << "____-__-__" << false;
    QTest::newRow("incomplete") << "2024-0_-__" << false;
    QTest::newRow("short fields") << "2024-2-5" << false;
    QTest::newRow("year 0") << "0000-01-01" << false;
    QTest::newRow("first day") << "0001-01-01" << true;
    QTest::newRow("last day") << "9999-12-31" << true;
    QTest::newRow("slashes") << "2024/05/04" << false;
    QTest::newRow("nul") << QString("2024-05-0") + QChar(0) << false;
    QTest::newRow("fullwidth") << QString::fromUtf8("２０２４-05-04") << false;
}

void TstDateRules::boxTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidBoxText(text), valid);
}

void TstDateRules::parse()
{
    QDate d;
    // ParseDate pads short fields: "2024-2-5" comes back from Format as "2024-02-05". A two-digit
    // year or a three-digit month is still refused.
    QVERIFY(ParseDate("2024-2-5", &d));
    QCOMPARE(Format(d), QString("2024-02-05"));
    QVERIFY(!ParseDate("2023-02-29"));
    QVERIFY(!ParseDate("abc"));
    QVERIFY(!ParseDate(""));
    QVERIFY(!ParseDate("24-2-5"));
    QVERIFY(!ParseDate("2024-123-5"));
    QCOMPARE(Format(QDate(1, 3, 4)), QString("0001-03-04"));
}

void TstDateRules::compose()
{
    // Compose carries overflow into the next field. Day 0 is the last day of the month before, so
    // (2024, 3, 0) gives 2024-02-29. Month 0 is December of the year before, and month -12 goes
    // back to December 2022. (2024, 14, 0) is day 0 of February 2025, which is 2025-01-31. A
    // result outside years 1 to 9999 is empty.
    QCOMPARE(*Compose(2024, 3, 0), D("2024-02-29"));
    QCOMPARE(*Compose(2024, 0, 1), D("2023-12-01"));
    QCOMPARE(*Compose(2024, 13, 1), D("2025-01-01"));
    QCOMPARE(*Compose(2024, -11, 1), D("2023-01-01"));
    QCOMPARE(*Compose(2024, -12, 1), D("2022-12-01"));
    QCOMPARE(*Compose(2024, 14, 0), D("2025-01-31"));
    QVERIFY(!Compose(9999, 13, 1));
    QVERIFY(!Compose(1, 1, 0));
}

void TstDateRules::presets_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // With today 2024-05-15, a Wednesday: 0-3 are single days from two days before to the day
    // after. 4-7 are Sunday-to-Saturday weeks, with 6 the current one. 8-11 are months, March to
    // June. 12-15 are the years 2022 to 2025. 16-19 are the quarters and 20-21 the halves of the
    // year. 22-26 end today and start 30, 60, 90, 180 and 365 days before.
    const char *rows[][3] = {
        {"0", "2024-05-13", "2024-05-13"}, {"1", "2024-05-14", "2024-05-14"}, {"2", "2024-05-15", "2024-05-15"},
        {"3", "2024-05-16", "2024-05-16"}, {"4", "2024-04-28", "2024-05-04"}, {"5", "2024-05-05", "2024-05-11"},
        {"6", "2024-05-12", "2024-05-18"}, {"7", "2024-05-19", "2024-05-25"}, {"8", "2024-03-01", "2024-03-31"},
        {"9", "2024-04-01", "2024-04-30"}, {"10", "2024-05-01", "2024-05-31"}, {"11", "2024-06-01", "2024-06-30"},
        {"12", "2022-01-01", "2022-12-31"}, {"13", "2023-01-01", "2023-12-31"}, {"14", "2024-01-01", "2024-12-31"},
        {"15", "2025-01-01", "2025-12-31"}, {"16", "2024-01-01", "2024-03-31"}, {"17", "2024-04-01", "2024-06-30"},
        {"18", "2024-07-01", "2024-09-30"}, {"19", "2024-10-01", "2024-12-31"}, {"20", "2024-01-01", "2024-06-30"},
        {"21", "2024-07-01", "2024-12-31"}, {"22", "2024-04-15", "2024-05-15"}, {"23", "2024-03-16", "2024-05-15"},
        {"24", "2024-02-15", "2024-05-15"}, {"25", "2023-11-17", "2024-05-15"}, {"26", "2023-05-16", "2024-05-15"}};
    for (auto &r : rows)
        QTest::newRow(r[0]) << QString(r[0]).toInt() << QString(r[1]) << QString(r[2]);
}

void TstDateRules::presets()
{
    QFETCH(int, i);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const auto p = Preset(i, D("2024-05-15")); // a Wednesday
    QVERIFY(p);
    QCOMPARE(Format(p->start), start);
    QCOMPARE(Format(p->end), end);
}

void TstDateRules::presetsAtYearEdges()
{
    // January: last month and the one before lie in the year before.
    QCOMPARE(*Preset(9, D("2024-01-20")), (Period{D("2023-12-01"), D("2023-12-31")}));
    // Preset 8 is two months back, so from January 2024 it lands in November 2023.
    QCOMPARE(*Preset(8, D("2024-01-20")), (Period{D("2023-11-01"), D("2023-11-30")}));
    // December: next month is January of the next year.
    QCOMPARE(*Preset(11, D("2024-12-05")), (Period{D("2025-01-01"), D("2025-01-31")}));
    QCOMPARE(*Preset(10, D("2023-02-10")), (Period{D("2023-02-01"), D("2023-02-28")}));
    // Nothing beyond the last year.
    QVERIFY(!Preset(15, D("9999-06-01")));
    // Preset 3, the day after, has no date after 9999-12-31. Preset 14, the current year, still
    // works in 9999, while 15, the next year, does not.
    QVERIFY(!Preset(3, D("9999-12-31")));
    QVERIFY(!Preset(11, D("9999-12-01")));
    QVERIFY(Preset(14, D("9999-06-01")));
    QVERIFY(!Preset(0, D("0001-01-01")));
    // Preset numbers stop at 26.
    QVERIFY(!Preset(27, D("2024-05-15")));
}

void TstDateRules::weekPresetOnSundayAndSaturday()
{
    QCOMPARE(Preset(6, D("2024-05-12"))->start, D("2024-05-12")); // Sunday
    QCOMPARE(Preset(6, D("2024-05-18"))->end, D("2024-05-18"));   // Saturday
}

void TstDateRules::boldPresets()
{
    // BoldQuarterPreset returns the quarter preset (16-19) that holds the day. BoldHalfPreset
    // returns 20 up to June 30 and 21 from July 1.
    QCOMPARE(BoldQuarterPreset(D("2024-05-15")), 17);
    QCOMPARE(BoldQuarterPreset(D("2024-01-01")), 16);
    QCOMPARE(BoldQuarterPreset(D("2024-12-31")), 19);
    QCOMPARE(BoldHalfPreset(D("2024-06-30")), 20);
    QCOMPARE(BoldHalfPreset(D("2024-07-01")), 21);
    QCOMPARE(PresetCaption(10), QString::fromUtf8("이번달 月"));
    QCOMPARE(PresetCaption(26), QString::fromUtf8("최근1년"));
}

void TstDateRules::shifts_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("e");
    QTest::addColumn<int>("j");
    QTest::addColumn<QString>("s2");
    QTest::addColumn<QString>("e2");
    // Expected results for the period 2024-02-10..2024-02-29 moved by step j. Steps 0-3 move it a
    // day or a week, back then forward, and keep its length. Steps 6-7 move it a year and clip the
    // end to 02-28. Steps 4/5, 8/9 and 10/11 move it 1, 3 or 6 months and widen it to whole
    // months.
    const char *feb[][3] = {{"2024-02-09", "2024-02-28", ""}, {"2024-02-11", "2024-03-01", ""},
                            {"2024-02-03", "2024-02-22", ""}, {"2024-02-17", "2024-03-07", ""},
                            {"2024-01-01", "2024-01-31", ""}, {"2024-03-01", "2024-03-31", ""},
                            {"2023-02-10", "2023-02-28", ""}, {"2025-02-10", "2025-02-28", ""},
                            {"2023-11-01", "2023-11-30", ""}, {"2024-05-01", "2024-05-31", ""},
                            {"2023-08-01", "2023-08-31", ""}, {"2024-08-01", "2024-08-31", ""}};
    for (int j = 0; j < 12; ++j)
        QTest::addRow("feb %d", j) << "2024-02-10" << "2024-02-29" << j << feb[j][0] << feb[j][1];
    // Widening works on both ends: Jan 31..Mar 31 one month back becomes Dec 1..Feb 29.
    QTest::newRow("jan-mar 4") << "2024-01-31" << "2024-03-31" << 4 << "2023-12-01" << "2024-02-29";
    QTest::newRow("jan-mar 5") << "2024-01-31" << "2024-03-31" << 5 << "2024-02-01" << "2024-04-30";
    QTest::newRow("jan-mar 8") << "2024-01-31" << "2024-03-31" << 8 << "2023-10-01" << "2023-12-31";
    QTest::newRow("jan-mar 11") << "2024-01-31" << "2024-03-31" << 11 << "2024-07-01" << "2024-09-30";
    // A single day moved six months back becomes the whole month it lands in, here November 2023.
    QTest::newRow("one day half back") << "2024-05-15" << "2024-05-15" << 10 << "2023-11-01" << "2023-11-30";
    QTest::newRow("year end day") << "2024-12-31" << "2024-12-31" << 1 << "2025-01-01" << "2025-01-01";
    QTest::newRow("leap year forward") << "2024-02-29" << "2024-02-29" << 7 << "2025-02-28" << "2025-02-28";
}

void TstDateRules::shifts()
{
    QFETCH(QString, s);
    QFETCH(QString, e);
    QFETCH(int, j);
    QFETCH(QString, s2);
    QFETCH(QString, e2);
    const auto p = Shift(j, D(s.toLatin1()), D(e.toLatin1()));
    QVERIFY(p);
    QCOMPARE(Format(p->start), s2);
    QCOMPARE(Format(p->end), e2);
}

void TstDateRules::shiftsAtRangeEnds()
{
    // A shift whose result would leave years 1 to 9999 returns nothing, as does a null start (404)
    // or a step above 11 (405).
    QVERIFY(!Shift(1, D("9999-12-30"), D("9999-12-31")));
    QVERIFY(!Shift(7, D("9999-01-01"), D("9999-01-02")));
    QVERIFY(!Shift(5, D("9999-11-01"), D("9999-11-30")));
    QVERIFY(!Shift(0, D("0001-01-01"), D("0001-01-05")));
    QVERIFY(!Shift(6, D("0001-06-01"), D("0001-06-05")));
    QVERIFY(!Shift(0, QDate(), D("2024-01-01")));
    QVERIFY(!Shift(12, D("2024-01-01"), D("2024-01-01")));
}

void TstDateRules::dayStep_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("out");
    // A valid box date moves one day across month, leap-day and year ends.
    QTest::newRow("feb 28 up") << "2024-02-28" << 1 << "2024-02-29";
    QTest::newRow("feb 29 up") << "2024-02-29" << 1 << "2024-03-01";
    QTest::newRow("new year down") << "2025-01-01" << -1 << "2024-12-31";
    QTest::newRow("mar 1 down") << "2024-03-01" << -1 << "2024-02-29";
    QTest::newRow("year end up") << "2024-12-31" << 1 << "2025-01-01";
    // A blank box takes the given day whichever the direction. Incomplete or invalid text comes
    // back unchanged, and so does a step past either end of the range.
    QTest::newRow("blank") << "____-__-__" << 1 << "2024-05-15";
    QTest::newRow("blank down") << "____-__-__" << -1 << "2024-05-15";
    QTest::newRow("incomplete") << "2024-05-__" << 1 << "2024-05-__";
    QTest::newRow("invalid") << "2024-13-01" << 1 << "2024-13-01";
    QTest::newRow("last day") << "9999-12-31" << 1 << "9999-12-31";
    QTest::newRow("first day") << "0001-01-01" << -1 << "0001-01-01";
}

void TstDateRules::dayStep()
{
    QFETCH(QString, box);
    QFETCH(int, step);
    QFETCH(QString, out);
    QCOMPARE(DayStep(box, step, D("2024-05-15")), out);
}

QTEST_GUILESS_MAIN(TstDateRules)
#include "tst_daterules.moc"
