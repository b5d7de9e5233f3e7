/*
 * Hosts one TextBox, a QLineEdit whose key, key-release, input-method and context-menu paste
 * events are handed back to VXText. Typed keys, committed input-method text and pasted text
 * therefore pass the AcceptType filter, case conversion and MaxLength check before they reach the
 * box. ValidationGate drives enterBox and leaveBox: entering clears m_bChanged, applies the focus
 * colour and selects all; leaving trims blanks, reformats by AcceptType and enforces the byte
 * limit. A number box with ShowSeparate shows the display form, reformatted in onChange, while
 * Text returns the value form.
 */
#include "controls/VXText.h"
#include "controls/InputClasses.h"
#include "controls/ValidationGate.h"
#include "controls/VXCommon.h"
#include "core/forms/modFrmCtrl.h"
#include "core/forms/NoComposition.h"
#include "core/util/modMsgBox.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

using namespace InputClass;

namespace {

class TextBox : public QLineEdit
{
public:
    TextBox(VXText *owner) : QLineEdit(owner), m_owner(owner) {}
    // These let VXText run QLineEdit's own handling on events it has accepted or rebuilt, since
    // the overrides below bypass it.
    void baseKeyPress(QKeyEvent *e) { QLineEdit::keyPressEvent(e); }
    void baseInputMethod(QInputMethodEvent *e) { QLineEdit::inputMethodEvent(e); }

protected:
    // No key or input-method event reaches QLineEdit directly; VXText decides what the base
    // handler gets.
    void keyPressEvent(QKeyEvent *e) override { m_owner->boxKeyPress(e); }
    void keyReleaseEvent(QKeyEvent *e) override { m_owner->boxKeyRelease(e); }
    void inputMethodEvent(QInputMethodEvent *e) override { m_owner->boxInputMethod(e); }
    // Click is reported only when the release lands inside the box, so a press dragged out and
    // released elsewhere emits nothing.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QLineEdit::mouseReleaseEvent(e);
        if (rect().contains(e->position().toPoint()))
            m_owner->boxClicked(false);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        QLineEdit::mouseDoubleClickEvent(e);
        m_owner->boxClicked(true);
    }
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        QMenu *menu = createStandardContextMenu();
        // Pasting from the menu goes through the box's own paste (no NUL, the length limit).
        if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
            // Dropping the action's existing connections keeps QLineEdit's own paste from running
            // as well.
            paste->disconnect();
            QObject::connect(paste, &QAction::triggered, m_owner, [this] { m_owner->boxPaste(); });
        }
        menu->exec(e->globalPos());
        // createStandardContextMenu hands the menu to the caller, so it is deleted here once exec
        // returns.
        delete menu;
    }

private:
    VXText *m_owner;
};

// Removes only the space character from both ends, unlike QString::trimmed, so tabs stay; a text
// of only spaces gives an empty string.
QString trimBlanks(const QString &t)
{
    int a = 0, b = t.size();
    while (a < b && t[a] == QLatin1Char(' '))
        ++a;
    while (b > a && t[b - 1] == QLatin1Char(' '))
        --b;
    return t.mid(a, b - a);
}

} // namespace

