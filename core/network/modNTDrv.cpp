/*
 * Maps a network share given as \\server\share to a drive letter, H to Z, by mounting it on a
 * folder named after the letter under the drive folder. A mount is made only through an fstab
 * entry that names both that folder and the share, by running mount with the folder.
 * /proc/self/mountinfo is then read to confirm the mount, and its identity is saved in the
 * settings next to the remembered path. Cancelling runs umount only when the current mount matches
 * that saved identity. ConnectNetDrive picks or checks the letter, tries the mount, may cancel and
 * retry when forced, and reports any failure in a message.
 */
#include "core/network/modNTDrv.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "platform/RegistryStore.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <signal.h>
#include <unistd.h>
#include <exception>

namespace {
// The settings section holds, for each letter, the remembered share (key H) and the saved mount
// identity (key H_Mount).
const QString kSection = QStringLiteral("Network");
const QString kDefaultFstab = QStringLiteral("/etc/fstab");

QString S(const char *utf8) { return QString::fromUtf8(utf8); }

QString envPath(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// fstab and mountinfo write blanks and backslashes in paths as octal escapes (\040).
QString unescapeOctal(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // An escape needs its three digits inside the field, so \040 becomes a blank; a backslash
        // not followed by three octal digits is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray oct = field.mid(i + 1, 3);
            bool ok = false;
            const int v = oct.toInt(&ok, 8);
            if (ok && oct.size() == 3) {
                out.append(char(v));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromLocal8Bit(out);
}

QList<QByteArray> fieldsOf(const QByteArray &line)
{
    QList<QByteArray> out;
    // simplified() turns runs of blanks and tabs into one blank, so the split gives the
    // whitespace-separated fields.
    for (const QByteArray &f : line.simplified().split(' '))
        if (!f.isEmpty())
            out << f;
    return out;
}

// A path with its folder resolved, the last name as it stands: the mount point itself is
// never looked at, since a share that went away can make that hang.
QString resolvedParent(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QFileInfo fi(clean);
    // canonicalFilePath resolves links in the folder and is empty when the folder does not exist;
    // the cleaned path is then used unchanged.
    const QString parent = QFileInfo(fi.path()).canonicalFilePath();
    return parent.isEmpty() ? clean : QDir::cleanPath(parent + "/" + fi.fileName());
}

// What is mounted on a mount point, "" for nothing: the topmost mount's id, device, root,
// type and source. Ids are handed out again at once, so the rest tells two mounts apart.
QString mountAt(const QString &point)
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString found;
    // Files under /proc tell no size: read to the end, not up to a size.
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = fieldsOf(line);
        // A line holds mount id, parent id, device, root and mount point, then optional fields,
        // then "-", the type and the source. A line too short for a type and source after the dash
        // is skipped.
        const int dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
            continue;
        if (unescapeOctal(fields[4]) != point)
            continue;
        // A later line is mounted over an earlier one.
        found = QString::fromLocal8Bit(fields[0] + ' ' + fields[2] + ' ' + fields[3] + ' ' + fields[dash + 1] + ' '
                                       + fields[dash + 2]);
    }
    return found;
}

bool mounted(const QString &point) { return !mountAt(point).isEmpty(); }

struct FstabEntry
{
    QString source;
    QString target;
    QStringList options;
};

// Reads the file that FstabFile names. Blank lines, comment lines and lines of fewer than two
// fields are skipped, and options are taken only when a fourth field exists.
QList<FstabEntry> readFstab()
{
    QList<FstabEntry> out;
    QFile f(LinuxNetDrive::FstabFile());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = fieldsOf(line);
        if (fields.size() < 2)
            continue;
        FstabEntry e;
        e.source = unescapeOctal(fields[0]);
        e.target = unescapeOctal(fields[1]);
        if (fields.size() >= 4)
            e.options = QString::fromLocal8Bit(fields[3]).split(',');
        out << e;
    }
    return out;
}

// The share an entry stands for: its source when that is //server/share, else the value of
// its x-pelmora.share option.
QString shareOfEntry(const FstabEntry &e)
{
    // An x-pelmora.share= option wins over the source field, whatever that field holds.
    static const QString opt = QStringLiteral("x-pelmora.share=");
    for (const QString &o : e.options)
        if (o.startsWith(opt))
            return o.mid(opt.size());
    return e.source;
}

