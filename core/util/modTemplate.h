#pragma once

class QWidget;

// Fills a search-mode combo (a VXCombo or a plain combo box) with the four search modes, selects
// the item index when there is one, and sizes the opened list 2500 x 2000 twips.
void FillSearchModeCombo(QWidget *combo, int index);
