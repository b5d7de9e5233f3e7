// The backup program. Reads the database folder that the main program handed over
// (settings "Backup" / "DB경로" / "경로") and copies dbMain.mdb with the engine's online
// backup, so that the copy is consistent even while another computer writes:
//   Oxtavin            disk backup: asks for a folder and copies the database into it
//   Oxtavin SERVERUP   server backup: into Backup/<date_time>/ under the program folder
// The copy keeps the installation's database key. PELMORA_QUIET=1 writes the closing
// message to the standard output instead of a message box; PELMORA_BACKUP_TARGET names the
// disk-backup folder without asking (unattended use).
#include "core/db/DbConnection.h"
#include "core/db/DbKey.h"
#include "core/db/DbSchema.h"
#include "platform/AppLook.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <sqlcipher/sqlite3.h>
#include <cstdio>
#include <stdio.h>
#include <sys/stat.h>

static const QString kTitle = QStringLiteral("데이터 백업");

static int finish(bool ok, const QString &text) { return AppLook::ToolFinish(ok, kTitle, text); }

static QString stripSeparators(QString path)
{
    while (path.size() > 1 && (path.endsWith('/') || path.endsWith('\\')))
        path.chop(1);
    return path;
}

// Copies the open source database page by page into the destination in one step, under the
// source's read lock; a writer on another computer waits for the lock and the copy shows the
// state before it. Busy moments are waited out.
static bool onlineCopy(DbConnection &src, DbConnection &dst, int *sourcePages, QString *error)
{
    sqlite3_backup *b = sqlite3_backup_init(dst.handle(), "main", src.handle(), "main");
    if (!b) {
        *error = EngineError(sqlite3_errcode(dst.handle()), QString::fromUtf8(sqlite3_errmsg(dst.handle()))).description();
        return false;
    }
    int rc = SQLITE_OK;
    QDeadlineTimer deadline(120000);
    do {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QThread::msleep(100);
    } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_OK) && !deadline.hasExpired());
    *sourcePages = sqlite3_backup_pagecount(b);
    const int end = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE || end != SQLITE_OK) {
        *error = EngineError(rc != SQLITE_DONE ? rc : end).description();
        return false;
    }
    return true;
}

// Which file a path names now: a database put in its place during the copy is another one.
static bool sameFile(const QString &path, const struct stat &before)
{
    struct stat now;
    return ::stat(QFile::encodeName(path).constData(), &now) == 0 && now.st_dev == before.st_dev
           && now.st_ino == before.st_ino;
}

static bool backupTo(const QString &source, const QByteArray &key, const QString &target, QString *error)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    struct stat identity;
    if (::stat(QFile::encodeName(source).constData(), &identity) != 0) {
        *error = QStringLiteral("백업할 데이터베이스 파일을 찾을 수 없습니다.") + "\n" + source;
        return false;
    }
    try {
        DbConnection src;
        src.open(source, key, true);
        // Only this program's database is backed up: another file of that name is refused.
        DbSchema::CheckIsMainDatabase(src);
        const int version = DbSchema::Version(src);
        DbConnection dst;
        dst.open(part, key, false, true);
        int pages = 0;
        if (!onlineCopy(src, dst, &pages, error)) {
            dst.close();
            QFile::remove(part);
            return false;
        }
        // The copy is whole and is the database that was asked for: every page of it, the
        // same schema version, and still the file the folder names.
        const QString check = dst.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        const int copied = dst.scalar(QStringLiteral("PRAGMA page_count")).toInt();
        QString mismatch;
        if (check != QLatin1String("ok"))
            mismatch = QStringLiteral("사본 검사 실패: ") + check;
        else if (copied != pages || DbSchema::Version(dst) != version)
            mismatch = QStringLiteral("사본이 원본과 다릅니다: ") + source;
        else if (!sameFile(source, identity))
            mismatch = QStringLiteral("백업하는 동안 데이터베이스 파일이 바뀌었습니다: ") + source;
        else
            DbSchema::CheckIsMainDatabase(dst);
        dst.close();
        if (!mismatch.isEmpty()) {
            QFile::remove(part);
            *error = mismatch;
            return false;
        }
    } catch (const DbError &e) {
        QFile::remove(part);
        *error = e.description();
        return false;
    }
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The complete copy takes the name in one step: an earlier copy of that name stays
    // whole until then, and stays whole when the rename fails.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        *error = QStringLiteral("사본의 이름을 바꿀 수 없습니다.");
        return false;
    }
    return true;
}

// The folders that making `folder` would create, deepest first.
static QStringList missingFolders(const QString &folder)
{
    QStringList out;
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f); f = QFileInfo(f).path())
        out << f;
    return out;
}

// A backup that was not made leaves none of the folders it made for the copy; rmdir takes
// only an empty folder, so nothing that holds a file goes.
static void removeFolders(const QStringList &made)
{
    for (const QString &f : made)
        if (!QDir().rmdir(f))
            break;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppLook::Prepare(app);
    const QStringList args = app.arguments().mid(1);
    const bool server = !args.isEmpty() && args.first().trimmed().compare(QLatin1String("SERVERUP"), Qt::CaseInsensitive) == 0;

    const QString folder = stripSeparators(
        RegistryStore::GetSetting(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로")));
    if (folder.isEmpty())
        return finish(false, QStringLiteral("백업할 데이터베이스 경로가 설정되어 있지 않습니다."));
    const QString source = folder + QStringLiteral("/dbMain.mdb");
    if (!QFileInfo(source).isFile())
        return finish(false, QStringLiteral("백업할 데이터베이스 파일을 찾을 수 없습니다.") + "\n" + source);

    QByteArray key;
    QString error;
    if (!DbKey::Read(&key, &error))
        return finish(false, QStringLiteral("백업에 실패했습니다.") + "\n" + error);

    QString targetFolder;
    if (server) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        targetFolder = AppPaths::programFolder() + QStringLiteral("/Backup/") + stamp;
        for (int n = 2; QFileInfo::exists(targetFolder); ++n)
            targetFolder = AppPaths::programFolder() + QStringLiteral("/Backup/") + stamp + "_" + QString::number(n);
    } else {
        targetFolder = QString::fromLocal8Bit(qgetenv("PELMORA_BACKUP_TARGET"));
        if (targetFolder.isEmpty()) {
            targetFolder = QFileDialog::getExistingDirectory(
                nullptr, QStringLiteral("백업할 폴더를 선택하세요"),
                QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
            if (targetFolder.isEmpty())
                return finish(false, QStringLiteral("백업을 취소했습니다."));
        }
        targetFolder = stripSeparators(targetFolder);
    }
    const QStringList made = missingFolders(targetFolder);
    if (!QDir().mkpath(targetFolder) || !QFileInfo(targetFolder).isWritable()) {
        removeFolders(made);
        return finish(false, QStringLiteral("백업에 실패했습니다.") + "\n"
                                 + QStringLiteral("백업할 폴더에 쓸 수 없습니다: ") + targetFolder);
    }
    const QString target = targetFolder + QStringLiteral("/dbMain.mdb");
    if (!backupTo(source, key, target, &error)) {
        removeFolders(made);
        return finish(false, QStringLiteral("백업에 실패했습니다.") + "\n" + error);
    }
    // Names the database that was copied, so that a folder left from earlier shows.
    return finish(true, QStringLiteral("백업이 완료되었습니다.") + "\n" + QStringLiteral("원본) ") + source + "\n"
                            + QStringLiteral("사본) ") + target);
}
