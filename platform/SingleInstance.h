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
    // True when this process now holds the lock; false when another live process does.
    bool tryAcquire();
    void release();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
