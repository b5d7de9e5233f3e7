#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// An outside program stood in for by a shell script of the test's own. The script first notes
// its process number (<path>.pid) and its arguments, one a line (<path>.args), then runs the
// shell text it was given. In that text `hold` waits until the test lets it go (release()):
// a stand-in that is to answer late answers when the test says, so that what the test checks
// meanwhile comes before the answer by the order of events, whatever the machine's load.
// A stand-in never let go ends by itself after a minute, longer than any wait checked here.
class StandIn
{
public:
    StandIn(const QString &path, const QByteArray &then);
    ~StandIn();  // lets a held script go, so nothing of it is left waiting
    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;

    QString path() const { return m_path; }
    // It has noted its process and arguments.
    bool started() const;
    QStringList arguments() const;
    qint64 pid() const;
    // Its process is there; a process that ended counts until its parent has collected it.
    bool running() const;
    void release();

private:
    QString m_path;
    int m_gate = -1;
};

// True while some process runs the program at `path`: a binary, or a script (its interpreter
// names it among its arguments). A program started detached is running as soon as its start
// has returned, so once none runs every such start has done all it was going to.
bool ProgramRunning(const QString &path);

// PATH holding one folder only while this lives: the stand-ins in it, no program of the
// machine's (the desktop's own opener, where installed, is never started).
class OnlyOnPath
{
public:
    explicit OnlyOnPath(const QString &folder);
    ~OnlyOnPath();
    OnlyOnPath(const OnlyOnPath &) = delete;
    OnlyOnPath &operator=(const OnlyOnPath &) = delete;

private:
    QByteArray m_path;
};
