/*
 * Combines two DateBox halves, a start and an end date, with a picker button between them. Each
 * half's key, change and date-click signals are re-emitted as this control's own, so a host
 * handles both boxes through one control. Setters for the shared box flags write the same value
 * into both halves, while getters read the start half only, so the halves agree as long as the
 * flags are set through this class. ToDay, ThisMonth, ThisYear and the picker's confirmed result
 * each rewrite both texts together. ReadProperties and WriteProperties map each property to a
 * named QVariantMap entry, with today's formatted date as the default for both texts.
 */
#include "controls/VXTerm.h"
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/FrmEasyDate.h"
#include "controls/ValidationGate.h"
#include "controls/VXCommon.h"
#include "core/util/modMsgBox.h"
#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

using namespace DateRules;

VXTerm::VXTerm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VXTerm"));
    QFont f(QStringLiteral("굴림체"));
    f.setPointSizeF(9.75);
    setFont(f);
    m_half[0] = new DateBox(true, this);
    m_advn = new QToolButton(this);
    m_half[1] = new DateBox(true, this);
    m_advn->setObjectName(QStringLiteral("cmdAdvn"));
    m_advn->setText(QStringLiteral("▼"));
    // The button never takes the focus, so a click on it leaves the focus in whichever box had it.
    m_advn->setFocusPolicy(Qt::NoFocus);
    QPalette pal = m_advn->palette();
    pal.setColor(QPalette::Button, QColor(192, 255, 192));
    m_advn->setPalette(pal);
    m_advn->setAutoFillBackground(true);
    connect(m_advn, &QToolButton::clicked, this, &VXTerm::OpenEasyDate);
    // Both halves start on today's date and share the same five handlers, so a host cannot tell
    // from the signal alone which half raised it.
    for (DateBox *b : m_half) {
        b->setBoxText(Format(Today()));
        connect(b, &DateBox::KeyDown, this, &VXTerm::KeyDown);
        connect(b, &DateBox::KeyPress, this, &VXTerm::KeyPress);
        connect(b, &DateBox::KeyUp, this, &VXTerm::KeyUp);
        connect(b, &DateBox::Change, this, &VXTerm::Change);
        connect(b, &DateBox::DateClick, this, &VXTerm::DateClick);
    }
    // Focus given to the control goes to the start half; the control itself never holds it.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_half[0]);
    // The first callback passes a Cancel flag to Validate handlers and returns false when any of
    // them sets it; the other two only emit GotFocus and LostFocus.
    ValidationGate::watch(this, {[this] {
                                     bool cancel = false;
                                     emit Validate(cancel);
                                     return !cancel;
                                 },
                                 [this] { emit GotFocus(); }, [this] { emit LostFocus(); }});
    // Default size, given in the same units resizeEvent lays out in.
    resize(Tw(3960), TwY(390));
}

