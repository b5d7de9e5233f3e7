#pragma once
#include <QString>

// The folder of its own into which the update manager is copied before it starts
// ("Kestrova" in the user's data folder, readable by the user only).
QString ReInstFolder();
// Copies the update manager and its download program, hands them the program folder, the
// database folder's name and the build's file name, and starts the copied manager.
// True only when the manager was started.
bool GoReInst(const QString &dbFolderName, const QString &fileName);
