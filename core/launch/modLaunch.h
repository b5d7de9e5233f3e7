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

// Why a file was not opened by the desktop.
enum class DocumentNotOpened { NoProgram, Failed };
// Opens a file with the program the desktop associates with it, as the desktop's shell
// does: the desktop's opener (xdg-open) is started and this returns at once, nothing waits
// for it. When no opener can be started, the opener finds no program for the file, or it
// ends with a failure, whenever that is, notOpened is called later on the window thread.
// An opener that keeps running is taken as opened: on a desktop it does not know, xdg-open
// runs the program it found in the foreground, for as long as the file stays open.
void OpenDocument(const QString &path, std::function<void(DocumentNotOpened)> notOpened);
