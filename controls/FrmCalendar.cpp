#include "controls/FrmCalendar.h"
#include "controls/DateRules.h"
#include "core/forms/DropListKeys.h"
#include "core/forms/NoComposition.h"
#include "core/forms/OutsideClick.h"
#include "core/forms/modFrmCtrl.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QPointer>

FrmCalendar::FrmCalendar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    SetTitleButtons(this, TitleClose);
    setObjectName(QStringLiteral("FrmCalendar"));
    setWindowTitle(QStringLiteral("날짜 선택"));
    // Modal, but to no window of the program: see OutsideClick.
    setWindowModality(Qt::WindowModal);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    // Digits typed on the calendar would open a date editor that changes the year unseen.
    MonthView1->setDateEditEnabled(false);
    // The year box takes digits only.
    if (auto *year = MonthView1->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"))) {
        NoComposition::Attach(year);
        for (QLineEdit *box : year->findChildren<QLineEdit *>())
            NoComposition::Attach(box);
    }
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

void FrmCalendar::showEvent(QShowEvent *e)
{
    // A click outside closes the calendar with the date as it was, then goes on to what it
    // clicked once the date box has taken the focus back.
    OutsideClick::Begin(this, [this] { reject(); });
    QDialog::showEvent(e);
}

FrmCalendar::~FrmCalendar() { OutsideClick::End(this); }
