#pragma once
class QLineEdit;

// "A click selects": the one rule of every single-line box and of the grid's cell editor.
// While a box shows text that the program put there — on arrival by Tab, a key or a click, after
// the grid's Esc gave the old text back, after any question or message box — the next plain
// click into it selects the whole text, so that what is typed replaces it. A click into text
// the clerk is typing on this visit, or a further click, places the caret; a drag selects what
// it covers. The rule goes by the box's state, not by counting clicks.
namespace ClickSelect {

enum Visits {
    ByFocus, // a box: each focus move into it (Tab, a click, a key, the program) is a new visit
    ByOwner, // the grid's editor: its owner says where a visit starts (the editor opening on a cell)
};

// Installs the count of question and message boxes that the rule goes by on the application
// (the program's application-wide rules do, in their order); installing it again does nothing.
void Install();

// Puts the rule on a box; attaching it again does nothing.
void Attach(QLineEdit *box, Visits visits = ByFocus);

// A visit of a ByOwner box starts: with the program's text shown (programText: the next click
// and the focus coming back select it whole) or with text the clerk is typing (clicks place the caret).
void Visit(QLineEdit *box, bool programText);

// A click that reached the box's place but not the box itself (the grid's click on the cell its
// editor stands on, or the click that opened the editor there): it is the box's click. It
// selects the whole text when the next click would; a click during which a question or message
// box came up is none.
void Clicked(QLineEdit *box);

} // namespace ClickSelect