bool fstabDeclares(const QString &point, const QString &source)
{
    for (const FstabEntry &e : readFstab()) {
        // A target matches when written as the point itself or with its folder reached through
        // links, since MountPoint gives the resolved folder.
        if (QDir::cleanPath(e.target) != point && resolvedParent(e.target) != point)
            continue;
        // Shares compare without regard to case, e.g. //srv/data matches //SRV/DATA.
        if (shareOfEntry(e).compare(source, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString findProgram(const char *envName, const QString &name)
{
    const QString fromEnv = envPath(envName);
    if (!fromEnv.isEmpty())
        return fromEnv;
    // An environment setting is used as given. Otherwise the fixed folders are searched, and a
    // bare name is left for QProcess to find on PATH.
    const QString p = QStandardPaths::findExecutable(name, {"/usr/bin", "/bin", "/usr/sbin", "/sbin"});
    return p.isEmpty() ? name : p;
}

QChar driveLetter(const QString &drive)
{
    if (drive.isEmpty())
        return QChar();
    // "h:" gives H. An empty text, or a first character that is not a Latin letter, gives a null
    // character, which callers treat as no drive.
    const QChar c = drive.at(0).toUpper();
    return (c >= 'A' && c <= 'Z') ? c : QChar();
}

QString mountKey(QChar letter) { return QString(letter) + QStringLiteral("_Mount"); }
}

QString UncToMountSource(const QString &remotePath)
{
    // Only \\server\share with nothing after it: the server is 1 to 255 letters, digits, _, . or
    // -, and the share is 1 to 80 and may end in $. So \\SRV\DATA gives //SRV/DATA, while
    // \\SRV\DATA\sub or SRV\DATA give "".
    static const QRegularExpression unc(QStringLiteral(
        "^\\\\\\\\([\\p{L}\\p{N}_][\\p{L}\\p{N}_.-]{0,254})\\\\([\\p{L}\\p{N}_][\\p{L}\\p{N}_.$-]{0,79})\\z"));
    const auto m = unc.match(remotePath);
    if (!m.hasMatch())
        return QString();
    return "//" + m.captured(1) + "/" + m.captured(2);
}

QString LinuxNetDrive::FstabFile()
{
    // PELMORA_FSTAB first, then the setting, then /etc/fstab. A relative name is made absolute
    // against the current folder, so the result can be compared with kDefaultFstab.
    QString f = envPath("PELMORA_FSTAB");
    if (f.isEmpty())
        f = RegistryStore::GetSetting(gAppTitle, kSection, QStringLiteral("Fstab"));
    return f.isEmpty() ? kDefaultFstab : QDir::cleanPath(QDir(f).absolutePath());
}

int LinuxNetDrive::CommandTimeout()
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("PELMORA_MOUNT_TIMEOUT", &ok);
    // Milliseconds; a value that is unset, zero, negative or not a number gives 30000.
    return ok && v > 0 ? v : 30000;
}

QString LinuxNetDrive::DriveFolder() const
{
    QString f = envPath("PELMORA_DRIVE_DIR");
    if (f.isEmpty())
        f = RegistryStore::GetSetting(gAppTitle, kSection, QStringLiteral("DriveFolder"));
    if (f.isEmpty())
        f = QStringLiteral("/mnt/pelmora");
    return QDir::cleanPath(QDir(f).absolutePath());
}

QString LinuxNetDrive::MountPoint(const QString &drive) const
{
    const QChar letter = driveLetter(drive);
    if (letter.isNull())
        return QString();
    const QString folder = DriveFolder();
    // The folder with links resolved when it exists, else as configured; e.g. drive "H:" under the
    // default folder gives /mnt/pelmora/H.
    const QString real = QFileInfo(folder).canonicalFilePath();
    return (real.isEmpty() ? folder : real) + "/" + letter;
}

bool LinuxNetDrive::IsMounted(const QString &drive) const
{
    const QString point = MountPoint(drive);
    return !point.isEmpty() && mounted(point);
}

QString LinuxNetDrive::RememberedPath(const QString &drive) const
{
    const QChar letter = driveLetter(drive);
    return letter.isNull() ? QString() : RegistryStore::GetSetting(gAppTitle, kSection, QString(letter));
}

QString LinuxNetDrive::FreeDriveLetter(const QString &remotePath) const
{
    // Without a path, the first unmounted letter from H is returned; a path that is not a valid
    // UNC gives "" at once.
    const QString source = remotePath.isEmpty() ? QString() : UncToMountSource(remotePath);
    if (!remotePath.isEmpty() && source.isEmpty())
        return QString();
    for (char c = 'H'; c <= 'Z'; ++c) {
        const QString point = MountPoint(QString(QChar(c)));
        // A letter whose folder already carries any mount is skipped.
        if (mounted(point))
            continue;
        // A letter that no fstab entry gives to this share cannot be mounted with it.
        if (!source.isEmpty() && !fstabDeclares(point, source))
            continue;
        return QString(QChar(c)) + ":";
    }
    return QString();
}

bool LinuxNetDrive::runCommand(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    // No input, so the command cannot wait on a prompt.
    p.setStandardInputFile(QProcess::nullDevice());
    // A session of its own: no terminal to ask for a password on, and one group to stop.
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    if (!p.waitForStarted(5000)) {
        m_lastError = program + S(" 명령을 실행할 수 없습니다.");
        return false;
    }
    const int timeout = CommandTimeout();
    if (!p.waitForFinished(timeout)) {
        const qint64 pid = p.processId();
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        p.kill();
        p.waitForFinished(2000);
        // Seconds, with one decimal only when needed: 30000 gives 30 and 2500 gives 2.5.
        m_lastError = S("서버가 %1초 안에 응답하지 않았습니다.").arg(timeout / 1000.0, 0, 'f', timeout % 1000 ? 1 : 0);
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        // The command's own error output is preferred; without any, the exit code is shown.
        m_lastError = err.isEmpty() ? program + S(" 명령이 실패했습니다. (%1)").arg(p.exitCode()) : err;
        return false;
    }
    return true;
}

// The password and user name are not used. The call fails before running anything on a bad path, a
// bad letter, a folder already mounted or no matching fstab entry.
bool LinuxNetDrive::AddNetConnection(const QString &drive, const QString &remotePath, const QString &,
                                     const QString &)
{
    m_lastError.clear();
    const QString source = UncToMountSource(remotePath);
    if (source.isEmpty()) {
        m_lastError = S("네트워크 경로는 \\\\서버이름\\공유이름 형식이어야 합니다: ") + remotePath;
        return false;
    }
    const QChar letter = driveLetter(drive);
    const QString point = MountPoint(drive);
    if (point.isEmpty()) {
        m_lastError = S("드라이브 이름이 올바르지 않습니다: ") + drive;
        return false;
    }
    if (mounted(point)) {
        m_lastError = S("이미 연결되어 있는 드라이브입니다: ") + point;
        return false;
    }
    if (!fstabDeclares(point, source)) {
        m_lastError = S("%1에 %2 공유를 %3에 연결하는 항목이 없습니다.").arg(FstabFile(), source, point);
        return false;
    }
    // The folder is made on demand, parents included.
    if (!QDir().mkpath(point)) {
        m_lastError = S("드라이브 폴더를 만들 수 없습니다: ") + point;
        return false;
    }
    QStringList args;
    // mount reads the system's fstab by itself; any other file is named (as root only).
    if (FstabFile() != kDefaultFstab)
        args << QStringLiteral("-T") << FstabFile();
    args << point;
    if (!runCommand(findProgram("PELMORA_MOUNT_PROGRAM", QStringLiteral("mount")), args))
        return false;
    // Success of mount alone is not enough: the mount must be seen on the point, and what is seen
    // is what CancelNetConnection later compares against.
    const QString now = mountAt(point);
    if (now.isEmpty()) {
        m_lastError = S("연결 후에도 드라이브가 보이지 않습니다: ") + point;
        return false;
    }
    // The remote path is kept under the letter, and the mount identity under a key such as
    // H_Mount.
    RegistryStore::SaveSetting(gAppTitle, kSection, QString(letter), remotePath);
    RegistryStore::SaveSetting(gAppTitle, kSection, mountKey(letter), now);
    return true;
}

bool LinuxNetDrive::CancelNetConnection(const QString &drive)
{
    const QChar letter = driveLetter(drive);
    const QString point = MountPoint(drive);
    if (point.isEmpty())
        return false;
    // Nothing mounted means nothing to cancel, which reports false.
    const QString now = mountAt(point);
    if (now.isEmpty())
        return false;
    // Only a mount that this program made is taken away.
    if (RegistryStore::GetSetting(gAppTitle, kSection, mountKey(letter)) != now)
        return false;
    if (!runCommand(findProgram("PELMORA_UMOUNT_PROGRAM", QStringLiteral("umount")), {point}))
        return false;
    // A mount that is still the same after umount counts as failed, and the saved identity stays.
    if (mountAt(point) == now)
        return false;
    // The share stays remembered for the letter until another one is mapped on it: a
    // cancelled mapping that cannot be made again is not lost.
    RegistryStore::DeleteSetting(gAppTitle, kSection, mountKey(letter));
    return true;
}

QString LinuxNetDrive::ConnectNetDrive(const QString &remotePath, const QString &password,
                                       const QString &drive, bool forced)
{
    try {
        m_lastError.clear();
        const QString source = UncToMountSource(remotePath);
        QString d;
        // A given drive is only normalized to "X:". An invalid one leaves d empty and goes
        // straight to the message.
        if (!drive.isEmpty()) {
            if (!driveLetter(drive).isNull())
                d = QString(driveLetter(drive)) + ":";
            else
                m_lastError = S("드라이브 이름이 올바르지 않습니다: ") + drive;
        } else if (source.isEmpty()) {
            m_lastError = S("네트워크 경로는 \\\\서버이름\\공유이름 형식이어야 합니다: ") + remotePath;
        } else {
            // Only a letter whose fstab entry names this share is chosen.
            d = FreeDriveLetter(remotePath);
            if (d.isEmpty()) {
                // The share already mounted by this program is reachable where it is.
                for (char c = 'H'; c <= 'Z' && d.isEmpty(); ++c) {
                    const QString letter(QChar::fromLatin1(c));
                    const QString ours = RegistryStore::GetSetting(gAppTitle, kSection, mountKey(QChar(c)));
                    // A share counts as mounted by this program when the remembered path equals it
                    // and the saved identity equals what is mounted there now; that letter is
                    // returned without mounting again.
                    if (RememberedPath(letter).compare(remotePath, Qt::CaseInsensitive) == 0 && !ours.isEmpty()
                        && mountAt(MountPoint(letter)) == ours)
                        d = letter + ":";
                }
                if (!d.isEmpty())
                    return d;
                m_lastError = S("이 공유를 연결할 수 있는 빈 드라이브가 없습니다.");
            }
        }
        if (!d.isEmpty()) {
            if (AddNetConnection(d, remotePath, password, QString()))
                return d;
            // The old mapping goes only when the new one can take its place.
            if (forced && !source.isEmpty() && fstabDeclares(MountPoint(d), source)) {
                const QString firstError = m_lastError;
                CancelNetConnection(d);
                if (AddNetConnection(d, remotePath, password, QString()))
                    return d;
                // The retry's error is shown when it has one, else the first attempt's error.
                if (m_lastError.isEmpty())
                    m_lastError = firstError;
            }
        }
        // The letter (empty when none was found) leads the message, and the reason follows after a
        // blank line.
        QString text = d + S("드라이브 연결이 실패되었습니다.");
        if (!m_lastError.isEmpty())
            text += "\r\n\r\n" + m_lastError;
        MsgPlain(text);
        return QString();
    } catch (const std::exception &e) {
        MsgPlain(QString::fromLocal8Bit(e.what()));
        return QString();
    }
}

// ---------------------------------------------------------------------------------------------

QString ConnectNetDrive(const QString &remotePath, const QString &password, const QString &drive, bool forced)
{
    return NetDrive::instance()->ConnectNetDrive(remotePath, password, drive, forced);
}

bool AddNetConnection(const QString &drive, const QString &remotePath, const QString &password,
                      const QString &userName)
{
    // Only a LinuxNetDrive offers AddNetConnection; any other NetDrive makes this false.
    auto *nd = dynamic_cast<LinuxNetDrive *>(NetDrive::instance());
    return nd && nd->AddNetConnection(drive, remotePath, password, userName);
}

bool CancelNetConnection(const QString &drive) { return NetDrive::instance()->CancelNetConnection(drive); }

// Makes a new LinuxNetDrive the NetDrive that these functions reach through NetDrive::instance.
void InstallLinuxNetDrive() { NetDrive::setInstance(new LinuxNetDrive); }
