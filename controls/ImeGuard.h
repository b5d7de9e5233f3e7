#pragma once

class QApplication;

// Keeps a syllable that the input method is still composing in the box where it was typed.
// A mouse press anywhere finishes the composition in the focused box first, before the press
// can move the focus. Some input methods then deliver the same text once more, to whatever has
// the focus when it arrives, which may be seconds later when the press started a slow save; that
// late copy is dropped, so the text lands once. The same holds for every other focus move that
// finishes a composition (the mouse wheel over a list, the program's own moves).
// A composition begun on a grid, table, list or tree whose cell opens an editor on a typed key
// goes on in that cell's editor, from its first letter.
namespace ImeGuard {

// Installs the guard on the application; calling it again does nothing.
void Install(QApplication &app);

} // namespace ImeGuard
