#pragma once
// A proxy in front of the test's own print service, on a socket of its own, that passes every
// connection through unless told to treat the next print jobs (requests longer than kJobBytes)
// otherwise: refuse the first step ("417"), take nothing, keep the service's answer back once
// the whole job went, or let the job through only slowly, as a slow network line does; such a
// line may be behind a relay that takes in a part of the job at once (ssh, socat, a print
// proxy) and passes it on at the line's speed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <chrono>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace printcups {

class ServiceProxy
{
public:
    static constexpr qint64 kJobBytes = 8192;

    ServiceProxy(const QString &socket, const QString &service) : m_socket(socket), m_service(service) {}
    ~ServiceProxy() { stop(); }

    bool start()
    {
        m_listen = listenOn(m_socket);
        if (m_listen < 0)
            return false;
        m_accepting = std::thread([this] { acceptLoop(); });
        return true;
    }

    // The next `n` jobs are refused at their first step, as a proxy that does not know
    // "Expect: 100-continue" refuses them.
    std::atomic<int> refuseNext{0};
    // The next `n` jobs are taken and nothing more: not read, not answered, until released.
    void swallowJobs(int n)
    {
        std::lock_guard<std::mutex> lock(m_m);
        m_released = false;
        m_swallowNext = n;
    }
    // Jobs go whole to the service; its answer to them never comes back.
    std::atomic<bool> holdAnswers{false};
    // Bytes of a job let through per step (every 20 ms); 0: as fast as they come.
    std::atomic<int> slowBytes{0};
    // With slowBytes: bytes of a slow job that the proxy takes in ahead of what it has let
    // through, as fast as they come, as a relay does; 0: it takes in only what it lets through.
    std::atomic<int> relayBytes{0};
    // Of the last slow job: milliseconds from the moment all the rest of it stood in the
    // connection or the relay (the program had nothing more to write) until its last byte had
    // passed; -1 when none was measured.
    std::atomic<qint64> lastDrainMs{-1};

    // Ends the connections that are held.
    void release()
    {
        std::lock_guard<std::mutex> lock(m_m);
        m_released = true;
        m_cv.notify_all();
    }

    // The head of each job's request as it came (HTTP header, IPP message and the first of the
    // document).
    QList<QByteArray> jobs() const
    {
        std::lock_guard<std::mutex> lock(m_m);
        return m_jobs;
    }

    void stop()
    {
        if (m_listen < 0)
            return;
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (int fd = connectTo(m_socket); fd >= 0)
            ::close(fd);
        if (m_accepting.joinable())
            m_accepting.join();
        ::close(m_listen);
        m_listen = -1;
        release();
        std::vector<std::thread> pumps;
        {
            std::lock_guard<std::mutex> lock(m_m);
            for (const auto &c : m_conns) {
                ::shutdown(c->client, SHUT_RDWR);
                ::shutdown(c->server, SHUT_RDWR);
            }
            pumps.swap(m_pumps);
        }
        for (std::thread &t : pumps)
            t.join();
        m_conns.clear();
    }

private:
    struct Conn
    {
        int client = -1, server = -1;
        std::atomic<qint64> up{0}; // bytes of the body handed on to the service
        qint64 length = -1;        // of the body; -1 until the header was read
        std::atomic<bool> hold{false};
        ~Conn()
        {
            if (client >= 0)
                ::close(client);
            if (server >= 0)
                ::close(server);
        }
    };

