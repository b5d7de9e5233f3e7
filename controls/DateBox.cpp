/*
 * Implements the date box: an inner line edit whose text always keeps the ten-character form of
 * digits or '_' with dashes at positions 4 and 7, a calendar button and, in the framed kind, a day
 * spinner. Key presses, committed input-method characters, paste and cut pass from the inner
 * MaskBox to DateBox, which rewrites single characters and stores the result through setBoxText.
 * The calendar and the spinner also write through setBoxText. Entering, leaving and the leave
 * check are handed to ValidationGate in the constructor. Sizes are laid out on resize from fixed
 * widths and gaps.
 */
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/FrmCalendar.h"
#include "controls/ValidationGate.h"
#include "controls/VXCommon.h"
#include "core/forms/modFrmCtrl.h"
#include "core/forms/NoComposition.h"
#include "core/util/modMsgBox.h"
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The masked box: every edit goes through the date box's rules.
class MaskBox : public QLineEdit
{
public:
    // The owner is also the parent widget and handles every edit the box receives.
    MaskBox(DateBox *owner, QWidget *parent) : QLineEdit(parent), m_owner(owner) {}

protected:
    // Every press goes to the owner. The owner hands Left, Right, Home and End back through
    // baseKeyPress.
    void keyPressEvent(QKeyEvent *e) override
    {
        // Cursor movement and selection belong to the line edit; everything else to the mask.
        m_owner->boxKeyPress(e);
    }
    void keyReleaseEvent(QKeyEvent *e) override { m_owner->boxKeyRelease(e); }
    void inputMethodEvent(QInputMethodEvent *e) override { m_owner->boxInputMethod(e); }
    void focusInEvent(QFocusEvent *e) override
    {
        QLineEdit::focusInEvent(e);
        // Typed digits overwrite from the caret: however the focus comes in (Tab, a key of the
        // window, the program, the window coming forward, a click) the date is retyped from its
        // start. The click that brought the focus puts the caret there when it is let go, unless
        // it dragged over digits; the focus coming back from a menu leaves the caret.
        // The program coming back after it was left is no new visit either: the caret is where
        // the clerk left it, however the keys come back.
        const Qt::FocusReason r = e->reason();
        // The flag from the last focus-out is cleared here, so only this focus-in counts as a
        // return to the program.
        const bool back = m_programLeft;
        m_programLeft = false;
        // For a click, the caret is moved to the start again when the button is released
        // (mousePressEvent and mouseReleaseEvent), unless the click drags first.
        m_clickCameIn = r == Qt::MouseFocusReason && !back;
        if (r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason && !back)
            caretToStart();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        m_clickCameIn = m_startOnRelease = false;
        // Records whether this focus-out is the program losing the focus, for the next
        // focusInEvent.
        m_programLeft = FocusLeavesProgram();
        QLineEdit::focusOutEvent(e);
    }
    // A further click places the caret where it points.
    void mousePressEvent(QMouseEvent *e) override
    {
        // Only the first left press after a click focus-in arms the move to the start. Clearing
        // m_clickCameIn lets every later click place the caret where it points.
        m_startOnRelease = m_clickCameIn && e->button() == Qt::LeftButton;
        if (e->button() == Qt::LeftButton)
            m_clickCameIn = false;
        m_pressAt = e->position().toPoint();
        QLineEdit::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // A drag of at least the start-drag distance cancels the move, so the selection made by
        // dragging stays.
        if (m_startOnRelease && (e->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
            m_startOnRelease = false;
        QLineEdit::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The base class places the caret first, and the move to the start then overrides it.
        QLineEdit::mouseReleaseEvent(e);
        if (m_startOnRelease && e->button() == Qt::LeftButton) {
            m_startOnRelease = false;
            caretToStart();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // A double click keeps the word selection the base class makes.
        m_startOnRelease = false;
        QLineEdit::mouseDoubleClickEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        // Only copy and paste are offered, and both go through the owner, so a paste obeys the
        // mask. Paste is enabled whenever the box is not read-only. boxPaste beeps on a clipboard
        // that holds anything besides digits and dashes.
        QMenu menu(this);
        QAction *copy = menu.addAction(QStringLiteral("복사"));
        QAction *paste = menu.addAction(QStringLiteral("붙여넣기"));
        copy->setEnabled(hasSelectedText());
        paste->setEnabled(!isReadOnly());
        QAction *a = menu.exec(e->globalPos());
        if (a == copy)
            m_owner->boxCopy(false);
        else if (a == paste)
            m_owner->boxPaste();
    }
    // Drops are ignored, and the constructor also turns drops and drags off.
    void dropEvent(QDropEvent *) override {}

public:
    void baseKeyPress(QKeyEvent *e) { QLineEdit::keyPressEvent(e); }
    void caretToStart()
    {
        deselect();
        setCursorPosition(0);
    }

private:
    DateBox *m_owner;
    bool m_clickCameIn = false;    // the focus came by a click not yet let go
    bool m_programLeft = false;    // the focus went as the program was left
    bool m_startOnRelease = false; // that click's button is down and has not dragged
    QPoint m_pressAt;
};

// Draws a 14-by-14 calendar icon: a frame, a red band at the top, and grid lines at x = 3, 6, 9,
// 12 and y = 8, 11.
QIcon calendarIcon()
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(0, 1, 13, 12);
    p.fillRect(1, 2, 12, 3, QColor(200, 40, 40));
    p.setPen(QColor(128, 128, 128));
    for (int x = 3; x < 13; x += 3)
        p.drawLine(x, 6, x, 12);
    for (int y = 8; y < 13; y += 3)
        p.drawLine(1, y, 12, y);
    return QIcon(pm);
}

// Checks the mask form only, not the date itself. For example, "2024-0_-__" and "9999-99-99" pass,
// while "2024/01/01" fails at index 4.
bool boxForm(const QString &t)
{
    if (t.size() != 10)
        return false;
    for (int i = 0; i < 10; ++i) {
        const QChar c = t[i];
        if (i == 4 || i == 7) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!(c == QLatin1Char('_') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) {
            return false;
        }
    }
    return true;
}

} // namespace

DateBox::DateBox(bool framedWithSpinner, QWidget *parent) : QWidget(parent), m_framed(framedWithSpinner)
{
    m_box = new MaskBox(this, this);
    m_box->setObjectName(QStringLiteral("meDate"));
    m_box->setMaxLength(10);
    m_box->setText(DateRules::BlankBox);
    m_box->setAcceptDrops(false);
    m_box->setDragEnabled(false);
    // StrongFocus lets both Tab and a click give the box the focus.
    m_box->setFocusPolicy(Qt::StrongFocus);
    NoComposition::Attach(m_box);
    // Sets the first colours from the default fields.
    applyColour(m_backColor);

    if (m_framed) {
        m_spinner = new QWidget(this);
        m_spinner->setObjectName(QStringLiteral("udMvDay"));
        auto *lay = new QVBoxLayout(m_spinner);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        m_up = new QToolButton(m_spinner);
        m_down = new QToolButton(m_spinner);
        m_up->setArrowType(Qt::UpArrow);
        m_down->setArrowType(Qt::DownArrow);
        // The spin buttons never take the focus, so a click on them does not make the box leave.
        // Auto-repeat turns a held button into one day step per repeat.
        for (QToolButton *b : {m_up, m_down}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            b->setAutoRepeat(true);
            ValidationGate::setClickFree(b);
            lay->addWidget(b);
        }
        connect(m_up, &QToolButton::clicked, this, [this] { MoveDay(+1); });
        connect(m_down, &QToolButton::clicked, this, [this] { MoveDay(-1); });
    }
    m_caln = new QToolButton(this);
    m_caln->setObjectName(QStringLiteral("cmdCaln"));
    m_caln->setIcon(calendarIcon());
    m_caln->setFocusPolicy(Qt::NoFocus);
    QFont bf(QStringLiteral("굴림"));
    bf.setPointSize(9);
    m_caln->setFont(bf);
    connect(m_caln, &QToolButton::clicked, this, &DateBox::OpenCalendar);
    // Change fires on every text change, typed or set by the program. setBoxText skips identical
    // text, so rewriting the same date raises no Change.
    connect(m_box, &QLineEdit::textChanged, this, [this] { emit Change(); });

    setFocusPolicy(Qt::NoFocus);
    // Focus given to the date box goes on to the inner box.
    setFocusProxy(m_box);
    // The gate receives the leave check and the entering and leaving rules of the box.
    ValidationGate::watch(m_box, {[this] { return checkLeave(); }, [this] { enterBox(); }, [this] { leaveBox(); }});
}

QString DateBox::Text() const
{
    const QString t = m_box->text();
    return t == DateRules::BlankBox ? QString() : t;
}

void DateBox::setText(const QString &text)
{
    QDate d;
    // Normalizes the date: "2024-1-5" becomes "2024-01-05", and an impossible date such as
    // "2023-02-29" blanks the box.
    setBoxText(DateRules::ParseDate(text, &d) ? DateRules::Format(d) : DateRules::BlankBox);
}

QString DateBox::boxText() const { return m_box->text(); }

void DateBox::setBoxText(const QString &text)
{
    // Skipping an equal text leaves the caret and the selection alone and emits no Change.
    const QString t = boxForm(text) ? text : DateRules::BlankBox;
    if (t != m_box->text())
        m_box->setText(t);
}

void DateBox::ToDay() { setBoxText(DateRules::Format(DateRules::Today())); }

bool DateBox::isValidDate() const { return DateRules::IsValidBoxText(m_box->text()); }

bool DateBox::isBlank() const { return m_box->text() == DateRules::BlankBox; }

void DateBox::applyColour(quint32 ole)
{
    QPalette pal = m_box->palette();
    // Sets the text colour too, from m_foreColor, so one palette call keeps both colours.
    pal.setColor(QPalette::Base, OleToColor(ole));
    pal.setColor(QPalette::Text, OleToColor(m_foreColor));
    m_box->setPalette(pal);
}

void DateBox::setBackColor(quint32 ole)
{
    m_backColor = ole;
    applyColour(ole);
}

void DateBox::setForeColor(quint32 ole)
{
    m_foreColor = ole;
    QPalette pal = m_box->palette();
    pal.setColor(QPalette::Text, OleToColor(ole));
    m_box->setPalette(pal);
}

void DateBox::SetFocus()
{
    m_box->setFocus(Qt::OtherFocusReason);
    // A box that had the focus already gets no focus event: the caret goes back all the same.
    if (m_box->hasFocus())
        static_cast<MaskBox *>(m_box)->caretToStart();
}

void DateBox::enterBox()
{
    if (FocusEffect)
        applyColour(FocusEffectParam);
    // Entering with an incomplete or impossible date puts in today's date, unless a blank box is
    // allowed.
    if (!isValidDate() && !AllowEmpty)
        ToDay();
}

void DateBox::leaveBox()
{
    if (FocusEffect)
        applyColour(vbWhite);
}

bool DateBox::checkLeave()
{
    // A blank box passes only when AllowEmpty is set. A complete, existing date always passes, and
    // anything else shows the format message and keeps the focus.
    if (isBlank() && AllowEmpty)
        return true;
    if (isValidDate())
        return true;
    MsgInfo(DateFormatMessage(), DateFormatTitle());
    return false;
}

void DateBox::MoveDay(int step)
{
    // A valid date moves by step days, the blank box takes today, and an incomplete text stays as
    // it is.
    setBoxText(DateRules::DayStep(m_box->text(), step, DateRules::Today()));
}

void DateBox::OpenCalendar()
{
    // The picker runs modally with exec and is destroyed when this method returns.
    FrmCalendar picker; // no parent window: a click on the window behind reaches the program
    const QString before = m_box->text();
    picker.setText(before);
    // Places the picker at the text's top left inside the box frame, moved down by the calendar
    // button's height.
    const int fw = m_box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_box);
    const QPoint p = m_box->mapToGlobal(QPoint(fw, fw));
    picker.move(p.x(), p.y() + m_caln->height());
    picker.exec();
    const QString result = picker.Text();
    // Compared before the text is written, so DateClick reports only a date the picker changed. An
    // empty result blanks the box.
    const bool differs = result != before;
    setBoxText(result.isEmpty() ? DateRules::BlankBox : result);
    // The entering rules run again only when the gate reports the box as current, so after the
    // picker an incomplete date becomes today just as it does on entry.
    const bool wasIn = ValidationGate::current(m_box) == m_box;
    ValidationGate::returnFocus(m_box);
    if (wasIn)
        enterBox();
    if (differs)
        emit DateClick();
}

