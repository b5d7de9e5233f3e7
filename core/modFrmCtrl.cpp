/*
 * Key events are turned into the classic numeric key code and shift bits, which the windows' key
 * handling and the field helpers then test. Windows are found by case-insensitive object name in a
 * list that is built fresh from the top-level widgets and the main window's MDI area on each call.
 * They can then be focused, placed in twips next to a control, closed or recoloured. The entry
 * helpers check required fields, move focus on Enter and arrow keys by posting Tab key presses,
 * and select a field's text. Nothing is kept between calls.
 */
#include "core/modFrmCtrl.h"
#include "core/frmMain.h"
#include "core/modBasic.h"
#include "core/modMsgBox.h"
#include "core/modTwips.h"
#include "core/PreviewEntry.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVariant>

// F keys map by offset, so F5 gives 112 + 4 = 116. Main-row digits and letters keep their Qt code,
// which equals their ASCII code: Key_A is 65.
int VbKeyCode(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab: case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    default: break;
    }
    // The keypad flag is only read after the named keys above, so keypad Enter still gives
    // vbKeyReturn.
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // Keypad digits are 96 and up: keypad 3 gives 99, while main-row 3 gives 51.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    switch (k) {
    case Qt::Key_Asterisk: return 106;
    // Without the keypad flag, plus and equal both report 187.
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    default: break;
    }
    // Keys without a code of their own (Hangul, symbols) carry none.
    return 0;
}

// The bits add up: Ctrl+Shift gives 1 | 2 = 3.
int VbShiftState(const QKeyEvent *e)
{
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= vbShiftMask;
    if (e->modifiers() & Qt::ControlModifier) s |= vbCtrlMask;
    if (e->modifiers() & Qt::AltModifier) s |= vbAltMask;
    return s;
}

// The widget check comes before the cast. Events for widgets of another window return null, so an
// application-wide filter can pass them on untouched.
const QKeyEvent *WindowKeyPress(const QWidget *window, QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(o);
    if (w != window && !window->isAncestorOf(w))
        return nullptr;
    return static_cast<const QKeyEvent *>(e);
}

void SetFormStyle(QWidget *window, bool setIcon)
{
    if (setIcon)
        if (frmMain *m = MainWindow())
            window->setWindowIcon(m->windowIcon());
    // With gSpreadShadow off, only the icon is set.
    if (!gSpreadShadow)
        return;
    const QColor designLabel(0x00, 0x80, 0x80); // &H808000
    for (SSPanel *p : window->findChildren<SSPanel *>()) {
        // Only panels still in this exact colour are restyled; a panel given another colour keeps
        // it. A caption starting with '*' gets blue text, any other caption dark green.
        if (p->BackColor() != designLabel)
            continue;
        p->setBackColor(QColor(185, 220, 185));
        p->setForeColor(p->Caption().startsWith('*') ? QColor(3, 55, 150) : QColor(3, 55, 6));
    }
    for (ChameleonButton *b : window->findChildren<ChameleonButton *>())
        b->setMousePointer(0);
}

// Top-level widgets are listed only when they have an object name, and MDI frames are skipped. For
// a main window whose central widget is an MDI area, the named content widget of each subwindow is
// added after it. Unnamed windows are never listed, so they cannot be found by name.
QList<QWidget *> LoadedForms()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->objectName().isEmpty() && !qobject_cast<QMdiSubWindow *>(w))
            out << w;
        if (auto *m = qobject_cast<QMainWindow *>(w))
            if (auto *area = qobject_cast<QMdiArea *>(m->centralWidget()))
                for (QMdiSubWindow *sub : area->subWindowList())
                    if (sub->widget() && !sub->widget()->objectName().isEmpty())
                        out << sub->widget();
    }
    return out;
}

// The first match in LoadedForms order wins when two windows share a name.
QWidget *FindForm(const QString &name)
{
    for (QWidget *w : LoadedForms())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

bool IsFormLoaded(const QString &name) { return FindForm(name) != nullptr; }

// A window inside an MDI subwindow is closed through its frame, so the frame goes too. The window
// kept is matched without case. A window's close handler may refuse the close.
void UnloadFormsExcept(const QString &name)
{
    for (QWidget *w : LoadedForms()) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->close();
        else
            w->close();
    }
}

