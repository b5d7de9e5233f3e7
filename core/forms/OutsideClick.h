#pragma once
#include <functional>

class QWidget;

// A click outside an open pop-up — a drop-down list, the calendar, the period picker — closes
// it and then does what the same click does with nothing open: the box or cell clicked takes
// the keys, and a button clicked is pressed. One rule for every pop-up of the program.
// The click is held back while the pop-up closes and its owner finishes (a calendar's owner
// gives its box the focus back and takes the date), then handed to what is under it, as a
// click of the window system is. Qt's own pop-up handling does not: under a window manager it
// may swallow the click and leave no widget with the keys.
namespace OutsideClick {

// Installs the watch on the application (the program's application-wide rules do, in their
// order); installing it again does nothing.
void Install();

// From now on a press outside `popup` (and the windows it opened), anywhere in the program, is
// held back; the first one closes the pop-up by `close` when it is still shown. A press on
// `own` (the combo box of a list) is left to the pop-up's own handling. A press in another
// modal window (a message box of the owner) is left alone. Pop-ups begun while one is open
// stack on it; a click outside several closes them all, top first, and goes on once the last
// of them has ended. Another window coming forward closes them too.
void Begin(QWidget *popup, std::function<void()> close, QWidget *own = nullptr);

// The pop-up's owner has finished: the click held back, if any, goes on to what is under its
// point, after the events queued so far.
void End(QWidget *popup);

} // namespace OutsideClick
