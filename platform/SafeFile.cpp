#include "platform/SafeFile.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
        return QStringLiteral("폴더가 없습니다.");
    case ENOTDIR:
        return QStringLiteral("경로에 폴더가 아닌 파일이 있습니다.");
    case EIO:
        return QStringLiteral("디스크 입출력 오류입니다.");
    case EFBIG:
        return QStringLiteral("파일이 너무 큽니다.");
    case EEXIST:
        return QStringLiteral("같은 이름의 파일이 이미 있습니다.");
    case EISDIR:
        return QStringLiteral("같은 이름의 폴더가 있습니다.");
    case ENAMETOOLONG:
        return QStringLiteral("경로가 너무 깁니다.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("다른 프로그램이 파일을 사용하고 있습니다.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("열린 파일이 너무 많습니다.");
    case ENOMEM:
        return QStringLiteral("메모리가 부족합니다.");
    case ELOOP:
        return QStringLiteral("경로의 링크가 너무 많이 이어집니다.");
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
        return QStringLiteral("네트워크 디스크에 연결할 수 없습니다.");
    case EXDEV:
    case EOPNOTSUPP:
        return QStringLiteral("이 디스크에서 할 수 없는 작업입니다.");
    default:
        return QStringLiteral("파일 시스템 오류입니다 (오류 번호 %1).").arg(e);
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

static bool write(const QString &path, const QByteArray &data, Failure *failure, int mode, bool replace);

bool Write(const QString &path, const QByteArray &data, Failure *failure, int mode)
{
    return write(path, data, failure, mode, true);
}

bool WriteNew(const QString &path, const QByteArray &data, Failure *failure, int mode)
{
    return write(path, data, failure, mode, false);
}

bool Publish(const QString &from, const QString &to, Failure *failure)
{
    const QByteArray src = QFile::encodeName(from), dst = QFile::encodeName(to);
    // A hard link takes only a free name; where the disk has none, the rename that refuses
    // to replace does the same.
    if (::link(src.constData(), dst.constData()) == 0) {
        ::unlink(src.constData());
        return true;
    }
    int e = errno;
    if (e == EPERM || e == EOPNOTSUPP || e == ENOSYS || e == EMLINK) {
        if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
            return true;
        e = errno;
    }
    return fail(failure, e, to);
}

// The random part of a temporary file's name: digits and small letters.
static bool randomPart(const char *from, const char *to)
{
    if (from >= to)
        return false;
    for (const char *c = from; c < to; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z')))
            return false;
    return true;
}

// Our temporary files: "." + the target's name + "." + the random part + kOwnTail. The tail
// tells them from another program's hidden files, so that a write removes the stale ones of
// any target in its folder (each export, each print has a name of its own).
static const char kOwnTail[] = ".pelmora.tmp";

static bool isOwnTemp(const char *entry)
{
    const size_t n = std::strlen(entry), tailLen = sizeof kOwnTail - 1;
    if (n < 1 + 1 + 1 + 1 + tailLen || entry[0] != '.' || std::memcmp(entry + n - tailLen, kOwnTail, tailLen) != 0)
        return false;
    const char *end = entry + n - tailLen;
    const char *dot = end - 1;
    while (dot > entry + 1 && *dot != '.')
        --dot;
    return dot > entry + 1 && randomPart(dot + 1, end);
}

// What an earlier release named them, without the tail: "." + the target's name + "." + the
// random part + ".tmp". Such a name alone is not known to be ours, so only those of the
// target itself go.
static bool isEarlierTempOf(const char *entry, const QByteArray &target)
{
    const size_t n = std::strlen(entry), t = size_t(target.size());
    static const char tail[] = ".tmp";
    const size_t tailLen = sizeof tail - 1;
    if (n <= 1 + t + 1 + tailLen || entry[0] != '.' || std::memcmp(entry + 1, target.constData(), t) != 0
        || entry[1 + t] != '.' || std::memcmp(entry + n - tailLen, tail, tailLen) != 0)
        return false;
    return randomPart(entry + 1 + t + 1, entry + n - tailLen);
}

// The half files of earlier writes into the folder that ended without cleaning up (a crash,
// kill -9), whatever file they were for. A writer holds a lock on its temporary file until
// the file has its name, so one whose lock can be taken has no writer left; one still being
// written is left alone.
static void removeStale(const QString &dir, const QString &name)
{
    const QByteArray d = QFile::encodeName(dir), target = QFile::encodeName(name);
    const int dfd = ::open(d.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return;
    DIR *listing = ::fdopendir(dfd);
    if (!listing) {
        ::close(dfd);
        return;
    }
    while (const dirent *e = ::readdir(listing)) {
        if (!isOwnTemp(e->d_name) && !isEarlierTempOf(e->d_name, target))
            continue;
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held, named;
        // Removed only while the name is still that of the file locked, and it is a plain file.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino
            && named.st_dev == held.st_dev)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

static bool write(const QString &path, const QByteArray &data, Failure *failure, int mode, bool replace)
{
    const QFileInfo fi(path);
    const QString dir = fi.absolutePath();
    const QByteArray target = QFile::encodeName(fi.absoluteFilePath());
    struct stat old;
    const bool replacing = ::stat(target.constData(), &old) == 0;
    const mode_t perms = replacing && mode < 0 ? (old.st_mode & 07777) : mode_t(mode < 0 ? 0666 : mode);

    removeStale(dir, fi.fileName());
    QByteArray tmp;
    int fd = -1;
    for (int i = 0; i < 20 && fd < 0; ++i) {
        tmp = QFile::encodeName(dir + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.')
                                + QString::number(QRandomGenerator::global()->generate(), 36) + QLatin1String(kOwnTail));
        fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, perms);
        if (fd < 0 && errno != EEXIST)
            return fail(failure, errno, path);
        if (fd < 0)
            continue;
        // Held until the file has its name (a disk without locks goes without). Another
        // writer's clean-up may have taken the file between its making and the lock: then it
        // is gone, and another name is tried.
        struct stat st;
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return fail(failure, EEXIST, path);
    // Keeps the lock after the checked close of the file, until it has its name.
    const int lock = ::dup(fd);
    auto abandon = [&](int e) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tmp.constData());
        if (lock >= 0)
            ::close(lock);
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
    if (replace) {
        if (::rename(tmp.constData(), target.constData()) != 0)
            return abandon(errno);
    } else {
        Failure taken;
        if (!Publish(QFile::decodeName(tmp), fi.absoluteFilePath(), &taken))
            return abandon(taken.sysError);
    }
    if (lock >= 0)
        ::close(lock);
    // The new name itself on the disk; a folder that cannot be synced changes nothing.
    const int dfd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace SafeFile
