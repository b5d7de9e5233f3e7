#include "grid/print/PrintQueue.h"
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTimer>
#include <cups/cups.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// How long one request waits for the service, and how long the window waits for a question.
constexpr int kAnswerMs = 4000;
constexpr int kQuestionMs = 6000;
// A job's document may take long to go over a slow line; a service that stops taking it is
// given up after kAnswerMs all the same.
constexpr int kJobMs = 120000;
// Where Qt is pointed while the service does not answer: a socket that nothing serves.
const char *const kNoService = "/dev/null";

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

// ---- questions off the window thread ----------------------------------------------------
// The asking thread touches nothing of the program but its own question, so that one which
// outlives the window's wait, or the program, does no harm.

struct Question
{
    std::function<void()> ask;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool isDone()
    {
        std::lock_guard<std::mutex> lock(m);
        return done;
    }
};

std::shared_ptr<Question> gAsking; // the last question until it has ended; window thread only

bool waitFor(Question &q, const QDeadlineTimer &deadline)
{
    {
        // Most answers come within milliseconds: no events run for those.
        std::unique_lock<std::mutex> lock(q.m);
        const qint64 first = std::clamp<qint64>(deadline.remainingTime(), 0, 100);
        if (q.cv.wait_for(lock, std::chrono::milliseconds(first), [&q] { return q.done; }))
            return true;
    }
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (q.isDone() || deadline.hasExpired())
            loop.quit();
    });
    tick.start(10);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return q.isDone();
}

