#pragma once
// Space ticks a check box, picks an option button, presses a button, opens a drop-down list and
// ticks the row of a tick list, as on the desktop, but only alone: Space held with Shift, Ctrl
// or Alt does none of it.
// Shift+Space is the input method's Hangul switch where text is typed; on a control that takes
// no text the input method is not asked, and without this rule the key would tick the box.
// One rule for every such control of the program; installing it again does nothing.
namespace ButtonKeys {
void Install();
}
