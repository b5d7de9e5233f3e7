/*
 * Wraps a non-editable QComboBox (MainCombo) in a fixed-height widget and keeps m_codes, a list of
 * hidden codes that runs index for index with the rows. Each row's item data holds the number
 * ItemNumberOf derives from its text. A selection change goes from the inner combo's
 * currentIndexChanged to onSelectionChange, which copies the selected row's code into m_text2 and
 * raises Click. Keys reach listKeyPress from two places: MainCombo's keyPressEvent while the list
 * is closed, and the event filter on the view while it is open, so AutoTab and the arrow keys act
 * the same either way. Saved design data goes through InitProperties, ReadProperties and
 * WriteProperties, and the setters report their names through PropertyChanged.
 */
#include "controls/VXCombo.h"
#include "controls/InputClasses.h"
#include "controls/ValidationGate.h"
#include "controls/VXCommon.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modTwips.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
#include <cmath>

namespace {

// Sends each key press to the owner's listKeyPress first and falls back to the stock handling only
// when the owner did not take the key; key releases reach both the owner and the stock handler.
class MainCombo : public QComboBox
{
public:
    MainCombo(VXCombo *owner) : QComboBox(owner), m_owner(owner) {}
    void baseKeyPress(QKeyEvent *e) { QComboBox::keyPressEvent(e); }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (!m_owner->listKeyPress(e, false))
            QComboBox::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent *e) override
    {
        m_owner->listKeyRelease(e);
        QComboBox::keyReleaseEvent(e);
    }
    void showPopup() override
    {
        m_owner->applyDroppedSize(); // before the list is placed, so that it is placed at its size
        QComboBox::showPopup();
    }

private:
    VXCombo *m_owner;
};

} // namespace

// The outer widget never takes the focus itself: the focus proxy hands it to the inner combo, and
// the filter on the view catches keys while the drop-down list is open.
VXCombo::VXCombo(QWidget *parent) : QWidget(parent), m_cmb(new MainCombo(this))
{
    setObjectName(QStringLiteral("VXCombo"));
    m_cmb->setObjectName(QStringLiteral("cmbMain"));
    m_cmb->setEditable(false);
    m_cmb->setInsertPolicy(QComboBox::NoInsert);
    QFont f(QStringLiteral("굴림체"));
    f.setPointSizeF(9.75);
    setFont(f);
    m_cmb->setFocusPolicy(Qt::StrongFocus);
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_cmb);
    m_cmb->view()->installEventFilter(this);
    connect(m_cmb, qOverload<int>(&QComboBox::currentIndexChanged), this, &VXCombo::onSelectionChange);
    // The first callback tells whether the focus may leave, which is false when a Validate handler
    // sets Cancel. The second and third run as the focus comes in and goes out; with FocusEffect
    // on they paint the focus colour and then white.
    ValidationGate::watch(this, {[this] {
                                     bool cancel = false;
                                     emit Validate(cancel);
                                     return !cancel;
                                 },
                                 [this] {
                                     if (m_focusEffect)
                                         setListColour(m_focusParam);
                                     if (m_autoShowItem)
                                         QTimer::singleShot(0, m_cmb, [this] {
                                             if (m_cmb->hasFocus())
                                                 m_cmb->showPopup();
                                         });
                                     emit GotFocus();
                                 },
                                 [this] {
                                     if (m_focusEffect)
                                         setListColour(vbWhite);
                                     emit LostFocus();
                                 }});
    // The default size is given in twips; fitHeight then replaces the height with the combo's own
    // preferred height.
    resize(Tw(1515), TwY(315));
    fitHeight();
}

void VXCombo::fitHeight()
{
    // The height follows the inner combo's size hint, so the field neither clips nor pads its
    // text; the width is left to the host, and the combo is stretched to fill it.
    const int h = m_cmb->sizeHint().height();
    setFixedHeight(h);
    m_cmb->setGeometry(0, 0, width(), h);
}

void VXCombo::resizeEvent(QResizeEvent *) { fitHeight(); }

void VXCombo::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        report("Enabled");
    else if (e->type() == QEvent::FontChange) {
        // A new font changes the combo's size hint, so the height is fitted again before Font is
        // reported.
        fitHeight();
        report("Font");
    }
    QWidget::changeEvent(e);
}

void VXCombo::setListColour(quint32 ole)
{
    // Base and Button are both set so the list rows and the closed field share one background. The
    // text colours always come from m_foreColor, so a new fore colour only shows once this runs
    // again.
    QPalette pal = m_cmb->palette();
    pal.setColor(QPalette::Base, OleToColor(ole));
    pal.setColor(QPalette::Button, OleToColor(ole));
    pal.setColor(QPalette::Text, OleToColor(m_foreColor));
    pal.setColor(QPalette::ButtonText, OleToColor(m_foreColor));
    m_cmb->setPalette(pal);
}

