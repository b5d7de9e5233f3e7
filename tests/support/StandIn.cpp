/*
 * Writes a shell script that stands in for an outside program, then reads back what the script
 * leaves beside itself: <path>.args and <path>.pid. The constructor takes the exclusive flock on
 * <path>.gate before the script exists, so any `hold` in the script blocks until release() or the
 * destructor drops it. The query methods only read the side files and never touch the gate.
 * ProgramRunning scans /proc for a process whose arguments resolve to a given file, and OnlyOnPath
 * swaps PATH for one folder while it lives.
 */
#include "StandIn.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Empty when the file is missing or unreadable, so before the script has written anything it reads
// as not started, with no arguments and process 0.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Single-quotes a path for the shell: each ' inside becomes '\'' (close, escaped quote, reopen),
// so it's turns into 'it'\''s'.
QByteArray quoted(const QString &s)
{
    return "'" + QFile::encodeName(s).replace("'", "'\\''") + "'";
}
}

StandIn::StandIn(const QString &path, const QByteArray &then) : m_path(path)
{
    // Side files of an earlier script at this path are removed, so the queries see only this
    // script's run.
    QFile::remove(path + ".pid");
    QFile::remove(path + ".args");
    // The gate: held by the test from now on; `hold` waits to get it. Never handed to a child.
    const QByteArray gate = QFile::encodeName(path + ".gate");
    m_gate = ::open(gate.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_gate < 0 || ::flock(m_gate, LOCK_EX) != 0)
        qFatal("cannot hold the gate of the stand-in %s", gate.constData());
    // With folders given, findExecutable looks only there and not on PATH, which OnlyOnPath may
    // have narrowed; the full path is written into the script.
    const QString flock = QStandardPaths::findExecutable("flock", {"/usr/bin", "/bin"});
    if (flock.isEmpty())
        qFatal("flock (util-linux) is not installed");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the stand-in %s", qPrintable(path));
    // Shell built-ins only, so that the script runs whatever PATH holds; the process number
    // comes last and whole, once the arguments are there.
    f.write("#!/bin/sh\n"
            "hold() { " + quoted(flock) + " -w 60 9 9>" + quoted(path + ".gate") + "; }\n"
            "printf '%s\\n' \"$@\" > " + quoted(path + ".args") + "\n"
            "echo $$ > " + quoted(path + ".pid") + "\n"
            + then + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

StandIn::~StandIn() { release(); }

// echo ends the number with a newline, so a file caught mid-write has none yet and does not count.
bool StandIn::started() const { return readAll(m_path + ".pid").endsWith('\n'); }

QStringList StandIn::arguments() const
{
    return QString::fromLocal8Bit(readAll(m_path + ".args")).split('\n', Qt::SkipEmptyParts);
}

qint64 StandIn::pid() const
{
    const QByteArray p = readAll(m_path + ".pid");
    return p.endsWith('\n') ? p.trimmed().toLongLong() : 0;
}

bool StandIn::running() const
{
    const qint64 p = pid();
    // Signal 0 sends nothing; it only tests that the process exists and may be signalled.
    return p > 0 && ::kill(pid_t(p), 0) == 0;
}

void StandIn::release()
{
    // Acts once: m_gate is -1 afterwards, so the destructor's call after an explicit release does
    // nothing.
    if (m_gate < 0)
        return;
    ::flock(m_gate, LOCK_UN);
    ::close(m_gate);
    m_gate = -1;
}

bool ProgramRunning(const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (!isPid)
            continue;
        const QString proc = QStringLiteral("/proc/") + entry;
        // A zombie has no arguments left: it has done all it was going to.
        const QByteArrayList args = readAll(proc + "/cmdline").split('\0');
        const QString cwd = QFileInfo(proc + "/cwd").symLinkTarget();
        for (const QByteArray &a : args) {
            // Only arguments ending in the program's file name are resolved, relative ones against
            // the process's working folder: for /t/bin/x run as sh bin/x from /t, bin/x becomes
            // /t/bin/x and matches.
            if (a.isEmpty() || !a.endsWith(QFile::encodeName(QFileInfo(path).fileName())))
                continue;
            const QString arg = QFile::decodeName(a);
            const QString full = QDir::isAbsolutePath(arg) ? arg : cwd + "/" + arg;
            if (QFileInfo(full).canonicalFilePath() == wanted)
                return true;
        }
    }
    return false;
}

OnlyOnPath::OnlyOnPath(const QString &folder) : m_path(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(folder)); }

OnlyOnPath::~OnlyOnPath() { qputenv("PATH", m_path); }
