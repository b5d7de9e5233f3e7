/*
 * Data-driven Qt tests for the InputClass helpers. Each *_data slot builds a table of named
 * columns and rows, and the slot of the same name fetches one row at a time and compares one
 * helper's result with the expected column. The helpers are called as free functions and keep no
 * state between rows. The caseConversion and bytes slots check their cases directly, without a
 * table. Together the rows fix which keys each input class lets through, how number text is
 * grouped, rounded and kept under the caret while typing, and how phone numbers, times and 3-3-4
 * codes are dashed.
 */
#include "controls/InputClasses.h"
#include <QtTest>

using namespace InputClass;

class TstInputClasses : public QObject
{
    Q_OBJECT
private slots:
    void charTest_data();
    void charTest();
    void caseConversion();
    void patterns_data();
    void patterns();
    void liveFormat_data();
    void liveFormat();
    void switchAndLoad();
    void zeroRule_data();
    void zeroRule();
    void telNo_data();
    void telNo();
    void time_data();
    void time();
    void form334_data();
    void form334();
    void bytes();
};

// Classes 0 to 6 each get backspace (8) and Enter (13) rows, so every class must let those two
// keys through. The named rows then cover what sets one class apart from another.
void TstInputClasses::charTest_data()
{
    QTest::addColumn<int>("cls");
    QTest::addColumn<int>("c");
    QTest::addColumn<bool>("passes");
    // The loop stops at 6, so class 9 below is outside it and is checked on its own.
    for (int cls = 0; cls <= 6; ++cls) {
        QTest::addRow("bs %d", cls) << cls << 8 << true;
        QTest::addRow("enter %d", cls) << cls << 13 << true;
    }
    // Class 0 takes any character, including Hangul and the Ctrl+V control code 22.
    QTest::newRow("all letter") << 0 << int('a') << true;
    QTest::newRow("all hangul") << 0 << 0xAC00 << true;
    QTest::newRow("all ctrl-v") << 0 << 22 << true;
    // An unknown class number is expected to behave like class 0 and take any character.
    QTest::newRow("other class as all") << 9 << int('x') << true;
    QTest::newRow("num digit") << 1 << int('7') << true;
    QTest::newRow("num minus") << 1 << int('-') << true;
    // The number class takes ASCII digits and '-' but not '.', so decimal points are expected to
    // come from formatting rather than from typed keys.
    QTest::newRow("num point") << 1 << int('.') << false;
    QTest::newRow("num letter") << 1 << int('a') << false;
    // Ctrl+V (22), NUL (0) and the full-width digit U+FF11 are all refused by the number class,
    // even though class 0 takes 22.
    QTest::newRow("num ctrl-v") << 1 << 22 << false;
    QTest::newRow("num nul") << 1 << 0 << false;
    QTest::newRow("num fullwidth digit") << 1 << 0xFF11 << false;
    QTest::newRow("alpha A") << 2 << int('A') << true;
    QTest::newRow("alpha z") << 2 << int('z') << true;
    QTest::newRow("alpha 1") << 2 << int('1') << false;
    QTest::newRow("alpha blank") << 2 << int(' ') << false;
    // The alpha class takes ASCII letters only, so a blank and a Hangul syllable both fail.
    QTest::newRow("alpha hangul") << 2 << 0xAC00 << false;
    QTest::newRow("tel minus") << 3 << int('-') << false;
    QTest::newRow("tel digit") << 3 << int('0') << true;
    QTest::newRow("time colon") << 4 << int(':') << false;
    QTest::newRow("334 digit") << 5 << int('9') << true;
    // Class 5 takes digits but refuses Ctrl+C (3), in the same way the number class refuses
    // Ctrl+V.
    QTest::newRow("334 ctrl-c") << 5 << 3 << false;
}

void TstInputClasses::charTest()
{
    QFETCH(int, cls);
    QFETCH(int, c);
    QFETCH(bool, passes);
    QCOMPARE(CharPasses(cls, c), passes);
}

// ConvertsCase answers true for AcceptAll, AcceptAlpha and the unknown class 42, and false for the
// number and phone classes, whose keys have no case.
void TstInputClasses::caseConversion()
{
    QVERIFY(ConvertsCase(AcceptAll));
    QVERIFY(ConvertsCase(AcceptAlpha));
    QVERIFY(ConvertsCase(42));
    QVERIFY(!ConvertsCase(AcceptNumber));
    QVERIFY(!ConvertsCase(AcceptTelNo));
    QCOMPARE(ConvertChar(CaseUpper, 'a'), int('A'));
    QCOMPARE(ConvertChar(CaseLower, 'Q'), int('q'));
    QCOMPARE(ConvertChar(CaseNone, 'q'), int('q'));
    // An unknown case mode (7) and a character with no case (Hangul U+AC00 under CaseUpper) both
    // come back unchanged.
    QCOMPARE(ConvertChar(7, 'q'), int('q'));
    QCOMPARE(ConvertChar(CaseUpper, 0xAC00), 0xAC00);
}

