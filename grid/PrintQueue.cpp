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

QString serviceDownAdvice()
{
    return QStringLiteral("\r\n인쇄 서비스가 실행되고 있지 않거나 응답하지 않습니다."
                          "\r\n인쇄 서비스를 시작하거나 관리자에게 문의한 뒤 다시 인쇄하십시오.");
}
}

bool PrintServiceAnswers()
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return false;
    // Any answer will do (there may be no default queue); one that is shutting down says so.
    ipp_t *answer = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = answer && ippGetStatusCode(answer) != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    ippDelete(answer);
    httpClose(http);
    return answered;
}

QString PrintServiceDownMessage(const QString &printerName)
{
    const QString what = printerName.isEmpty()
        ? QStringLiteral("인쇄 서비스에 연결할 수 없어 인쇄하지 않았습니다.")
        : QStringLiteral("인쇄 서비스에 연결할 수 없어 프린터 '%1'에 인쇄하지 않았습니다.").arg(printerName);
    return what + serviceDownAdvice();
}

bool PrintQueueReady(const QString &printerName, QString *error)
{
    // A name with an instance, "queue/instance", as the print dialog lists it.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = printerName.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        // The print library says "not found" also when it could not reach the service at all.
        const ipp_status_t status = cupsLastError();
        const QString answer = lastAnswer();
        if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || !PrintServiceAnswers())
            say(error, PrintServiceDownMessage(printerName));
        else if (status == IPP_STATUS_ERROR_NOT_FOUND)
            say(error, QStringLiteral("프린터 '%1'이(가) 없습니다.\r\n프린터 설정에서 다른 프린터를 고르십시오.")
                           .arg(printerName));
        else
            say(error, QStringLiteral("인쇄 서비스가 프린터 '%1'의 상태를 알려 주지 않아 인쇄하지 않았습니다.\r\n"
                                      "관리자에게 문의하십시오.\r\n(%2)")
                           .arg(printerName, answer));
        return false;
    }
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool takes = !accepting || std::strcmp(accepting, "false") != 0;
    // A stopped queue (stopped by hand, or by the print service after the printer failed)
    // would take the job and keep it unseen until someone starts the queue again.
    const bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    if (!takes)
        say(error, QStringLiteral("프린터 '%1'이(가) 인쇄 작업을 받지 않도록 되어 있어 인쇄 작업을 보내지 않았습니다.\r\n"
                                  "관리자에게 문의하거나, 프린터 설정에서 다른 프린터를 고르십시오.")
                       .arg(printerName));
    else if (stopped)
        say(error, QStringLiteral("프린터 '%1'이(가) 정지되어 있어 인쇄 작업을 보내지 않았습니다.\r\n"
                                  "프린터를 확인하여 다시 시작한 뒤 인쇄하거나, 프린터 설정에서 다른 프린터를 고르십시오.")
                       .arg(printerName));
    return takes && !stopped;
}

bool PrintQueueTookJob(const QString &printerName, QString *error)
{
    // The print library sends the job with the last request of this thread; its answer stays.
    if (cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST)
        return true;
    const QString answer = lastAnswer();
    if (!PrintServiceAnswers())
        say(error, QStringLiteral("인쇄 작업을 프린터 '%1'에 보내지 못했습니다.").arg(printerName) + serviceDownAdvice());
    else
        say(error, QStringLiteral("인쇄 작업을 프린터 '%1'에 보내지 못했습니다.\r\n"
                                  "다시 인쇄하거나 관리자에게 문의하십시오.\r\n(%2)")
                       .arg(printerName, answer));
    return false;
}
