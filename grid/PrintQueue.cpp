#include "grid/PrintQueue.h"
#include <cups/cups.h>
#include <cstdlib>
#include <cstring>

namespace {
QString lastAnswer() { return QString::fromUtf8(cupsLastErrorString()); }

void say(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
}

bool PrintQueueReady(const QString &printerName, QString *error)
{
    // A name with an instance, "queue/instance", as the print dialog lists it.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = printerName.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            say(error, QStringLiteral("프린터 '%1'이(가) 없습니다.\r\n프린터 설정에서 다른 프린터를 고르십시오.")
                           .arg(printerName));
        else
            say(error, QStringLiteral("프린터 '%1'에 연결할 수 없습니다.\r\n인쇄 서비스가 실행 중인지 확인하십시오.\r\n(%2)")
                           .arg(printerName, lastAnswer()));
        return false;
    }
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool takes = !accepting || std::strcmp(accepting, "false") != 0;
    // A stopped queue (stopped by hand, or by the print service after the printer failed)
    // takes the job and keeps it until someone starts the queue again: it would wait unseen.
    const bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    if (!takes)
        say(error, QStringLiteral("프린터 '%1'이(가) 인쇄 작업을 받지 않습니다.").arg(printerName));
    else if (stopped)
        say(error, QStringLiteral("프린터 '%1'이(가) 정지되어 있어 인쇄하지 않았습니다.\r\n"
                                  "보낸 작업은 프린터가 다시 시작될 때까지 대기열에서 기다리기만 합니다.\r\n"
                                  "프린터를 확인하여 다시 시작하거나, 프린터 설정에서 다른 프린터를 고르십시오.")
                       .arg(printerName));
    return takes && !stopped;
}

bool PrintQueueTookJob(const QString &printerName, QString *error)
{
    // The print library sends the job with the last request of this thread; its answer stays.
    if (cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST)
        return true;
    say(error, QStringLiteral("인쇄 작업을 프린터 '%1'에 보내지 못했습니다.\r\n인쇄 서비스가 실행 중인지 확인하십시오.\r\n(%2)")
                   .arg(printerName, lastAnswer()));
    return false;
}
