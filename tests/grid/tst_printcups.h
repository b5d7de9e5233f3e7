#pragma once
// Shared by the print tests that print onto real CUPS queues: a cupsd of the test's own (its
// own configuration, spool and socket in a temporary folder) with two raw queues whose
// backend writes each job into a folder, and the service stopped as by `kill -STOP`.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cups/cups.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace printcups {

inline const char *const kQueue = "PelmoraTest";
inline const char *const kOtherQueue = "PelmoraOther";

inline bool writeFile(const QString &path, const QString &text, QFileDevice::Permissions perms = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    f.close();
    return perms == QFileDevice::Permissions() || f.setPermissions(perms);
}

// cupsd on a socket in its own folder; two raw queues, the first the default, whose backend
// copies each job to out/job-<id>-<pid>.pdf, its queue to .queue and its name to .title (a
// service that was killed hands out job numbers again).
class CupsServer
{
public:
    ~CupsServer() { stop(); }

    // Empty once the service answers, else what did not start, with what cupsd and its log said.
    // cupsd runs under any user: as root it hands jobs to its backends as root, else as the user.
    QString start()
    {
        const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/bin", "/sbin"});
        if (cupsd.isEmpty())
            return QStringLiteral("cupsd is not installed");
        if (!QFileInfo::exists("/usr/lib/cups/daemon/cups-exec"))
            return QStringLiteral("the CUPS helper /usr/lib/cups/daemon/cups-exec is not installed");
        if (m_proc.state() != QProcess::NotRunning)
            return QString();
        const QString d = m_dir.path();
        if (!m_written) {
            if (!configure(d))
                return "cannot write the CUPS configuration in " + d;
            m_written = true;
        }
        m_proc.setProgram(cupsd);
        m_proc.setArguments({"-f", "-c", d + "/conf/cupsd.conf", "-s", d + "/conf/cups-files.conf"});
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        // A last guard only: a loaded machine takes seconds, the wait ends when the service answers.
        QDeadlineTimer deadline(std::chrono::seconds(120));
        m_proc.start();
        if (!m_proc.waitForStarted(int(deadline.remainingTime())))
            return failure(cupsd + " did not start: " + m_proc.errorString());
        while (!answers()) {
            if (m_proc.state() == QProcess::NotRunning)
                return failure(QStringLiteral("cupsd ended with exit code %1 before it answered")
                                   .arg(m_proc.exitCode()));
            if (deadline.hasExpired())
                return failure("cupsd did not answer on " + socket() + " within 120 s");
            QThread::msleep(100);
        }
        return QString();
    }

    void stop()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        waitIdle();
        m_proc.terminate();
        if (!m_proc.waitForFinished(10000)) {
            m_proc.kill();
            m_proc.waitForFinished(2000);
        }
    }

    // Ended at once, as by a crash or `kill -9`: the socket file stays behind, nothing listens.
    void kill()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        waitIdle();
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }

    // Down as `how` says: "terminated" (a clean stop) or "killed".
    void bringDown(const QString &how)
    {
        if (how == QLatin1String("killed"))
            kill();
        else
            stop();
    }

    // An administrative request on a queue, as cupsdisable, cupsenable or lpadmin -x send it.
    static bool ask(ipp_op_t op, const char *queue)
    {
        ipp_t *req = ippNewRequest(op);
        const QByteArray uri = QByteArray("ipp://localhost/printers/") + queue;
        ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, req, "/admin/"));
        return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

    // Both queues as at first, the service running.
    QString restoreQueues()
    {
        stop();
        m_written = false;
        return start();
    }

    // Both queues as at first and the service stopped once the test ends, passed or not.
    struct QueuesBack
    {
        CupsServer *cups;
        ~QueuesBack()
        {
            cups->restoreQueues();
            cups->stop();
        }
    };

    qint64 pid() const { return m_proc.processId(); }
    QString socket() const { return m_dir.path() + "/cups.sock"; }
    QString outDir() const { return m_dir.path() + "/out"; }
    QStringList jobs() const { return QDir(outDir()).entryList({"job-*.title"}, QDir::Files); }
    // The documents of the jobs that the service holds (it drops them once a job is done).
    QStringList spooled() const { return QDir(m_dir.path() + "/spool").entryList({"d*"}, QDir::Files); }

    // A job that the backend wrote since `before`: its file, its name and its queue.
    bool waitForNewJob(const QStringList &before, QString *pdf, QString *name, QString *queue = nullptr) const
    {
        QString found;
        (void)QTest::qWaitFor([&] {
            for (const QString &j : jobs())
                if (!before.contains(j))
                    found = j;
            return !found.isEmpty();
        }, 120000);
        QFile f(outDir() + "/" + found);
        if (found.isEmpty() || !f.open(QIODevice::ReadOnly))
            return false;
        *name = QString::fromUtf8(f.readAll());
        *pdf = outDir() + "/" + found.chopped(6) + ".pdf";
        QFile q(outDir() + "/" + found.chopped(6) + ".queue");
        if (queue)
            *queue = q.open(QIODevice::ReadOnly) ? QString::fromUtf8(q.readAll()) : QString();
        return true;
    }

