/*
 * Maps a null database value to an empty QString, and anything else to its text.
 */
#include "core/util/modString.h"

QString NullToStr(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }
