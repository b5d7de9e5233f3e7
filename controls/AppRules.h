#pragma once

class QApplication;

// The program's application-wide rules, installed in one order, the same in the program and in
// every test that shows a window (the tests reach them through their support library). An
// application-wide rule installed later sees an event earlier, so the order below is also the
// order in which they see events, last first:
//   1. the name, the look, the desktop dialogs' language and the Space keys of buttons
//      (PrepareApplication);
//   2. the input-method guard (ImeGuard), which finishes a composition at a press;
//   3. the keys of drop-down lists (DropListKeys);
//   4. the check of a control before it gives up the focus (ValidationGate);
//   5. the count of question and message boxes that "a click selects" goes by (ClickSelect);
//   6. the watch of open pop-ups (OutsideClick), which holds back a press outside them before
//      any other rule can act on it.
// No rule installs itself at first use.
void InstallAppRules(QApplication &app);
