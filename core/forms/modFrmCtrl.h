#pragma once
#include <QKeyCombination>
#include <QList>
#include <QRect>
#include <QString>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

// Key codes as the windows test them (the classic virtual-key numbers).
enum VbKey {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyEscape = 27, vbKeySpace = 32,
    vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36,
    vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46,
    vbKeyF1 = 112, vbKeyF2, vbKeyF3, vbKeyF4, vbKeyF5, vbKeyF6, vbKeyF7, vbKeyF8, vbKeyF9, vbKeyF10,
    vbKeyF11, vbKeyF12
};
// Shift argument bits of the key events.
enum VbShift { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
int VbKeyCode(const QKeyEvent *e);
int VbShiftState(const QKeyEvent *e);
// For a window that watches the whole application's events to see its keys first: the key
// press when the event is one aimed at the window or one of its controls, otherwise null.
// A function key held with Ctrl or Alt is not the window's: those keys are the desktop's and
// the main window's (Ctrl+F4 closes the child window, Ctrl+F6 goes to the next one). `own`
// names the few such keys that a window does take (Ctrl+F3 in the vehicle list).
const QKeyEvent *WindowKeyPress(const QWidget *window, QObject *o, QEvent *e, const QList<QKeyCombination> &own = {});

void SetFormStyle(QWidget *window, bool setIcon = true);
// The buttons of a window's title bar.
enum TitleButton { TitleClose = 1, TitleMinimise = 2, TitleMaximise = 4 };
// Gives a window exactly these title-bar buttons. kind: the window's type and border hints
// (Qt::Dialog, Qt::Window, Qt::MSWindowsFixedSizeDialogHint); none keeps what it has.
void SetTitleButtons(QWidget *window, int buttons, Qt::WindowFlags kind = {});
// Every time the window is shown: the Tab key walks its controls in `order`, or, without one, in
// reading order of their places (top to bottom, then left to right); and when no control of the
// window holds the focus yet, `first` takes it, or the first enabled box in that order (a
// button only when the window has no box).
void InitFormFocus(QWidget *window, const QList<QWidget *> &order = {}, QWidget *first = nullptr);
// The tab stops of a window in reading order of their places; each control counts once (the
// box inside a composite control, not its parts' parents).
QList<QWidget *> ControlsByPlace(QWidget *window);
// The first control of the list that can take the focus now, boxes before buttons.
QWidget *FirstBox(const QList<QWidget *> &order);
// The control that takes the keys first in a window: the one InitFormFocus named, or its first box.
QWidget *FirstControl(QWidget *window);
// A control of the window that Tab could reach now (enabled, shown within the window).
bool CanTakeFocus(const QWidget *control, const QWidget *window);
// Asked as the keys leave a control: they leave because the program is being left (minimised,
// another program's window active), for no control of the program. Coming back is then no
// new visit of the control, and nothing typed into it has ended.
bool FocusLeavesProgram();
// Moves a window into the available screen (a child window of the main window: into the main
// window's client area), the same way across and down: the whole frame where it fits, else its
// left (top) edge at the area's, so that its title bar and the corner with its caption can be
// reached. Only the place changes; the size stays.
QRect KeepFrameInside(const QRect &frame, const QRect &available);
void FormFocus(QWidget *window);
// Every loaded window: the top-level windows and the child windows of the main window.
QList<QWidget *> LoadedForms();
QWidget *FindForm(const QString &name);
void UnloadFormsExcept(const QString &name);
// Places a dialog next to an anchor control (twips), or centres it on the screen without one.
void MoveFormNearControl(QWidget *window, QWidget *anchor, long hAlign, long vAlign, long dx = 0, long dy = 0);
bool IsEmptyRequired(QWidget *control, const QString &label, bool zeroIsEmpty);
// Enter and Down move to the next field, Up to the previous one; the key stays for the caller.
void EnterToTab(int keyCode);
void SelectAllText();
// The box selects its whole text whenever the focus moves into it, and a click selects it as
// the program's rule says (core/forms/ClickSelect.h).
void SelectAllOnFocus(QLineEdit *box);