VXText::VXText(QWidget *parent) : QWidget(parent), m_box(new TextBox(this))
{
    setObjectName(QStringLiteral("VXText"));
    m_box->setObjectName(QStringLiteral("txtBox"));
    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(9.75);
    setFont(f);
    // This is the QLineEdit's own cap; the MaxLength property is kept in m_maxLength and checked
    // by this class.
    m_box->setMaxLength(32767);
    m_box->setDragEnabled(false);
    setBoxColour(m_backColor);
    // m_ownBack is read from the palette after the box colour is set; paintEvent fills the area
    // around the box with it.
    m_ownBack = palette().color(QPalette::Window);
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_box);
    // A box for Latin letters, or of a class that admits no Hangul (numbers, times...), keeps the
    // input method away: the keys arrive as typed whatever mode the input method is in, and
    // that mode is untouched for the next box.
    NoComposition::Attach(m_box, [this] { return m_imeMode == ImeLatin || !CharPasses(m_acceptType, U'가'); });
    SelectAllOnFocus(m_box);
    connect(m_box, &QLineEdit::textChanged, this, &VXText::onChange);
    // enterBox runs before GotFocus and leaveBox before LostFocus, so handlers see the selected
    // text on entry and the trimmed, reformatted text on leaving.
    ValidationGate::watch(this, {[this] {
                                     bool cancel = false;
                                     emit Validate(cancel);
                                     return !cancel;
                                 },
                                 [this] {
                                     enterBox();
                                     emit GotFocus();
                                 },
                                 [this] {
                                     leaveBox();
                                     emit LostFocus();
                                 }});
    resize(Tw(1275), TwY(330));
}

// Returns the inner line edit, not this widget.
QWidget *VXText::hWnd() const { return m_box; }

bool VXText::TabStop() const { return BoxTabStop(m_box); }
void VXText::setTabStop(bool v) { SetBoxTabStop(m_box, v); }

// Sets the box's base colour and reapplies the current fore colour as its text colour.
void VXText::setBoxColour(quint32 ole)
{
    QPalette pal = m_box->palette();
    pal.setColor(QPalette::Base, OleToColor(ole));
    pal.setColor(QPalette::Text, OleToColor(m_foreColor));
    m_box->setPalette(pal);
}

void VXText::setOwnColour(const QColor &c)
{
    m_ownBack = c;
    update();
}

// Fills the whole control with m_ownBack; it shows only where the box does not cover it, as in the
// margins TopMagin leaves.
void VXText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_ownBack);
}

void VXText::setForeColor(quint32 v)
{
    m_foreColor = v;
    QPalette pal = m_box->palette();
    pal.setColor(QPalette::Text, OleToColor(v));
    m_box->setPalette(pal);
    report("ForeColor");
}

// A number box with ShowSeparate holds the display form, so Text converts it to the value form
// with ValuePattern; any other box returns its text as it is.
QString VXText::Text() const
{
    if (m_acceptType == AcceptNumber && m_showSeparate)
        return FormatByPattern(m_box->text(), ValuePattern(m_decPlace));
    return m_box->text();
}

// The text is set first and converted to the display form afterwards, and set again only when that
// differs, so a text already in display form fires textChanged once.
void VXText::setText(const QString &v)
{
    m_box->setText(v);
    if (m_acceptType == AcceptNumber && m_showSeparate) {
        const QString shown = FormatByPattern(m_box->text(), DisplayPattern(m_decPlace));
        if (shown != m_box->text())
            m_box->setText(shown);
    }
    report("Text");
}

void VXText::setConvertCase(int v)
{
    m_convertCase = v;
    report("ConvertCase");
}

void VXText::setAcceptType(int v)
{
    m_acceptType = v;
    // NoComposition re-evaluates the constructor's condition, which depends on AcceptType.
    NoComposition::Changed(m_box);
    report("AcceptType");
}

void VXText::setShowSeparate(bool v)
{
    m_showSeparate = v;
    // Separators are switched only in a number box whose text reads as a number; any other text is
    // left as typed.
    if (m_acceptType == AcceptNumber && ReadsAsNumber(m_box->text())) {
        const QString t = SwitchSeparators(m_box->text(), v);
        if (t != m_box->text())
            m_box->setText(t);
    }
    report("ShowSeparate");
}

void VXText::setMaxLength(int v)
{
    m_maxLength = v;
    report("MaxLength");
}

bool VXText::Locked() const { return m_box->isReadOnly(); }

void VXText::setLocked(bool v)
{
    m_box->setReadOnly(v);
    report("Locked");
}

