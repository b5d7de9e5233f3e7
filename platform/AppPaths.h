#pragma once
#include <QString>

// Where the program keeps its files on this machine.
namespace AppPaths {
// The writable program folder: $PELMORA_HOME, else $XDG_DATA_HOME/Pelmora.
QString programFolder();
// Per-user settings folder: $XDG_CONFIG_HOME/Pelmora.
QString configFolder();
// Folder of the running executable; the outside-program stand-ins live beside it.
QString executableFolder();
// Full path of an outside program beside the main executable.
QString toolPath(const QString &name);
// Machine-wide folder for per-computer locks.
QString machineLockFolder();
}
