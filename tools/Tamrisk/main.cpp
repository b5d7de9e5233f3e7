// The update manager. Reads what the main program handed over (settings "Tamrisk" /
// "Config": FileURL, DestAppPath, DBFoldName) and the update source ("UpdateSource", an
// https:// or file:// folder address set by the administrator). Without a source there is
// nothing to update. With one, the download program fetches the build's file into this
// folder's "download" folder; the file is never run or installed by this manager — an
// administrator checks and installs it. PELMORA_QUIET=1 writes the message to the
// standard output instead of a message box.
#include "platform/AppLook.h"
#include "platform/RegistryStore.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

static int finish(bool ok, const QString &text)
{
    return AppLook::ToolFinish(ok, QStringLiteral("최신버전 업데이트"), text);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppLook::Prepare(app);
    auto cfg = [](const char *key) {
        return RegistryStore::GetSetting(QStringLiteral("Tamrisk"), QStringLiteral("Config"), QLatin1String(key));
    };
    const QString fileName = cfg("FileURL");
    const QString source = cfg("UpdateSource").trimmed();
    if (source.isEmpty())
        return finish(true, QStringLiteral("업데이트할 내용이 없습니다.") + "\n"
                                + QStringLiteral("(업데이트 원본이 설정되어 있지 않습니다.)"));
    // The name comes from the settings: one plain file name, no folders.
    if (fileName.isEmpty() || fileName.contains('/') || fileName.contains('\\') || fileName.startsWith('.'))
        return finish(false, QStringLiteral("업데이트할 파일 이름이 올바르지 않습니다: ") + fileName);

    const QString here = QCoreApplication::applicationDirPath();
    const QString target = here + QStringLiteral("/download/") + fileName;
    QString address = source;
    if (!address.endsWith('/'))
        address += '/';
    address += fileName;
    QProcess download;
    download.start(here + QStringLiteral("/Brasque"), {address, target});
    if (!download.waitForFinished(10 * 60 * 1000) || download.exitStatus() != QProcess::NormalExit
        || download.exitCode() != 0)
        return finish(false, QStringLiteral("새 버전을 내려받지 못했습니다.") + "\n" + address + "\n"
                                 + QString::fromUtf8(download.readAllStandardError()).trimmed());
    return finish(true, QStringLiteral("새 버전을 내려받았습니다.") + "\n" + target + "\n"
                            + QStringLiteral("내려받은 파일은 실행하지 않습니다. 관리자가 확인한 뒤 설치하십시오.") + "\n"
                            + QStringLiteral("설치할 폴더: ") + cfg("DestAppPath"));
}
