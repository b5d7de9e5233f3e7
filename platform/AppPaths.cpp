/*
 * Builds the program's folder paths from environment overrides, falling back to XDG locations
 * under the home folder, the executable's folder, or the system lock folder. Every function
 * rereads the environment on each call, so nothing is cached.
 */
#include "platform/AppPaths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

static QString envDir(const char *name)
{
    const QByteArray v = qgetenv(name);
    // An unset or empty variable gives an empty string, which each caller treats as no override; a
    // set one is normalised, so "/a//b/" becomes "/a/b".
    return v.isEmpty() ? QString() : QDir::cleanPath(QString::fromLocal8Bit(v));
}

QString programFolder()
{
    QString home = envDir("PELMORA_HOME");
    if (!home.isEmpty())
        return home;
    QString data = envDir("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + "/.local/share";
    return data + "/Pelmora";
}

QString configFolder()
{
    QString cfg = envDir("XDG_CONFIG_HOME");
    if (cfg.isEmpty())
        cfg = QDir::homePath() + "/.config";
    return cfg + "/Pelmora";
}

QString executableFolder()
{
    const QString bin = envDir("PELMORA_BIN_DIR");
    if (!bin.isEmpty())
        return bin;
    // applicationDirPath needs an application object; before one exists, the working folder is
    // used instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString toolPath(const QString &name)
{
    return executableFolder() + "/" + name;
}

QString machineLockFolder()
{
    const QString over = envDir("PELMORA_LOCK_DIR");
    if (!over.isEmpty())
        return over;
    // The system's lock folder, which every user may write; lacking it, a shared folder
    // in the temporary folder.
    const QFileInfo system(QStringLiteral("/run/lock"));
    if (system.isDir() && system.isWritable())
        return system.absoluteFilePath();
    return QDir::tempPath() + "/pelmora-locks";
}

} // namespace AppPaths
