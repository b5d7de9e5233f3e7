#pragma once
#include <QString>

class DbConnection;

// The schema of the main database. Version steps only ever add: a table that exists is
// never recreated.
namespace DbSchema {
constexpr int CurrentVersion = 1;
// Creates every table on an empty database, or brings an older one up to date.
void Upgrade(DbConnection &db);
int Version(DbConnection &db);
// Creates a new main database file with the whole schema and the delivered user.
// Refuses (false, with the reason) when the file exists already.
bool CreateMainDatabase(const QString &path, const QByteArray &key, QString *error);
}
