#include "grid/print/PrintQueue.h"
#include "grid/print/PrintWaitBox.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPageLayout>
#include <QPointer>
#include <QPrintEngine>
#include <QPrinter>
#include <QTimer>
#include <cups/cups.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#ifdef __linux__
#include <linux/sockios.h> // SIOCOUTQ
#endif
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// How long one request waits for the service, and how long the window waits for a question.
constexpr int kAnswerMs = 4000;
constexpr int kQuestionMs = 6000;
// A job's document may take long to go over a slow line (the box offers 취소 meanwhile); a
// service that stops taking it is given up after kAnswerMs all the same.
constexpr int kJobMs = 30 * 60 * 1000;
// Once the whole document has left the program nothing moves on its connection until the
// service answers, while a relay on the way (ssh, socat, a print proxy) may still hold a good
// part of it and pass it on at the line's speed: the answer is waited for this long after the
// last byte, or as long as the document took to leave when that was longer (the box offers
// 취소 meanwhile).
constexpr int kAnswerAfterAllMs = 60 * 1000;
// After this the wait is shown, with 취소.
constexpr int kShowAfterMs = 1000;
// How often a connection's waits look whether 취소 came or the service has gone quiet.
constexpr double kLookSeconds = 0.2;
// Where Qt is pointed while the service does not answer: a socket that nothing serves.
const char *const kNoService = "/dev/null";

void say(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The print library's texts may be null.
std::string libText(const char *text) { return text ? std::string(text) : std::string(); }

QString serviceDownAdvice()
{
    return QStringLiteral("\r\n인쇄 서비스가 실행되고 있지 않거나 응답하지 않습니다."
                          "\r\n인쇄 서비스를 시작하거나 관리자에게 문의한 뒤 다시 인쇄하십시오.");
}

// ---- questions off the window thread ----------------------------------------------------
// The asking thread touches nothing of the program but its own question, so that one which
// outlives the window's wait, or the program, does no harm.

using Clock = std::chrono::steady_clock;

struct Question
{
    std::function<void(Question &)> ask;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool cancelled = false;
    bool committed = false;            // the last of the document has started to go
    std::atomic<qint64> sent{0};       // bytes of the document gone, past the connection
    std::atomic<bool> answering{false}; // all of it gone; the service's answer is awaited
    // Asking thread only:
    Clock::time_point moved;           // the connection's last step
    Clock::time_point begun;           // the first of the document went to the connection
    Clock::duration answerWait{};      // how long the answer is waited for once all has gone
    qint64 written = 0;                // bytes of the document handed to the connection
    bool whole = false;                // all of them
    qint64 queued = -1;                // bytes the connection had not passed on at the last look

    bool isDone()
    {
        std::lock_guard<std::mutex> lock(m);
        return done;
    }
    bool isCancelled()
    {
        std::lock_guard<std::mutex> lock(m);
        return cancelled;
    }
    // Before the last of a document goes: false when 취소 came first, and then it never goes,
    // so that the service drops the request, cut off before its end.
    bool commit()
    {
        std::lock_guard<std::mutex> lock(m);
        if (!cancelled)
            committed = true;
        return !cancelled;
    }
    // 취소: true when the last of the document had already started to go.
    bool cancel()
    {
        std::lock_guard<std::mutex> lock(m);
        cancelled = true;
        return committed;
    }
    void moving() { moved = Clock::now(); }

    // What the connection still holds of what was written: on a slow line the last of a big
    // document takes seconds to go after its last write, and that is movement too.
    void look(http_t *http)
    {
        int unsent = 0;
#if defined(SIOCOUTQ)
        if (::ioctl(httpGetFd(http), SIOCOUTQ, &unsent) != 0 || unsent < 0)
            unsent = 0; // a connection that cannot tell counts its writes alone
#elif defined(FIONWRITE)
        if (::ioctl(httpGetFd(http), FIONWRITE, &unsent) != 0 || unsent < 0)
            unsent = 0;
#else
        (void)http; // a system that cannot tell: the writes alone count
#endif
        if (unsent != queued) {
            if (queued >= 0)
                moving();
            queued = unsent;
        }
        sent = std::max<qint64>(0, written - unsent);
        if (whole && unsent == 0 && !answering) {
            answerWait = std::max<Clock::duration>(std::chrono::milliseconds(kAnswerAfterAllMs), moved - begun);
            answering = true;
        }
    }
    // How long the connection may stay quiet now.
    Clock::duration quietAllowed() const
    {
        return answering ? answerWait : std::chrono::milliseconds(kAnswerMs);
    }
};

enum class Outcome { Answered, NoAnswer, Cancelled };

// What the window shows once a wait takes long: the printer and the document's size (0: none).
struct Shown
{
    QString printer;
    qint64 total = 0;
};

std::shared_ptr<Question> gAsking; // the last question until it has ended; window thread only

Outcome waitFor(Question &q, const QDeadlineTimer &deadline, const Shown &shown)
{
    {
        // Most answers come within milliseconds: no events run for those.
        std::unique_lock<std::mutex> lock(q.m);
        const qint64 first = std::clamp<qint64>(deadline.remainingTime(), 0, 100);
        if (q.cv.wait_for(lock, std::chrono::milliseconds(first), [&q] { return q.done; }))
            return Outcome::Answered;
    }
    QElapsedTimer since;
    since.start();
    QPointer<PrintWaitBox> box;
    bool cancelled = false;
    QDeadlineTimer end = deadline;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (q.isDone() || end.hasExpired()) {
            loop.quit();
            return;
        }
        if (!box && since.elapsed() >= kShowAfterMs) {
            QWidget *over = QApplication::activeModalWidget();
            box = new PrintWaitBox(shown.printer, shown.total, over ? over : QApplication::activeWindow());
            box->setAttribute(Qt::WA_DeleteOnClose, false);
            box->show();
            loop.quit(); // on again with the user's input, which the box takes
            return;
        }
        if (box) {
            box->SetSent(q.sent.load());
            if (q.answering)
                box->SetAwaitingAnswer();
            if (box->Cancelled() && !cancelled) {
                cancelled = true;
                q.cancel();
                // The connection notices within kLookSeconds; the thread ends soon after.
                end = QDeadlineTimer(2000);
            }
        }
    });
    tick.start(10);
    while (!q.isDone() && !end.hasExpired())
        loop.exec(box ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    delete box.data();
    if (cancelled) {
        q.cancel();
        return Outcome::Cancelled;
    }
    if (q.isDone())
        return Outcome::Answered;
    // Given up: a document not gone whole by now never goes whole.
    q.cancel();
    return Outcome::NoAnswer;
}

