#pragma once
// The right-button menu of the business windows' grids: row height, font size, reset of the
// window's stored settings, subtotal rows hidden or shown, and (when asked) the report-column
// chooser and the list of sheet keys.
#include <QString>

class QWidget;
class fpSpread;

void ShowGridMenu(QWidget *frm, fpSpread *spr, bool bRptCols, const QString &sSuffix, bool bShortcuts, bool bSubtotal);
void ShowSheetShortcuts(fpSpread *spr);
// A one-line question with a default answer; "" when cancelled. Tests answer it as a modal
// QInputDialog.
QString GridInputBox(QWidget *parent, const QString &prompt, const QString &title, const QString &def);
