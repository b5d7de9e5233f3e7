#include "platform/SingleInstance.h"
#include "platform/AppPaths.h"
#include "platform/SafeFile.h"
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

bool SingleInstance::tryAcquire() { return acquire() != Result::HeldElsewhere; }

SingleInstance::Result SingleInstance::acquire()
{
    if (m_fd >= 0)
        return Result::Acquired;
    m_reason.clear();
    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QDir(dir).exists()) {
        if (QDir().mkpath(dir)) {
            ::chmod(QFile::encodeName(dir).constData(), 01777); // shared by every user of the computer
        } else {
            // mkpath keeps no reason; the last step tried again gives it.
            const int e = ::mkdir(QFile::encodeName(dir).constData(), 01777) == 0 ? 0 : errno;
            return unavailable(QStringLiteral("잠금 폴더를 만들 수 없습니다: ") + dir, e);
        }
    }
    const int fd = openLockFile(QFile::encodeName(m_path));
    // A lock folder nobody can use must not keep the firm out of its program; the caller
    // tells the user that a second copy can no longer be refused.
    if (fd < 0)
        return unavailable(QStringLiteral("잠금 파일을 열 수 없습니다: ") + m_path, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fd = fd;
        return Result::Acquired;
    }
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK)
        return Result::HeldElsewhere;
    return unavailable(QStringLiteral("잠금 파일을 잠글 수 없습니다: ") + m_path, e);
}

SingleInstance::Result SingleInstance::unavailable(const QString &what, int sysError)
{
    // A lock needs no write access: refused here means this user may not open it at all.
    const QString why = sysError == EACCES || sysError == EPERM ? QStringLiteral("이 사용자에게 권한이 없습니다.")
                                                                : SafeFile::ErrorText(sysError);
    m_reason = sysError ? what + QStringLiteral(" (") + why + QLatin1Char(')') : what;
    qWarning("single-instance lock unavailable: %s", qPrintable(m_reason));
    return Result::Unavailable;
}

void SingleInstance::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}
