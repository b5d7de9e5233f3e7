#pragma once
#include <functional>

class QWidget;

// A box or grid cell for digits, Latin letters or a date takes no composition: while it says
// so, it tells the input method that it takes no text, so that its keys arrive as typed whatever
// mode the input method is in (Shift+Space switches nothing there either), and Hangul that still
// reaches it (a syllable finished as the focus came in) is dropped. One rule for every such box.
namespace NoComposition {

// From now on w takes no composition while refuses() says so; without refuses, never.
void Attach(QWidget *w, std::function<bool()> refuses = {});

// What refuses() says may have changed: the input method asks w again when w has the focus.
void Changed(QWidget *w);

} // namespace NoComposition