private:
    // A job still being handed to its backend when the service stops is printed again at
    // its next start: let the jobs of earlier prints finish first.
    static void waitIdle()
    {
        (void)QTest::qWaitFor([] {
            cups_job_t *jobs = nullptr;
            const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(n, jobs);
            return n <= 0;
        }, 10000);
    }

    // The service answers a request (it reads its queues before it listens), whether it has a
    // default queue or a test took that away.
    bool answers() const
    {
        const QByteArray path = QFile::encodeName(socket());
        http_t *http = httpConnect2(path.constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
        if (!http)
            return false;
        httpSetTimeout(http, 10.0, nullptr, nullptr);
        ipp_t *answer = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        const bool ok = answer != nullptr;
        ippDelete(answer);
        httpClose(http);
        return ok;
    }

    // `what` with what cupsd wrote and the end of its log.
    QString failure(const QString &what)
    {
        QString out = what;
        const QString said = QString::fromLocal8Bit(m_proc.readAll()).trimmed();
        if (!said.isEmpty())
            out += "\ncupsd wrote: " + said.right(2000);
        const QString path = m_dir.path() + "/log/error_log";
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out += "\n" + path + ":\n" + QString::fromLocal8Bit(f.readAll().right(3000));
        else
            out += "\nno log at " + path;
        return out;
    }

    bool configure(const QString &d)
    {
        QFile::setPermissions(d, QFileDevice::Permissions(0x7755));
        for (const char *sub : {"conf", "spool", "spool/tmp", "cache", "state", "log", "out", "bin/backend"})
            if (!QDir().mkpath(d + "/" + sub))
                return false;
        // The helpers and filters are the system's; only the backend is the test's.
        for (const char *sub : {"daemon", "filter", "cgi-bin", "notifier", "monitor", "driver"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + sub, d + "/bin/" + sub);
        const QString files = QStringLiteral(
            "ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
            "StateDir %1/state\nServerBin %1/bin\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
            "PageLog %1/log/page_log\nPrintcap %1/printcap\nFileDevice No\nSandboxing Relaxed\n"
            "User lp\nGroup lp\nSystemGroup root\n").arg(d);
        const QString server = QStringLiteral(
            "LogLevel warn\nListen %1\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
            "PreserveJobHistory Yes\nPreserveJobFiles No\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n").arg(socket());
        const QString printers = QStringLiteral(
            "<DefaultPrinter %1>\nInfo Pelmora test queue\nDeviceURI pelmoratest:%2\nState Idle\n"
            "Accepting Yes\nShared No\nJobSheets none none\nErrorPolicy abort-job\n</DefaultPrinter>\n"
            "<Printer %3>\nInfo Pelmora second queue\nDeviceURI pelmoratest:%2\nState Idle\n"
            "Accepting Yes\nShared No\nJobSheets none none\nErrorPolicy abort-job\n</Printer>\n")
                                     .arg(QLatin1String(kQueue), outDir(), QLatin1String(kOtherQueue));
        // Owner-only rights: cupsd runs it as root when it runs as root, else as the user; the job
        // lands in the test's own folder.
        const QString backend = QStringLiteral(
            "#!/bin/sh\n[ $# -eq 0 ] && exit 0\ndir=${DEVICE_URI#pelmoratest:}\n"
            "f=$dir/job-$1-$$\n"
            "if [ -n \"$6\" ]; then cp \"$6\" \"$f.pdf\"; else cat > \"$f.pdf\"; fi\n"
            "printf '%s' \"$PRINTER\" > \"$f.queue\"\n"
            "printf '%s' \"$3\" > \"$f.tmp\" && mv \"$f.tmp\" \"$f.title\"\n");
        return writeFile(d + "/conf/cups-files.conf", files) && writeFile(d + "/conf/cupsd.conf", server)
            && writeFile(d + "/conf/printers.conf", printers)
            && writeFile(d + "/bin/backend/pelmoratest", backend,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QTemporaryDir m_dir;
    QProcess m_proc;
    bool m_written = false;
};

// The names of the queue's jobs, as the print service keeps them.
inline QStringList queuedJobNames(const char *queue = kQueue)
{
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf8(jobs[i].title);
    cupsFreeJobs(n, jobs);
    return out;
}

// The print service stopped as by `kill -STOP` while this lives: its socket still takes
// connections and nothing answers. A minute at most, so that a program that waits on it
// without end is let go and fails its checks instead of hanging the test.
class ServiceStopped
{
public:
    explicit ServiceStopped(qint64 pid) : m_pid(pid)
    {
        ::kill(pid_t(m_pid), SIGSTOP);
        m_guard = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_m);
            if (!m_cv.wait_for(lock, std::chrono::minutes(1), [this] { return m_over; }))
                ::kill(pid_t(m_pid), SIGCONT);
        });
    }
    ~ServiceStopped() { goOn(); }
    // SIGCONT: the service answers again.
    void goOn()
    {
        if (!m_guard.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_m);
            m_over = true;
        }
        m_cv.notify_all();
        m_guard.join();
        ::kill(pid_t(m_pid), SIGCONT);
    }

private:
    qint64 m_pid;
    std::thread m_guard;
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_over = false;
};

} // namespace printcups
