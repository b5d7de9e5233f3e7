#pragma once
// Real stand-ins for the network tests: bind mounts in a private mount namespace, a Samba
// server of the test's own on loopback, a silent server, and a browser whose workgroup level
// (which needs broadcast) is made up while the servers are asked for real.
#include "core/network/NetResource.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <dlfcn.h>
#include <libsmbclient.h>

namespace NetFixture {

// The last timeout the program gave the SMB library for a connection (-1: none since reset).
inline std::atomic<int> smbTimeoutMs{-1};

inline QString fixture(const QString &name)
{
    const QString src = qEnvironmentVariable("PELMORA_SOURCE_DIR");
    return src + "/tests/core/net/" + name;
}

inline QString fill(const QString &templ, const QMap<QString, QString> &vars)
{
    QFile f(fixture(templ));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(f.readAll());
    for (auto it = vars.begin(); it != vars.end(); ++it)
        text.replace("@" + it.key() + "@", it.value());
    return text;
}

inline bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

inline QStringList mountPointsUnder(const QString &root)
{
    QStringList out;
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QString real = QFileInfo(root).canonicalFilePath();
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        const QString point = QString::fromLocal8Bit(fields[4]).replace(QLatin1String("\\040"), QLatin1String(" "));
        if (!real.isEmpty() && point.startsWith(real + "/"))
            out << point;
    }
    return out;
}

// Takes away every mount below a folder, the newest first.
inline void unmountUnder(const QString &root)
{
    QStringList points = mountPointsUnder(root);
    for (int i = points.size() - 1; i >= 0; --i)
        ::umount2(QFile::encodeName(points[i]).constData(), MNT_DETACH);
}

inline bool bindMount(const QString &source, const QString &target)
{
    QDir().mkpath(target);
    return ::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr,
                   MS_BIND, nullptr) == 0;
}

// Mounting needs root; the mounts of this process live in a namespace of its own, so that
// none outlives the test even when it crashes. Empty when mounting works.
inline QString mountUnavailableReason()
{
    static QString reason = [] {
        if (::geteuid() != 0)
            return QStringLiteral("mounting needs root");
        if (QStandardPaths::findExecutable("mount").isEmpty() || QStandardPaths::findExecutable("umount").isEmpty())
            return QStringLiteral("mount/umount not installed");
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        QTemporaryDir probe;
        QDir().mkpath(probe.path() + "/a");
        QDir().mkpath(probe.path() + "/b");
        if (!bindMount(probe.path() + "/a", probe.path() + "/b"))
            return QStringLiteral("bind mounts are not allowed here: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        ::umount2(QFile::encodeName(probe.path() + "/b").constData(), MNT_DETACH);
        return QString();
    }();
    return reason;
}

inline int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A server that takes connections and never answers.
class SilentServer
{
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_fd, 16) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// smbd with a configuration of its own in a temporary folder, on 127.0.0.1.
class SmbServer
{
public:
    explicit SmbServer(const QString &shareName = QStringLiteral("Pelmora")) : m_share(shareName) {}
    ~SmbServer() { stop(); }

    // Empty on success, else why the server cannot run here.
    QString start()
    {
        const QString smbd = QStandardPaths::findExecutable("smbd", {"/usr/sbin", "/usr/bin", "/sbin"});
        if (smbd.isEmpty())
            return QStringLiteral("smbd is not installed");
        if (::geteuid() != 0)
            return QStringLiteral("smbd needs root");
        const QString d = m_dir.path();
        for (const char *sub : {"private", "lock", "state", "cache", "pid", "ncalrpc", "log", "share", "spool"})
            QDir().mkpath(d + "/" + sub);
        QFile::setPermissions(d + "/spool", QFileDevice::Permissions(0x7777));
        m_port = freePort();
        const QString conf = fill("smb.conf.in", {{"DIR", d}, {"PORT", QString::number(m_port)}, {"SHARE", m_share}});
        if (conf.isEmpty() || !writeFile(d + "/smb.conf", conf))
            return QStringLiteral("cannot write smb.conf");
        m_proc.setProgram(smbd);
        m_proc.setArguments({"--foreground", "--no-process-group", "-s", d + "/smb.conf"});
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        // A process group of its own, stopped as a whole.
        m_proc.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_proc.start();
        if (!m_proc.waitForStarted(-1))
            return QStringLiteral("smbd did not start");
        // As long as smbd runs and is not yet listening: a loaded machine takes what it takes;
        // five minutes only as a last guard against one that hangs.
        QDeadlineTimer deadline(300000);
        while (!deadline.hasExpired()) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            if (s.waitForConnected(200))
                return QString();
            if (m_proc.state() == QProcess::NotRunning)
                return "smbd ended: " + QString::fromLocal8Bit(m_proc.readAll());
            QThread::msleep(100);
        }
        return QStringLiteral("smbd does not listen");
    }

    void stop()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        const qint64 pid = m_proc.processId();
        ::kill(-pid_t(pid), SIGTERM);
        if (!m_proc.waitForFinished(5000)) {
            ::kill(-pid_t(pid), SIGKILL);
            m_proc.waitForFinished(2000);
        }
        // Helpers started by smbd share its group, except the RPC helpers, which start a
        // session of their own: they are found by the configuration file they were given.
        ::kill(-pid_t(pid), SIGKILL);
        const QByteArray mark = "--configfile=" + QFile::encodeName(m_dir.path()) + "/smb.conf";
        for (int round = 0; round < 2; ++round) {
            for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                bool isPid = false;
                const int p = entry.toInt(&isPid);
                if (!isPid)
                    continue;
                QFile cmd("/proc/" + entry + "/cmdline");
                if (cmd.open(QIODevice::ReadOnly) && cmd.readAll().split('\0').contains(mark))
                    ::kill(pid_t(p), round == 0 ? SIGTERM : SIGKILL);
            }
            QThread::msleep(200);
        }
    }

    int port() const { return m_port; }
    QString shareDir() const { return m_dir.path() + "/share"; }

