#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Starts an outside program detached, never through a shell, and keeps a record of every
// start of this run, so that the order of a shutdown can be seen from outside.
struct ProgramStart
{
    QString program;
    QStringList arguments;
    bool started = false;
};

bool StartProgram(const QString &program, const QStringList &arguments = {},
                  const QString &workingFolder = QString());
const QList<ProgramStart> &StartedPrograms();
void ClearStartedPrograms();
// Called just before each start (tests look at the program's state at that moment).
void SetProgramStartObserver(std::function<void(const ProgramStart &)> observer);
