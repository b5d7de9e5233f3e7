#pragma once
#include <QString>

// The backup program has been handed the backup in this run; stays true once set.
extern bool gBackupStarted;

// Backup modes: 0 disk backup (no argument), 1 server backup ("SERVERUP").
QString BackUpProgramPath();
// Hands the backup to the backup program; true when it will be started. The program itself
// starts only in StartPendingBackUp, once the windows and the database are closed, so that
// it never copies a database that is still being written. When the folder cannot be stored
// for the backup program, nothing is handed over (false).
bool ExecBackUp(int mode, bool ask, const QString &dbFolder);
// The exit-time choice of the exit-backup dialog: true when the program may close; false
// also when a chosen backup could not be handed its folder.
bool ExecBackUpAuto(const QString &dbFolder);
bool IsBackUpPending();
// Starts the handed-over backup program, if any; called at the very end of the shutdown.
void StartPendingBackUp();
// Forgets the state of this run (a new run in tests).
void ResetBackUpState();