void DateBox::boxKeyPress(QKeyEvent *e)
{
    // KeyDown is emitted first, with code and shift passed by reference, so handlers may change
    // the key before it is acted on.
    int code = ControlKeyCode(e);
    int shift = VbShiftState(e);
    emit KeyDown(code, shift);
    // Alt+Down opens the calendar, as it opens the list of a drop-down box; with Alt held
    // neither arrow moves on to the next box.
    if ((code == vbKeyDown || code == vbKeyUp) && (shift & vbAltMask)) {
        if (code == vbKeyDown && m_caln->isVisible() && m_caln->isEnabled())
            OpenCalendar();
        return;
    }
    // With AutoTab, Down queues a move to the next control and Up to the previous one. Setting
    // code to 0 ends the switch below.
    if (AutoTab && (code == vbKeyDown || code == vbKeyUp)) {
        QueueTab(m_box, code == vbKeyDown);
        code = 0;
    }
    int ascii = ControlKeyAscii(e);
    if (ascii != 0) {
        emit KeyPress(ascii);
        // With AutoTab, Enter queues a forward move and is not typed.
        if (ascii == 13 && AutoTab) {
            ascii = 0;
            QueueTab(m_box, true);
        }
        typeChar(ascii, e);
        return;
    }
    switch (code) {
    case 0:
        return;
    case vbKeyDelete:
        // Clears the selection, or else the one character after the caret, and the caret stays at
        // the start of the range. At the end of the box, clearRange clips the range to nothing.
        if (m_box->hasSelectedText())
            clearRange(m_box->selectionStart(), m_box->selectionEnd(), m_box->selectionStart());
        else
            clearRange(m_box->cursorPosition(), m_box->cursorPosition() + 1, m_box->cursorPosition());
        return;
    case vbKeyLeft: case vbKeyRight: case vbKeyHome: case vbKeyEnd:
        // Caret movement and selection are handled by the base line edit.
        static_cast<MaskBox *>(m_box)->baseKeyPress(e);
        return;
    default:
        e->ignore(); // function keys and the like belong to the window
    }
}

