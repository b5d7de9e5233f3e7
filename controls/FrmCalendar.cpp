#include "controls/FrmCalendar.h"
#include "controls/DateRules.h"
#include "core/forms/DropListKeys.h"
#include "core/forms/modFrmCtrl.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

// While a picker is open, the mouse outside it closes it: a press anywhere else in the program
// closes it as Esc does, and that click (its release and double click too) and the wheel go no
// further, as nothing outside a modal window takes the mouse.
class OutsideClicks : public QObject
{
public:
    static OutsideClicks &instance()
    {
        static OutsideClicks *watch = [] {
            auto *w = new OutsideClicks;
            w->setParent(qApp);
            qApp->installEventFilter(w);
            return w;
        }();
        return *watch;
    }
    QPointer<FrmCalendar> open;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            if (!open || !o->isWidgetType() || inPicker(static_cast<QWidget *>(o)))
                return false;
            m_eatRelease = true;
            open->reject();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::TabletRelease:
        case QEvent::TouchEnd:
            if (!m_eatRelease || !o->isWidgetType())
                return false;
            m_eatRelease = false;
            return true;
        case QEvent::Wheel:
            return open && o->isWidgetType() && !inPicker(static_cast<QWidget *>(o));
        default:
            return false;
        }
    }

private:
    // The picker or a window it opened (the calendar's month list).
    bool inPicker(const QWidget *w) const
    {
        for (; w; w = w->parentWidget())
            if (w == open)
                return true;
        return false;
    }
    bool m_eatRelease = false;
};

} // namespace

FrmCalendar::FrmCalendar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    SetTitleButtons(this, TitleClose);
    setObjectName(QStringLiteral("FrmCalendar"));
    setWindowTitle(QStringLiteral("날짜 선택"));
    // Modal, but to no window of the program: see OutsideClicks.
    setWindowModality(Qt::WindowModal);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    // Digits typed on the calendar would open a date editor that changes the year unseen.
    MonthView1->setDateEditEnabled(false);
    MonthView1->move(0, 0);
    MonthView1->resize(MonthView1->sizeHint());
    setFixedSize(MonthView1->size());
    MonthView1->setSelectedDate(DateRules::Today());
    m_start = MonthView1->selectedDate();
    connect(MonthView1, &QCalendarWidget::clicked, this, &FrmCalendar::pick);
    // The window sees every key before its controls.
    MonthView1->installEventFilter(this);
    for (QWidget *w : MonthView1->findChildren<QWidget *>())
        w->installEventFilter(this);
    InitFormFocus(this);
}

void FrmCalendar::setText(const QString &sText)
{
    QDate d;
    if (!DateRules::ParseDate(sText, &d))
        return;
    m_text = sText;
    MonthView1->setSelectedDate(d);
    MonthView1->setCurrentPage(d.year(), d.month());
    m_start = d;
}

void FrmCalendar::pick(const QDate &d)
{
    m_text = DateRules::Format(d);
    accept();
}

// As a drop-down list closes on Alt+Up or Alt+Down: the day the keys moved to is taken; when
// they moved to none, the start date stays as it was.
void FrmCalendar::closeAsList()
{
    if (MonthView1->selectedDate() != m_start)
        pick(MonthView1->selectedDate());
    else
        reject();
}

bool FrmCalendar::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            pick(MonthView1->selectedDate());
            return true;
        }
        if (DropListKeys::TogglesList(k)) {
            closeAsList();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

bool FrmCalendar::event(QEvent *e)
{
    // Another window coming forward closes the picker, as a click outside it does.
    if (e->type() == QEvent::WindowDeactivate && isVisible()) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !isActiveWindow())
                reject();
        });
    }
    return QDialog::event(e);
}

void FrmCalendar::showEvent(QShowEvent *e)
{
    OutsideClicks::instance().open = this;
    QDialog::showEvent(e);
}

void FrmCalendar::hideEvent(QHideEvent *e)
{
    if (OutsideClicks::instance().open == this)
        OutsideClicks::instance().open = nullptr;
    QDialog::hideEvent(e);
}
