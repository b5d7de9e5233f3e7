#pragma once
#include <QDialog>

class QCalendarWidget;

// The modal date picker "날짜 선택" of the date boxes: one month calendar; a click on a day or
// Enter picks, Esc or the close box leaves the start date.
class FrmCalendar : public QDialog
{
    Q_OBJECT
public:
    explicit FrmCalendar(QWidget *parent = nullptr);
    // The picked date "YYYY-MM-DD", else the start date that was taken, else "".
    QString Text() const { return m_text; }
    // Taken only when it is a valid date: kept unchanged, and the calendar shows that day.
    void setText(const QString &sText);
    QCalendarWidget *MonthView1 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void pick(const QDate &d);
    QString m_text;
};
