/*
 * Combo helpers: a lookup by item data that can select the item and emit activated as a user
 * choice, and list sizing converted from twips.
 */
#include "core/util/modComboBox.h"
#include "core/util/modTwips.h"
#include <QAbstractItemView>
#include <QComboBox>

int CmbFindItemData(QComboBox *combo, long itemData, bool select)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i);
        // Items without data are skipped, so such an item never matches itemData 0.
        if (d.isValid() && d.toLongLong() == itemData) {
            if (select) {
                combo->setCurrentIndex(i);
                emit combo->activated(i);
            }
            return i;
        }
    }
    return -1;
}

void CmbSetSize(QComboBox *combo, long dropWidth, long listHeight)
{
    if (!combo || !combo->view())
        return;
    combo->view()->setMinimumWidth(TwipsToPxX(double(dropWidth)));
    combo->view()->window()->setMaximumHeight(TwipsToPxY(double(listHeight)));
}
