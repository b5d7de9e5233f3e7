// First start: creates the program folder, the main database with its schema and the
// delivered user, and the installation's database key. Never touches an existing database.
#include "core/db/DbKey.h"
#include "core/db/DbSchema.h"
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

static QString usage()
{
    return QStringLiteral("사용법: pelmora-init [--help]\n"
                          "처음 시작할 때 한 번 실행합니다. 프로그램 폴더($PELMORA_HOME, 없으면\n"
                          "~/.local/share/Pelmora)에 DBS, FormIni, ExpExcel, Image 폴더와 새 데이터베이스\n"
                          "DBS/dbMain.mdb를, 설정 폴더($XDG_CONFIG_HOME/Pelmora)에 데이터베이스 키 파일\n"
                          "dbkey를 만듭니다. 이미 있는 데이터베이스는 바꾸지 않습니다.\n");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppLook::Prepare(app);
    // Any argument is looked at before anything is created.
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty()) {
        if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
            std::fputs(usage().toUtf8().constData(), stdout);
            return 0;
        }
        std::fprintf(stderr, "pelmora-init: %s\n%s",
                     QStringLiteral("알 수 없는 인수입니다: %1").arg(args.join(QLatin1Char(' '))).toUtf8().constData(),
                     usage().toUtf8().constData());
        return 2;
    }
    const QString home = AppPaths::programFolder();
    const QString db = home + "/DBS/dbMain.mdb";
    if (QFileInfo::exists(db))
        return fail(QStringLiteral("데이터베이스가 이미 있습니다. 아무것도 바꾸지 않았습니다: %1").arg(db));
    for (const char *sub : {"DBS", "FormIni", "ExpExcel", "Image"})
        if (!QDir().mkpath(home + "/" + sub))
            return fail(QStringLiteral("폴더를 만들 수 없습니다: %1/%2").arg(home, sub));
    QString err;
    // A key that another run made at the same moment serves this one as well.
    if (!QFileInfo::exists(DbKey::KeyFilePath()) && !DbKey::Create(&err) && !QFileInfo::exists(DbKey::KeyFilePath()))
        return fail(err);
    QByteArray key;
    if (!DbKey::Read(&key, &err))
        return fail(err);
    // Made whole under a name of its own and then named only while the name is free: of two
    // runs at once one makes the database, the other refuses and removes nothing of it.
    if (!DbSchema::CreateMainDatabase(db, key, &err))
        return fail(QFileInfo::exists(db) ? QStringLiteral("데이터베이스가 이미 있습니다. 아무것도 바꾸지 않았습니다: %1").arg(db)
                                          : err);
    std::printf("%s\n", QStringLiteral("새 데이터베이스를 만들었습니다: %1").arg(db).toUtf8().constData());
    return 0;
}
