#include "platform/SingleInstance.h"
#include "platform/AppPaths.h"
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <sys/stat.h>

SingleInstance::SingleInstance(const QString &name)
    : m_path(AppPaths::machineLockFolder() + "/" + name + ".lock")
{
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::tryAcquire()
{
    const QString dir = AppPaths::machineLockFolder();
    if (!QDir(dir).exists() && QDir().mkpath(dir))
        ::chmod(QFile::encodeName(dir).constData(), 01777); // shared by every user of the computer
    m_lock = std::make_unique<QLockFile>(m_path);
    // Age alone never makes a lock stale: only a dead owner does.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

void SingleInstance::release()
{
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}
