/*
 * The start record and the observer are function-local statics, created on first use and kept for
 * the whole run. StartProgram calls the observer with the entry before starting, then appends the
 * entry with its result, so failed starts are recorded too, in call order.
 */
#include "core/modLaunch.h"
#include <QProcess>

static QList<ProgramStart> &starts()
{
    static QList<ProgramStart> s;
    return s;
}

static std::function<void(const ProgramStart &)> &observer()
{
    static std::function<void(const ProgramStart &)> o;
    return o;
}

bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    ProgramStart s{program, arguments, false};
    if (observer())
        observer()(s);
    s.started = QProcess::startDetached(program, arguments, workingFolder);
    starts().append(s);
    return s.started;
}

const QList<ProgramStart> &StartedPrograms() { return starts(); }
void ClearStartedPrograms() { starts().clear(); }
void SetProgramStartObserver(std::function<void(const ProgramStart &)> o) { observer() = std::move(o); }