// Runs `ask` on a thread of its own; false when it has not ended within `ms`. A question still
// running from before (its service stalled) is waited for first, and none is started beside
// it: stalled threads never pile up.
bool askService(std::function<void()> ask, int ms)
{
    const QDeadlineTimer deadline(ms);
    if (const std::shared_ptr<Question> before = gAsking) {
        if (!waitFor(*before, deadline))
            return false;
        if (gAsking == before)
            gAsking.reset();
    }
    auto q = std::make_shared<Question>();
    q->ask = std::move(ask);
    try {
        std::thread([q] {
            q->ask();
            std::lock_guard<std::mutex> lock(q->m);
            q->done = true;
            q->cv.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        return false;
    }
    gAsking = q;
    const bool ended = waitFor(*q, deadline);
    if (ended && gAsking == q)
        gAsking.reset();
    return ended;
}

// ---- on the asking thread -----------------------------------------------------------------

int giveUp(http_t *, void *) { return 0; }

struct HttpClose
{
    void operator()(http_t *http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// A connection to the print service that gives up after kAnswerMs without an answer.
Http connectService()
{
    Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kAnswerMs, nullptr));
    if (http)
        httpSetTimeout(http.get(), kAnswerMs / 1000.0, giveUp, nullptr);
    return http;
}

bool serviceAnswers()
{
    const Http http = connectService();
    if (!http)
        return false;
    // Any answer will do (there may be no default queue); one that is shutting down says so.
    ipp_t *answer = cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = answer && ippGetStatusCode(answer) != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    ippDelete(answer);
    return answered;
}

ipp_t *queueRequest(ipp_op_t op, const std::string &queue)
{
    ipp_t *request = ippNewRequest(op);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// What the service said of a request; `down` when it did not answer at all.
struct Reply
{
    bool down = false;
    bool ok = false;
    ipp_status_t status = IPP_STATUS_OK;
    std::string text;

    // Takes the answer of the request just made on this thread (and deletes it).
    void take(ipp_t *answer)
    {
        status = cupsLastError();
        text = cupsLastErrorString();
        ok = answer && status < IPP_STATUS_ERROR_BAD_REQUEST;
        // No answer at all (refused, cut off, none in time), or one that the service is going.
        down = !ok
            && (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || (!answer && status == IPP_STATUS_ERROR_INTERNAL));
        ippDelete(answer);
    }
};

struct QueueState : Reply
{
    bool accepting = true;
    bool stopped = false;

    void ask(const std::string &queue)
    {
        const Http http = connectService();
        if (!http) {
            down = true;
            return;
        }
        ipp_t *request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
        static const char *const wanted[] = {"printer-is-accepting-jobs", "printer-state"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
        ipp_t *answer = cupsDoRequest(http.get(), request, "/");
        if (answer && cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST) {
            if (ipp_attribute_t *a = ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
                accepting = ippGetBoolean(a, 0);
            // A stopped queue (stopped by hand, or by the service after the printer failed)
            // would take the job and keep it unseen until someone starts the queue again.
            if (ipp_attribute_t *a = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM))
                stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        }
        take(answer);
    }
};

using Options = std::vector<std::pair<std::string, std::string>>;

struct JobSent : Reply
{
    int fd = -1;            // the document
    bool sentWhole = false; // the whole request went, whatever became of it
    ~JobSent()
    {
        if (fd >= 0)
            ::close(fd);
    }

    void send(const std::string &queue, const std::string &title, const Options &options)
    {
        const Http http = connectService();
        if (!http) {
            down = true;
            return;
        }
        ipp_t *request = queueRequest(IPP_OP_PRINT_JOB, queue);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
        cups_option_t *opts = nullptr;
        int count = 0;
        for (const auto &o : options)
            count = cupsAddOption(o.first.c_str(), o.second.c_str(), count, &opts);
        cupsEncodeOptions2(request, count, opts, IPP_TAG_OPERATION);
        cupsEncodeOptions2(request, count, opts, IPP_TAG_JOB);
        cupsFreeOptions(count, opts);
        const std::string resource = "/printers/" + queue;
        struct stat doc {};
        const size_t docSize = ::fstat(fd, &doc) == 0 ? size_t(doc.st_size) : 0;

        // One request with the document, which goes only once the service has said that it
        // takes the request ("100 Continue"): a service that stalls before that never gets a
        // whole job, and drops the request when it wakes to find the connection gone.
        httpClearFields(http.get());
        httpSetField(http.get(), HTTP_FIELD_CONTENT_TYPE, "application/ipp");
        httpSetLength(http.get(), ippLength(request) + docSize);
        httpSetExpect(http.get(), HTTP_STATUS_CONTINUE);
        if (httpPost(http.get(), resource.c_str()) != 0 || !httpWait(http.get(), kAnswerMs)) {
            ippDelete(request);
            down = true;
            return;
        }
        const http_status_t go = httpUpdate(http.get());
        if (go != HTTP_STATUS_CONTINUE) {
            if (go == HTTP_STATUS_ERROR) {
                ippDelete(request);
                down = true;
                return;
            }
            // The service answers but wants more first (a password, encryption): the print
            // library knows how to give it, on a connection of its own.
            const Http again = connectService();
            if (!again) {
                ippDelete(request);
                down = true;
                return;
            }
            sentWhole = true;
            take(cupsDoIORequest(again.get(), request, resource.c_str(), fd, -1));
            return;
        }
        ippSetState(request, IPP_STATE_IDLE);
        ipp_state_t state;
        while ((state = ippWrite(http.get(), request)) != IPP_STATE_DATA && state != IPP_STATE_ERROR) {
        }
        ippDelete(request);
        bool written = state == IPP_STATE_DATA && ::lseek(fd, 0, SEEK_SET) == 0;
        char buffer[32768];
        ssize_t bytes = 0;
        while (written && (bytes = ::read(fd, buffer, sizeof buffer)) > 0)
            written = httpWrite2(http.get(), buffer, size_t(bytes)) == bytes;
        if (!written || bytes < 0) {
            // Cut off before its end: the service drops the request.
            down = true;
            return;
        }
        sentWhole = true;
        take(cupsGetResponse(http.get(), resource.c_str()));
    }
};

// The options that Qt's own print engine hands the service with a print of this printer.
Options jobOptions(const QPrinter &printer)
{
    Options out;
    const QPageLayout layout = printer.pageLayout();
    out.emplace_back("media", layout.pageSize().key().toStdString());
    if (printer.copyCount() > 1) {
        out.emplace_back("copies", std::to_string(printer.copyCount()));
        if (printer.collateCopies())
            out.emplace_back("Collate", "True");
    }
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: out.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        out.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide: out.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: out.emplace_back("sides", "two-sided-short-edge"); break;
    }
    if (!portrait)
        out.emplace_back("landscape", "");
    // What the printer dialog chose beyond these (pages per sheet, banners, the printer's own
    // settings), name and value in turn, under the engine's key for them.
    const QPrintEngine::PrintEnginePropertyKey cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList more = printer.printEngine()->property(cupsOptions).toStringList();
    for (int i = 0; i + 1 < more.size(); i += 2)
        out.emplace_back(more[i].toStdString(), more[i + 1].toStdString());
    return out;
}

int gQtDepth = 0;
bool gQtAnswers = true;
}

bool PrintServiceAnswers()
{
    auto answered = std::make_shared<bool>(false);
    return askService([answered] { *answered = serviceAnswers(); }, kQuestionMs) && *answered;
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
    // A name with an instance, "queue/instance", as the printer dialog lists it.
    const std::string queue = printerName.section(QLatin1Char('/'), 0, 0).toStdString();
    auto state = std::make_shared<QueueState>();
    if (!askService([state, queue] { state->ask(queue); }, kQuestionMs) || state->down) {
        say(error, PrintServiceDownMessage(printerName));
        return false;
    }
    if (!state->ok) {
        if (state->status == IPP_STATUS_ERROR_NOT_FOUND)
            say(error, QStringLiteral("프린터 '%1'이(가) 없습니다.\r\n프린터 설정에서 다른 프린터를 고르십시오.")
                           .arg(printerName));
        else
            say(error, QStringLiteral("인쇄 서비스가 프린터 '%1'의 상태를 알려 주지 않아 인쇄하지 않았습니다.\r\n"
                                      "관리자에게 문의하십시오.\r\n(%2)")
                           .arg(printerName, QString::fromStdString(state->text)));
        return false;
    }
    if (!state->accepting)
        say(error, QStringLiteral("프린터 '%1'이(가) 인쇄 작업을 받지 않도록 되어 있어 인쇄 작업을 보내지 않았습니다.\r\n"
                                  "관리자에게 문의하거나, 프린터 설정에서 다른 프린터를 고르십시오.")
                       .arg(printerName));
    else if (state->stopped)
        say(error, QStringLiteral("프린터 '%1'이(가) 정지되어 있어 인쇄 작업을 보내지 않았습니다.\r\n"
                                  "프린터를 확인하여 다시 시작한 뒤 인쇄하거나, 프린터 설정에서 다른 프린터를 고르십시오.")
                       .arg(printerName));
    return state->accepting && !state->stopped;
}

bool SendPrintJob(const QPrinter &printer, const QByteArray &pdf, QString *error)
{
    const QString name = printer.printerName();
    const std::string queue = name.section(QLatin1Char('/'), 0, 0).toStdString();
    auto job = std::make_shared<JobSent>();
    // The asking thread reads the document from a file of its own, which stays readable for it
    // however long it takes.
    QTemporaryFile doc;
    if (!doc.open() || doc.write(pdf) != pdf.size() || !doc.flush() || (job->fd = ::dup(doc.handle())) < 0) {
        say(error, QStringLiteral("인쇄할 내용을 만들지 못해 인쇄하지 않았습니다."));
        return false;
    }
    const std::string title = printer.docName().toStdString();
    const Options options = jobOptions(printer);
    const bool ended = askService([job, queue, title, options] { job->send(queue, title, options); }, kJobMs);
    if (ended && job->ok)
        return true;
    if (!ended || (job->down && job->sentWhole))
        say(error, QStringLiteral("인쇄 서비스가 답하지 않아 인쇄 작업이 프린터 '%1'에 갔는지 알 수 없습니다.\r\n"
                                  "인쇄 서비스가 다시 응답하면 인쇄되었는지 확인하고, 인쇄되지 않았으면 다시 인쇄하십시오.")
                       .arg(name));
    else if (job->down)
        say(error, QStringLiteral("인쇄 작업을 프린터 '%1'에 보내지 못했습니다.").arg(name) + serviceDownAdvice());
    else
        say(error, QStringLiteral("인쇄 작업을 프린터 '%1'에 보내지 못했습니다.\r\n"
                                  "다시 인쇄하거나 관리자에게 문의하십시오.\r\n(%2)")
                       .arg(name, QString::fromStdString(job->text)));
    return false;
}

PrintServiceForQt::PrintServiceForQt() : m_outer(gQtDepth++ == 0)
{
    if (m_outer) {
        gQtAnswers = PrintServiceAnswers();
        if (!gQtAnswers)
            cupsSetServer(kNoService); // this thread's print library only
    }
    m_answers = gQtAnswers;
}

PrintServiceForQt::~PrintServiceForQt()
{
    --gQtDepth;
    if (m_outer && !gQtAnswers)
        cupsSetServer(nullptr); // the service as the system names it
}
