#pragma once
#include <QDate>
#include <QString>

// Weekday name of a date in the system's language (short form when abbreviate).
QString GetWeekdayName(const QDate &date, bool abbreviate);
