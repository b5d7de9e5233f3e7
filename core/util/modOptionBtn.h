#pragma once
#include <QList>

class QAbstractButton;

// Index of the first checked button of a group, 0 when none is.
int GetSelOptionIdx(const QList<QAbstractButton *> &group);
