#pragma once
#include <QString>

class QComboBox;
class QFont;
class QWidget;

// Names of the open offices by code 0..9 (slot 10 stays empty).
extern QString AreaPartNames[11];

// Raises DbError when the query fails (after the query box).
void LoadAreaPartNames();
// Items "<code> <name>" with the code as item data; selects item `index` when there is one.
void FillAreaPartCombo(QComboBox *combo, int index);
// A window's office combo ("cmbAreaPart"), pale yellow as every window shows it.
QComboBox *MakeAreaPartCombo(QWidget *parent, const QFont &font);
// The code of the office chosen in the combo; `none` while no office is chosen.
int AreaPartCode(const QComboBox *combo, int none);
// The office's smallest open vehicle code after `previous`, in the order the vehicle lists show
// (text order, letters without case), "" when none. Raises.
QString GetNextCarCode(long office, const QString &previous);
