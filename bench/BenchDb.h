#pragma once
// The database made by gen_database, opened as the program opens its own: the folder's program
// and settings folders take the place of the user's, the key read from its key file.
#include "core/db/DbKey.h"
#include "core/db/modMDB_Func.h"
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

inline bool OpenBenchDatabase(const QString &folder)
{
    qputenv("PELMORA_HOME", QFile::encodeName(folder + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + "/config"));
    QByteArray key;
    QString err;
    if (!DbKey::Read(&key, &err)) {
        std::fprintf(stderr, "%s\n", err.toUtf8().constData());
        return false;
    }
    QDir().mkpath(folder + "/home/FormIni");
    return OpenDB(folder + "/home/DBS/dbMain.mdb", key, false);
}
