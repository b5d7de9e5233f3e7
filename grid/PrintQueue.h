#pragma once
#include <QString>

// The system's print queues (CUPS). The print library hands a finished print to the queue as
// the page stream ends but keeps the answer to itself; these tell the program what it was.

// The queue exists and takes jobs now; otherwise false with a message. Asks the print
// service afresh, so that one that has come back is found.
bool PrintQueueReady(const QString &printerName, QString *error);
// Whether the print just ended on a queue of this thread reached that queue; otherwise false
// with a message naming the printer.
bool PrintQueueTookJob(const QString &printerName, QString *error);
// Whether the print service answers a request now.
bool PrintServiceAnswers();
// Nothing was printed because the print service does not answer; names the printer when
// there is one.
QString PrintServiceDownMessage(const QString &printerName = QString());
