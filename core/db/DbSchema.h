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
// Whether the open file holds this program's database, of this version or an older one (which
// is upgraded). An empty file, another program's database and one of a newer program version
// do not; only the first-start initialisation makes a new one. Raises DbError with the reason.
void CheckIsMainDatabase(DbConnection &db);
// Creates a new main database file with the whole schema and the delivered user.
// Refuses (false, with the reason) when the file exists already.
bool CreateMainDatabase(const QString &path, const QByteArray &key, QString *error);
}
