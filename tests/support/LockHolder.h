#pragma once
// Another program that holds a lock (flock) on a file, as a running writer holds the one on
// its temporary file while it writes.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Whether some process holds a lock on the file.
inline bool LockedByOther(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// flock(1) holding the file's lock until this ends.
class LockHolder
{
public:
    bool start(const QString &path)
    {
        m_proc.start(QStringLiteral("flock"), {QStringLiteral("-x"), path, QStringLiteral("cat")});
        return m_proc.waitForStarted(10000) && QTest::qWaitFor([&] { return LockedByOther(path); }, 10000);
    }
    ~LockHolder()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        m_proc.closeWriteChannel();
        if (!m_proc.waitForFinished(10000))
            m_proc.kill();
        m_proc.waitForFinished(2000);
    }

private:
    QProcess m_proc;
};