// FormatByPattern rows. "#,##0" groups by thousands with no decimals, "0.00" gives two decimals
// without grouping, and text that does not read as one number comes back exactly as given.
void TstInputClasses::patterns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("out");
    QTest::newRow("group") << "1234567" << "#,##0" << "1,234,567";
    // Misplaced commas in the input are dropped and the digits are grouped again, so "1,2534"
    // becomes "12,534".
    QTest::newRow("regroup") << "1,2534" << "#,##0" << "12,534";
    QTest::newRow("decimals") << "1234.5" << "#,##0.00" << "1,234.50";
    QTest::newRow("value") << "1,234.50" << "0.00" << "1234.50";
    // Rounding is half away from zero: 1234.56 rounds up to 1,235 and -2.5 rounds to -3, not -2.
    QTest::newRow("half up") << "1234.56" << "#,##0" << "1,235";
    QTest::newRow("half away neg") << "-2.5" << "0" << "-3";
    // A carry runs through every digit. 999.995 at two decimals becomes 1000.00, which then gains
    // a group comma.
    QTest::newRow("round carry") << "999.995" << "#,##0.00" << "1,000.00";
    // A trailing minus is read as a sign and moved to the front.
    QTest::newRow("trailing minus") << "12-" << "0" << "-12";
    // A value that rounds to zero loses its minus sign.
    QTest::newRow("negative zero") << "-0.001" << "0" << "0";
    QTest::newRow("point only frac") << ".5" << "0.0" << "0.5";
    QTest::newRow("empty") << "" << "#,##0" << "";
    // A minus sign inside the digits, letters, a lone '-' and a second point each make the text
    // not a number, and it is returned unchanged.
    QTest::newRow("not number") << "12-3" << "#,##0" << "12-3";
    QTest::newRow("letters") << "abc" << "#,##0" << "abc";
    QTest::newRow("minus only") << "-" << "#,##0" << "-";
    QTest::newRow("two points") << "1.2.3" << "0" << "1.2.3";
    // Thirty digits are grouped exactly. This is more digits than a double holds, so the digits
    // must be handled as text.
    QTest::newRow("long digits kept") << "123456789012345678901234567890" << "#,##0"
                                      << "123,456,789,012,345,678,901,234,567,890";
}

void TstInputClasses::patterns()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, out);
    QCOMPARE(FormatByPattern(text, pattern), out);
}

// LiveNumberFormat rows. caret is the cursor position in the typed text, d is the number of
// decimals, and caret2 is where the cursor must land in the formatted text.
void TstInputClasses::liveFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("caret2");
    QTest::newRow("1") << "1" << 1 << 0 << "1" << 1;
    QTest::newRow("123") << "123" << 3 << 0 << "123" << 3;
    // A comma is inserted before the cursor, so the cursor moves one place right: "1234" with the
    // cursor at 4 gives "1,234" with the cursor at 5.
    QTest::newRow("1234") << "1234" << 4 << 0 << "1,234" << 5;
    // In "1,2534" the cursor sits after three digits ("1,25"). After regrouping to "12,534", three
    // digits end at position 4, so the cursor stays at 4.
    QTest::newRow("5 behind 2") << "1,2534" << 4 << 0 << "12,534" << 4;
    // With d = 2, the decimals ".00" are added after the cursor, so the cursor stays right after
    // the typed 5.
    QTest::newRow("first decimal digit") << "5" << 1 << 2 << "5.00" << 1;
    // A digit typed into the decimals makes three of them, and the extra last digit is dropped.
    // The cursor stays after the digit just typed.
    QTest::newRow("overwrite decimal 1") << "5,678.100" << 7 << 2 << "5,678.10" << 7;
    QTest::newRow("overwrite decimal 2") << "5,678.120" << 8 << 2 << "5,678.12" << 8;
    QTest::newRow("paste") << "1234567" << 7 << 0 << "1,234,567" << 8;
    QTest::newRow("minus") << "-" << 1 << 0 << "-" << 1;
    QTest::newRow("minus zero") << "-0" << 2 << 2 << "-0" << 2;
    QTest::newRow("not a number") << "12-3" << 4 << 0 << "12-3" << 4;
    QTest::newRow("deleted digit") << "1,34" << 1 << 0 << "134" << 0;
}

void TstInputClasses::liveFormat()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, d);
    QFETCH(QString, out);
    QFETCH(int, caret2);
    const LiveResult r = LiveNumberFormat(text, caret, d);
    QCOMPARE(r.text, out);
    QCOMPARE(r.caret, caret2);
    // changed must be true exactly when the formatted text differs from the input, so "1" and "-"
    // report no change.
    QCOMPARE(r.changed, out != text);
}

