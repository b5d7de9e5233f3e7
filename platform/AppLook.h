#pragma once
#include <QFont>
#include <QString>

class QColor;
class QComboBox;
class QCoreApplication;
class QIcon;
class QRect;

// The set-up and look that the program and every outside program share.
namespace AppLook {

// Korean texts of Qt's own boxes, buttons and dialogs (확인, 취소, 예, 아니요; see DialogText), the
// Korean locale, and for a program with windows: the window fonts of the design mapped to the Nanum fonts, one interface
// font, the program's icon on every window, readable highlighted rows, and the style that fits
// captions into their controls (FitCaption, the tip of a caption in dots) and greys out
// disabled captions whatever their own colour.
void Prepare(QCoreApplication &app);

// The program's icon.
QIcon ProgramIcon();

// The family every window draws its texts in.
QString InterfaceFamily();

// The font, no larger than `font`, in which `text` drawn with `flags` fits the width of `rect`
// (and its height when the text wraps or has several lines). The Nanum fonts are wider than the
// fonts the controls were sized for: a caption shrinks a little rather than lose its last
// letters, but never below a readable 7.5 points (its own size when that is smaller); text that
// would need more keeps `font`.
QFont FitFont(const QFont &font, const QRect &rect, int flags, const QString &text);

// A one-line caption: labels, panels, buttons, check boxes and the closed drop-down list. Drawn
// as FitFont draws it; a text too long even at the readable size is drawn at that size with its
// end put in "…" (`elided`), and the control shows the whole text as its tip.
struct FittedCaption {
    QFont font;
    QString text;
    bool elided = false;
};
FittedCaption FitCaption(const QFont &font, const QRect &rect, int flags, const QString &text);

// Contrast ratio of two colours (1 to 21), as the readability guidelines compute it.
double Contrast(const QColor &a, const QColor &b);

// Gives a drop-down list its own back colour, in the box and in the opened list, while its
// highlighted row keeps the readable highlight colours.
void SetListBackColour(QComboBox *combo, const QColor &colour);

// The closing message of an outside program: a box under `title` with the program's icon and
// 확인, or with PELMORA_QUIET=1 a line on the standard output (standard error when !ok).
// Returns the exit code, 0 when ok.
int ToolFinish(bool ok, const QString &title, const QString &text);

} // namespace AppLook
