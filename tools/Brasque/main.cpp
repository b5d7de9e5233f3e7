// The download program of the update manager: Brasque <address> <file>. Fetches one file
// (https:// or file://) into the given path; the file is only stored, never run.
#include "platform/AppLook.h"
#include "platform/SafeFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppLook::Prepare(app); // the network's error texts in Korean: the update manager shows them
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: Brasque <address> <file>\n");
        return 2;
    }
    const QUrl url(args[0]);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("file"))) {
        std::fprintf(stderr, "%s\n", QStringLiteral("https:// 또는 file:// 주소만 내려받습니다.").toUtf8().constData());
        return 2;
    }
    const QString target = args[1];
    QDir().mkpath(QFileInfo(target).absolutePath());
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = net.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &app, [&] {
        int rc = 1;
        if (reply->error() == QNetworkReply::NoError) {
            // Whole or not at all: an earlier download of that name stays until this one is complete.
            SafeFile::Failure f;
            if (SafeFile::Write(target, reply->readAll(), &f))
                rc = 0;
            else
                std::fprintf(stderr, "%s\n", f.reason.toUtf8().constData());
        } else {
            std::fprintf(stderr, "%s\n", reply->errorString().toUtf8().constData());
        }
        reply->deleteLater();
        app.exit(rc);
    });
    return app.exec();
}
