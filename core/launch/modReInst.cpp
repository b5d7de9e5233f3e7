/*
 * Prepares and starts a reinstall: the update manager and its download program are copied from the
 * tool folder into a folder only the user can read, the settings the manager reads are saved, and
 * the copied manager is started. The steps run in a fixed order: check both tools, ask the user,
 * make the folder, copy, save settings, start. Any failure shows a message with the path involved
 * and returns false, and steps already done, such as an earlier copy, are left in place.
 */
#include "core/launch/modReInst.h"
#include "core/launch/modLaunch.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"
#include "platform/SafeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

QString ReInstFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrova");
}

static bool copyReplacing(const QString &from, const QString &to)
{
    // Whole or not at all, so that a failed copy leaves the earlier one as it was.
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly))
        return false;
    // The whole read content is handed over in one write, with 0700 as the owner-only mode passed
    // for the copy.
    return SafeFile::Write(to, src.readAll(), nullptr, 0700);
}

bool GoReInst(const QString &dbFolderName, const QString &fileName)
{
    struct Needed { const char *file; const char *message; };
    // The manager first, then its download program.
    static const Needed needed[] = {
        {"Tamrisk", "재설치관리자(Tamrisk.exe)를 찾을 수 없습니다."},
        {"Brasque", "자동 다운로드(Brasque.exe)를 찾을 수 없습니다."},
    };
    // Both tools are checked before the user is asked, so a missing one stops the reinstall before
    // anything is written.
    for (const Needed &n : needed) {
        if (!QFileInfo(AppPaths::toolPath(QLatin1String(n.file))).isFile()) {
            MsgPlain(QString::fromUtf8(n.message));
            return false;
        }
    }

    const QString program = AppPath();
    const QStringList question{
        QStringLiteral("정말 재설치 하시겠습니까?"),
        "[" + program + QStringLiteral("]경로내 모든 파일 삭제됨(DB제외)"),
        QString(),
        QStringLiteral("※ 개발자는 소스삭제 주의요함"),
    };
    // Any answer other than Yes returns false with nothing changed.
    if (MsgYesNo(question.join(QStringLiteral("\r\n"))) != vbYes)
        return false;

    const QString folder = ReInstFolder();
    // The permissions are set even when the folder already existed, so an older folder is limited
    // to its owner before the copies land in it.
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        MsgPlain(QStringLiteral("업데이트 관리자 폴더를 만들 수 없습니다.") + "\r\n" + folder);
        return false;
    }
    // Copied in the same order as checked; if the second copy fails, the first stays in the
    // folder.
    for (const Needed &n : needed) {
        const QString name = QLatin1String(n.file);
        if (!copyReplacing(AppPaths::toolPath(name), folder + "/" + name)) {
            MsgPlain(QStringLiteral("업데이트 관리자 파일을 복사할 수 없습니다.") + "\r\n" + folder + "/" + name);
            return false;
        }
    }

    const QString app = QStringLiteral("Tamrisk"), sec = QStringLiteral("Config");
    // The settings are saved before the manager starts: the program folder, the database folder's
    // name and the build's file name.
    RegistryStore::SaveSetting(app, sec, QStringLiteral("FileURL"), fileName);
    RegistryStore::SaveSetting(app, sec, QStringLiteral("DestAppPath"), program);
    RegistryStore::SaveSetting(app, sec, QStringLiteral("DBFoldName"), dbFolderName);
    QThread::msleep(1000);

    const QString manager = folder + QStringLiteral("/Tamrisk");
    // The copy in the reinstall folder is started, not the tool in its own path. The start goes
    // through StartProgram, so it is recorded with the run's other starts.
    if (!StartProgram(manager)) {
        MsgPlain(QStringLiteral("업데이트 관리자를 시작할 수 없습니다.") + "\r\n" + manager);
        return false;
    }
    // True only means the manager process was started, not that the reinstall succeeded.
    return true;
}
