#include "platform/RegistryStore.h"
#include "platform/AppPaths.h"
#include "platform/SafeFile.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/statvfs.h>
#include <unistd.h>

namespace RegistryStore {

QString FilePath(const QString &app)
{
    return AppPaths::configFolder() + "/" + app + ".ini";
}

static QString fullKey(const QString &section, const QString &key)
{
    return section + "/" + key;
}

QString GetSetting(const QString &app, const QString &section, const QString &key, const QString &def)
{
    QSettings s(FilePath(app), QSettings::IniFormat);
    return s.value(fullKey(section, key), def).toString();
}

bool HasSetting(const QString &app, const QString &section, const QString &key)
{
    QSettings s(FilePath(app), QSettings::IniFormat);
    return s.contains(fullKey(section, key));
}

static bool hasSection(const QString &app, const QString &section)
{
    QSettings s(FilePath(app), QSettings::IniFormat);
    s.beginGroup(section);
    return !s.allKeys().isEmpty();
}

static QMap<QString, QVariant> allValues(const QString &path)
{
    QSettings s(path, QSettings::IniFormat);
    QMap<QString, QVariant> m;
    for (const QString &k : s.allKeys())
        m.insert(k, s.value(k));
    return m;
}

static bool failed(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    else if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                        QStringLiteral("설정을 저장하지 못했습니다.") + "\r\n" + reason, QMessageBox::Ok,
                        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow());
        box.exec();
    } else {
        qWarning("%s", qPrintable(QStringLiteral("설정을 저장하지 못했습니다: ") + reason));
    }
    return false;
}

// The reason names the settings file the user knows, never the scratch copy.
static QString reasonFor(int sysError, const QString &path)
{
    return SafeFile::ErrorText(sysError) + QStringLiteral(" (") + path + QLatin1Char(')');
}

// QSettings does not tell why it could not write; the disk usually does.
static QString reasonOfDisk(const QString &path)
{
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(AppPaths::configFolder()).constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY)
            return reasonFor(EROFS, path);
        if (fs.f_bavail == 0)
            return reasonFor(ENOSPC, path);
    }
    return QStringLiteral("설정 파일을 쓸 수 없습니다. (") + path + QLatin1Char(')');
}

static bool readFile(const QString &path, QByteArray *out, int *sysError)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *sysError = errno;
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *sysError = errno;
            ::close(fd);
            return false;
        }
        out->append(buf, int(n));
    }
    ::close(fd);
    return true;
}

namespace {
// A private folder beside the settings files, removed with everything in it.
struct ScratchDir
{
    QString path;
    int sysError = 0;
    explicit ScratchDir(const QString &parent)
    {
        QByteArray tmpl = QFile::encodeName(parent + QStringLiteral("/.scratch-XXXXXX"));
        if (::mkdtemp(tmpl.data()))
            path = QFile::decodeName(tmpl);
        else
            sysError = errno;
    }
    ~ScratchDir()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
};
}

// QSettings keeps the file in its own format but cannot tell a failed write. It works on a
// scratch copy beside the file, which is read back whole (under a name QSettings has not
// cached) before its bytes replace the file through SafeFile; a failure leaves the file as
// it was. With why, the reason is handed back instead of shown.
static bool rewrite(const QString &app, const std::function<void(QSettings &)> &change, QString *why)
{
    const QString path = FilePath(app);
    QDir().mkpath(AppPaths::configFolder());
    // On the same disk as the file: it fails only where the file itself would.
    ScratchDir scratch(AppPaths::configFolder());
    if (scratch.path.isEmpty())
        return failed(why, reasonFor(scratch.sysError, path));
    const QString work = scratch.path + QStringLiteral("/work.ini");
    SafeFile::Failure f;
    QByteArray bytes;
    int err = 0;
    const bool exists = QFileInfo::exists(path);
    if (exists) {
        if (!readFile(path, &bytes, &err))
            return failed(why, reasonFor(err, path));
        if (!SafeFile::Write(work, bytes, &f))
            return failed(why, reasonFor(f.sysError, path));
    }
    QMap<QString, QVariant> expected;
    {
        QSettings s(work, QSettings::IniFormat);
        change(s);
        s.sync();
        if (s.status() != QSettings::NoError)
            return failed(why, reasonOfDisk(path));
        for (const QString &k : s.allKeys())
            expected.insert(k, s.value(k));
    }
    if (!exists && expected.isEmpty())
        return true;
    const QString check = scratch.path + QStringLiteral("/check.ini");
    if (!QFile::rename(work, check) && !expected.isEmpty())
        return failed(why, reasonOfDisk(path));
    if (allValues(check) != expected)
        return failed(why, reasonOfDisk(path));
    bytes.clear();
    if (QFileInfo::exists(check) && !readFile(check, &bytes, &err))
        return failed(why, reasonFor(err, path));
    if (!SafeFile::Write(path, bytes, &f))
        return failed(why, f.reason);
    return true;
}

bool SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value, QString *why)
{
    // A value that is stored already is not written again: a full or read-only settings
    // folder then troubles nobody who changes nothing.
    {
        QSettings s(FilePath(app), QSettings::IniFormat);
        const QString k = fullKey(section, key);
        if (s.contains(k) && s.value(k).toString() == value)
            return true;
    }
    return rewrite(app, [&](QSettings &s) { s.setValue(fullKey(section, key), value); }, why);
}

bool DeleteSetting(const QString &app, const QString &section, const QString &key)
{
    if (!key.isEmpty() ? !HasSetting(app, section, key) : !hasSection(app, section))
        return true;
    return rewrite(app, [&](QSettings &s) {
        if (key.isEmpty())
            s.remove(section);
        else
            s.remove(fullKey(section, key));
    }, nullptr);
}

} // namespace RegistryStore