void DateBox::boxKeyRelease(QKeyEvent *e)
{
    int code = ControlKeyCode(e);
    int shift = VbShiftState(e);
    emit KeyUp(code, shift);
    // Releases always pass on to the window after KeyUp.
    e->ignore();
}

void DateBox::boxInputMethod(QInputMethodEvent *e)
{
    // Text composed by an input method arrives here; only its committed characters count.
    const QList<uint> chars = e->commitString().toUcs4();
    // Preedit text is ignored. toUcs4 counts each committed character once, even outside the basic
    // plane, and each one takes the same path as a typed key.
    for (uint c : chars) {
        int ascii = int(c);
        emit KeyPress(ascii);
        if (ascii == 13 && AutoTab) {
            ascii = 0;
            QueueTab(m_box, true);
        }
        typeChar(ascii, nullptr);
    }
    e->accept();
}

void DateBox::typeChar(int ascii, QKeyEvent *e)
{
    if (ascii == 0)
        return;
    if (ascii >= '0' && ascii <= '9') {
        // A read-only box takes no digits. The clearing paths are checked in clearRange.
        if (m_box->isReadOnly())
            return;
        typeDigit(QChar(ascii));
        return;
    }
    switch (ascii) {
    case 8:
        if (m_box->hasSelectedText()) {
            clearRange(m_box->selectionStart(), m_box->selectionEnd(), m_box->selectionStart());
        } else {
            // Backspace steps over a dash. For example, with the caret at 5 in "2024-01-05", index
            // 4 is the dash, so index 3 is cleared, giving "202_-01-05" with the caret at 3. With
            // the caret at 0 nothing happens.
            int pos = m_box->cursorPosition() - 1;
            if (pos >= 0 && m_box->text()[pos] == QLatin1Char('-'))
                --pos;
            if (pos >= 0)
                clearRange(pos, pos + 1, pos);
        }
        return;
    // These are the control characters of Ctrl+C, Ctrl+X and Ctrl+V.
    case 3: boxCopy(false); return;
    case 24: boxCopy(true); return;
    case 22: boxPaste(); return;
    case 13:
    case 27:
        if (e)
            e->ignore(); // Enter without AutoTab and Esc go on to the window
        return;
    default:
        // Every other character only beeps, and the text stays unchanged.
        QApplication::beep();
    }
}