// Runs `ask` on a thread of its own; NoAnswer when it has not ended within `ms`. A question
// still running from before (its service stalled) is waited for first, and none is started
// beside it: stalled threads never pile up. *committed: the last of a document had started to
// go when 취소 came.
Outcome askService(std::function<void(Question &)> ask, int ms, const Shown &shown = Shown(),
                   bool *committed = nullptr)
{
    const QDeadlineTimer deadline(ms);
    if (const std::shared_ptr<Question> before = gAsking) {
        const Outcome o = waitFor(*before, deadline, Shown{shown.printer, 0});
        if (o != Outcome::Answered)
            return o;
        if (gAsking == before)
            gAsking.reset();
    }
    auto q = std::make_shared<Question>();
    q->ask = std::move(ask);
    try {
        std::thread([q] {
            // A connection that the service or 취소 ended is told by its error, not by a
            // signal that would end the program.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            q->ask(*q);
            std::lock_guard<std::mutex> lock(q->m);
            q->done = true;
            q->cv.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        return Outcome::NoAnswer;
    }
    gAsking = q;
    const Outcome o = waitFor(*q, deadline, shown);
    if (o == Outcome::Answered && gAsking == q)
        gAsking.reset();
    if (committed) {
        std::lock_guard<std::mutex> lock(q->m);
        *committed = q->committed;
    }
    return o;
}

// ---- on the asking thread -----------------------------------------------------------------

// A connection's wait for the service has run kLookSeconds: it goes on unless 취소 came or
// the service has said nothing for kAnswerMs (kAnswerAfterAllMs once the whole document has
// gone).
int keepWaiting(http_t *http, void *data)
{
    auto &q = *static_cast<Question *>(data);
    if (q.isCancelled())
        return 0;
    q.look(http);
    return Clock::now() - q.moved < q.quietAllowed();
}

struct HttpClose
{
    void operator()(http_t *http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// A connection to the print service that gives up after kAnswerMs without an answer, or on 취소.
Http connectService(Question &q)
{
    q.moving();
    Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kAnswerMs, nullptr));
    if (http)
        httpSetTimeout(http.get(), kLookSeconds, keepWaiting, &q);
    return http;
}

// Waits for the service's first word on a request just posted.
bool waitForWord(Question &q, http_t *http)
{
    q.moving();
    while (!httpWait(http, int(kLookSeconds * 1000)))
        if (!keepWaiting(http, &q))
            return false;
    return true;
}

bool serviceAnswers(Question &q)
{
    const Http http = connectService(q);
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
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, libText(cupsUser()).c_str());
    return request;
}

// What the service said of a request; `down` when it did not answer at all.
struct Reply
{
    bool down = false;
    bool ok = false;
    ipp_status_t status = IPP_STATUS_OK;
    std::string text;

    // Takes the answer of the request just made on this thread over `http` (and deletes it).
    void take(ipp_t *answer, http_t *http)
    {
        status = cupsLastError();
        text = libText(cupsLastErrorString());
        if (answer) {
            ok = status < IPP_STATUS_ERROR_BAD_REQUEST;
            down = status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE; // the service is going
        } else {
            // No answer at all (refused, cut off, none in time), or a refusal over HTTP.
            const http_status_t h = http ? httpGetStatus(http) : HTTP_STATUS_ERROR;
            ok = false;
            down = h == HTTP_STATUS_ERROR || h == HTTP_STATUS_SERVICE_UNAVAILABLE || h < HTTP_STATUS_BAD_REQUEST
                || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
            if (!down && text.empty())
                text = libText(httpStatus(h));
        }
        ippDelete(answer);
    }
};

struct QueueState : Reply
{
    bool accepting = true;
    bool stopped = false;

    void ask(Question &q, const std::string &queue)
    {
        const Http http = connectService(q);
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
        take(answer, http.get());
    }
};

struct QueueList
{
    bool down = false;
    QStringList names;
    QString byDefault;

    void ask(Question &q)
    {
        const Http http = connectService(q);
        if (!http) {
            down = true;
            return;
        }
        cups_dest_t *dests = nullptr;
        const int n = cupsGetDests2(http.get(), &dests);
        // None with an error: no answer; none without one (not found): no queue at all.
        const ipp_status_t status = cupsLastError();
        if (n <= 0 && status >= IPP_STATUS_REDIRECTION_OTHER_SITE && status != IPP_STATUS_ERROR_NOT_FOUND)
            down = true;
        for (int i = 0; i < n; ++i) {
            QString name = QString::fromStdString(libText(dests[i].name));
            if (dests[i].instance)
                name += QLatin1Char('/') + QString::fromStdString(libText(dests[i].instance));
            names << name;
            if (dests[i].is_default)
                byDefault = name;
        }
        cupsFreeDests(n, dests);
    }
};

using Options = std::vector<std::pair<std::string, std::string>>;

struct JobSent : Reply
{
    int fd = -1;            // the document
    qint64 size = 0;
    bool sentWhole = false; // the whole request went, whatever became of it
    ~JobSent()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // The document through `write`, its last part only while 취소 has not come (commit).
    bool writeDocument(Question &q, http_t *http, const std::function<bool(const char *, size_t)> &write)
    {
        // In small pieces: some connections (a local socket) tell what they still hold only by
        // whole pieces, and a piece that takes long to go would look like no movement.
        char buffer[8192];
        qint64 at = 0;
        q.written = 0;
        q.whole = false;
        q.answering = false;
        q.queued = -1;
        q.begun = Clock::now();
        while (at < size) {
            const ssize_t bytes = ::pread(fd, buffer, size_t(std::min<qint64>(sizeof buffer, size - at)), off_t(at));
            if (bytes <= 0)
                return false;
            if (at + bytes >= size && !q.commit())
                return false;
            if (!write(buffer, size_t(bytes)))
                return false;
            at += bytes;
            q.written = at;
            q.moving();
            q.look(http);
        }
        q.whole = size > 0 || q.commit();
        return q.whole;
    }

    void send(Question &q, const std::string &queue, const std::string &title, const Options &options)
    {
        const Http http = connectService(q);
        if (!http) {
            down = true;
            return;
        }
        ipp_t *request = queueRequest(IPP_OP_PRINT_JOB, queue);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
        cups_option_t *opts = nullptr;
        int count = 0;
        for (const auto &o : options)
            count = cupsAddOption(o.first.c_str(), o.second.c_str(), count, &opts);
        // The document's format goes as an option: the print library adds that attribute
        // itself, from this option or as "application/octet-stream".
        count = cupsAddOption("document-format", "application/pdf", count, &opts);
        cupsEncodeOptions2(request, count, opts, IPP_TAG_OPERATION);
        cupsEncodeOptions2(request, count, opts, IPP_TAG_JOB);
        cupsFreeOptions(count, opts);
        const std::string resource = "/printers/" + queue;

        // One request with the document, which goes only once the service has said that it
        // takes the request ("100 Continue"): a service that stalls before that never gets a
        // whole job, and drops the request when it wakes to find the connection gone.
        httpClearFields(http.get());
        httpSetField(http.get(), HTTP_FIELD_CONTENT_TYPE, "application/ipp");
        httpSetLength(http.get(), ippLength(request) + size_t(size));
        httpSetExpect(http.get(), HTTP_STATUS_CONTINUE);
        if (httpPost(http.get(), resource.c_str()) != 0 || !waitForWord(q, http.get())) {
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
            // The service answers but wants more first (a password, encryption, no
            // "Expect"): the print library knows how to give it, on a connection of its own.
            sendAgain(q, request, resource);
            ippDelete(request);
            return;
        }
        ippSetState(request, IPP_STATE_IDLE);
        ipp_state_t state;
        while ((state = ippWrite(http.get(), request)) != IPP_STATE_DATA && state != IPP_STATE_ERROR) {
        }
        ippDelete(request);
        if (state != IPP_STATE_DATA
            || !writeDocument(q, http.get(), [&](const char *data, size_t bytes) {
                   return httpWrite2(http.get(), data, bytes) == ssize_t(bytes);
               })
            || httpFlushWrite(http.get()) < 0) {
            // Cut off before its end: the service drops the request.
            down = true;
            return;
        }
        sentWhole = true;
        take(cupsGetResponse(http.get(), resource.c_str()), http.get());
    }

    // The request through the print library's own steps; the job counts as sent only once its
    // document went whole.
    void sendAgain(Question &q, ipp_t *request, const std::string &resource)
    {
        const Http http = connectService(q);
        if (!http) {
            down = true;
            return;
        }
        const size_t length = ippLength(request) + size_t(size);
        for (int tries = 0; tries < 3 && !q.isCancelled(); ++tries) {
            sentWhole = false;
            const http_status_t go = cupsSendRequest(http.get(), request, resource.c_str(), length);
            if (go != HTTP_STATUS_CONTINUE && go != HTTP_STATUS_OK) {
                // Refused before the document, or no answer at all.
                status = cupsLastError();
                text = libText(cupsLastErrorString());
                down = go == HTTP_STATUS_ERROR || go == HTTP_STATUS_SERVICE_UNAVAILABLE
                    || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status < IPP_STATUS_ERROR_BAD_REQUEST;
                if (!down && text.empty())
                    text = libText(httpStatus(go));
                return;
            }
            if (ippGetState(request) == IPP_STATE_DATA) {
                if (!writeDocument(q, http.get(), [&](const char *data, size_t bytes) {
                        return cupsWriteRequestData(http.get(), data, bytes) == HTTP_STATUS_CONTINUE;
                    })) {
                    down = true;
                    return;
                }
                sentWhole = true;
            }
            ipp_t *answer = cupsGetResponse(http.get(), resource.c_str());
            const http_status_t h = httpGetStatus(http.get());
            if (answer || (h != HTTP_STATUS_UNAUTHORIZED && h != HTTP_STATUS_UPGRADE_REQUIRED)) {
                take(answer, http.get());
                return;
            }
            // A password or encryption was given for the next try.
            httpFlush(http.get());
        }
        down = true;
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
    // The pages are those of the print dialog's range, already chosen in the document.
    for (int i = 0; i + 1 < more.size(); i += 2)
        if (more[i] != QLatin1String("page-ranges"))
            out.emplace_back(more[i].toStdString(), more[i + 1].toStdString());
    return out;
}

int gQtDepth = 0;
bool gQtAnswers = true;
bool gQtCancelled = false;

QString onPrinter(const QString &printerName)
{
    return printerName.isEmpty() ? QString() : QStringLiteral("프린터 '%1'에 ").arg(printerName);
}
}

bool PrintServiceAnswers(bool *cancelled)
{
    auto answered = std::make_shared<bool>(false);
    const Outcome o = askService([answered](Question &q) { *answered = serviceAnswers(q); }, kQuestionMs);
    if (cancelled)
        *cancelled = o == Outcome::Cancelled;
    return o == Outcome::Answered && *answered;
}

QString PrintServiceDownMessage(const QString &printerName)
{
    const QString what = printerName.isEmpty()
        ? QStringLiteral("인쇄 서비스에 연결할 수 없어 인쇄하지 않았습니다.")
        : QStringLiteral("인쇄 서비스에 연결할 수 없어 프린터 '%1'에 인쇄하지 않았습니다.").arg(printerName);
    return what + serviceDownAdvice();
}

QString PrintCancelledMessage(const QString &printerName)
{
    return QStringLiteral("인쇄를 취소하여 %1인쇄 작업을 보내지 않았습니다.").arg(onPrinter(printerName));
}

bool PrintQueueNames(QStringList *names, QString *defaultName, QString *error)
{
    auto list = std::make_shared<QueueList>();
    const Outcome o = askService([list](Question &q) { list->ask(q); }, kQuestionMs);
    if (o == Outcome::Cancelled) {
        say(error, PrintCancelledMessage());
        return false;
    }
    if (o == Outcome::NoAnswer || list->down) {
        say(error, PrintServiceDownMessage());
        return false;
    }
    if (names)
        *names = list->names;
    if (defaultName)
        *defaultName = list->byDefault;
    return true;
}

bool PrintQueueReady(const QString &printerName, QString *error)
{
    // A name with an instance, "queue/instance", as the printer dialog lists it.
    const std::string queue = printerName.section(QLatin1Char('/'), 0, 0).toStdString();
    auto state = std::make_shared<QueueState>();
    const Outcome o = askService([state, queue](Question &q) { state->ask(q, queue); }, kQuestionMs,
                                 Shown{printerName, 0});
    if (o == Outcome::Cancelled) {
        say(error, PrintCancelledMessage(printerName));
        return false;
    }
    if (o == Outcome::NoAnswer || state->down) {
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

bool SendPrintJob(const QPrinter &printer, QFile &document, QString *error)
{
    const QString name = printer.printerName();
    const std::string queue = name.section(QLatin1Char('/'), 0, 0).toStdString();
    auto job = std::make_shared<JobSent>();
    // The asking thread reads the document through a descriptor of its own, which stays
    // readable for it however long it takes.
    if (!document.flush() || (job->fd = ::dup(document.handle())) < 0) {
        say(error, QStringLiteral("인쇄할 내용을 만들지 못해 인쇄하지 않았습니다."));
        return false;
    }
    job->size = document.size();
    const std::string title = printer.docName().toStdString();
    const Options options = jobOptions(printer);
    bool committed = false;
    const Outcome o = askService([job, queue, title, options](Question &q) { job->send(q, queue, title, options); },
                                 kJobMs, Shown{name, job->size}, &committed);
    if (o == Outcome::Answered && job->ok)
        return true;
    const QString checkIt = QStringLiteral("인쇄 서비스가 다시 응답하면 인쇄되었는지 확인하고, 인쇄되지 않았으면 다시 인쇄하십시오.");
    if (o == Outcome::Cancelled) {
        if (job->ok)
            return true; // the service had taken it before 취소 came
        say(error, committed ? QStringLiteral("인쇄 작업을 프린터 '%1'에 모두 보낸 뒤 취소하여 인쇄되었는지 알 수 없습니다.\r\n")
                                       .arg(name) + checkIt
                             : PrintCancelledMessage(name));
    } else if ((o == Outcome::NoAnswer && committed) || (o == Outcome::Answered && job->down && job->sentWhole)) {
        say(error, QStringLiteral("인쇄 서비스가 답하지 않아 인쇄 작업이 프린터 '%1'에 갔는지 알 수 없습니다.\r\n").arg(name)
                       + checkIt);
    } else if (o == Outcome::NoAnswer || job->down) {
        say(error, QStringLiteral("인쇄 작업을 프린터 '%1'에 보내지 못했습니다.").arg(name) + serviceDownAdvice());
    } else {
        say(error, QStringLiteral("인쇄 작업을 프린터 '%1'에 보내지 못했습니다.\r\n"
                                  "다시 인쇄하거나 관리자에게 문의하십시오.\r\n(%2)")
                       .arg(name, QString::fromStdString(job->text)));
    }
    return false;
}

PrintServiceForQt::PrintServiceForQt() : m_outer(gQtDepth++ == 0)
{
    if (m_outer) {
        gQtAnswers = PrintServiceAnswers(&gQtCancelled);
        if (!gQtAnswers)
            cupsSetServer(kNoService); // this thread's print library only
    }
    m_answers = gQtAnswers;
    m_cancelled = gQtCancelled;
}

PrintServiceForQt::~PrintServiceForQt()
{
    --gQtDepth;
    if (m_outer && !gQtAnswers)
        cupsSetServer(nullptr); // the service as the system names it
}
