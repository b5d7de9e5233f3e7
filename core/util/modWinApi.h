#pragma once
#include <QPoint>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;

// A context menu at the mouse cursor built from items: "-" a separator, "X" greys the next
// command, "NNcaption" a command numbered NN. Returns the chosen number, 0 for none.
long ShowPopupMenu(QWidget *owner, const QStringList &items);
// Tests choose in place of the user: called with the open menu before it runs.
void SetPopupMenuChooser(std::function<void(QMenu *)> chooser);
