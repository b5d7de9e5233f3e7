#pragma once

class QApplication;

// Fonts, translations and the look shared by the program and its stand-in tools.
void PrepareApplication(QApplication &app);
// Registers every business window and the print entry; defined by the program's main module.
void RegisterBusinessWindows();
