/*
 * Names a date's weekday through the default QLocale, whose day numbering matches QDate's
 * Monday-first numbering.
 */
#include "core/util/modDate2.h"
#include <QLocale>

QString GetWeekdayName(const QDate &date, bool abbreviate)
{
    return QLocale().dayName(date.dayOfWeek(), abbreviate ? QLocale::ShortFormat : QLocale::LongFormat);
}
