#include "controls/FrmCalendar.h"
#include "controls/DateRules.h"
#include "core/modFrmCtrl.h"
#include <QCalendarWidget>
#include <QKeyEvent>

FrmCalendar::FrmCalendar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    SetTitleButtons(this, TitleClose);
    setObjectName(QStringLiteral("FrmCalendar"));
    setWindowTitle(QStringLiteral("날짜 선택"));
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    MonthView1->move(0, 0);
    MonthView1->resize(MonthView1->sizeHint());
    setFixedSize(MonthView1->size());
    MonthView1->setSelectedDate(DateRules::Today());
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
}

void FrmCalendar::pick(const QDate &d)
{
    m_text = DateRules::Format(d);
    accept();
}

bool FrmCalendar::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            pick(MonthView1->selectedDate());
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}