void VXText::setIMEMode(int v)
{
    m_imeMode = v;
    // Latin mode asks the platform input method to prefer Latin input; NoComposition::Changed then
    // re-evaluates the condition that reads m_imeMode.
    m_box->setInputMethodHints(v == ImeLatin ? Qt::ImhPreferLatin : Qt::ImhNone);
    NoComposition::Changed(m_box);
    report("IMEMode");
}

void VXText::setDecPlace(int v)
{
    // A negative value shows a message and stores 0; DecPlace is reported in both cases.
    if (v < 0) {
        MsgPlain(QStringLiteral("음수는 설정할 수 없습니다."));
        m_decPlace = 0;
    } else {
        m_decPlace = v;
    }
    report("DecPlace");
}

void VXText::setPasswordChar(const QString &v)
{
    // Only the first character is kept; an empty value turns masking off.
    m_passwordChar = v.left(1);
    m_box->setEchoMode(m_passwordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    report("PasswordChar");
}

QString VXText::FormatTime(const QString &sTime)
{
    const TimeResult r = InputClass::FormatTime(sTime);
    // When the formatter reports a message, it is shown and the window restored, but the returned
    // text is still used.
    if (!r.message.isEmpty()) {
        MsgInfo(r.message);
        ValidationGate::restoreWindow(this);
    }
    return r.text;
}

void VXText::setAutoTab(bool v)
{
    m_autoTab = v;
    report("AutoTab");
}

void VXText::setAppearance(int v)
{
    m_appearance = v;
    report("Appearance");
}

QFont VXText::Font() const { return m_box->font(); }

void VXText::setFocusEffect(bool v)
{
    m_focusEffect = v;
    report("FocusEffect");
}

void VXText::setFocusEffectParam(quint32 v)
{
    m_focusParam = v;
    report("FocusEffectParam");
}

void VXText::setBackColor(quint32 v)
{
    m_backColor = v;
    setBoxColour(v);
    report("BackColor");
}

void VXText::setBorderStyle(int v)
{
    m_borderStyle = v;
    m_box->setFrame(v != 0);
    report("BorderStyle");
}

void VXText::setTopMagin(int v)
{
    m_topMagin = v;
    report("TopMagin");
    UserControl_Resize();
}

// Lays out in twips: the box is inset by TopMagin at top and bottom only when the height holds
// both margins. With height 330, a TopMagin of 100 gives a box at 100 that is 130 high; a TopMagin
// of 200 needs 400, so the box fills the full height. Any margin paints the surround white.
void VXText::UserControl_Resize()
{
    const int W = PxTw(width()), H = PxTwY(height());
    const int m = (H >= 2 * m_topMagin) ? m_topMagin : 0;
    if (m > 0)
        setOwnColour(Qt::white);
    m_box->setGeometry(0, TwY(m), Tw(W), TwY(H - 2 * m));
}

void VXText::resizeEvent(QResizeEvent *) { UserControl_Resize(); }

void VXText::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange) {
        if (!m_loading) {
            // During loading the back colour is left alone, since ReadProperties sets it after
            // setEnabled; otherwise enabling gives white and disabling the other fixed colour.
            m_backColor = isEnabled() ? vbWhite : 0x00E0E0E0u;
            setBoxColour(m_backColor);
        }
        report("Enabled");
    } else if (e->type() == QEvent::FontChange) {
        report("Font");
    }
    QWidget::changeEvent(e);
}

// Resets behaviour flags only; colours, text and MaxLength keep their values.
void VXText::UserControl_InitProperties()
{
    m_autoTab = true;
    m_acceptType = m_convertCase = m_decPlace = m_topMagin = 0;
    m_showSeparate = m_bChanged = m_focusEffect = false;
    m_focusParam = vbFocusColour;
}

