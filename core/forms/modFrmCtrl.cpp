/*
 * Shared helpers for the program's windows. They translate Qt key events into the program's key
 * codes and modifier masks, pick out the key presses that belong to a window, style windows, set
 * the tab order and first focus, control title-bar buttons, find and close loaded windows, place
 * windows on screen, and check required fields. ControlsByPlace reads a window's controls in
 * reading order. InitFormFocus installs a filter that applies that order, or a given one, on the
 * first show and fixes the focus on every show. SetTitleButtons pairs window flags with a guard
 * filter that undoes minimise or maximise states the window was not given buttons for.
 */
#include "core/forms/modFrmCtrl.h"
#include "core/forms/ClickSelect.h"
#include "core/forms/MdiChild.h"
#include "core/forms/frmMain.h"
#include "core/util/modBasic.h"
#include "core/util/modMsgBox.h"
#include "core/util/modTwips.h"
#include "core/forms/PreviewEntry.h"
#include "platform/ChameleonButton.h"
#include "platform/SSPanel.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QVector>
#include <algorithm>

// Maps a key to the program's key code. F1 to F12 count up from vbKeyF1, navigation and editing
// keys get their named codes, and digits and letters keep Qt's value, which equals their character
// code. A few punctuation keys get fixed codes that differ on the keypad.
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
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // Keypad digits get a separate range: keypad 7 gives 96 + 7 = 103, while the 7 on the top row
    // gives Qt's 55.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    switch (k) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Semicolon: return 186;
    // Off the keypad, Plus and Equal both give 187, so a caller cannot tell them apart by code.
    case Qt::Key_Equal: return 187;
    default: break;
    }
    // Keys without a code of their own (Hangul, symbols) carry none.
    return 0;
}

// Meta and the keypad flag are ignored, so Shift+Ctrl gives vbShiftMask | vbCtrlMask.
int VbShiftState(const QKeyEvent *e)
{
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= vbShiftMask;
    if (e->modifiers() & Qt::ControlModifier) s |= vbCtrlMask;
    if (e->modifiers() & Qt::AltModifier) s |= vbAltMask;
    return s;
}

// Returns the event only for a key press aimed at the window or a widget inside it, and nullptr
// otherwise. F1 to F35 held with Ctrl, Alt or Meta is passed over unless the window lists that
// combination in own, which leaves unlisted combinations such as Ctrl+F4 to other handlers.
const QKeyEvent *WindowKeyPress(const QWidget *window, QObject *o, QEvent *e, const QList<QKeyCombination> &own)
{
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(o);
    if (w != window && !window->isAncestorOf(w))
        return nullptr;
    const auto *k = static_cast<const QKeyEvent *>(e);
    const Qt::KeyboardModifiers held = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The keypad flag is dropped before the lookup, so a combination listed without it still
    // matches.
    if (held && k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35
        && !own.contains(QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key()))))
        return nullptr;
    return k;
}

// The icon is copied only once the main window exists. The recolouring runs only when
// gSpreadShadow is set and touches only panels in the design colour; captions starting with '*'
// get a different fore colour from the rest.
void SetFormStyle(QWidget *window, bool setIcon)
{
    if (setIcon)
        if (frmMain *m = MainWindow())
            window->setWindowIcon(m->windowIcon());
    if (!gSpreadShadow)
        return;
    const QColor designLabel(0x00, 0x80, 0x80); // &H808000
    for (SSPanel *p : window->findChildren<SSPanel *>()) {
        if (p->BackColor() != designLabel)
            continue;
        p->setBackColor(QColor(185, 220, 185));
        p->setForeColor(p->Caption().startsWith('*') ? QColor(3, 55, 150) : QColor(3, 55, 6));
    }
    for (ChameleonButton *b : window->findChildren<ChameleonButton *>())
        b->setMousePointer(0);
}

// A window of its own (a dialog, a child window of the main window) keeps its controls.
static bool isOwnWindow(const QWidget *w) { return w->isWindow() || qobject_cast<const QMdiSubWindow *>(w); }

// True when some descendant can take focus. Dialogs and child windows are skipped, so their
// controls never count for the container that holds them.
static bool holdsControls(const QWidget *w)
{
    for (const QObject *o : w->children())
        if (o->isWidgetType()) {
            auto *c = static_cast<const QWidget *>(o);
            if (!isOwnWindow(c) && (c->focusPolicy() != Qt::NoFocus || holdsControls(c)))
                return true;
        }
    return false;
}

