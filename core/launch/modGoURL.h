#pragma once
#include <QString>

// Host names of the home page and of the remote-support service (build settings).
QString HomePageHost();
QString RemoteSupportHost();
QString HomePageURL();
QString RemoteSupportURL();

void GoHomePage();
void GoRemoteSupport();
// Asks, then opens the address in the browser.
void GoURL(const QString &address, const QString &question);
void OpenURL(const QString &address);
