#pragma once
#include <QString>
#include <QVariant>

// The text of a database value, "" for a null.
QString NullToStr(const QVariant &value);
