#include "core/launch/modBackUp.h"
#include "core/forms/frmMsgBackUp.h"
#include "core/launch/modLaunch.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"
#include <QApplication>
#include <QFileInfo>
#include <QStringList>

bool gBackupStarted = false;

namespace {
struct Pending
{
    bool set = false;
    QString program;
    QStringList arguments;
} gPending;

QString modeKind(int mode) { return mode == 1 ? QStringLiteral("서버") : QStringLiteral("하드"); }
QStringList modeArguments(int mode) { return mode == 1 ? QStringList{QStringLiteral("SERVERUP")} : QStringList{}; }
}

QString BackUpProgramPath() { return AppPaths::toolPath(QStringLiteral("Oxtavin")); }

namespace {
enum class HandOff { Started, NotStarted, FolderNotStored };

HandOff handOff(int mode, bool ask, const QString &dbFolder)
{
    if (gBackupStarted)
        return HandOff::NotStarted;
    const QString path = BackUpProgramPath();
    const QFileInfo fi(path);
    if (!fi.isFile()) {
        MsgPlain(QStringLiteral("데이터백업 프로그램을 찾을 수 없습니다.") + "\r\n" + QStringLiteral("경로) ") + path);
        return HandOff::NotStarted;
    }
    // Checked now, while the program is still open: after the closing nobody could act on it.
    if (!fi.isExecutable()) {
        MsgPlain(QStringLiteral("데이터백업 프로그램을 실행할 수 없습니다.") + "\r\n" + QStringLiteral("경로) ") + path);
        return HandOff::NotStarted;
    }
    if (ask) {
        const QString text = QStringLiteral("안전한 백업을 위하여 현재 사용중인 ") + gAppTitle
                             + QStringLiteral(" 프로그램을 종료합니다.") + "\r\n" + QStringLiteral("계속하시겠습니까?");
        if (MsgYesNo(text, QStringLiteral("데이터 백업(") + modeKind(mode) + ")", true) != vbYes)
            return HandOff::NotStarted;
    }
    // The backup program copies the folder the setting names: one left from earlier would
    // be backed up in place of this one.
    QString why;
    if (!dbFolder.isEmpty()
        && !RegistryStore::SaveSetting(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"), dbFolder,
                                       &why)) {
        MsgWarn(QStringLiteral("백업하지 않았습니다.") + "\r\n"
                    + QStringLiteral("데이터베이스 폴더를 백업 설정에 저장하지 못했습니다.") + "\r\n" + why,
                QStringLiteral("데이터 백업(") + modeKind(mode) + ")");
        return HandOff::FolderNotStored;
    }
    gPending = {true, path, modeArguments(mode)};
    gBackupStarted = true;
    return HandOff::Started;
}
}

bool ExecBackUp(int mode, bool ask, const QString &dbFolder) { return handOff(mode, ask, dbFolder) == HandOff::Started; }

bool ExecBackUpAuto(const QString &dbFolder)
{
    if (gBackupStarted)
        return true;
    int result = 3;
    {
        // Owned by the window being closed, so that it stays out of the task bar.
        frmMsgBackUp dlg(QApplication::activeWindow());
        dlg.exec();
        result = dlg.Result();
    }
    // A backup that could not be handed its folder keeps the program open, so that the user
    // chooses again instead of leaving without the backup asked for.
    switch (result) {
    case 0: return handOff(1, false, dbFolder) != HandOff::FolderNotStored;
    case 1: return handOff(0, false, dbFolder) != HandOff::FolderNotStored;
    case 2: return true;
    default: return false;
    }
}

bool IsBackUpPending() { return gPending.set; }

void StartPendingBackUp()
{
    if (!gPending.set)
        return;
    const Pending p = gPending;
    gPending = {};
    if (!StartProgram(p.program, p.arguments))
        ShowRunError(-1, QStringLiteral("프로그램을 시작할 수 없습니다: ") + p.program, QStringLiteral("ExecBackUp"),
                     QStringLiteral("Module"), QStringLiteral("mdlBackUp"));
}

void ResetBackUpState()
{
    gBackupStarted = false;
    gPending = {};
}