// A panel or frame counts as one place: its controls follow one another, in their own
// reading order, before the next control beside or below it.
static void collectByPlace(const QWidget *container, QList<QWidget *> &out)
{
    QVector<QWidget *> items;
    for (QObject *o : container->children())
        if (o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (!isOwnWindow(w) && (w->focusPolicy() != Qt::NoFocus || holdsControls(w)))
                items.push_back(w);
        }
    // The sort is stable, so widgets with equal tops keep their creation order before they are
    // split into lines.
    std::stable_sort(items.begin(), items.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    // Places whose tops differ by less than half the lower one's height stand on one line.
    for (int i = 0; i < items.size();) {
        int j = i + 1;
        // Each widget is compared with the line's first item, not the previous one. Example: tops
        // 10 and 14 with heights 20 and 24 give 4 < min(20,24)/2 = 10, so both stand on one line;
        // a widget at top 40 starts the next line.
        while (j < items.size()
               && items[j]->y() - items[i]->y() < std::min(items[i]->height(), items[j]->height()) / 2)
            ++j;
        std::stable_sort(items.begin() + i, items.begin() + j, [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        for (int k = i; k < j; ++k) {
            // A widget that takes focus is a single stop even if it has children, while a
            // container without focus is opened up in place.
            if (items[k]->focusPolicy() != Qt::NoFocus)
                out << items[k]; // a control, composite or not, is one tab stop
            else
                collectByPlace(items[k], out);
        }
        i = j;
    }
}

QList<QWidget *> ControlsByPlace(QWidget *window)
{
    QList<QWidget *> out;
    collectByPlace(window, out);
    return out;
}

// Qt makes no window of the program active before the keys go; the child-window area then lets
// go of its window in front, which takes the keys from the control too.
bool FocusLeavesProgram() { return !QApplication::focusWidget() && !QApplication::activeWindow(); }

// Visibility is judged relative to the window, so this works before the window is shown. A null
// widget gives false.
bool CanTakeFocus(const QWidget *w, const QWidget *window)
{
    return w && w->isEnabled() && w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Prefers the first focusable control that is not a button. A button is returned only when nothing
// else qualifies, and nullptr when nothing can take focus.
QWidget *FirstBox(const QList<QWidget *> &order)
{
    QWidget *button = nullptr;
    for (QWidget *w : order) {
        if (!CanTakeFocus(w, w->window()))
            continue;
        if (!qobject_cast<QAbstractButton *>(w))
            return w;
        if (!button)
            button = w;
    }
    return button;
}

namespace {
// Puts the tab order and the first focus in place when the window is shown, before the
// window's own show handling, which may put the focus elsewhere.
class FormFocusFilter : public QObject
{
public:
    // The filter is parented to the window, so it is deleted with it. The controls are kept as
    // QPointer, so ones deleted later are skipped.
    FormFocusFilter(QWidget *window, const QList<QWidget *> &order, QWidget *first)
        : QObject(window), m_window(window), m_first(first)
    {
        for (QWidget *w : order)
            m_order << w;
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != m_window || e->type() != QEvent::Show)
            return false;
        // The tab order is set only on the first show; later shows only correct the focus.
        if (!m_ordered) {
            m_ordered = true;
            const QList<QWidget *> order = currentOrder();
            for (int i = 1; i < order.size(); ++i)
                QWidget::setTabOrder(order[i - 1], order[i]);
        }
        QWidget *fw = m_window->focusWidget();
        // Focus is moved only when nothing inside has it, the window itself has it, or the focused
        // control cannot take it, so a focus the user left stays where it is.
        if (!fw || fw == m_window || !CanTakeFocus(fw, m_window))
            if (QWidget *c = first())
                c->setFocus(Qt::TabFocusReason);
        return false;
    }

    QWidget *first() const { return CanTakeFocus(m_first, m_window) ? m_first.data() : FirstBox(currentOrder()); }

private:
    QList<QWidget *> currentOrder() const
    {
        QList<QWidget *> order;
        for (const QPointer<QWidget> &w : std::as_const(m_order))
            if (w)
                order << w;
        // An empty list, or one whose controls are all gone, falls back to the reading order of
        // the moment.
        return order.isEmpty() ? ControlsByPlace(m_window) : order;
    }

    QWidget *m_window;
    QList<QPointer<QWidget>> m_order;
    QPointer<QWidget> m_first;
    bool m_ordered = false;
};
} // namespace

// Each call installs one more filter, owned by the window.
void InitFormFocus(QWidget *window, const QList<QWidget *> &order, QWidget *first)
{
    window->installEventFilter(new FormFocusFilter(window, order, first));
}

// Moves the frame, never resizes it, and returns it unchanged for an invalid area. Example on a
// 0..1024 axis: x=900 with width 300 becomes clamp(900, 0, 724) = 724. A width of 1200 gives
// max(0, -176) = 0, so the frame starts at the area's start.
QRect KeepFrameInside(const QRect &frame, const QRect &available)
{
    if (!available.isValid())
        return frame;
    // One axis: inside where it fits, else from the area's start.
    auto place = [](int start, int size, int areaStart, int areaSize) {
        return std::clamp(start, areaStart, std::max(areaStart, areaStart + areaSize - size));
    };
    QRect r = frame;
    r.moveTo(place(r.left(), r.width(), available.left(), available.width()),
             place(r.top(), r.height(), available.top(), available.height()));
    return r;
}

namespace {
const char *const kTitleButtons = "pelmoraTitleButtons";

// Some window managers draw minimise and maximise buttons whatever the window asks for: what
// such a button does to a window without it is taken back.
class TitleButtonGuard : public QObject
{
public:
    explicit TitleButtonGuard(QWidget *window) : QObject(window), m_window(window) {}

    // Only the watched window's own state changes count. Minimised or maximised bits that the
    // stored buttons do not allow are removed, and false is returned so the change still goes
    // through.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != m_window || e->type() != QEvent::WindowStateChange)
            return false;
        const int buttons = m_window->property(kTitleButtons).toInt();
        Qt::WindowStates st = m_window->windowState();
        const Qt::WindowStates was = st;
        if (!(buttons & TitleMinimise))
            st &= ~Qt::WindowMinimized;
        if (!(buttons & TitleMaximise))
            st &= ~Qt::WindowMaximized;
        if (st != was) {
            QPointer<QWidget> w = m_window;
            // The allowed state is restored later from the event loop rather than inside the
            // state-change event; the QPointer skips the call if the window is gone by then.
            QTimer::singleShot(0, m_window, [w, st] {
                if (w)
                    w->setWindowState(st);
            });
        }
        return false;
    }

private:
    QWidget *m_window;
};
} // namespace

// Only the window type and the fixed-size hint are kept from kind, or from the current flags when
// kind is empty. The customise and title hints and the requested button hints are then added, and
// the flags are set only when they differ. The guard reads the button property, and only one guard
// is installed per window.
void SetTitleButtons(QWidget *window, int buttons, Qt::WindowFlags kind)
{
    const Qt::WindowFlags old = window->windowFlags();
    const Qt::WindowFlags keep = Qt::WindowType_Mask | Qt::MSWindowsFixedSizeDialogHint;
    // Without the customise hint the window system adds the buttons it likes.
    Qt::WindowFlags f = ((kind ? kind : old) & keep) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (buttons & TitleClose)
        f |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (buttons & TitleMinimise)
        f |= Qt::WindowMinimizeButtonHint;
    if (buttons & TitleMaximise)
        f |= Qt::WindowMaximizeButtonHint;
    if (f != old)
        window->setWindowFlags(f);
    window->setProperty(kTitleButtons, buttons);
    if (!window->findChild<TitleButtonGuard *>(QString(), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new TitleButtonGuard(window));
}

// Lists named top-level widgets plus, for every main window whose central widget is a QMdiArea,
// the named content widgets of its child windows in creation order. Child-window frames and
// unnamed widgets never appear.
QList<QWidget *> LoadedForms()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->objectName().isEmpty() && !qobject_cast<QMdiSubWindow *>(w))
            out << w;
        if (auto *m = qobject_cast<QMainWindow *>(w))
            if (auto *area = qobject_cast<QMdiArea *>(m->centralWidget()))
                for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
                    if (sub->widget() && !sub->widget()->objectName().isEmpty())
                        out << sub->widget();
    }
    return out;
}

