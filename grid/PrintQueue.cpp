#include "grid/PrintQueue.h"
#include <cups/cups.h>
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
        say(error, QStringLiteral("프린터 '%1'에 연결할 수 없습니다.\r\n인쇄 서비스가 실행 중인지 확인하십시오.\r\n(%2)")
                       .arg(printerName, lastAnswer()));
        return false;
    }
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool ok = !accepting || std::strcmp(accepting, "false") != 0;
    cupsFreeDests(1, dest);
    if (!ok)
        say(error, QStringLiteral("프린터 '%1'이(가) 인쇄 작업을 받지 않습니다.").arg(printerName));
    return ok;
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
