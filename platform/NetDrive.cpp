/*
 * Holds one process-wide NetDrive, created as a NoNetDrive on first use, and maps drive-letter
 * paths onto mount points in the drive folder. LocalPath goes through the virtual DriveFolder, so
 * an override of either changes the result.
 */
#include "platform/NetDrive.h"
#include <QDir>
#include <QRegularExpression>
#include <memory>

namespace {
std::unique_ptr<NetDrive> &slot()
{
    static std::unique_ptr<NetDrive> s;
    return s;
}
}

NetDrive *NetDrive::instance()
{
    if (!slot())
        slot() = std::make_unique<NoNetDrive>();
    return slot().get();
}

// reset deletes the previous drive, so pointers taken from instance() no longer hold; after
// nullptr, the next instance() makes a fresh NoNetDrive.
void NetDrive::setInstance(NetDrive *drive) { slot().reset(drive); }

QString NetDrive::DriveFolder() const
{
    const QByteArray env = qgetenv("PELMORA_DRIVE_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QStringLiteral("/mnt/pelmora");
}

QString NetDrive::LocalPath(const QString &path) const
{
    QString p = path;
    p.replace('\\', '/');
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):(/.*)?$"));
    const auto m = drive.match(p);
    if (!m.hasMatch())
        return p;
    // "z:\DBS\a" becomes "z:/DBS/a", captures "z" and "/DBS/a", and gives "/mnt/pelmora/Z/DBS/a";
    // a bare "Z:" gives "/mnt/pelmora/Z".
    return DriveFolder() + "/" + m.captured(1).toUpper() + m.captured(2);
}

QString NoNetDrive::ConnectNetDrive(const QString &, const QString &, const QString &, bool)
{
    return QString();
}

bool NoNetDrive::CancelNetConnection(const QString &) { return false; }
