#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>

class QKeyEvent;
class QWidget;

// Colours as the controls keep them: 0x00BBGGRR, or 0x80000000 + n for system colour n.
constexpr quint32 vbWindowBackground = 0x80000005u;
constexpr quint32 vbWindowText = 0x80000008u;
constexpr quint32 vbWhite = 0x00FFFFFFu;
constexpr quint32 vbFocusColour = 0x00C0E0FFu; // red 255, green 224, blue 192
QColor OleToColor(quint32 ole);

// Key code of a key event as the host windows test it; also tells the full stop (190),
// the keypad point (110), minus (189 / 109) and comma (188) apart.
int ControlKeyCode(const QKeyEvent *e);
// The character a key press types, as a character code: Enter 13, Backspace 8, Esc 27,
// Ctrl+letter 1 to 26; 0 when the key types nothing.
int ControlKeyAscii(const QKeyEvent *e);
// A Tab (next) or Shift+Tab (previous) queued to the focused box, taken after the current
// key event; it passes through the validation of the window like a typed Tab.
void QueueTab(QWidget *box, bool forward);

// TabStop of a control: whether Tab reaches its box (a click still does).
bool BoxTabStop(const QWidget *box);
void SetBoxTabStop(QWidget *box, bool on);

// Twips of the control layouts to pixels and back (the screen's logical resolution).
int Tw(int twips);
int TwY(int twips);
int PxTw(int px);
int PxTwY(int px);

// Saved design data: an entry equal to its default is left out, a missing one reads as its default.
template <typename T>
T PropRead(const QVariantMap &bag, const char *name, const T &def)
{
    const auto it = bag.constFind(QLatin1String(name));
    return it == bag.constEnd() ? def : it->template value<T>();
}
template <typename T>
void PropWrite(QVariantMap &bag, const char *name, const T &value, const T &def)
{
    if (!(value == def))
        bag.insert(QLatin1String(name), QVariant::fromValue(value));
}
// The font a control takes when none was saved: that of its host window.
QFont HostFont(const QWidget *control);
// The date message of every date box.
QString DateFormatMessage();
QString DateFormatTitle();
