#pragma once
#include <QProgressDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// What a print is waiting for, shown once the print service has taken longer than about a
// second: the printer, how much of the document has gone, and 취소. Modal, so that the other
// windows wait while it is up; it only reports and never ends the wait itself. Qt's progress
// dialog lays it out: the box grows with its text, so that every line is shown whole.
class PrintWaitBox : public QProgressDialog
{
    Q_OBJECT
public:
    // printer: the queue's name, "" when none is known yet; total: the document's size in
    // bytes, 0 when no document goes (a question to the service).
    PrintWaitBox(const QString &printer, qint64 total, QWidget *parent = nullptr);
    void SetSent(qint64 bytes);
    // All of the document has gone; the service's answer is awaited.
    void SetAwaitingAnswer();
    // For the making of the pages instead: what is made, and how many pages of how many.
    void SetMaking(const QString &what, int page, int pages);
    bool Cancelled() const { return m_cancelled; }
    QPushButton *CancelButton() const { return m_cancel; }
    QString Text() const; // what it waits for and the amount gone, a line each, as shown

protected:
    void reject() override; // Esc: 취소
    void closeEvent(QCloseEvent *e) override; // the title bar's close button: 취소

private:
    void cancelPressed();
    void showText();

    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    QString m_printer;
    qint64 m_total;
    QString m_what;   // what it waits for
    QString m_amount; // how much has gone, "" when that is not shown
    bool m_cancelled = false;
};
