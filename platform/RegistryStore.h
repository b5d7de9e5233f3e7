#pragma once
#include <QString>
#include <QStringList>

// Per-user program settings (application, section, key), one INI file per application
// under the settings folder. Outside programs read these files, so every write reaches the
// disk at once. A write that fails says so in a box and leaves the file as it was.
namespace RegistryStore {
QString GetSetting(const QString &app, const QString &section, const QString &key,
                   const QString &def = QString());
// With why, a refused write shows nothing and hands its reason back (naming the file).
bool SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value,
                 QString *why = nullptr);
bool DeleteSetting(const QString &app, const QString &section, const QString &key = QString());
bool HasSetting(const QString &app, const QString &section, const QString &key);
QString FilePath(const QString &app);
}
