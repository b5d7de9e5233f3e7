#pragma once
// A test that needs a real desktop: an X display of its own with a window manager, a session
// bus and ibus with the Hangul engine (tests/controls/ime-session.sh). Keys and the pointer go
// through the window system, sent by xdotool, so that pointer grabs, window frames and the
// input method act as they do for the clerk.
#include <QCoreApplication>
#include <QProcess>
#include <QWidget>
#include <QtTest>
#include <unistd.h>
#include <vector>

namespace owndesktop {

// Called first in main(): unless the test already runs on its desktop, it starts itself again
// under ime-session.sh. When a piece of the desktop does not start, the test still runs, with
// PELMORA_IME_UNAVAILABLE naming it (see unavailable()): its first check fails, saying so.
inline void enter(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("PELMORA_IME_SESSION"))
        return;
    const QByteArray script = qgetenv("PELMORA_SOURCE_DIR") + "/tests/controls/ime-session.sh";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0 && access(script.constData(), R_OK) == 0) {
        self[n] = 0;
        std::vector<char *> args{const_cast<char *>("sh"), const_cast<char *>(script.constData()), self};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        qputenv("PELMORA_IME_SESSION", "1");
        execv("/bin/sh", args.data());
    }
    qputenv("PELMORA_IME_UNAVAILABLE", "ime-session.sh not found (PELMORA_SOURCE_DIR)");
}

// Why the desktop is not there; empty when it is.
inline QString unavailable() { return qEnvironmentVariable("PELMORA_IME_UNAVAILABLE"); }

inline bool xdotool(const QStringList &args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

// A click of the left button at a point of the screen.
inline bool clickAt(QPoint global)
{
    return xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}
inline bool clickAt(const QWidget *w, QPoint local) { return clickAt(w->mapToGlobal(local)); }
inline bool clickInto(const QWidget *w) { return clickAt(w, w->rect().center()); }

// Keys by their X names ("7", "alt+Down", "ctrl+z"), one after the other.
inline bool keys(const QStringList &names)
{
    QStringList args{"key", "--delay", "30"};
    return xdotool(args + names);
}

// Latin letters and digits as typed.
inline bool type(const QString &text) { return xdotool({"type", "--delay", "30", text}); }

} // namespace owndesktop
