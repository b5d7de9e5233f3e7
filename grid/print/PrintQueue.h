#pragma once
#include <QString>
#include <QStringList>

class QFile;
class QPrinter;

// The system's print service (CUPS). A service can take a connection and then never answer
// (stopped, or hung on the network): every question here goes over a connection of our own
// that gives up after a few seconds, on a thread of its own, while the window goes on with
// its events (input waits until the answer is in). One question runs at a time. One that
// takes longer than about a second shows what it waits for, with 취소 (PrintWaitBox).

// Whether the print service answers a request now; *cancelled tells that 취소 ended the wait.
bool PrintServiceAnswers(bool *cancelled = nullptr);
// The queues of the service and its default ("" when there is none); false with a message
// when the service does not answer.
bool PrintQueueNames(QStringList *names, QString *defaultName, QString *error);
// The queue exists and takes jobs now; otherwise false with a message.
bool PrintQueueReady(const QString &printerName, QString *error);
// Hands a finished print, the PDF document in `document` (open, written whole), to the queue
// of `printer` with its settings (paper, copies, sides, the printer dialog's options); false
// with a message naming the printer when the queue did not take it, or 취소 ended it.
bool SendPrintJob(const QPrinter &printer, QFile &document, QString *error);
// Nothing was printed because the print service does not answer; names the printer when
// there is one.
QString PrintServiceDownMessage(const QString &printerName = QString());
// Nothing was printed because 취소 ended the wait.
QString PrintCancelledMessage(const QString &printerName = QString());

// Qt's print support asks the service on the window thread without a limit of time (the
// printers, a printer's settings, the printer dialog). Held around such calls: when the
// service does not answer now, Qt is shown no service on this thread until it ends, so that
// it finds no printer at once instead of waiting. Nested ones ask the service once.
class PrintServiceForQt
{
public:
    PrintServiceForQt();
    ~PrintServiceForQt();
    PrintServiceForQt(const PrintServiceForQt &) = delete;
    PrintServiceForQt &operator=(const PrintServiceForQt &) = delete;
    bool Answers() const { return m_answers; }
    bool Cancelled() const { return m_cancelled; } // 취소 ended the wait for the service

private:
    bool m_answers;
    bool m_cancelled = false;
    bool m_outer;
};
