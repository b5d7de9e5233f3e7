#pragma once
#include <QString>

// One running program per computer: an flock on a file in the machine-wide lock folder.
// The kernel drops the lock when its process ends in any way (closed, killed, crashed), so
// no lock can go stale; the file itself is never deleted and every user may open it.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    enum class Result {
        Acquired,      // this process holds the lock
        HeldElsewhere, // another live process does
        Unavailable    // the lock cannot be used here (see unavailableReason); nothing is refused
    };
    Result acquire();
    // False only when another live process holds the lock.
    bool tryAcquire();
    // Why the last acquire found the lock unusable, in words for the user.
    QString unavailableReason() const { return m_reason; }
    void release();
    QString lockPath() const { return m_path; }

private:
    Result unavailable(const QString &what, int sysError);
    QString m_path;
    QString m_reason;
    int m_fd = -1;
};
