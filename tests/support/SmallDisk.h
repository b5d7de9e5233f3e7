#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs of the test's own, in a mount namespace of the test process, so that a
// full or read-only disk is real and nothing of the machine's is touched. Needs root.
namespace SmallDisk {
// Call once (initTestCase); false with the reason when this machine does not allow it.
inline bool EnterOwnMountNamespace(QString *why)
{
    if (::geteuid() != 0) {
        *why = QStringLiteral("mounting a tmpfs needs root");
        return false;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        *why = QStringLiteral("no mount namespace of our own here");
        return false;
    }
    ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    return true;
}
inline bool Mount(const QString &dir, const char *size = "size=1m")
{
    QDir().mkpath(dir);
    return ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, size) == 0;
}
inline void Unmount(const QString &dir) { ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH); }
inline bool MakeReadOnly(const QString &dir)
{
    return ::mount(nullptr, QFile::encodeName(dir).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
inline bool MakeWritable(const QString &dir)
{
    return ::mount(nullptr, QFile::encodeName(dir).constData(), nullptr, MS_REMOUNT, nullptr) == 0;
}
// Takes what is left of the disk with a file of that name, so that the next write fails
// with "no space".
inline bool Fill(const QString &filler)
{
    const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    while (::write(fd, block.constData(), 1) > 0) {
    }
    ::close(fd);
    return full;
}
}