    static void quietPipes()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    }
    static sockaddr_un address(const QString &path)
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray p = path.toLocal8Bit();
        ::strncpy(a.sun_path, p.constData(), sizeof a.sun_path - 1);
        return a;
    }
    static int listenOn(const QString &path)
    {
        ::unlink(path.toLocal8Bit().constData());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = address(path);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        return fd;
    }
    static int connectTo(const QString &path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = address(path);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    static bool writeAll(int fd, const char *data, size_t n)
    {
        while (n > 0) {
            const ssize_t w = ::write(fd, data, n);
            if (w <= 0)
                return false;
            data += w;
            n -= size_t(w);
        }
        return true;
    }

    void acceptLoop()
    {
        quietPipes();
        for (;;) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (m_stopping) {
                if (client >= 0)
                    ::close(client);
                return;
            }
            if (client < 0)
                continue;
            auto c = std::make_shared<Conn>();
            c->client = client;
            c->server = connectTo(m_service);
            if (c->server < 0)
                continue; // the service is not there: the connection ends at once
            std::lock_guard<std::mutex> lock(m_m);
            m_conns.push_back(c);
            m_pumps.emplace_back([this, c] { up(*c); });
            m_pumps.emplace_back([this, c] { down(*c); });
        }
    }

    static bool takeOne(std::atomic<int> &count)
    {
        int n = count.load();
        while (n > 0)
            if (count.compare_exchange_weak(n, n - 1))
                return true;
        return false;
    }

    void waitReleased()
    {
        std::unique_lock<std::mutex> lock(m_m);
        m_cv.wait(lock, [this] { return m_released || m_stopping; });
    }

    // Client to service: the header first, then what becomes of a job.
    void up(Conn &c)
    {
        quietPipes();
        QByteArray head;
        char buffer[65536];
        int end = -1;
        while (end < 0) {
            const ssize_t n = ::read(c.client, buffer, sizeof buffer);
            if (n <= 0) {
                ::shutdown(c.server, SHUT_WR);
                return;
            }
            head.append(buffer, int(n));
            end = head.indexOf("\r\n\r\n");
        }
        const QByteArray header = head.left(end).toLower();
        const int at = header.indexOf("content-length:");
        c.length = at < 0 ? 0 : header.mid(at + 15, header.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        const bool job = c.length > kJobBytes;
        if (job && takeOne(refuseNext)) {
            const char refused[] = "HTTP/1.1 417 Expectation Failed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            writeAll(c.client, refused, sizeof refused - 1);
            ::shutdown(c.client, SHUT_RDWR);
            ::shutdown(c.server, SHUT_RDWR);
            return;
        }
        if (job && takeOne(m_swallowNext)) {
            waitReleased();
            ::shutdown(c.client, SHUT_RDWR);
            ::shutdown(c.server, SHUT_RDWR);
            return;
        }
        if (job && holdAnswers)
            c.hold = true;
        QByteArray seen = head.left(65536);
        // The header and what came with it.
        c.up += head.size() - end - 4;
        if (!writeAll(c.server, head.constData(), size_t(head.size()))) {
            ::shutdown(c.client, SHUT_RDWR);
            return;
        }
        using Clock = std::chrono::steady_clock;
        Clock::time_point allQueued{};
        bool queued = false, drained = false;
        QByteArray relay;          // taken in, not let through yet
        qint64 taken = c.up;       // bytes of the body taken in
        auto pass = [&](const char *data, ssize_t n) {
            if (job && seen.size() < 65536)
                seen.append(data, int(std::min<ssize_t>(n, 65536 - seen.size())));
            c.up += n; // before it goes: the service answers only once it has all
            if (queued && !drained && c.up >= c.length) {
                drained = true;
                lastDrainMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - allQueued).count();
            }
            return writeAll(c.server, data, size_t(n));
        };
        for (;;) {
            const int slow = job ? slowBytes.load() : 0;
            const int ahead = slow > 0 ? relayBytes.load() : 0;
            if (ahead > 0 && c.up < c.length) {
                // A relay: what has come, up to its buffer, without waiting; then one step on.
                bool ended = false;
                while (taken < c.length && relay.size() < ahead) {
                    pollfd p{c.client, POLLIN, 0};
                    if (::poll(&p, 1, 0) <= 0)
                        break;
                    const ssize_t n = ::read(c.client, buffer,
                                             size_t(std::min<qint64>({qint64(sizeof buffer), qint64(ahead - relay.size()),
                                                                      c.length - taken})));
                    if (n <= 0) {
                        ended = true;
                        break;
                    }
                    relay.append(buffer, int(n));
                    taken += n;
                }
                if (!queued && taken >= c.length) {
                    queued = true;
                    allQueued = Clock::now();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                const int n = std::min<int>(slow, relay.size());
                if (n > 0 && !pass(relay.constData(), n))
                    break;
                relay.remove(0, n);
                if (ended && relay.isEmpty())
                    break;
                continue;
            }
            if (!relay.isEmpty()) {
                // Told to pass on at once: what the relay holds goes first.
                if (!pass(relay.constData(), relay.size()))
                    break;
                relay.clear();
            }
            if (slow > 0) {
                int waiting = 0;
                if (!queued && ::ioctl(c.client, FIONREAD, &waiting) == 0 && waiting >= c.length - c.up) {
                    queued = true;
                    allQueued = Clock::now();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            const ssize_t n = ::read(c.client, buffer, slow > 0 ? size_t(std::min<int>(slow, sizeof buffer)) : sizeof buffer);
            if (n <= 0)
                break;
            taken += n;
            if (!pass(buffer, n))
                break;
        }
        if (job) {
            std::lock_guard<std::mutex> lock(m_m);
            m_jobs << seen;
        }
        ::shutdown(c.server, SHUT_WR);
    }

    // Service to client, unless the whole job went and its answer is held.
    void down(Conn &c)
    {
        quietPipes();
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(c.server, buffer, sizeof buffer);
            if (n <= 0)
                break;
            if (c.hold && c.length >= 0 && c.up >= c.length)
                continue;
            if (!writeAll(c.client, buffer, size_t(n)))
                break;
        }
        ::shutdown(c.client, SHUT_WR);
    }

    QString m_socket, m_service;
    int m_listen = -1;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_swallowNext{0};
    std::thread m_accepting;
    mutable std::mutex m_m;
    std::condition_variable m_cv;
    bool m_released = false;
    std::vector<std::shared_ptr<Conn>> m_conns;
    std::vector<std::thread> m_pumps;
    QList<QByteArray> m_jobs;
};

} // namespace printcups
