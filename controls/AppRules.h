#pragma once

class QApplication;

// The program's application-wide rules, in the order the program depends on: its name, look
// and the Space keys of buttons (PrepareApplication), the input-method guard, then the keys of
// drop-down lists. The program installs them at start; every test that drives its windows
// installs them the same way, so that it tests the program as it runs.
void InstallAppRules(QApplication &app);
