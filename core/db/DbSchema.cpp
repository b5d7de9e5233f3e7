#include "core/db/DbSchema.h"
#include "core/db/DbConnection.h"
#include "platform/SafeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace DbSchema {

// Run whole by Upgrade for a version-0 file. Logins are unique regardless of case through the
// upper(loginid) index, and car and detail codes compare without case. The last statement adds the
// delivered user with code '00' and login 'ADMIN'.
static const char *kVersion1 = R"SQL(
CREATE TABLE options (
  optname  TEXT NOT NULL PRIMARY KEY,
  optvalue TEXT
);
CREATE TABLE local_user (
  code     TEXT NOT NULL,
  name     TEXT NOT NULL DEFAULT '',
  loginid  TEXT NOT NULL,
  loginpwd TEXT NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX ux_local_user_loginid ON local_user(upper(loginid));
CREATE INDEX ix_local_user_code ON local_user(code);
CREATE TABLE office (
  code   INTEGER NOT NULL PRIMARY KEY,
  name   TEXT NOT NULL DEFAULT '',
  bigo   TEXT NOT NULL DEFAULT '',
  hidden INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE car (
  code     TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  part     INTEGER NOT NULL,
  writer   TEXT NOT NULL DEFAULT '',
  carno    TEXT NOT NULL DEFAULT '',
  cartype  TEXT NOT NULL DEFAULT '',
  date1    TEXT NOT NULL DEFAULT '',
  date2    TEXT NOT NULL DEFAULT '',
  capacity TEXT NOT NULL DEFAULT '',
  driver   TEXT NOT NULL DEFAULT '',
  bigo     TEXT NOT NULL DEFAULT '',
  hidden   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_car_part_code ON car(part, code);
CREATE TABLE driver (
  code TEXT NOT NULL PRIMARY KEY,
  part INTEGER NOT NULL,
  name TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ix_driver_part ON driver(part);
CREATE TABLE sale_m (
  sno      INTEGER PRIMARY KEY AUTOINCREMENT,
  part     INTEGER NOT NULL,
  writer   TEXT NOT NULL DEFAULT '',
  dealdate TEXT NOT NULL,
  bigo     TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ix_sale_m_part_date ON sale_m(part, dealdate);
CREATE TABLE sale_d (
  mno   INTEGER NOT NULL REFERENCES sale_m(sno) ON DELETE CASCADE,
  seq   INTEGER NOT NULL,
  ccode TEXT NOT NULL COLLATE NOCASE,
  qnt   INTEGER NOT NULL DEFAULT 0,
  hesu  INTEGER NOT NULL DEFAULT 0,
  card  INTEGER NOT NULL DEFAULT 0,
  cash  INTEGER NOT NULL DEFAULT 0,
  total INTEGER NOT NULL DEFAULT 0,
  bigo  TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (mno, seq)
);
CREATE INDEX ix_sale_d_ccode ON sale_d(ccode);
CREATE TABLE expense_m (
  sno      INTEGER PRIMARY KEY AUTOINCREMENT,
  part     INTEGER NOT NULL,
  writer   TEXT NOT NULL DEFAULT '',
  dealdate TEXT NOT NULL,
  bigo     TEXT NOT NULL DEFAULT ''
);
CREATE INDEX ix_expense_m_part_date ON expense_m(part, dealdate);
CREATE TABLE expense_d (
  mno     INTEGER NOT NULL REFERENCES expense_m(sno) ON DELETE CASCADE,
  seq     INTEGER NOT NULL,
  ccode   TEXT NOT NULL COLLATE NOCASE,
  remarks TEXT NOT NULL DEFAULT '',
  total   INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (mno, seq)
);
CREATE INDEX ix_expense_d_ccode ON expense_d(ccode);
INSERT INTO local_user (code, name, loginid, loginpwd) VALUES ('00', '관리자', 'ADMIN', '');
)SQL";

int Version(DbConnection &db)
{
    return db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void CheckIsMainDatabase(DbConnection &db)
{
    const bool hasUsers = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                    {QStringLiteral("local_user")}).toInt() > 0;
    const int version = Version(db);
    // A newer program may have changed what this one reads and writes: nothing is touched.
    if (version > CurrentVersion && hasUsers)
        throw DbError(DbErr::UnknownFormat,
                      QStringLiteral("이 데이터베이스는 새 버전의 프로그램이 쓰는 형식입니다(데이터베이스 버전 %1, "
                                     "이 프로그램은 버전 %2까지). 프로그램을 새 버전으로 바꾸십시오: %3")
                          .arg(version)
                          .arg(CurrentVersion)
                          .arg(db.path()));
    if (version >= 1 && hasUsers)
        return;
    // Reached for version 0 or for a file lacking local_user: no object at all means an empty
    // file, anything else another program's file.
    const bool empty = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() == 0;
    throw DbError(DbErr::UnknownFormat,
                  empty ? QStringLiteral("데이터베이스 파일이 비어 있습니다: %1").arg(db.path())
                        : QStringLiteral("이 프로그램의 데이터베이스가 아닙니다: %1").arg(db.path()));
}

void Upgrade(DbConnection &db)
{
    const int v = Version(db);
    if (v >= CurrentVersion)
        return;
    // Script and version stamp commit together: if either fails both roll back, user_version keeps
    // its old value and the next open retries the same step.
    DbTransaction tx(db);
    if (v < 1)
        db.execScript(QString::fromUtf8(kVersion1));
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(CurrentVersion));
    tx.commit();
}

// The bits a newly created file gets, as the engine would have made it.
static mode_t currentUmask()
{
    // The mask can only be read by setting it, so 022 is set briefly and the old mask put back at
    // once.
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

bool CreateMainDatabase(const QString &path, const QByteArray &key, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("데이터베이스 파일이 이미 있습니다: %1").arg(path);
        return false;
    }
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("폴더를 만들 수 없습니다: %1").arg(dir);
        return false;
    }
    // Built whole under a name of this run's own, then given the file's name only while that
    // is free: a second initialisation at the same moment never opens, finishes or removes
    // the first one's file, and nobody sees a half-made database.
    QByteArray tmpl = QFile::encodeName(dir + QStringLiteral("/.") + QFileInfo(path).fileName() + QStringLiteral(".XXXXXX"));
    // mkstemp replaces the six X with a unique suffix and creates the file exclusively, so
    // "dir/.main.db.XXXXXX" becomes a name such as "dir/.main.db.k3F9aQ".
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        if (error)
            *error = SafeFile::ErrorText(errno) + QStringLiteral(" (") + path + QLatin1Char(')');
        return false;
    }
    ::close(fd);
    const QString mine = QFile::decodeName(tmpl);
    // Removes the temporary file and any rollback journal beside it; the real path is never
    // touched here.
    auto dropMine = [&] {
        QFile::remove(mine);
        QFile::remove(mine + QStringLiteral("-journal"));
    };
    try {
        DbConnection db;
        // Opened read-write with create set on the empty temporary file, so the key given here
        // becomes the new file's key.
        db.open(mine, key, false, true);
        Upgrade(db);
        db.close();
    } catch (const DbError &e) {
        dropMine();
        if (error)
            *error = e.description();
        return false;
    }
    ::chmod(tmpl.constData(), 0644 & ~currentUmask());
    SafeFile::Failure f;
    // Publish refuses with EEXIST when the path was taken meanwhile; the other run's file then
    // stays and only this run's is removed.
    if (!SafeFile::Publish(mine, path, &f)) {
        dropMine();
        if (error)
            *error = f.sysError == EEXIST ? QStringLiteral("데이터베이스 파일이 이미 있습니다: %1").arg(path) : f.reason;
        return false;
    }
    return true;
}

} // namespace DbSchema
