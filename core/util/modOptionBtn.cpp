/*
 * Finds the position of the checked button in a group, skipping null entries.
 */
#include "core/util/modOptionBtn.h"
#include <QAbstractButton>

int GetSelOptionIdx(const QList<QAbstractButton *> &group)
{
    for (int i = 0; i < group.size(); ++i)
        if (group[i] && group[i]->isChecked())
            return i;
    return 0;
}
