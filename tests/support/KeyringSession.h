#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <unistd.h>
#include <vector>

// Runs this test program again inside a private session bus, with a temporary home whose
// keyring folder is empty. With `unlockedKeyring` a gnome-keyring is started first with a
// new login keyring, unlocked; without it, the secret service starts on demand (D-Bus
// activation) and finds no keyring at all, as for a user who never set one up.
// Returns only when the tools are missing (PELMORA_KEYRING_SESSION stays unset) or when
// this is the run inside the bus.
inline void EnterKeyringSession(int argc, char **argv, bool unlockedKeyring)
{
    if (!qEnvironmentVariableIsEmpty("PELMORA_KEYRING_SESSION"))
        return;
    const QString drs = QStandardPaths::findExecutable("dbus-run-session");
    const QString gkd = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (drs.isEmpty() || gkd.isEmpty())
        return;
    static QTemporaryDir tmp;
    const QByteArray home = (tmp.path() + "/home").toLocal8Bit();
    const QByteArray run = (tmp.path() + "/run").toLocal8Bit();
    QDir().mkpath(QString::fromLocal8Bit(home));
    QDir().mkpath(QString::fromLocal8Bit(run));
    QFile::setPermissions(QString::fromLocal8Bit(run), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("HOME", home.constData(), 1);
    setenv("XDG_RUNTIME_DIR", run.constData(), 1);
    // The keyring folder is $XDG_DATA_HOME/keyrings: the temporary home's, never the user's.
    for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        unsetenv(v);
    setenv("PELMORA_KEYRING_SESSION", "1", 1);
    std::vector<char *> args;
    QByteArray d = drs.toLocal8Bit();
    args.push_back(d.data());
    args.push_back(const_cast<char *>("--"));
    if (unlockedKeyring) {
        args.push_back(const_cast<char *>("sh"));
        args.push_back(const_cast<char *>("-c"));
        args.push_back(const_cast<char *>(
            "printf %s keyring-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec \"$@\""));
        args.push_back(const_cast<char *>("sh"));
    }
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(d.constData(), args.data());
}
