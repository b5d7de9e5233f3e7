#pragma once
class QKeyEvent;

// The keys that an open drop-down list does not keep for itself. An open list holds the
// keyboard, so without this rule Tab would walk inside the list and a window's function keys
// would never reach the window. Tab and Shift+Tab close the list, keeping the row chosen in it
// (picked as Enter picks it), and move the focus on; a function key closes it the same way and
// goes to the box, where the window takes it as it does with the list closed (F4, which a
// window leaves alone, only closes it).
// Alt+Down and Alt+Up open a closed list and close an open one (keeping the row chosen in it),
// as the desktop's drop-down lists do; without Alt, Up and Down stay the box's own.
// A click outside an open list closes it, the choice as it was, and then goes on to what it
// clicked (OutsideClick).
// One rule for every combo box of the program; installing it again does nothing.
namespace DropListKeys {
void Install();
// Whether an open list hands this key on to its box.
bool PassesOn(const QKeyEvent *e);
// Whether this key opens or closes the list of the box it is typed in.
bool TogglesList(const QKeyEvent *e);
}
