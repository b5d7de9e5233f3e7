/*
 * Text rules for the input boxes: which typed characters each accept type lets through and whether
 * it converts case, number formatting by "#,##0.00"-style patterns, reformatting a number box
 * while typing with its caret, and the telephone, time and 3-3-4 digit layouts. parseNumber and
 * formatNumber handle numbers as digit strings, not floating values, so rounding and grouping work
 * at any length. Lengths count one byte per ASCII character and two per other character.
 */
#include "controls/InputClasses.h"
#include <QChar>

namespace InputClass {

bool CharPasses(int acceptType, int c)
{
    // Codes 8 and 13 pass for every accept type, so backspace and Enter keep working.
    if (c == 8 || c == 13)
        return true;
    switch (acceptType) {
    case AcceptNumber:
        // A number box takes digits and the minus sign only; the point is not among them.
        return c == '-' || (c >= '0' && c <= '9');
    case AcceptAlpha:
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    case AcceptTelNo:
    case AcceptTime:
    case AcceptDigits334:
        return c >= '0' && c <= '9';
    // Any other accept type, unknown values included, lets every character through.
    default:
        return true;
    }
}

bool ConvertsCase(int acceptType)
{
    return !(acceptType == AcceptNumber || acceptType == AcceptTelNo || acceptType == AcceptTime
             || acceptType == AcceptDigits334);
}

int ConvertChar(int convertCase, int c)
{
    // Zero and negative codes come back untouched and never reach QChar.
    if (c <= 0)
        return c;
    if (convertCase == CaseUpper)
        return int(QChar::toUpper(char32_t(c)));
    if (convertCase == CaseLower)
        return int(QChar::toLower(char32_t(c)));
    return c;
}

QString DisplayPattern(int d)
{
    // Example: 2 decimals give "#,##0.00" here and "0.00" in ValuePattern; zero or fewer give no
    // point.
    return d > 0 ? QStringLiteral("#,##0.") + QString(d, QLatin1Char('0')) : QStringLiteral("#,##0");
}

QString ValuePattern(int d)
{
    return d > 0 ? QStringLiteral("0.") + QString(d, QLatin1Char('0')) : QStringLiteral("0");
}

namespace {

struct Number {
    bool negative = false;
    QString whole;    // digits before the point, leading zeros removed ("" for none)
    QString fraction; // digits after the point
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Example: " 1,234.5- " reads as negative, whole "1234", fraction "5". One minus is taken at the
// start, else at the end. Commas before the point are skipped without checking their spacing
// ("1,2,3" reads as 123). A comma after the point, a second point, any other character, or no
// digit at all ("-", ".") makes the text unreadable.
bool parseNumber(const QString &text, Number *out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-'))) {
        neg = true;
        t.remove(0, 1);
    } else if (t.endsWith(QLatin1Char('-'))) {
        neg = true;
        t.chop(1);
    }
    bool point = false, anyDigit = false;
    QString whole, fraction;
    for (QChar c : t) {
        if (isDigit(c)) {
            anyDigit = true;
            (point ? fraction : whole) += c;
        } else if (c == QLatin1Char(',') && !point) {
            continue;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!anyDigit)
        return false;
    // "007" keeps "7" and "000" keeps an empty whole part.
    int i = 0;
    while (i < whole.size() && whole[i] == QLatin1Char('0'))
        ++i;
    out->negative = neg;
    out->whole = whole.mid(i);
    out->fraction = fraction;
    return true;
}

// Adds one to a digit string.
QString increment(QString digits)
{
    // Example: "199" becomes "200", "99" becomes "100".
    int i = digits.size() - 1;
    while (i >= 0 && digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits[i].unicode() + 1);
    return digits;
}

// The number rounded half away from zero to `decimals` places, written out.
QString formatNumber(const Number &n, int decimals, bool grouping)
{
    QString whole = n.whole;
    QString frac = n.fraction;
    // Only the first dropped digit decides. The carry runs through whole and fraction as one
    // string, so it can cross the point: whole "9", fraction "996" at 2 places gives
    // increment("999") = "1000", split into "10" and "00".
    if (frac.size() > decimals) {
        const bool up = frac[decimals] >= QLatin1Char('5');
        frac.truncate(decimals);
        if (up) {
            QString all = increment(whole + frac);
            whole = all.left(all.size() - decimals);
            frac = all.right(decimals);
        }
    }
    frac = frac.leftJustified(decimals, QLatin1Char('0'));
    int i = 0;
    // Zeros left in front are removed, keeping at least one digit.
    while (i < whole.size() - 1 && whole[i] == QLatin1Char('0'))
        ++i;
    whole = whole.mid(i);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (grouping) {
        // Example: "1234567" becomes "1,234,567".
        for (int p = whole.size() - 3; p > 0; p -= 3)
            whole.insert(p, QLatin1Char(','));
    }
    // A value that rounds to all zeros loses its minus: "-0.001" at 2 places gives "0.00".
    bool zero = true;
    for (QChar c : whole + frac)
        if (isDigit(c) && c != QLatin1Char('0'))
            zero = false;
    QString out = (n.negative && !zero) ? QStringLiteral("-") : QString();
    out += whole;
    if (decimals > 0)
        out += QLatin1Char('.') + frac;
    return out;
}

} // namespace

bool ReadsAsNumber(const QString &text)
{
    Number n;
    return parseNumber(text, &n);
}

QString FormatByPattern(const QString &text, const QString &pattern)
{
    if (text.isEmpty())
        return text;
    Number n;
    if (!parseNumber(text, &n))
        return text;
    const int point = pattern.indexOf(QLatin1Char('.'));
    // Decimals are the pattern characters after its first point, and grouping is on only for a
    // "#,##" start: "1234.5" with "#,##0.00" gives "1,234.50".
    const int decimals = point < 0 ? 0 : pattern.size() - point - 1;
    return formatNumber(n, decimals, pattern.startsWith(QLatin1String("#,##")));
}

LiveResult LiveNumberFormat(const QString &t, int c, int d)
{
    LiveResult r;
    int e = 0;
    // e counts fraction digits typed beyond d. They are cut before formatting, not rounded:
    // "12.345" with d = 2 gives "12.34".
    const int p = t.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 for none
    if (d > 0 && p > 0)
        e = t.size() - p - d;
    QString n;
    if (e > 0)
        n = FormatByPattern(t.left(t.size() - e), DisplayPattern(d));
    else if (t == QLatin1String("-") || t == QLatin1String("-0"))
        n = t;
    else
        n = FormatByPattern(t, DisplayPattern(d));
    if (n == t) {
        r.text = t;
        r.caret = c;
        return r;
    }
    int c2;
    // A longer result (a comma added) moves the caret one right. When decimals are due and no
    // point is typed yet, the padding lands after the caret: "5" with d = 2 becomes "5.00" and the
    // caret stays. A shorter result moves it one left unless excess digits were cut.
    if (n.size() > t.size())
        c2 = (d > 0 && p == 0) ? c : c + 1;
    else if (n.size() == t.size())
        c2 = c;
    else
        c2 = e > 0 ? c : qMax(0, c - 1);
    r.changed = true;
    r.text = n;
    r.caret = qMin(c2, int(n.size()));
    return r;
}

QString SwitchSeparators(const QString &text, bool on)
{
    // Readable text becomes a whole number either way, so a fraction is rounded off: "1234.5" with
    // on gives "1,235".
    if (!ReadsAsNumber(text))
        return text;
    return FormatByPattern(text, on ? QStringLiteral("#,##0") : QStringLiteral("0"));
}

QString LoadNumberText(const QString &text, bool showSeparate)
{
    const QString t = text.isEmpty() ? QStringLiteral("0") : text;
    return SwitchSeparators(t, showSeparate);
}

bool LeadingValueIsZero(const QString &text)
{
    int i = 0;
    // Looks only at the leading number: one sign, then digits with at most one point, stopping at
    // any other character. "0.00", "-0" and "0a5" count as zero, "00.5" does not; "" counts as
    // zero, so ZeroRule turns it into "0".
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            if (c != QLatin1Char('0'))
                return false;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    return true;
}

QString ZeroRule(const QString &text) { return LeadingValueIsZero(text) ? QStringLiteral("0") : text; }

QString FormatTelNo(const QString &s)
{
    if (s.size() < 6)
        return s;
    QString t;
    // Text that is not a number keeps only its digits: "02)1234-5678" gives "0212345678".
    if (!ReadsAsNumber(s)) {
        for (QChar c : s)
            if (isDigit(c))
                t += c;
    } else {
        t = s;
    }
    if (!(ReadsAsNumber(t) && t.size() > 4))
        return t;
    int a = 0;
    // Area code is 2 digits for "02", 4 for "0505", 3 for another leading 0 with more than eight
    // digits; the last four form the final part and the rest the middle. "0311234567" gives
    // "031-123-4567", "12345678" gives "1234-5678".
    if (t.startsWith(QLatin1String("02")))
        a = 2;
    else if (t.startsWith(QLatin1String("0505")))
        a = 4;
    else if (t.startsWith(QLatin1Char('0')) && t.size() > 8)
        a = 3;
    // A number too short for its area code and a middle part takes the plain form.
    if (a > 0 && t.size() - a - 4 < 0)
        a = 0;
    const QString last = t.right(4);
    if (a > 0)
        return t.left(a) + QLatin1Char('-') + t.mid(a, t.size() - a - 4) + QLatin1Char('-') + last;
    return t.left(t.size() - 4) + QLatin1Char('-') + last;
}

QString FormatTimeMessage(const QString &s)
{
    return QStringLiteral("[") + s + QStringLiteral("]는 시간형식이 아닙니다.(00:00~23:59)") + "\r\n"
           + QStringLiteral("시:분 방식으로 입력하세요.") + "\r\n" + QStringLiteral("예) 14:25 또는 1425") + "\r\n"
           + QStringLiteral("     01:05 또는 0105");
}

TimeResult FormatTime(const QString &sTime)
{
    TimeResult r;
    QString s;
    // One or two characters become an hour ("9" gives "09:00"), four become hh:mm ("1425" gives
    // "14:25"), and five without a colon third get one in place of the middle character. Other
    // lengths return r with neither text nor message set.
    switch (sTime.size()) {
    case 1:
    case 2:
        s = FormatByPattern(sTime, QStringLiteral("0"));
        if (ReadsAsNumber(sTime)) {
            const bool neg = s.startsWith(QLatin1Char('-'));
            QString digits = neg ? s.mid(1) : s;
            s = (neg ? QStringLiteral("-") : QString()) + digits.rightJustified(2, QLatin1Char('0'));
        }
        s += QStringLiteral(":00");
        break;
    case 4:
        s = sTime.left(2) + QLatin1Char(':') + sTime.right(2);
        break;
    case 5:
        s = sTime[2] == QLatin1Char(':') ? sTime : sTime.left(2) + QLatin1Char(':') + sTime.right(2);
        break;
    default:
        return r;
    }
    // Anything not two digits, colon, two digits within 23:59 gets the message, for example
    // "24:00", "-01:00" or "ab:00".
    const bool digits = s.size() == 5 && isDigit(s[0]) && isDigit(s[1]) && s[2] == QLatin1Char(':')
                        && isDigit(s[3]) && isDigit(s[4]);
    if (digits) {
        const int h = s.left(2).toInt(), m = s.right(2).toInt();
        if (h <= 23 && m <= 59) {
            r.text = s;
            return r;
        }
    }
    r.message = FormatTimeMessage(s);
    return r;
}

QString Format334(const QString &text)
{
    QString t = text;
    // With dashes removed, a text already in this layout comes out the same.
    t.remove(QLatin1Char('-'));
    Number n;
    if (!parseNumber(t, &n))
        return t;
    QString digits = formatNumber(n, 0, false);
    const bool neg = digits.startsWith(QLatin1Char('-'));
    if (neg)
        digits.remove(0, 1);
    // Example: "123" gives "000-000-0123", and "12345678901" gives "1234-567-8901".
    digits = digits.rightJustified(10, QLatin1Char('0'));
    const int k = digits.size();
    return (neg ? QStringLiteral("-") : QString()) + digits.left(k - 7) + QLatin1Char('-') + digits.mid(k - 7, 3)
           + QLatin1Char('-') + digits.right(4);
}

namespace {
// Units of one character starting at i (2 for a surrogate pair).
int charUnits(const QString &s, int i)
{
    // A lone surrogate counts as one unit.
    return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}
} // namespace

qint64 ByteLength(const QString &text)
{
    qint64 n = 0;
    // A surrogate pair counts as one character of two bytes: "가a" is 3.
    for (int i = 0; i < text.size(); i += charUnits(text, i))
        n += text[i].unicode() < 0x80 ? 1 : 2;
    return n;
}

QString CutToBytes(const QString &text, qint64 maxBytes)
{
    qint64 n = 0;
    int i = 0;
    // Keeps the longest prefix that fits without splitting a pair: "가나다" cut to 5 gives "가나"; zero
    // or less gives "".
    while (i < text.size()) {
        const int b = text[i].unicode() < 0x80 ? 1 : 2;
        if (n + b > maxBytes)
            break;
        n += b;
        i += charUnits(text, i);
    }
    return text.left(i);
}

QString OverLengthMessage(qint64 length, qint64 maxLength)
{
    return QStringLiteral("최대 입력 길이를 초과하였습니다. 입력된 자료는 길이에 맞게 자동으로 짤립니다.") + "\r\n\r\n"
           + QStringLiteral("현재 입력된 길이는 ") + QString::number(length) + QStringLiteral(" 이며, 최대입력 길이는 ")
           + QString::number(maxLength) + QStringLiteral(" 입니다.") + "\r\n"
           + QStringLiteral("(한글은 한 글자당 길이가 2입니다.)");
}

QString OverLengthTitle() { return QStringLiteral("입력길이 초과"); }

} // namespace InputClass
