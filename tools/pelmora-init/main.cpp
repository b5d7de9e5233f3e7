// First start: creates the program folder, the main database with its schema and the
// delivered user, and the installation's database key. Never touches an existing database.
#include "core/DbKey.h"
#include "core/DbSchema.h"
#include "platform/AppLook.h"
#include "platform/AppPaths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

static int fail(const QString &msg)
{
    std::fprintf(stderr, "pelmora-init: %s\n", msg.toUtf8().constData());
    return 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppLook::Prepare(app);
    const QString home = AppPaths::programFolder();
    const QString db = home + "/DBS/dbMain.mdb";
    if (QFileInfo::exists(db))
        return fail(QStringLiteral("데이터베이스가 이미 있습니다. 아무것도 바꾸지 않았습니다: %1").arg(db));
    for (const char *sub : {"DBS", "FormIni", "ExpExcel", "Image"})
        if (!QDir().mkpath(home + "/" + sub))
            return fail(QStringLiteral("폴더를 만들 수 없습니다: %1/%2").arg(home, sub));
    QString err;
    if (!QFileInfo::exists(DbKey::KeyFilePath()) && !DbKey::Create(&err))
        return fail(err);
    QByteArray key;
    if (!DbKey::Read(&key, &err))
        return fail(err);
    if (!DbSchema::CreateMainDatabase(db, key, &err))
        return fail(err);
    std::printf("%s\n", QStringLiteral("새 데이터베이스를 만들었습니다: %1").arg(db).toUtf8().constData());
    return 0;
}
