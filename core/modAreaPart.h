#pragma once
#include <QString>

class QComboBox;

// Names of the open offices by code 0..9 (slot 10 stays empty).
extern QString AreaPartNames[11];

// Raises DbError when the query fails (after the query box).
void LoadAreaPartNames();
// Items "<code> <name>" with the code as item data; selects item `index` when there is one.
void FillAreaPartCombo(QComboBox *combo, int index);
// The office's smallest open vehicle code after `previous` (text order), "" when none. Raises.
QString GetNextCarCode(long office, const QString &previous);
