#pragma once

class QComboBox;

// Index of the first item with that item data, -1 for none; selecting counts as a choice.
int CmbFindItemData(QComboBox *combo, long itemData, bool select);
// Width of the opened list and its height, in twips.
void CmbSetSize(QComboBox *combo, long dropWidth, long listHeight);
