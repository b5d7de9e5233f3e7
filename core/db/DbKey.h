#pragma once
#include <QByteArray>
#include <QString>

// The database password of this installation: a key file in the settings folder, readable
// by its owner only. An empty file means a plain database.
namespace DbKey {
QString KeyFilePath();
// False with a message when the file is missing, unreadable or readable by others.
bool Read(QByteArray *key, QString *error);
// Writes a new random key; refuses to replace an existing file.
bool Create(QString *error);
}
