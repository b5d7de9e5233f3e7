#include "platform/SingleInstance.h"
#include "platform/AppPaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString &name)
    : m_path(AppPaths::machineLockFolder() + "/" + name + ".lock")
{
}

SingleInstance::~SingleInstance() { release(); }

// The file as any user finds it. A lock needs no write access, so a file another user
// made opens read-only; it is created only when missing, since a sticky folder refuses
// O_CREAT on another user's file.
static int openLockFile(const QByteArray &path)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::fchmod(fd, 0666); // past the umask: every user of the computer uses it
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool SingleInstance::tryAcquire()
{
    if (m_fd >= 0)
        return true;
    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QDir(dir).exists() && QDir().mkpath(dir))
        ::chmod(QFile::encodeName(dir).constData(), 01777); // shared by every user of the computer
    const int fd = openLockFile(QFile::encodeName(m_path));
    if (fd < 0) {
        // A lock folder nobody can use must not keep the firm out of its program.
        qWarning("single-instance lock unavailable: %s", qPrintable(m_path));
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        return true;
    }
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK)
        return false;
    qWarning("single-instance lock unavailable: %s", qPrintable(m_path));
    return true;
}

void SingleInstance::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}