// With no window, run error 91 is reported and nothing else happens.
void FormFocus(QWidget *window)
{
    if (!window) {
        ShowRunError(91, QStringLiteral("개체 변수가 설정되어 있지 않습니다."), QStringLiteral("FormFocus"),
                     QStringLiteral("Module"), QStringLiteral("modFrmCtrl"));
        return;
    }
    // A child window is restored and activated within its MDI area before the focus goes to its
    // content. A top-level window is instead raised and activated on the desktop.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        sub->show();
        if (sub->isMinimized())
            sub->showNormal();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        window->setFocus();
        return;
    }
    window->show();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    window->setFocus();
}

// Works in twips: pixel sizes are multiplied by twips per pixel, dx and dy are added in twips, and
// the result is divided back to pixels. For example, with 15 twips per pixel, an anchor at x=100
// px and 80 px wide, a 200 px window and hAlign 1: left = 1500 - 3000 + 1200 = -300 twips, which
// is -20 px, so the right edges line up.
void MoveFormNearControl(QWidget *window, QWidget *anchor, long hAlign, long vAlign, long dx, long dy)
{
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const double W = window->frameGeometry().width() * tx, H = window->frameGeometry().height() * ty;
    double left, top;
    // Without an anchor the window is centred on the primary screen, or on a 1024x768 area when
    // there is no screen.
    if (!anchor) {
        const QRect scr = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
        left = (scr.width() * tx - W) / 2;
        top = (scr.height() * ty - H) / 2;
    } else {
        const QPoint p = anchor->mapToGlobal(QPoint(0, 0));
        const double ax = p.x() * tx, ay = p.y() * ty;
        const double w = anchor->width() * tx, h = anchor->height() * ty;
        // hAlign 1 aligns the right edges and 2 centres; any other value aligns the left edges.
        switch (hAlign) {
        case 1: left = ax - W + w; break;
        case 2: left = ax - (W - w) / 2; break;
        default: left = ax; break;
        }
        // vAlign 4 puts the window above the anchor, 5 centres it, and 6 aligns the top edges; any
        // other value puts it below.
        switch (vAlign) {
        case 4: top = ay - H; break;
        case 5: top = ay - (H - h) / 2; break;
        case 6: top = ay; break;
        default: top = ay + h; break;
        }
    }
    // int() drops the fraction toward zero.
    window->move(int((left + dx) / tx), int((top + dy) / ty));
}

// Line edits and combos are read directly. Other controls are read from a "Text" property, then a
// "text" property. When neither exists, the result is the empty string.
static QString controlText(QWidget *c)
{
    if (auto *e = qobject_cast<QLineEdit *>(c))
        return e->text();
    if (auto *cb = qobject_cast<QComboBox *>(c))
        return cb->currentText();
    QVariant v = c->property("Text");
    if (!v.isValid())
        v = c->property("text");
    return v.toString();
}

// Returns true when the field counts as empty. The text is not trimmed, so a single space counts
// as filled. With zeroIsEmpty, exactly "0" counts as empty, but "00" does not.
bool IsEmptyRequired(QWidget *control, const QString &label, bool zeroIsEmpty)
{
    const QString t = controlText(control);
    if (!(t.isEmpty() || (zeroIsEmpty && t == QLatin1String("0"))))
        return false;
    if (label.isEmpty())
        MsgInfo(QStringLiteral("필수 입력사항을 입력하지 않았습니다."), QStringLiteral("필수입력"));
    else
        MsgInfo("[" + label + "]" + QStringLiteral("은(는) 필수 입력 사항입니다."), QStringLiteral("필수입력"));
    // A hidden or disabled control is left without focus; the message has still been shown.
    if (control->isEnabled() && control->isVisible())
        control->setFocus();
    return true;
}

// The Tab or Backtab press is posted, so it is handled after the caller's key handler returns, and
// Qt takes ownership of the event. Other key codes do nothing.
void EnterToTab(int keyCode)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    if (keyCode == vbKeyReturn || keyCode == vbKeyDown)
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    else if (keyCode == vbKeyUp)
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier));
}

// Only line edits, spin boxes and editable combos are affected; other widgets are left as they
// are.
void SelectAllText()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        s->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        c->lineEdit()->selectAll();
}

void SetTitlePanelStyle(SSPanel *panel)
{
    panel->setBackColor(QColor(234, 233, 233));
    panel->setForeColor(QColor(87, 159, 174));
    QFont f = panel->font();
    f.setBold(true);
    f.setPointSize(16);
    panel->setFont(f);
    panel->setFont3D(2);
}