void DateBox::typeDigit(QChar digit)
{
    QString t = m_box->text();
    // The digit overwrites the character at the selection start or the caret, stepping over a
    // dash. Other selected characters keep their value.
    int pos = m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition();
    if (pos < t.size() && t[pos] == QLatin1Char('-'))
        ++pos;
    if (pos >= t.size()) {
        QApplication::beep();
        return;
    }
    t[pos] = digit;
    int next = pos + 1;
    // The caret skips a following dash. For example, a digit typed at 3 goes to index 3 and the
    // caret moves to 5. At 10 the digit only beeps.
    if (next < t.size() && t[next] == QLatin1Char('-'))
        ++next;
    setBoxText(t);
    m_box->setCursorPosition(next);
}

void DateBox::clearRange(int from, int to, int caret)
{
    if (m_box->isReadOnly())
        return;
    QString t = m_box->text();
    // Digits in the range become '_' and dashes stay. The range is clipped to the text.
    for (int i = qMax(0, from); i < qMin(to, int(t.size())); ++i)
        if (t[i] != QLatin1Char('-'))
            t[i] = QLatin1Char('_');
    setBoxText(t);
    m_box->setCursorPosition(qBound(0, caret, 10));
}

void DateBox::boxPaste()
{
    QString clip = QApplication::clipboard()->text();
    // Dashes are removed first, so "2024-01-05" pastes as eight digits, each typed in turn from
    // the caret.
    clip.remove(QLatin1Char('-'));
    bool ok = !clip.isEmpty();
    for (QChar c : clip)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            ok = false;
    if (!ok || m_box->isReadOnly()) {
        QApplication::beep();
        return;
    }
    for (QChar c : clip) {
        const int before = m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition();
        // Stops once the caret reaches the end, so extra digits are dropped without one beep each.
        if (before >= 10)
            break;
        typeDigit(c);
    }
}