void VXTerm::setForeColor(quint32 v)
{
    m_foreColor = v;
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void VXTerm::setBackStyle(int v)
{
    m_backStyle = v;
    emit PropertyChanged(QStringLiteral("BackStyle"));
}

void VXTerm::setBorderStyle(int v)
{
    m_borderStyle = v;
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

// The tab stop is read from the start half only; setTabStop writes both, so the two agree only
// when it is set here.
bool VXTerm::TabStop() const { return BoxTabStop(m_half[0]->box()); }

void VXTerm::setTabStop(bool v)
{
    for (DateBox *b : m_half)
        SetBoxTabStop(b->box(), v);
}

QString VXTerm::Text1() const { return m_half[0]->Text(); }

void VXTerm::setText1(const QString &New_Text)
{
    m_half[0]->setText(New_Text);
    emit PropertyChanged(QStringLiteral("Text1"));
}

QString VXTerm::Text2() const { return m_half[1]->Text(); }

void VXTerm::SetFocus() { m_half[0]->SetFocus(); }

// The start date is checked before the end date; the first bad one shows the message once and ends
// the check.
bool VXTerm::CheckPeriod()
{
    for (const QString &d : {Text1(), Text2()}) {
        if (!DateRules::IsValidBoxText(d)) {
            MsgWarn(DateFormatMessage(), DateFormatTitle());
            SetFocus();
            return false;
        }
    }
    return true;
}

void VXTerm::setText2(const QString &New_Text)
{
    m_half[1]->setText(New_Text);
    emit PropertyChanged(QStringLiteral("Text2"));
}

void VXTerm::setEasyDateShowPos(int New_EasyDateShowPos)
{
    m_showPos = New_EasyDateShowPos;
    emit PropertyChanged(QStringLiteral("EasyDateShowPos"));
}

// The end half copies the start half's text instead of formatting today again, so both show
// exactly the same string.
void VXTerm::ToDay()
{
    m_half[0]->setBoxText(Format(Today()));
    m_half[1]->setBoxText(m_half[0]->boxText());
}

// Start is the first day of the current month and end is today: on the fifteenth, the period runs
// from the first to the fifteenth.
void VXTerm::ThisMonth()
{
    const QDate T = Today();
    m_half[0]->setBoxText(Format(QDate(T.year(), T.month(), 1)));
    m_half[1]->setBoxText(Format(T));
}

void VXTerm::ThisYear()
{
    const QDate T = Today();
    m_half[0]->setBoxText(Format(QDate(T.year(), 1, 1)));
    m_half[1]->setBoxText(Format(T));
}

bool VXTerm::FocusEffect() const { return m_half[0]->FocusEffect; }

void VXTerm::setFocusEffect(bool v)
{
    for (DateBox *b : m_half)
        b->FocusEffect = v;
    emit PropertyChanged(QStringLiteral("FocusEffect"));
}

quint32 VXTerm::FocusEffectParam() const { return m_half[0]->FocusEffectParam; }

void VXTerm::setFocusEffectParam(quint32 v)
{
    for (DateBox *b : m_half)
        b->FocusEffectParam = v;
    emit PropertyChanged(QStringLiteral("FocusEffectParam"));
}

QFont VXTerm::Font() const { return m_half[0]->box()->font(); }

bool VXTerm::AutoTab() const { return m_half[0]->AutoTab; }

void VXTerm::setAutoTab(bool v)
{
    for (DateBox *b : m_half)
        b->AutoTab = v;
    emit PropertyChanged(QStringLiteral("AutoTab"));
}

bool VXTerm::AllowEmpty() const { return m_half[0]->AllowEmpty; }

void VXTerm::setAllowEmpty(bool v)
{
    for (DateBox *b : m_half)
        b->AllowEmpty = v;
    emit PropertyChanged(QStringLiteral("AllowEmpty"));
}

// Resets to the same defaults ReadProperties falls back to, with both dates on today, and emits no
// PropertyChanged.
void VXTerm::InitProperties()
{
    m_foreColor = 0;
    m_backStyle = 0;
    m_borderStyle = 0;
    m_showPos = 0;
    for (DateBox *b : m_half) {
        b->FocusEffect = false;
        b->FocusEffectParam = vbFocusColour;
        b->AllowEmpty = false;
        b->AutoTab = true;
        b->setBoxText(Format(Today()));
    }
}

// Both texts go through setBoxText rather than setText1 and setText2, so loading emits no text
// PropertyChanged; the four box flags are read first and then applied to both halves in one loop.
void VXTerm::ReadProperties(const QVariantMap &bag)
{
    const QString today = Format(Today());
    m_foreColor = PropRead<quint32>(bag, "ForeColor", 0);
    m_backStyle = PropRead<int>(bag, "BackStyle", 0);
    m_borderStyle = PropRead<int>(bag, "BorderStyle", 0);
    m_half[0]->setBoxText(PropRead<QString>(bag, "Text1", today));
    m_half[1]->setBoxText(PropRead<QString>(bag, "Text2", today));
    const bool allowEmpty = PropRead<bool>(bag, "AllowEmpty", false);
    const bool focusEffect = PropRead<bool>(bag, "FocusEffect", false);
    const quint32 focusParam = PropRead<quint32>(bag, "FocusEffectParam", vbFocusColour);
    setFont(PropRead<QFont>(bag, "Font", HostFont(this)));
    const bool autoTab = PropRead<bool>(bag, "AutoTab", true);
    for (DateBox *b : m_half) {
        b->AllowEmpty = allowEmpty;
        b->FocusEffect = focusEffect;
        b->FocusEffectParam = focusParam;
        b->AutoTab = autoTab;
    }
    m_showPos = PropRead<int>(bag, "EasyDateShowPos", 0);
}

// Each property is written with the same default ReadProperties uses; the text defaults come from
// today's date, so they match only when both run on the same day.
QVariantMap VXTerm::WriteProperties() const
{
    const QString today = Format(Today());
    QVariantMap bag;
    PropWrite<quint32>(bag, "ForeColor", m_foreColor, 0);
    PropWrite<int>(bag, "BackStyle", m_backStyle, 0);
    PropWrite<int>(bag, "BorderStyle", m_borderStyle, 0);
    PropWrite<QString>(bag, "Text1", m_half[0]->boxText(), today);
    PropWrite<QString>(bag, "Text2", m_half[1]->boxText(), today);
    PropWrite<bool>(bag, "AllowEmpty", AllowEmpty(), false);
    PropWrite<bool>(bag, "FocusEffect", FocusEffect(), false);
    PropWrite<quint32>(bag, "FocusEffectParam", FocusEffectParam(), vbFocusColour);
    PropWrite<QFont>(bag, "Font", Font(), HostFont(this));
    PropWrite<bool>(bag, "AutoTab", AutoTab(), true);
    PropWrite<int>(bag, "EasyDateShowPos", m_showPos, 0);
    return bag;
}

// Example with picker width 4000, control width 3000 and x at 1000: left gives 1000; right gives
// 0, so both right edges line up; center gives 500. Any other showPos returns false and leaves
// left untouched.
bool VXTerm::EasyDateLeft(int showPos, int x, int pickerWidth, int controlWidth, int *left)
{
    switch (showPos) {
    case ShowPosLeft: *left = x; return true;
    case ShowPosRight: *left = x - (pickerWidth - controlWidth); return true;
    case ShowPosCenter: *left = x - (pickerWidth - controlWidth) / 2; return true;
    default: return false;
    }
}

void VXTerm::OpenEasyDate()
{
    FrmEasyDate picker; // no parent window: a click on the window behind reaches the program
    picker.setText1(m_half[0]->boxText());
    picker.setText2(m_half[1]->boxText());
    // Global pixel position of the control's top left corner; only x goes through the twip
    // conversion, and y is used as it is, so the picker's top meets the control's top.
    const QPoint p = mapToGlobal(QPoint(0, 0));
    int left = 0;
    if (EasyDateLeft(m_showPos, PxTw(p.x()), PxTw(picker.frameGeometry().width()), PxTw(width()), &left))
        picker.move(Tw(left), p.y());
    // exec blocks until the picker closes; the texts are taken only when it reports OK.
    picker.exec();
    if (picker.OK()) {
        // An empty picker text becomes BlankBox rather than an empty string.
        m_half[0]->setBoxText(picker.Text1().isEmpty() ? BlankBox : picker.Text1());
        m_half[1]->setBoxText(picker.Text2().isEmpty() ? BlankBox : picker.Text2());
    }
    QLineEdit *start = m_half[0]->box();
    // Whether ValidationGate sees the start box as current is read before returnFocus, and
    // enterBox runs only in that case.
    const bool wasIn = ValidationGate::current(start) == start;
    ValidationGate::returnFocus(start);
    if (wasIn)
        m_half[0]->enterBox();
}

// Lays out in twips: a button 240 wide, with 30 on each side, centred between two equal boxes. For
// a width of 3960, each box is 1830 wide; the start box spans 0 to 1830, the button 1860 to 2100,
// and the end box 2130 to 3960.
void VXTerm::resizeEvent(QResizeEvent *)
{
    const int W = PxTw(width()), H = PxTwY(height());
    const int Wa = 240;
    const int W2 = (W - Wa - 60) / 2;
    m_half[0]->setGeometry(0, 0, Tw(W2), TwY(H));
    m_half[1]->setGeometry(Tw(Wa + W2 + 60), 0, Tw(W2), TwY(H));
    m_advn->setGeometry(Tw(W2 + 30), 0, Tw(Wa), TwY(H));
}

void VXTerm::changeEvent(QEvent *e)
{
    // A font change on the control is reported as the Font property before the base class handles
    // the event.
    if (e->type() == QEvent::FontChange)
        emit PropertyChanged(QStringLiteral("Font"));
    QWidget::changeEvent(e);
}
