#pragma once
#include <QString>

class QWidget;

// The slip window of that name: the open one, or a new one (a child window of the main
// window when there is one). nullptr for a name that is no slip window.
QWidget *OpenSlipForm(const QString &name);
// Registers the four slip windows by name, for the main window's menus.
void RegisterSlipWindows();
