#include "platform/RegistryStore.h"
#include "platform/AppPaths.h"
#include <QDir>
#include <QSettings>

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

void SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value)
{
    QDir().mkpath(AppPaths::configFolder());
    QSettings s(FilePath(app), QSettings::IniFormat);
    s.setValue(fullKey(section, key), value);
    s.sync();
}

void DeleteSetting(const QString &app, const QString &section, const QString &key)
{
    QSettings s(FilePath(app), QSettings::IniFormat);
    if (key.isEmpty())
        s.remove(section);
    else
        s.remove(fullKey(section, key));
    s.sync();
}

} // namespace RegistryStore
