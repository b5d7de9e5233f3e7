#pragma once
#include <QString>
#include <memory>

class QLockFile;

// One running program per computer: a lock file in a machine-wide folder. A lock left by a
// process that no longer runs is stale and taken over.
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
    std::unique_ptr<QLockFile> m_lock;
};