private:
    QString m_share;
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_port = 0;
};

// The workgroup level made up, everything else asked of the SMB browser.
class LayeredBrowser : public NetBrowser
{
public:
    LayeredBrowser(int port, int timeoutMs) : m_smb(port, timeoutMs) {}
    QMap<QString, QStringList> servers{{QStringLiteral("TESTGRP"), {QStringLiteral("\\\\127.0.0.1")}}};
    int opens = 0;

    std::unique_ptr<NetEnumeration> OpenEnum(unsigned scope, unsigned type, unsigned usage,
                                             const NetResourceRecord &parent, int *error) override
    {
        ++opens;
        using namespace NetEnum;
        if (parent.displayType == RESOURCEDISPLAYTYPE_NETWORK || parent.displayType == RESOURCEDISPLAYTYPE_DOMAIN) {
            QList<NetResourceRecord> items;
            if (type == RESOURCETYPE_DISK) {
                const bool top = parent.displayType == RESOURCEDISPLAYTYPE_NETWORK;
                const QStringList names = top ? servers.keys() : servers.value(parent.remoteName);
                for (const QString &n : names) {
                    NetResourceRecord r;
                    r.scope = RESOURCE_GLOBALNET;
                    r.displayType = top ? RESOURCEDISPLAYTYPE_DOMAIN : RESOURCEDISPLAYTYPE_SERVER;
                    r.usage = RESOURCEUSAGE_CONTAINER;
                    r.remoteName = n;
                    r.provider = SmbNetBrowser::ProviderName();
                    items << r;
                }
            }
            *error = NO_ERROR;
            return std::make_unique<List>(items);
        }
        return m_smb.OpenEnum(scope, type, usage, parent, error);
    }

private:
    class List : public NetEnumeration
    {
    public:
        explicit List(QList<NetResourceRecord> items) : m_items(std::move(items)) {}
        int Next(QList<NetResourceRecord> *entries) override
        {
            if (m_items.isEmpty())
                return NetEnum::ERROR_NO_MORE_ITEMS;
            *entries += m_items;
            m_items.clear();
            return NetEnum::NO_ERROR;
        }

    private:
        QList<NetResourceRecord> m_items;
    };
    SmbNetBrowser m_smb;
};

}

// The program's call binds to this definition in the test program, which notes the timeout and
// hands it on to the library's own: which timeout a connection waits by is then seen, not
// timed.
extern "C" void smbc_setTimeout(SMBCCTX *c, int timeout)
{
    NetFixture::smbTimeoutMs = timeout;
    using Set = void (*)(SMBCCTX *, int);
    static const auto real = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "smbc_setTimeout"));
    real(c, timeout);
}
