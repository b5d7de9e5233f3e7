#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;

// The modal date picker "날짜 선택" of the date boxes: one month calendar; a click on a day or
// Enter picks, Esc or the close box leaves the start date. It is a drop-down of its date box:
// Alt+Up and Alt+Down close it, keeping the day the keys moved to (the start date when they
// moved to none), and a click anywhere outside it closes it as Esc does, that click then going
// on to what it clicked once the calendar's owner is done with it (when the calendar object is
// destroyed). Typed digits change nothing: the calendar has no hidden date editor.
// It is opened without a parent window: modal to the program through its own watch of the
// mouse (OutsideClick), not the window system's, which would swallow the click outside before
// the program saw it.
class FrmCalendar : public QDialog
{
    Q_OBJECT
public:
    explicit FrmCalendar(QWidget *parent = nullptr);
    ~FrmCalendar() override;
    // The picked date "YYYY-MM-DD", else the start date that was taken, else "".
    QString Text() const { return m_text; }
    // Taken only when it is a valid date: kept unchanged, and the calendar shows that day.
    void setText(const QString &sText);
    QCalendarWidget *MonthView1 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void pick(const QDate &d);
    void closeAsList();
    QString m_text;
    QDate m_start; // the day shown at the start
};
