/*
 * Builds the home-page and remote-support addresses from host names fixed by build settings, and
 * opens them in the desktop's browser. GoHomePage and GoRemoteSupport go through GoURL, which asks
 * a yes/no question first.
 */
#include "core/launch/modGoURL.h"
#include "core/util/modMsgBox.h"
#include <QDesktopServices>
#include <QUrl>

QString HomePageHost() { return QStringLiteral(PELMORA_HOMEPAGE_HOST); }
QString RemoteSupportHost() { return QStringLiteral(PELMORA_REMOTESUPPORT_HOST); }
QString HomePageURL() { return QStringLiteral("https://") + HomePageHost(); }
QString RemoteSupportURL() { return QStringLiteral("https://") + RemoteSupportHost() + QStringLiteral("/kestrova"); }

void GoHomePage() { GoURL(HomePageURL(), QStringLiteral("고객지원센터 홈페이지로 이동하시겠습니까?")); }
void GoRemoteSupport() { GoURL(RemoteSupportURL(), QStringLiteral("원격지원서비스를 실행하시겠습니까?")); }

void GoURL(const QString &address, const QString &question)
{
    // Only a yes opens the address; any other answer returns without doing anything.
    if (MsgYesNo(question, QString(), true) != vbYes)
        return;
    OpenURL(address);
}

void OpenURL(const QString &address)
{
    // The desktop's browser; a failure goes unnoticed, as the shell's did.
    QDesktopServices::openUrl(QUrl(address));
}
