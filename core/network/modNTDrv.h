#pragma once
#include "platform/NetDrive.h"
#include <QString>
#include <QStringList>

// Network drives on this system. A drive letter names a mount point in the drive folder
// (<drive folder>/Z for Z:). The administrator declares each share on its mount point in the
// fstab with the "user" option, for example
//     //server/Pelmora  /mnt/pelmora/Z  cifs  user,noauto,credentials=/etc/pelmora.cred  0 0
// and mapping \\server\Pelmora on Z: runs "mount /mnt/pelmora/Z". An entry whose source is a
// local folder (a bind mount) names the share it stands for with the option
// x-pelmora.share=//server/share. Passwords never pass through here: credentials belong in
// the fstab entry.
class LinuxNetDrive : public NetDrive
{
public:
    QString ConnectNetDrive(const QString &remotePath, const QString &password, const QString &drive,
                            bool forced) override;
    bool CancelNetConnection(const QString &drive) override;
    // $PELMORA_DRIVE_DIR, else the setting "Network"/"DriveFolder", else /mnt/pelmora.
    QString DriveFolder() const override;

    // One attempt to mount the share on the drive; true when it is mounted. Password and user
    // name are not used (see above).
    bool AddNetConnection(const QString &drive, const QString &remotePath, const QString &password,
                          const QString &userName);
    // The first letter H to Z whose mount point is not mounted ("H:"), "" when none. With a
    // remote path, only letters that the fstab declares for that share count.
    QString FreeDriveLetter(const QString &remotePath = QString()) const;

    // Why the last connection failed, for the message; empty when it did not fail.
    QString LastError() const { return m_lastError; }

    // The mount point of a drive ("Z:", "z:\DBS"), "" when the drive names no letter.
    QString MountPoint(const QString &drive) const;
    bool IsMounted(const QString &drive) const;
    // The share remembered for a letter, "" for none.
    QString RememberedPath(const QString &drive) const;
    // The fstab that mount reads: $PELMORA_FSTAB, else the setting "Network"/"Fstab", else
    // /etc/fstab. Only a file other than /etc/fstab is handed to mount.
    static QString FstabFile();
    // Milliseconds a mount or umount may take: $PELMORA_MOUNT_TIMEOUT, else 30000.
    static int CommandTimeout();

private:
    bool runCommand(const QString &program, const QStringList &args);
    QString m_lastError;
};

// "\\server\share" → "//server/share"; "" when the text is not exactly of that form (one
// server name, one share name, nothing else).
QString UncToMountSource(const QString &remotePath);

// The module's operations on the program's network drive (NetDrive::instance()).
QString ConnectNetDrive(const QString &remotePath, const QString &password, const QString &drive, bool forced);
bool AddNetConnection(const QString &drive, const QString &remotePath, const QString &password,
                      const QString &userName);
bool CancelNetConnection(const QString &drive);

// Puts the mounting network drive in place of the default one (at program start).
void InstallLinuxNetDrive();
