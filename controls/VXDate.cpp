/*
 * Wraps a DateBox, which holds and edits the date, in a control for the host windows. It forwards
 * the box's key, change and calendar events as its own signals, hands the focus to the box and
 * fits the box to its whole area. Most properties live on the box; ForeColor, BackStyle and
 * BorderStyle are only stored here and reported. Design data goes through InitProperties,
 * ReadProperties and WriteProperties, which use the box's boxText with DateRules::BlankBox as the
 * default. VXDateAdv is the same control built with the spinner.
 */
#include "controls/VXDate.h"
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/ValidationGate.h"
#include "controls/VXCommon.h"
#include <QEvent>
#include <QLineEdit>

// The plain date control delegates to the main constructor with no spinner.
VXDate::VXDate(QWidget *parent) : VXDate(false, parent) {}

// The box is built with or without the spinner before anything else, and the object name tells the
// two kinds apart.
VXDate::VXDate(bool withSpinner, QWidget *parent) : QWidget(parent), m_core(new DateBox(withSpinner, this))
{
    setObjectName(withSpinner ? QStringLiteral("VXDateAdv") : QStringLiteral("VXDate"));
    QFont f(QStringLiteral("굴림체"));
    f.setPointSizeF(9.75);
    setFont(f);
    setFocusPolicy(Qt::NoFocus);
    // Focus given to the control goes on to the box; the wrapper itself never holds it.
    setFocusProxy(m_core);
    connect(m_core, &DateBox::KeyDown, this, &VXDate::KeyDown);
    connect(m_core, &DateBox::KeyPress, this, &VXDate::KeyPress);
    connect(m_core, &DateBox::KeyUp, this, &VXDate::KeyUp);
    connect(m_core, &DateBox::Change, this, &VXDate::Change);
    connect(m_core, &DateBox::DateClick, this, &VXDate::DateClick);
    // The first callback lets the focus leave unless a Validate handler sets Cancel; the other two
    // raise GotFocus and LostFocus.
    ValidationGate::watch(this, {[this] {
                                     bool cancel = false;
                                     emit Validate(cancel);
                                     return !cancel;
                                 },
                                 [this] { emit GotFocus(); }, [this] { emit LostFocus(); }});
    // The spinner version starts wider and taller; both sizes are given in twips.
    if (withSpinner)
        resize(Tw(1815), TwY(390));
    else
        resize(Tw(1500), TwY(330));
}

VXDateAdv::VXDateAdv(QWidget *parent) : VXDate(true, parent) {}

