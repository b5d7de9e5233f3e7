#pragma once
#include <QString>

// Input classes of the text box and the rewriting rules behind them. Pure functions of a text,
// a caret and the box's settings; numbers are handled as digit strings, never as floating point.
enum AcceptTypeConst { AcceptAll = 0, AcceptNumber = 1, AcceptAlpha = 2, AcceptTelNo = 3, AcceptTime = 4,
                       AcceptDigits334 = 5 };
enum ConvertCaseConst { CaseNone = 0, CaseUpper = 1, CaseLower = 2 };

namespace InputClass {

// Whether a typed character (code c, as the host left it) is admitted by the class.
bool CharPasses(int acceptType, int c);
// Whether the class converts letter case (0, 2 and the values that act as 0).
bool ConvertsCase(int acceptType);
// The character after the case conversion of convertCase.
int ConvertChar(int convertCase, int c);

// "#,##0" / "#,##0.00..." and "0" / "0.00..." for d decimals.
QString DisplayPattern(int decPlace);
QString ValuePattern(int decPlace);

// A text that reads as a number: digits with "," among those before the point (ignored), at
// most one ".", and a "-" in front of or behind the digits.
bool ReadsAsNumber(const QString &text);
// The text formatted by one of the number patterns above; a text that does not read as a
// number, and the empty text, stay unchanged. Rounds half away from zero.
QString FormatByPattern(const QString &text, const QString &pattern);

// Live number formatting after a change of the box text.
struct LiveResult { bool changed = false; QString text; int caret = 0; };
LiveResult LiveNumberFormat(const QString &text, int caret, int decPlace);

// Setting the separators on or off: whole numbers, "#,##0" or "0".
QString SwitchSeparators(const QString &text, bool showSeparate);
// A number text loaded with the window: empty becomes "0", then a whole number.
QString LoadNumberText(const QString &text, bool showSeparate);
// The number a text begins with is zero: sign, digits, at most one point, up to the first other
// character (a "," too); no digits count as zero.
bool LeadingValueIsZero(const QString &text);
QString ZeroRule(const QString &text);

QString FormatTelNo(const QString &text);
// Time form: the result and, when the text is no time of day, the message to show (result "").
struct TimeResult { QString text; QString message; };
TimeResult FormatTime(const QString &sTime);
QString FormatTimeMessage(const QString &shown);
// "000-000-0000" on the digits, extra digits in front of the first group.
QString Format334(const QString &text);

// Length in bytes of the Korean code page: 1 below 0x80, 2 for any other character.
qint64 ByteLength(const QString &text);
// The longest leading part of whole characters within maxBytes.
QString CutToBytes(const QString &text, qint64 maxBytes);
// The over-length message of a box left with too long a text.
QString OverLengthMessage(qint64 length, qint64 maxLength);
QString OverLengthTitle();

} // namespace InputClass