// The name match ignores case, and the first hit in LoadedForms order wins.
QWidget *FindForm(const QString &name)
{
    for (QWidget *w : LoadedForms())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

bool IsFormLoaded(const QString &name) { return FindForm(name) != nullptr; }

// The content of a child window is closed through its frame, so the child window closes as a
// whole.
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

// FormFocusFilter has no Q_OBJECT, so dynamic_cast is needed instead of qobject_cast. Without a
// filter, the result is the first non-button in reading order.
QWidget *FirstControl(QWidget *window)
{
    for (QObject *c : window->children())
        if (auto *f = dynamic_cast<FormFocusFilter *>(c))
            return f->first();
    return FirstBox(ControlsByPlace(window));
}

// A null window only reports a run error. A child window's content is brought forward by its
// frame; any other window is shown, restored if minimised, raised and activated.
void FormFocus(QWidget *window)
{
    if (!window) {
        ShowRunError(91, QStringLiteral("개체 변수가 설정되어 있지 않습니다."), QStringLiteral("FormFocus"),
                     QStringLiteral("Module"), QStringLiteral("modFrmCtrl"));
        return;
    }
    // A child window of the main window: its frame owns its focus.
    if (auto *child = qobject_cast<MdiChild *>(window->parentWidget())) {
        child->bringForward();
        return;
    }
    window->show();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// Works in twips. Without an anchor, the window is centred on the primary screen, or on 1024x768
// when there is none. hAlign 1 aligns right edges, 2 centres, anything else aligns left edges;
// vAlign 4 places above, 5 centres, 6 aligns tops, anything else places below. Example: an anchor
// at x=100 px that is 80 px wide, with a 200 px window and hAlign 1, gives -20 px, which the
// screen clamp moves to the left edge.
void MoveFormNearControl(QWidget *window, QWidget *anchor, long hAlign, long vAlign, long dx, long dy)
{
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const double W = window->frameGeometry().width() * tx, H = window->frameGeometry().height() * ty;
    double left, top;
    if (!anchor) {
        const QRect scr = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
        left = (scr.width() * tx - W) / 2;
        top = (scr.height() * ty - H) / 2;
    } else {
        const QPoint p = anchor->mapToGlobal(QPoint(0, 0));
        const double ax = p.x() * tx, ay = p.y() * ty;
        const double w = anchor->width() * tx, h = anchor->height() * ty;
        switch (hAlign) {
        case 1: left = ax - W + w; break;
        case 2: left = ax - (W - w) / 2; break;
        default: left = ax; break;
        }
        switch (vAlign) {
        case 4: top = ay - H; break;
        case 5: top = ay - (H - h) / 2; break;
        case 6: top = ay; break;
        default: top = ay + h; break;
        }
    }
    // Next to a control near the screen's edge the dialog would hang over it: it is kept on
    // the screen the place lies on, whole where it fits.
    QRect r(int((left + dx) / tx), int((top + dy) / ty), window->frameGeometry().width(), window->frameGeometry().height());
    // The screen is the one under the frame's centre, or else the anchor's screen or the primary
    // one.
    QScreen *screen = QGuiApplication::screenAt(r.center());
    if (!screen)
        screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen)
        r = KeepFrameInside(r, screen->availableGeometry());
    window->move(r.topLeft());
}

// A line edit gives its text, a combo box its current text, and anything else its Text or text
// property, which is empty when neither exists.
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

// Returns true, after showing the message and focusing the control when it is enabled and visible,
// for empty text, or for "0" when zeroIsEmpty is set. With an empty label a general message is
// shown instead of one that names the field.
bool IsEmptyRequired(QWidget *control, const QString &label, bool zeroIsEmpty)
{
    const QString t = controlText(control);
    if (!(t.isEmpty() || (zeroIsEmpty && t == QLatin1String("0"))))
        return false;
    if (label.isEmpty())
        MsgInfo(QStringLiteral("필수 입력사항을 입력하지 않았습니다."), QStringLiteral("필수입력"));
    else
        MsgInfo("[" + label + "]" + QStringLiteral("은(는) 필수 입력 사항입니다."), QStringLiteral("필수입력"));
    if (control->isEnabled() && control->isVisible())
        control->setFocus();
    return true;
}

// The key is posted, so it is handled after the current key event; only a press is sent. Codes
// other than Return, Down and Up do nothing.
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

// Covers a focused line edit, a spin box, or the line edit of an editable combo box; anything else
// is left alone.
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

void SelectAllOnFocus(QLineEdit *box) { ClickSelect::Attach(box); }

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
