#pragma once

class QApplication;

// Keeps a syllable that the input method is still composing in the box where it was typed.
// A mouse press anywhere finishes the composition in the focused box first, before the press
// can move the focus. Some input methods then deliver the same text once more, after the focus
// has moved; that late copy is dropped, so the text lands once.
namespace ImeGuard {

// Installs the guard on the application; calling it again does nothing.
void Install(QApplication &app);

} // namespace ImeGuard
