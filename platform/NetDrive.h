#pragma once
#include <QString>

// Network drives. A drive is a letter and a colon ("Z:"); on this system each letter names a
// mount point in the drive folder. The start-up and the network setup use this interface;
// the real implementation mounts shares, tests put a fake in its place.
class NetDrive
{
public:
    virtual ~NetDrive() = default;
    // Maps the remote path on the drive (first free letter when empty); the drive used, or ""
    // after its own message.
    virtual QString ConnectNetDrive(const QString &remotePath, const QString &password,
                                    const QString &drive, bool forced) = 0;
    virtual bool CancelNetConnection(const QString &drive) = 0;
    // The local folder a path stands for: "Z:\DBS" becomes the DBS folder on Z's mount point;
    // a path without a drive letter is returned as it is, with '/' separators.
    virtual QString LocalPath(const QString &path) const;
    // Folder holding one mount point per drive letter.
    virtual QString DriveFolder() const;

    static NetDrive *instance();
    // Takes ownership; nullptr restores the default (no network).
    static void setInstance(NetDrive *drive);
};

// Without a network layer every connection fails with the drive message.
class NoNetDrive : public NetDrive
{
public:
    QString ConnectNetDrive(const QString &remotePath, const QString &password,
                            const QString &drive, bool forced) override;
    bool CancelNetConnection(const QString &drive) override;
};
