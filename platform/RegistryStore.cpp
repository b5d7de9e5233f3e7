#include "platform/RegistryStore.h"
#include "platform/AppPaths.h"
#include "platform/SafeFile.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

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

static QMap<QString, QVariant> allValues(const QString &path)
{
    QSettings s(path, QSettings::IniFormat);
    QMap<QString, QVariant> m;
    for (const QString &k : s.allKeys())
        m.insert(k, s.value(k));
    return m;
}

static bool failed(const QString &path, const QString &reason)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                        QStringLiteral("설정을 저장하지 못했습니다.") + "\r\n" + reason, QMessageBox::Ok,
                        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow());
        box.exec();
    } else {
        qWarning("%s", qPrintable(QStringLiteral("설정을 저장하지 못했습니다: ") + path + " " + reason));
    }
    return false;
}

// QSettings keeps the file in its own format but cannot tell a failed write. It works on a
// scratch copy beside the file, which is read back whole (under a name QSettings has not
// cached) before its bytes replace the file through SafeFile; a failure leaves the file as
// it was.
static bool rewrite(const QString &app, const std::function<void(QSettings &)> &change)
{
    const QString path = FilePath(app);
    QDir().mkpath(AppPaths::configFolder());
    // On the same disk as the file: it fails only where the file itself would.
    QTemporaryDir scratch(AppPaths::configFolder() + QStringLiteral("/.scratch-XXXXXX"));
    if (!scratch.isValid())
        return failed(path, scratch.errorString());
    const QString work = scratch.path() + QStringLiteral("/work.ini");
    SafeFile::Failure f;
    QFile current(path);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            return failed(path, current.errorString());
        if (!SafeFile::Write(work, current.readAll(), &f))
            return failed(path, f.reason);
    }
    QMap<QString, QVariant> expected;
    {
        QSettings s(work, QSettings::IniFormat);
        change(s);
        s.sync();
        if (s.status() != QSettings::NoError)
            return failed(path, QStringLiteral("임시 설정 파일을 쓸 수 없습니다."));
        for (const QString &k : s.allKeys())
            expected.insert(k, s.value(k));
    }
    if (!current.exists() && expected.isEmpty())
        return true;
    const QString check = scratch.path() + QStringLiteral("/check.ini");
    if (!QFile::rename(work, check) && !expected.isEmpty())
        return failed(path, QStringLiteral("임시 설정 파일을 쓸 수 없습니다."));
    if (allValues(check) != expected)
        return failed(path, QStringLiteral("임시 설정 파일을 쓸 수 없습니다."));
    QFile done(check);
    QByteArray bytes;
    if (done.exists()) {
        if (!done.open(QIODevice::ReadOnly))
            return failed(path, done.errorString());
        bytes = done.readAll();
    }
    if (!SafeFile::Write(path, bytes, &f))
        return failed(path, f.reason);
    return true;
}

bool SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value)
{
    return rewrite(app, [&](QSettings &s) { s.setValue(fullKey(section, key), value); });
}

bool DeleteSetting(const QString &app, const QString &section, const QString &key)
{
    return rewrite(app, [&](QSettings &s) {
        if (key.isEmpty())
            s.remove(section);
        else
            s.remove(fullKey(section, key));
    });
}

} // namespace RegistryStore