void VXDate::setForeColor(quint32 v)
{
    m_foreColor = v;
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void VXDate::setBackStyle(int v)
{
    m_backStyle = v;
    emit PropertyChanged(QStringLiteral("BackStyle"));
}

void VXDate::setBorderStyle(int v)
{
    m_borderStyle = v;
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

QString VXDate::Text() const { return m_core->Text(); }

void VXDate::setText(const QString &text)
{
    // Setting Text goes through the box, which owns the date; the wrapper only reports the change.
    m_core->setText(text);
    emit PropertyChanged(QStringLiteral("Text"));
}

void VXDate::ToDay() { m_core->ToDay(); }

void VXDate::SetFocus() { m_core->SetFocus(); }

// The tab stop is that of the inner box, the widget that actually takes the focus.
bool VXDate::TabStop() const { return BoxTabStop(m_core->box()); }
void VXDate::setTabStop(bool v) { SetBoxTabStop(m_core->box(), v); }

// Disabling the wrapper disables the box with it, so this follows setEnabled on the control.
bool VXDate::Enabled() const { return m_core->box()->isEnabled(); }

bool VXDate::FocusEffect() const { return m_core->FocusEffect; }

void VXDate::setFocusEffect(bool v)
{
    m_core->FocusEffect = v;
    emit PropertyChanged(QStringLiteral("FocusEffect"));
}

quint32 VXDate::FocusEffectParam() const { return m_core->FocusEffectParam; }

void VXDate::setFocusEffectParam(quint32 v)
{
    m_core->FocusEffectParam = v;
    emit PropertyChanged(QStringLiteral("FocusEffectParam"));
}

quint32 VXDate::BackColor() const { return m_core->backColor(); }

void VXDate::setBackColor(quint32 v)
{
    m_core->setBackColor(v);
    emit PropertyChanged(QStringLiteral("BackColor"));
}

QFont VXDate::Font() const { return m_core->box()->font(); }

bool VXDate::AutoTab() const { return m_core->AutoTab; }

void VXDate::setAutoTab(bool v)
{
    m_core->AutoTab = v;
    emit PropertyChanged(QStringLiteral("AutoTab"));
}

bool VXDate::AllowEmpty() const { return m_core->AllowEmpty; }

void VXDate::setAllowEmpty(bool v)
{
    m_core->AllowEmpty = v;
    emit PropertyChanged(QStringLiteral("AllowEmpty"));
}

void VXDate::InitProperties()
{
    m_foreColor = 0;
    m_backStyle = 0;
    m_borderStyle = 0;
    m_core->FocusEffect = false;
    m_core->FocusEffectParam = vbFocusColour;
    m_core->AllowEmpty = false;
    m_core->AutoTab = true;
    // The box starts at BlankBox, the value that WriteProperties treats as the default and leaves
    // out.
    m_core->setBoxText(DateRules::BlankBox);
}

void VXDate::ReadProperties(const QVariantMap &bag)
{
    m_foreColor = PropRead<quint32>(bag, "ForeColor", 0);
    m_backStyle = PropRead<int>(bag, "BackStyle", 0);
    m_borderStyle = PropRead<int>(bag, "BorderStyle", 0);
    // Text is restored through setBoxText, which matches the boxText that WriteProperties saves.
    m_core->setBoxText(PropRead<QString>(bag, "Text", DateRules::BlankBox));
    m_core->AllowEmpty = PropRead<bool>(bag, "AllowEmpty", false);
    // setEnabled and setFont raise changeEvent, which reports Enabled and Font.
    setEnabled(PropRead<bool>(bag, "Enabled", true));
    m_core->FocusEffect = PropRead<bool>(bag, "FocusEffect", false);
    m_core->FocusEffectParam = PropRead<quint32>(bag, "FocusEffectParam", vbFocusColour);
    m_core->setBackColor(PropRead<quint32>(bag, "BackColor", vbWindowBackground));
    setFont(PropRead<QFont>(bag, "Font", HostFont(this)));
    m_core->AutoTab = PropRead<bool>(bag, "AutoTab", true);
}

QVariantMap VXDate::WriteProperties() const
{
    QVariantMap bag;
    PropWrite<quint32>(bag, "ForeColor", m_foreColor, 0);
    PropWrite<int>(bag, "BackStyle", m_backStyle, 0);
    PropWrite<int>(bag, "BorderStyle", m_borderStyle, 0);
    PropWrite<QString>(bag, "Text", m_core->boxText(), DateRules::BlankBox);
    PropWrite<bool>(bag, "AllowEmpty", m_core->AllowEmpty, false);
    PropWrite<bool>(bag, "Enabled", Enabled(), true);
    PropWrite<bool>(bag, "FocusEffect", m_core->FocusEffect, false);
    PropWrite<quint32>(bag, "FocusEffectParam", m_core->FocusEffectParam, vbFocusColour);
    PropWrite<quint32>(bag, "BackColor", m_core->backColor(), vbWindowBackground);
    PropWrite<QFont>(bag, "Font", Font(), HostFont(this));
    PropWrite<bool>(bag, "AutoTab", m_core->AutoTab, true);
    return bag;
}

// The box always fills the whole control.
void VXDate::resizeEvent(QResizeEvent *) { m_core->setGeometry(rect()); }

void VXDate::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        emit PropertyChanged(QStringLiteral("Enabled"));
    else if (e->type() == QEvent::FontChange)
        emit PropertyChanged(QStringLiteral("Font"));
    QWidget::changeEvent(e);
}
