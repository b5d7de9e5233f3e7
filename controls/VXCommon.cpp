/*
 * Shared helpers for the controls. They convert the controls' stored colour values to QColor and
 * turn Qt key events into the codes the host handlers test. They also queue Tab moves, set tab
 * stops, convert twips through the modTwips functions, and supply the fallback font and the date
 * box message texts.
 */
#include "controls/VXCommon.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modTwips.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

QColor OleToColor(quint32 ole)
{
    // With the high bit set, the low byte picks a system colour from the application palette, and
    // any unmapped number falls back to the window colour. Otherwise the low byte is red, so
    // 0x00FF0000 is pure blue.
    if (ole & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (ole & 0xFFu) {
        case 5: return pal.color(QPalette::Base);        // window background
        case 8: return pal.color(QPalette::Text);        // window text
        case 15: return pal.color(QPalette::Button);     // button face
        case 18: return pal.color(QPalette::ButtonText);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

int ControlKeyCode(const QKeyEvent *e) { return VbKeyCode(e); }

int ControlKeyAscii(const QKeyEvent *e)
{
    const int k = e->key();
    switch (k) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    // Tab, Shift+Tab and Delete act as keys but type no character.
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Delete: return 0;
    default: break;
    }
    const Qt::KeyboardModifiers m = e->modifiers();
    // Ctrl with a letter gives its control code, so Ctrl+C gives 3, and Ctrl with any other key
    // types nothing. When Alt is held as well, the key goes on to its text.
    if ((m & Qt::ControlModifier) && !(m & Qt::AltModifier)) {
        if (k >= Qt::Key_A && k <= Qt::Key_Z)
            return 1 + (k - Qt::Key_A);
        return 0;
    }
    const QString t = e->text();
    if (t.isEmpty())
        return 0;
    // The first full code point is used, so a character outside the basic plane is not split into
    // halves; 0x7F is dropped as a typed character.
    const char32_t c = t.toUcs4().value(0);
    if (c == 0x7F)
        return 0;
    return int(c);
}

void QueueTab(QWidget *box, bool forward)
{
    if (!box)
        return;
    // The event is posted, not sent, so the Tab is handled after the current key event returns; Qt
    // owns the posted event and deletes it.
    QApplication::postEvent(box, forward ? new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier)
                                         : new QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier));
}

bool BoxTabStop(const QWidget *box) { return box->focusPolicy() & Qt::TabFocus; }

// ClickFocus lets the mouse still focus the box while keeping Tab off it.
void SetBoxTabStop(QWidget *box, bool on) { box->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

int Tw(int twips) { return TwipsToPxX(twips); }
int TwY(int twips) { return TwipsToPxY(twips); }
int PxTw(int px) { return PxToTwipsX(px); }
int PxTwY(int px) { return PxToTwipsY(px); }

QFont HostFont(const QWidget *control)
{
    // A null control, or one without a parent, takes the application font.
    const QWidget *host = control ? control->parentWidget() : nullptr;
    return host ? host->font() : QApplication::font();
}

QString DateFormatMessage()
{
    return QStringLiteral("날짜의 입력형식이 잘못 되었거나,          ") + QStringLiteral("\r\n")
           + QStringLiteral("존재하지 않는 날짜입니다.");
}

QString DateFormatTitle() { return QStringLiteral("날짜입력 확인"); }