void VXCombo::setBorderStyle(int v)
{
    m_borderStyle = v;
    report("BorderStyle");
}

qint32 VXCombo::ItemNumberOf(const QString &item)
{
    // Example: "1,234-" reads as a number; the comma is dropped and the trailing sign moved to the
    // front, giving "-1234" and so -1234. "2.5" gives 2 and "3.5" gives 4.
    if (!InputClass::ReadsAsNumber(item))
        return 0;
    QString t = item.trimmed();
    t.remove(QLatin1Char(','));
    if (t.endsWith(QLatin1Char('-')))
        t = QLatin1Char('-') + t.left(t.size() - 1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A value beyond the qint32 range in either direction gives 0 rather than a wrapped number, so
    // "3000000000" stores 0.
    if (!ok || std::fabs(v) > 2147483647.0)
        return 0;
    return qint32(std::nearbyint(v)); // halves to the even neighbour
}

void VXCombo::AddItem(const QString &Item, const QVariant &Index, const QString &Item2)
{
    // An Index that is missing, null, not an integer or outside 0..count appends the row. Count
    // itself is a valid place, so an Index equal to ListCount also appends.
    int at = m_cmb->count();
    if (Index.isValid() && !Index.isNull()) {
        bool ok = false;
        const int i = Index.toInt(&ok);
        if (ok && i >= 0 && i <= m_cmb->count())
            at = i;
    }
    m_cmb->blockSignals(true); // adding to an empty list selects nothing by itself
    const int before = m_cmb->currentIndex();
    // The row, its item number and its code are inserted at the same place, so m_codes stays
    // aligned with the rows.
    m_cmb->insertItem(at, Item, QVariant(ItemNumberOf(Item)));
    m_codes.insert(at, Item2);
    // Only a list that had no selection is put back to none. Because signals are blocked, neither
    // Click nor the m_text2 update happens here.
    if (m_cmb->currentIndex() != before && before == -1)
        m_cmb->setCurrentIndex(-1);
    m_cmb->blockSignals(false);
    // NewIndex tells where the last row went; for example, AddItem with Index 0 gives 0 on any
    // list.
    m_newIndex = at;
}

void VXCombo::Clear()
{
    // Signals are blocked so emptying the list raises no Click; m_text2 is therefore cleared by
    // hand, since onSelectionChange does not run.
    m_cmb->blockSignals(true);
    m_cmb->clear();
    m_cmb->blockSignals(false);
    m_codes.clear();
    m_text2.clear();
    m_newIndex = -1;
}

bool VXCombo::TabStop() const { return BoxTabStop(m_cmb); }
void VXCombo::setTabStop(bool v) { SetBoxTabStop(m_cmb, v); }

int VXCombo::ListCount() const { return m_cmb->count(); }

int VXCombo::ListIndex() const { return m_cmb->currentIndex(); }

void VXCombo::setListIndex(int index)
{
    // -1 clears the selection; any other value outside the rows is ignored, but the property is
    // still reported.
    if (index >= -1 && index < m_cmb->count())
        m_cmb->setCurrentIndex(index);
    report("ListIndex");
}

void VXCombo::onSelectionChange()
{
    const int i = m_cmb->currentIndex();
    // No selection (-1), or a row without a code, leaves Text2 empty.
    m_text2 = (i >= 0 && i < m_codes.size()) ? m_codes[i] : QString();
    // Click is raised only while the inner combo is not hidden within this widget.
    if (m_cmb->isVisibleTo(this))
        emit Click();
}

void VXCombo::setAutoTab(bool v)
{
    m_autoTab = v;
    report("AutoTab");
}

void VXCombo::setAutoShowItem(bool v)
{
    m_autoShowItem = v;
    report("AutoShowItem");
}

void VXCombo::SetListSize(int TwipWidth, int TwipHeight)
{
    // Twips per pixel is rounded and kept at 1 or more, so the division never fails. With 15 twips
    // per pixel, 3000 twips become 200 pixels, and the remainder of an uneven value is dropped.
    const int px = qMax(1, int(std::lround(TwipsPerPixelX())));
    const int py = qMax(1, int(std::lround(TwipsPerPixelY())));
    m_dropHeight = TwipHeight / py;
    m_dropWidth = TwipWidth / px;
    // An open list takes the new size at once; a closed one gets it in showPopup the next time it
    // opens.
    if (m_cmb->view() && m_cmb->view()->isVisible())
        applyDroppedSize();
}

// The size given is the most the list takes: a list of fewer rows is as tall as its rows, as the
// desktop's drop-down lists are, and no list goes beyond the screen.
void VXCombo::applyDroppedSize()
{
    QWidget *popup = m_cmb->view()->window();
    // Until the view has been placed in its own popup window it shares the host's window, and
    // sizing it then would resize the host.
    if (!popup || popup == window())
        return;
    // The cap counts the closed field too, so the field's height is taken off: 200 pixels with a
    // 21-pixel field leave 179 for the list. A height of 0 from SetListSize leaves the list's
    // height open.
    popup->setMaximumHeight(m_dropHeight > 0 ? qMax(1, m_dropHeight - m_cmb->height()) : QWIDGETSIZE_MAX);
    // A width of 0 sets no minimum.
    popup->setMinimumWidth(m_dropWidth);
}

QString VXCombo::Text() const { return m_cmb->currentText(); }

void VXCombo::setText(const QString &v)
{
    // Only a row whose text matches exactly is selected; an unknown text leaves the selection as
    // it was.
    const int i = m_cmb->findText(v, Qt::MatchExactly);
    if (i >= 0)
        m_cmb->setCurrentIndex(i);
    report("Text");
}

void VXCombo::setText2(const QString &v)
{
    m_text2 = v;
    report("Text2");
}

QString VXCombo::List(int Index) const { return m_cmb->itemText(Index); }

void VXCombo::setList(int Index, const QString &v)
{
    if (Index >= 0 && Index < m_cmb->count())
        m_cmb->setItemText(Index, v);
    report("List");
}

// QStringList::value gives an empty string for an index that has no code.
QString VXCombo::List2(int Index) const { return m_codes.value(Index); }

void VXCombo::setList2(int Index, const QString &v)
{
    if (Index >= 0 && Index < m_codes.size()) {
        m_codes[Index] = v;
        // Text2 mirrors the code of the selected row, so editing that row's code updates Text2
        // too.
        if (Index == m_cmb->currentIndex())
            m_text2 = v;
    }
    report("List2");
}

qint32 VXCombo::ItemData(int Index) const
{
    // The default -2 reads the selected row; no selection, or any out-of-range index, reads 0.
    const int i = Index == -2 ? m_cmb->currentIndex() : Index;
    if (i < 0 || i >= m_cmb->count())
        return 0;
    return m_cmb->itemData(i).toInt();
}

void VXCombo::setItemData(int Index, qint32 v)
{
    if (Index >= 0 && Index < m_cmb->count())
        m_cmb->setItemData(Index, QVariant(v));
    report("ItemData");
}

int VXCombo::FindItemData(qint32 nItem) const
{
    // A linear search that returns the first row with that number, so rows that share a number
    // (every non-numeric row has 0) answer with the lowest index.
    for (int i = 0; i < m_cmb->count(); ++i)
        if (m_cmb->itemData(i).toInt() == nItem)
            return i;
    return -1;
}

int VXCombo::FindCODE(const QString &code, bool bMoveListidx)
{
    const int i = m_codes.indexOf(code);
    // Moving the selection runs onSelectionChange, which sets Text2 and may raise Click.
    if (i >= 0 && bMoveListidx)
        m_cmb->setCurrentIndex(i);
    return i;
}

void VXCombo::setBackColor(quint32 v)
{
    m_backColor = v;
    setListColour(v);
    report("BackColor");
}

void VXCombo::setForeColor(quint32 v)
{
    m_foreColor = v;
    // Applying the palette again with the stored background carries the new text colour into the
    // combo.
    setListColour(m_backColor);
    report("ForeColor");
}

QFont VXCombo::Font() const { return m_cmb->font(); }

void VXCombo::setBackStyle(int v)
{
    m_backStyle = v;
    report("BackStyle");
}

void VXCombo::setFocusEffect(bool v)
{
    m_focusEffect = v;
    report("FocusEffect");
}

void VXCombo::setFocusEffectParam(quint32 v)
{
    m_focusParam = v;
    report("FocusEffectParam");
}

void VXCombo::InitProperties()
{
    // Resets the behaviour settings only; the colours, the font and the rows stay as they are.
    m_borderStyle = 0;
    m_autoTab = true;
    m_autoShowItem = true;
    m_backStyle = 0;
    m_focusEffect = false;
    m_focusParam = vbFocusColour;
}

void VXCombo::ReadProperties(const QVariantMap &bag)
{
    m_borderStyle = PropRead<int>(bag, "BorderStyle", 0);
    m_autoTab = PropRead<bool>(bag, "AutoTab", true);
    m_autoShowItem = PropRead<bool>(bag, "AutoShowItem", true);
    // Both colours are read before setListColour runs, because it takes the text colour from
    // m_foreColor.
    m_backColor = PropRead<quint32>(bag, "BackColor", vbWindowBackground);
    m_foreColor = PropRead<quint32>(bag, "ForeColor", vbWindowText);
    setListColour(m_backColor);
    setEnabled(PropRead<bool>(bag, "Enabled", true));
    // Setting the font raises FontChange, which fits the height again and reports Font.
    setFont(PropRead<QFont>(bag, "Font", HostFont(this)));
    m_backStyle = PropRead<int>(bag, "BackStyle", 0);
    m_focusEffect = PropRead<bool>(bag, "FocusEffect", false);
    m_focusParam = PropRead<quint32>(bag, "FocusEffectParam", vbFocusColour);
}

QVariantMap VXCombo::WriteProperties() const
{
    QVariantMap bag;
    PropWrite<int>(bag, "BorderStyle", m_borderStyle, 0);
    // An entry equal to its default is left out, so ListIndex 0 is never stored, and neither is a
    // Text of "cmbMain" or a Text2 of "Combo2".
    PropWrite<int>(bag, "ListIndex", m_cmb->currentIndex(), 0);
    PropWrite<bool>(bag, "AutoTab", m_autoTab, true);
    PropWrite<bool>(bag, "AutoShowItem", m_autoShowItem, true);
    PropWrite<QString>(bag, "Text", m_cmb->currentText(), QStringLiteral("cmbMain"));
    PropWrite<QString>(bag, "Text2", m_text2, QStringLiteral("Combo2"));
    PropWrite<quint32>(bag, "BackColor", m_backColor, vbWindowBackground);
    PropWrite<quint32>(bag, "ForeColor", m_foreColor, vbWindowText);
    PropWrite<bool>(bag, "Enabled", isEnabled(), true);
    PropWrite<QFont>(bag, "Font", Font(), HostFont(this));
    PropWrite<int>(bag, "BackStyle", m_backStyle, 0);
    PropWrite<bool>(bag, "FocusEffect", m_focusEffect, false);
    PropWrite<quint32>(bag, "FocusEffectParam", m_focusParam, vbFocusColour);
    return bag;
}

// Returns true when the key was taken; false lets the list (or its open view) have it.
bool VXCombo::listKeyPress(QKeyEvent *e, bool listOpen)
{
    // Both values go out by reference, so a KeyDown handler can change them; setting KeyCode to 0
    // swallows the key.
    int code = ControlKeyCode(e);
    int shift = VbShiftState(e);
    emit KeyDown(code, shift);
    // With AutoTab, Right and Enter move to the next control and Left to the previous one, after
    // closing an open list; setting code to 0 marks the key as used.
    if (m_autoTab && (code == vbKeyRight || code == vbKeyReturn || code == vbKeyLeft)) {
        if (listOpen)
            m_cmb->hidePopup();
        QueueTab(m_cmb, code != vbKeyLeft);
        code = 0;
    }
    const int typed = ControlKeyAscii(e);
    // ascii is a copy that a KeyPress handler may set to 0; a typed character cleared that way is
    // taken and goes no further.
    int ascii = typed;
    if (ascii != 0)
        emit KeyPress(ascii);
    if (code == 0 || (typed != 0 && ascii == 0))
        return true;
    // The arrows move the selection, Left and Right too, whether the list is open or not.
    const int n = m_cmb->count();
    int i = m_cmb->currentIndex();
    switch (code) {
    // From no selection (-1), both Up and Down land on row 0, and each end is clamped; on an empty
    // list the index can become -1, which the check below leaves unset.
    case vbKeyUp: case vbKeyLeft: i = qMax(0, i - 1); break;
    case vbKeyDown: case vbKeyRight: i = qMin(n - 1, i + 1); break;
    case vbKeyHome: i = 0; break;
    case vbKeyEnd: i = n - 1; break;
    // Every other key is left to the combo or to its open view.
    default: return false;
    }
    if (n > 0 && i != m_cmb->currentIndex()) {
        m_cmb->setCurrentIndex(i);
        // The view's current row is moved too, so an open list highlights the new selection.
        m_cmb->view()->setCurrentIndex(m_cmb->model()->index(i, 0));
    }
    return true;
}

void VXCombo::listKeyRelease(QKeyEvent *e)
{
    int code = ControlKeyCode(e);
    int shift = VbShiftState(e);
    emit KeyUp(code, shift);
}

bool VXCombo::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == m_cmb->view()) {
        // Returning true stops the open view from handling the key itself.
        if (e->type() == QEvent::KeyPress)
            return listKeyPress(static_cast<QKeyEvent *>(e), true);
        // Key releases fall through to the view after KeyUp.
        if (e->type() == QEvent::KeyRelease)
            listKeyRelease(static_cast<QKeyEvent *>(e));
    }
    return QWidget::eventFilter(obj, e);
}