void TstInputClasses::switchAndLoad()
{
    // With true, the text is grouped and rounded to a whole number ("1234.56" gives "1,235"). With
    // false, the grouping is removed and the value is still rounded ("1235").
    QCOMPARE(SwitchSeparators("1234.56", true), QString("1,235"));
    QCOMPARE(SwitchSeparators("1,234.56", false), QString("1235"));
    QCOMPARE(SwitchSeparators("abc", true), QString("abc"));
    // Empty text loads as "0". Text with stray characters such as "12x" is kept as is rather than
    // emptied.
    QCOMPARE(LoadNumberText("", false), QString("0"));
    QCOMPARE(LoadNumberText("1,234.50", true), QString("1,235"));
    QCOMPARE(LoadNumberText("12x", true), QString("12x"));
}

// ZeroRule rows. The row names say the text is read as its leading number. Text that reads as zero
// becomes "0", and any other text is kept exactly as typed.
void TstInputClasses::zeroRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("minus") << "-" << "0";
    QTest::newRow("minus zero") << "-0" << "0";
    QTest::newRow("0.00") << "0.00" << "0";
    QTest::newRow("letters") << "abc" << "0";
    // "1,234" reads 1, which is not zero, so it is kept. "0,5" reads 0, so it becomes "0" even
    // though a 5 follows the comma.
    QTest::newRow("1,234 reads 1") << "1,234" << "1,234";
    QTest::newRow("12-3") << "12-3" << "12-3";
    QTest::newRow("12ab") << "12ab" << "12ab";
    QTest::newRow("0,5 reads 0") << "0,5" << "0";
}

void TstInputClasses::zeroRule()
{
    QFETCH(QString, text);
    QFETCH(QString, out);
    QCOMPARE(ZeroRule(text), out);
}

// FormatTelNo rows. The digits are picked out of the input and split into an area part, a middle
// part and a last part of four digits.
void TstInputClasses::telNo_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // A number starting with "02" takes a two-digit area part, and the middle part takes whatever
    // is left, four or three digits.
    QTest::newRow("seoul 8") << "0212345678" << "02-1234-5678";
    QTest::newRow("seoul 7") << "021234567" << "02-123-4567";
    QTest::newRow("area 3") << "0311234567" << "031-123-4567";
    QTest::newRow("mobile") << "01012345678" << "010-1234-5678";
    // A number starting with "0505" takes four digits as its area part when there are enough
    // digits for a full number.
    QTest::newRow("0505") << "05051234567" << "0505-123-4567";
    QTest::newRow("no area") << "12345678" << "1234-5678";
    QTest::newRow("8 with zero") << "01234567" << "0123-4567";
    // Eight digits split 4-4 and six digits split 2-4. Five digits are left without a dash.
    QTest::newRow("six") << "123456" << "12-3456";
    QTest::newRow("dashed again") << "02-1234-5678" << "02-1234-5678";
    QTest::newRow("five") << "12345" << "12345";
    // Only six digits are given, so "0505" is not treated as a prefix and the six-digit split 2-4
    // applies.
    QTest::newRow("short 0505") << "050512" << "05-0512";
    // Text with no digits at all formats to an empty string.
    QTest::newRow("letters only") << "abcdefg" << "";
    // An overlong number keeps "02" in front and the last four digits at the end, and all the
    // remaining digits go into the middle part.
    QTest::newRow("long digits") << "0212345678901234567890" << "02-1234567890123456-7890";
}

void TstInputClasses::telNo()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(FormatTelNo(in), out);
}

// FormatTime rows. out is the accepted time, or empty when the input is refused. shown is the text
// that the refusal message puts in brackets, or empty when no message is expected.
void TstInputClasses::time_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("shown"); // text in the message, "" for none
    QTest::newRow("9") << "9" << "09:00" << "";
    QTest::newRow("1") << "1" << "01:00" << "";
    QTest::newRow("12") << "12" << "12:00" << "";
    QTest::newRow("14") << "14" << "14:00" << "";
    QTest::newRow("0105") << "0105" << "01:05" << "";
    QTest::newRow("1234") << "1234" << "12:34" << "";
    QTest::newRow("14:25") << "14:25" << "14:25" << "";
    // Five digits give "12:45": the expected time is built from the first two and the last two
    // digits.
    QTest::newRow("12345") << "12345" << "12:45" << "";
    // Three digits and six digits are refused silently, with an empty result and no message.
    QTest::newRow("930") << "930" << "" << "";
    QTest::newRow("six") << "123456" << "" << "";
    // An out-of-range hour or minute brings a message. A one- or two-character input such as "99"
    // or "ab" is shown with ":00" appended, so the message shows the time as it was read.
    QTest::newRow("2400") << "2400" << "" << "24:00";
    QTest::newRow("99") << "99" << "" << "99:00";
    QTest::newRow("12:60") << "12:60" << "" << "12:60";
    QTest::newRow("25:61") << "25:61" << "" << "25:61";
    QTest::newRow("letters") << "ab" << "" << "ab:00";
}