void DateBox::boxCopy(bool cut)
{
    if (!m_box->hasSelectedText())
        return;
    // Copies the raw box text, '_' and dashes included. A cut then clears the selection.
    QApplication::clipboard()->setText(m_box->selectedText());
    if (cut)
        clearRange(m_box->selectionStart(), m_box->selectionEnd(), m_box->selectionStart());
}

void DateBox::resizeEvent(QResizeEvent *)
{
    // Lays out in the units that the widths 285 and 240 and the gaps of 30 use. Unframed, a width
    // of 1500 gives a box of 1500 - 285 - 30 = 1185 with the button at 1215.
    const int W = PxTw(width()), H = PxTwY(height());
    const int btnW = 285, spinW = 240;
    if (!m_framed) {
        const int boxW = W - btnW - 30;
        m_box->setGeometry(0, 0, Tw(boxW), height());
        m_caln->setGeometry(Tw(boxW + 30), 0, Tw(btnW), height());
        return;
    }
    // The 120 covers four gaps of 30: 30 + box + 30 + spinner + 30 + button + 30 = W. Likewise 60
    // covers the top and bottom margins.
    const int boxW = W - spinW - btnW - 120, boxH = H - 60;
    m_box->setGeometry(Tw(30), TwY(30), Tw(boxW), TwY(boxH));
    m_spinner->setGeometry(Tw(30 + boxW + 30), TwY(30), Tw(spinW), TwY(boxH));
    m_caln->setGeometry(Tw(30 + boxW + 30 + spinW + 30), TwY(30), Tw(btnW), TwY(boxH));
}

void DateBox::paintEvent(QPaintEvent *)
{
    // Only the framed kind draws its grey one-pixel frame, inside the 30-unit margin.
    if (!m_framed)
        return;
    QPainter p(this);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, width() - 1, height() - 1);
}
