/*
 * Formats a telephone number with dashes. Non-digits are removed. A number starting with "02" gets
 * a two-digit area code, and any other number of nine or more digits starting with 0 gets a
 * three-digit one. The last four digits always form their own group.
 */
#include "core/util/modVerifyRule.h"

static bool readsAsNumber(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString SplitTelNo(const QString &number, QString *local)
{
    // Five characters or fewer come back unchanged, dashes included.
    if (number.size() <= 5)
        return number;
    QString d = number;
    if (!readsAsNumber(d)) {
        QString only;
        for (QChar c : number)
            if (c >= '0' && c <= '9')
                only += c;
        d = only;
    }
    if (d.size() <= 4 || !readsAsNumber(d))
        return d;
    int a = 0;
    if (d.startsWith(QLatin1String("02")))
        a = 2;
    else if (d.size() >= 9 && d[0] == '0')
        a = 3;
    QString result;
    if (a > 0) {
        // "0212345678" gives a=2 and mid=4, so "02-1234-5678" with local "1234-5678". "12345678"
        // has no area code and gives "1234-5678", with local the same.
        const int mid = d.size() - a - 4;
        // "02" with too few digits for a middle group: left as it is.
        if (mid <= 0)
            return d;
        result = d.left(a) + "-" + d.mid(a, mid) + "-" + d.right(4);
        if (local)
            *local = result.mid(a + 1);
    } else {
        result = d.left(d.size() - 4) + "-" + d.right(4);
        if (local)
            *local = result;
    }
    return result;
}