void TstInputClasses::time()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, shown);
    const TimeResult r = FormatTime(in);
    QCOMPARE(r.text, out);
    QCOMPARE(r.message, shown.isEmpty() ? QString() : FormatTimeMessage(shown));
    if (!shown.isEmpty())
        QVERIFY(r.message.startsWith("[" + shown + "]는 시간형식이 아닙니다.(00:00~23:59)\r\n시:분 방식으로 입력하세요.\r\n"
                                     "예) 14:25 또는 1425\r\n     01:05 또는 0105"));
}

// Format334 rows. The digits are dashed into groups of 3, 3 and 4 from the right, and any extra
// leading digits stay in the first group.
void TstInputClasses::form334_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("ten") << "1234567890" << "123-456-7890";
    QTest::newRow("leading zero") << "0101234567" << "010-123-4567";
    // Nine digits get a leading zero to make ten digits before they are dashed.
    QTest::newRow("nine") << "123456789" << "012-345-6789";
    QTest::newRow("dashed") << "123-456-7890" << "123-456-7890";
    QTest::newRow("eleven") << "12345678901" << "1234-567-8901";
    // Eleven digits starting with 0 lose that zero and are dashed as ten digits. Eleven digits
    // without a leading zero keep a four-digit first group.
    QTest::newRow("eleven zero") << "01012345678" << "101-234-5678";
    // When the input is not all digits and dashes, only the dashes are removed and no new ones are
    // added.
    QTest::newRow("not a number") << "12-ab-3" << "12ab3";
    QTest::newRow("twenty five digits") << "1234567890123456789012345" << "123456789012345678-901-2345";
}

void TstInputClasses::form334()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Format334(in), out);
}

// ByteLength counts an ASCII character as 1 and a Hangul character as 2. CutToBytes keeps the
// longest leading part that fits in the given count.
void TstInputClasses::bytes()
{
    QCOMPARE(ByteLength("abc"), qint64(3));
    QCOMPARE(ByteLength(QString::fromUtf8("가나다라마")), qint64(10));
    QCOMPARE(ByteLength(QString::fromUtf8("a가")), qint64(3));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // The emoji is two UTF-16 units and counts as 2 in total, so "a" plus the emoji is 3.
    QCOMPARE(ByteLength(emoji), qint64(2));
    QCOMPARE(ByteLength(QString("a") + emoji), qint64(3));
    QCOMPARE(CutToBytes(QString::fromUtf8("가나다라마"), 8), QString::fromUtf8("가나다라"));
    QCOMPARE(CutToBytes(QString::fromUtf8("a가나"), 4), QString::fromUtf8("a가"));
    // A limit of 5 ends inside the third Hangul character, and that character is dropped whole
    // rather than split, giving 4 bytes.
    QCOMPARE(CutToBytes(QString::fromUtf8("가나다"), 5), QString::fromUtf8("가나"));
    // With a limit of 2, "a" uses 1 byte and the emoji needs 2 more. The emoji does not fit, so
    // its surrogate pair is never split.
    QCOMPARE(CutToBytes(QString("a") + emoji + emoji, 2), QString("a"));
    QCOMPARE(CutToBytes(QString("a") + emoji + emoji, 3), QString("a") + emoji);
    // A limit of 0 gives an empty string.
    QCOMPARE(CutToBytes("abc", 0), QString());
    // A text beyond any 16-bit count is still counted exactly.
    const QString big(70000, QChar(0xAC00));
    QCOMPARE(ByteLength(big), qint64(140000));
    // A limit of 100001 fits 50000 two-byte characters (100000 bytes). The odd byte that is left
    // over cannot hold another one.
    QCOMPARE(CutToBytes(big, 100001).size(), 50000);
    // The message reports the current length first and the maximum second, and it notes that each
    // Hangul character counts as 2.
    QCOMPARE(OverLengthMessage(10, 8),
             QString::fromUtf8("최대 입력 길이를 초과하였습니다. 입력된 자료는 길이에 맞게 자동으로 짤립니다.\r\n\r\n"
                               "현재 입력된 길이는 10 이며, 최대입력 길이는 8 입니다.\r\n(한글은 한 글자당 길이가 2입니다.)"));
}

QTEST_GUILESS_MAIN(TstInputClasses)
#include "tst_inputclasses.moc"
