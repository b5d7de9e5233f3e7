#pragma once
#include <QList>
#include <QString>

class QEvent;
class QKeyEvent;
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
const QKeyEvent *WindowKeyPress(const QWidget *window, QObject *o, QEvent *e);

void SetFormStyle(QWidget *window, bool setIcon = true);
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