void VXText::UserControl_ReadProperties(const QVariantMap &bag)
{
    // m_loading stays true until the end, so the EnabledChange from setEnabled does not overwrite
    // the back colour read below.
    m_loading = true;
    setEnabled(PropRead<bool>(bag, "Enabled", true));
    m_foreColor = PropRead<quint32>(bag, "ForeColor", vbWindowText);
    m_box->setText(PropRead<QString>(bag, "Text", QString()));
    m_convertCase = PropRead<int>(bag, "ConvertCase", 0);
    m_acceptType = PropRead<int>(bag, "AcceptType", 0);
    m_showSeparate = PropRead<bool>(bag, "ShowSeparate", false);
    m_maxLength = PropRead<int>(bag, "MaxLength", 0);
    m_box->setAlignment(m_acceptType == AcceptNumber ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
    if (m_acceptType == AcceptNumber) {
        // Stored number text is converted by LoadNumberText to match the ShowSeparate setting.
        const QString t = LoadNumberText(m_box->text(), m_showSeparate);
        if (t != m_box->text())
            m_box->setText(t);
    }
    m_box->setReadOnly(PropRead<bool>(bag, "Locked", false));
    m_backColor = PropRead<quint32>(bag, "BackColor", vbWhite);
    setBoxColour(m_backColor);
    m_bChanged = PropRead<bool>(bag, "bChanged", false);
    const int imeMode = PropRead<int>(bag, "IMEMode", 0);
    m_decPlace = PropRead<int>(bag, "DecPlace", 0);
    setPasswordChar(PropRead<QString>(bag, "PasswordChar", QString()));
    m_autoTab = PropRead<bool>(bag, "AutoTab", true);
    m_appearance = PropRead<int>(bag, "Appearance", 1);
    setFont(PropRead<QFont>(bag, "Font", HostFont(this)));
    m_focusEffect = PropRead<bool>(bag, "FocusEffect", false);
    m_focusParam = PropRead<quint32>(bag, "FocusEffectParam", vbFocusColour);
    m_borderStyle = PropRead<int>(bag, "BorderStyle", 1);
    m_box->setFrame(m_borderStyle != 0);
    m_topMagin = PropRead<int>(bag, "TopMagin", 0);
    UserControl_Resize();
    // IMEMode is applied last, after AcceptType and the layout, so NoComposition sees the final
    // values.
    setIMEMode(imeMode);
    m_loading = false;
}

// Writes each property with the same default ReadProperties reads it with; the box text is saved
// as shown, in display form for a separated number box.
QVariantMap VXText::UserControl_WriteProperties() const
{
    QVariantMap bag;
    PropWrite<bool>(bag, "Enabled", isEnabled(), true);
    PropWrite<quint32>(bag, "ForeColor", m_foreColor, vbWindowText);
    PropWrite<QString>(bag, "Text", m_box->text(), QString());
    PropWrite<int>(bag, "ConvertCase", m_convertCase, 0);
    PropWrite<int>(bag, "AcceptType", m_acceptType, 0);
    PropWrite<bool>(bag, "ShowSeparate", m_showSeparate, false);
    PropWrite<int>(bag, "MaxLength", m_maxLength, 0);
    PropWrite<bool>(bag, "Locked", Locked(), false);
    PropWrite<quint32>(bag, "BackColor", m_backColor, vbWhite);
    PropWrite<bool>(bag, "bChanged", m_bChanged, false);
    PropWrite<int>(bag, "IMEMode", m_imeMode, 0);
    PropWrite<int>(bag, "DecPlace", m_decPlace, 0);
    PropWrite<QString>(bag, "PasswordChar", m_passwordChar, QString());
    PropWrite<bool>(bag, "AutoTab", m_autoTab, true);
    PropWrite<int>(bag, "Appearance", m_appearance, 1);
    PropWrite<QFont>(bag, "Font", Font(), HostFont(this));
    PropWrite<bool>(bag, "FocusEffect", m_focusEffect, false);
    PropWrite<quint32>(bag, "FocusEffectParam", m_focusParam, vbFocusColour);
    PropWrite<int>(bag, "BorderStyle", m_borderStyle, 1);
    PropWrite<int>(bag, "TopMagin", m_topMagin, 0);
    return bag;
}

void VXText::enterBox()
{
    // m_bChanged is cleared on entry, so it records edits made since the focus arrived.
    m_bChanged = false;
    if (m_focusEffect) {
        setBoxColour(m_focusParam);
        setOwnColour(OleToColor(m_focusParam));
    }
    m_box->setSelection(0, int(m_box->text().size()));
}

void VXText::leaveBox()
{
    if (m_focusEffect) {
        setBoxColour(vbWhite);
        setOwnColour(Qt::white);
    }
    // On leaving, spaces are trimmed first. A number box then gets ZeroRule; any other non-empty
    // box is reformatted by its type and held to MaxLength in bytes. A number box skips the byte
    // check.
    const QString trimmed = trimBlanks(m_box->text());
    if (trimmed != m_box->text())
        m_box->setText(trimmed);
    if (m_acceptType == AcceptNumber) {
        const QString z = ZeroRule(m_box->text());
        if (z != m_box->text())
            m_box->setText(z);
    } else {
        const QString t = m_box->text();
        if (!t.isEmpty()) {
            QString r = t;
            if (m_acceptType == AcceptTelNo)
                r = FormatTelNo(t);
            else if (m_acceptType == AcceptTime)
                r = FormatTime(t);
            else if (m_acceptType == AcceptDigits334)
                r = Format334(t);
            if (r != t)
                m_box->setText(r);
        }
        const qint64 len = ByteLength(m_box->text());
        // The limit counts ByteLength, not characters; the message is shown and the window
        // restored before the text is cut.
        if (m_maxLength > 0 && len > m_maxLength) {
            MsgInfo(OverLengthMessage(len, m_maxLength), OverLengthTitle());
            ValidationGate::restoreWindow(this);
            m_box->setText(CutToBytes(m_box->text(), m_maxLength));
        }
    }
}

void VXText::onChange()
{
    const QString t = m_box->text();
    if (t.contains(QChar(0))) {
        // A NUL that reached the box is dropped; the box text is never cut short by it.
        QString clean = t;
        clean.remove(QChar(0));
        const int caret = m_box->cursorPosition();
        m_box->setText(clean);
        m_box->setCursorPosition(qMin(caret, int(clean.size())));
        // The setText above re-enters onChange with the cleaned text, which formats it and emits
        // Change, so this call ends without emitting it a second time.
        return;
    }
    if (m_acceptType == AcceptNumber && m_showSeparate) {
        // LiveNumberFormat returns the reformatted text with a caret position, so typing keeps its
        // place among the separators it inserts.
        const LiveResult r = LiveNumberFormat(t, m_box->cursorPosition(), m_decPlace);
        if (r.changed) {
            m_box->setText(r.text);
            m_box->setCursorPosition(r.caret);
        }
    }
    // Change and m_bChanged follow every text change that reaches here, including ones made by
    // code.
    m_bChanged = true;
    emit Change();
}

// Gives the text the box would hold after inserting s over the selection: for abcd with bc
// selected, X gives aXd; with no selection, s goes in at the caret.
QString VXText::textAfterInsert(const QString &s) const
{
    QString t = m_box->text();
    const int start = m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition();
    return t.replace(start, int(m_box->selectedText().size()), s);
}

// Counts QString units, not bytes. Example with MaxLength 4: in " 001" with the caret at the end,
// typing 1 makes 5 units, but trimmed it is "0011", which fits, so it is allowed. MaxLength 0 or
// less means no limit.
bool VXText::roomFor(const QString &s) const
{
    if (m_maxLength <= 0)
        return true;
    const int kept = m_box->text().size() - m_box->selectedText().size();
    // Blanks at the ends do not count: the box trims them before the limit applies.
    return kept + s.size() <= m_maxLength || trimBlanks(textAfterInsert(s)).size() <= m_maxLength;
}

void VXText::boxKeyPress(QKeyEvent *e)
{
    auto *box = static_cast<TextBox *>(m_box);
    int code = ControlKeyCode(e);
    int shift = VbShiftState(e);
    // With AutoTab, Down moves the focus on and Up moves it back; neither reaches the line edit.
    if (code == vbKeyDown) {
        if (m_autoTab)
            QueueTab(m_box, true);
    } else if (code == vbKeyUp) {
        if (m_autoTab)
            QueueTab(m_box, false);
    } else if ((code == 110 || code == 190) && m_decPlace > 0) {
        const int p = m_box->text().indexOf(QLatin1Char('.'));
        m_box->setCursorPosition(p < 0 ? 0 : p + 1);
    }
    // KeyDown passes code and shift by reference, and the code as a handler leaves it decides what
    // follows: a handler that sets it to 0 keeps a non-character key from the line edit.
    emit KeyDown(code, shift);
    int ascii = ControlKeyAscii(e);
    // Keys with no character go to QLineEdit's own handler, except zeroed codes and Down and Up.
    if (ascii == 0) {
        if (code != 0 && code != vbKeyDown && code != vbKeyUp)
            box->baseKeyPress(e);
        return;
    }
    typeChar(ascii, e);
}

// One typed character after the host has seen it; false when it was refused.
bool VXText::typeChar(int ascii, QKeyEvent *e)
{
    auto *box = static_cast<TextBox *>(m_box);
    // A KeyPress handler may change or zero the character before it is filtered.
    emit KeyPress(ascii);
    if (ascii == 27) {
        if (e)
            e->ignore(); // Esc belongs to the window (its cancel button)
        return true;
    }
    if (!CharPasses(m_acceptType, ascii)) {
        QApplication::beep();
        return false;
    }
    // A zero character that passed the filter is dropped without inserting anything.
    if (ascii == 0)
        return false;
    if (ConvertsCase(m_acceptType))
        ascii = ConvertChar(m_convertCase, ascii);
    // Enter is checked after case conversion and is never inserted; with AutoTab it moves the
    // focus on.
    if (ascii == 13) {
        if (m_autoTab)
            QueueTab(m_box, true);
        return true;
    }
    switch (ascii) {
    case 8: {
        // Backspace runs as a synthetic key event, so QLineEdit removes the selection or the
        // previous character itself.
        QKeyEvent bs(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        box->baseKeyPress(&bs);
        return true;
    }
    // These control codes map to copy, cut, paste and undo; in a locked box, cut only copies and
    // undo does nothing.
    case 3: m_box->copy(); return true;
    case 24: if (!Locked()) m_box->cut(); else m_box->copy(); return true;
    case 22: boxPaste(); return true;
    case 26: if (!Locked()) m_box->undo(); return true;
    default: break;
    }
    // Other control characters, and any character in a locked box, are consumed without inserting.
    if (ascii < 32 || Locked())
        return true;
    // Builds a one-code-point string, so a character outside the basic plane becomes a surrogate
    // pair of two units.
    const QString s = QString::fromUcs4(reinterpret_cast<const char32_t *>(&ascii), 1);
    if (!roomFor(s)) {
        QApplication::beep();
        return false;
    }
    m_box->insert(s);
    return true;
}

void VXText::boxPaste()
{
    if (Locked())
        return;
    QString clip = QApplication::clipboard()->text();
    // NUL is removed and every line break becomes one space, so a multi-line clip pastes as one
    // line.
    clip.remove(QChar(0));
    clip.replace(QLatin1String("\r\n"), QLatin1String(" "));
    clip.replace(QLatin1Char('\n'), QLatin1Char(' '));
    clip.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Room in units left once the selection is replaced; it can be negative when the text is
    // already over MaxLength.
    const int room = m_maxLength - (m_box->text().size() - m_box->selectedText().size());
    // Too long only by its blanks at the ends: taken whole, then trimmed.
    const bool fitsTrimmed = m_maxLength > 0 && clip.size() > room && roomFor(clip);
    if (m_maxLength > 0 && !fitsTrimmed) {
        // Cuts the clip to the room, one unit shorter when the cut would leave a lone high
        // surrogate at its end.
        int n = qMax(0, room);
        if (n < clip.size() && n > 0 && clip[n - 1].isHighSurrogate())
            --n;
        clip.truncate(n);
    }
    // An empty clip still replaces a selection, which clears it.
    if (!clip.isEmpty() || m_box->hasSelectedText())
        m_box->insert(clip);
    // cutToMaxLength then trims the blanks of the clip taken whole, so the result fits.
    if (fitsTrimmed)
        cutToMaxLength();
}

// KeyUp is emitted first, then the limit is applied unless a composition is in progress; ignore
// lets the release travel on to the parent.
void VXText::boxKeyRelease(QKeyEvent *e)
{
    int code = ControlKeyCode(e);
    int shift = VbShiftState(e);
    emit KeyUp(code, shift);
    if (!m_composing)
        cutToMaxLength();
    e->ignore();
}

// Applies the limit in bytes by ByteLength, after inserts that roomFor measured in units; the
// caret goes to the end.
void VXText::cutToMaxLength()
{
    const QString t = m_box->text();
    if (m_maxLength > 0 && !t.isEmpty() && ByteLength(t) > m_maxLength) {
        // Blanks at the ends go first: " 0001" in a box of four is "0001", not " 000".
        const QString trimmed = trimBlanks(t);
        m_box->setText(ByteLength(trimmed) > m_maxLength ? CutToBytes(trimmed, m_maxLength) : trimmed);
        m_box->setCursorPosition(int(m_box->text().size()));
    }
}

void VXText::boxInputMethod(QInputMethodEvent *e)
{
    auto *box = static_cast<TextBox *>(m_box);
    QString accepted;
    // Each committed character goes through the same KeyPress, filter and case conversion as a
    // typed one; a refused character beeps and is left out while the rest go on.
    if (!e->commitString().isEmpty() && !Locked()) {
        const QList<uint> chars = e->commitString().toUcs4();
        for (uint c : chars) {
            int ascii = int(c);
            emit KeyPress(ascii);
            if (!CharPasses(m_acceptType, ascii)) {
                QApplication::beep();
                continue;
            }
            if (ConvertsCase(m_acceptType))
                ascii = ConvertChar(m_convertCase, ascii);
            // Enter queues a tab but, like every control character, is not inserted.
            if (ascii == 13 && m_autoTab)
                QueueTab(m_box, true);
            if (ascii < 32)
                continue;
            const QString s = QString::fromUcs4(reinterpret_cast<const char32_t *>(&ascii), 1);
            // The length check counts characters already accepted from this commit, so a long
            // commit keeps only what fits.
            if (m_maxLength > 0
                && m_box->text().size() - m_box->selectedText().size() + accepted.size() + s.size() > m_maxLength) {
                QApplication::beep();
                continue;
            }
            accepted += s;
        }
    }
    // A new event carries the original preedit and attributes with only the accepted commit text,
    // so QLineEdit never receives refused characters.
    QInputMethodEvent ne(e->preeditString(), e->attributes());
    ne.setCommitString(accepted, e->replacementStart(), e->replacementLength());
    box->baseInputMethod(&ne);
    // Composing lasts while preedit text remains; boxKeyRelease skips the limit meanwhile.
    m_composing = !e->preeditString().isEmpty();
    // The limit applies to committed text only, never to a character still being composed.
    if (!m_composing && !e->commitString().isEmpty())
        cutToMaxLength();
    e->accept();
}

void VXText::boxClicked(bool doubleClick)
{
    if (doubleClick)
        emit DblClick();
    else
        emit Click();
}
