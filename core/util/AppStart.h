#pragma once

class QApplication;

// The program's application: its name, the fonts, translations and look it shares with its
// stand-in tools (AppLook), and the rule of the Space key on its buttons (ButtonKeys).
void PrepareApplication(QApplication &app);
// Registers every business window and the print entry; defined by the program's main module.
void RegisterBusinessWindows();
