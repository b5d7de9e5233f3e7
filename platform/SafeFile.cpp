#include "platform/SafeFile.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

QString ErrorText(int e)
{
    switch (e) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("디스크 공간이 부족합니다.");
    case EACCES:
    case EPERM:
        return QStringLiteral("쓰기 권한이 없습니다.");
    case EROFS:
        return QStringLiteral("읽기 전용 디스크입니다.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("폴더가 없습니다.");
    case EIO:
        return QStringLiteral("디스크 입출력 오류입니다.");
    case EFBIG:
        return QStringLiteral("파일이 너무 큽니다.");
    default:
        return QString::fromLocal8Bit(std::strerror(e));
    }
}

static bool fail(Failure *f, int e, const QString &path)
{
    if (f) {
        f->sysError = e;
        f->reason = ErrorText(e) + QStringLiteral(" (") + path + QLatin1Char(')');
    }
    return false;
}

bool Write(const QString &path, const QByteArray &data, Failure *failure, int mode)
{
    const QFileInfo fi(path);
    const QString dir = fi.absolutePath();
    const QByteArray target = QFile::encodeName(fi.absoluteFilePath());
    struct stat old;
    const bool replacing = ::stat(target.constData(), &old) == 0;
    const mode_t perms = replacing && mode < 0 ? (old.st_mode & 07777) : mode_t(mode < 0 ? 0666 : mode);

    QByteArray tmp;
    int fd = -1;
    for (int i = 0; i < 20 && fd < 0; ++i) {
        tmp = QFile::encodeName(dir + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.')
                                + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp"));
        fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, perms);
        if (fd < 0 && errno != EEXIST)
            return fail(failure, errno, path);
    }
    if (fd < 0)
        return fail(failure, EEXIST, path);
    auto abandon = [&](int e) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tmp.constData());
        return fail(failure, e, path);
    };
    // The bits asked for, not those the umask left (a key file, a kept mode).
    if ((replacing || mode >= 0) && ::fchmod(fd, perms) != 0)
        return abandon(errno);
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        p += n;
        left -= n;
    }
    // A network or delayed-allocation disk reports a full disk only here.
    if (::fsync(fd) != 0)
        return abandon(errno);
    const int rc = ::close(fd);
    fd = -1;
    if (rc != 0)
        return abandon(errno);
    if (::rename(tmp.constData(), target.constData()) != 0)
        return abandon(errno);
    // The new name itself on the disk; a folder that cannot be synced changes nothing.
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace SafeFile
