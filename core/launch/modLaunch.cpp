#include "core/launch/modLaunch.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

static QList<ProgramStart> &starts()
{
    static QList<ProgramStart> s;
    return s;
}

static std::function<void(const ProgramStart &)> &observer()
{
    static std::function<void(const ProgramStart &)> o;
    return o;
}

bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    ProgramStart s{program, arguments, false};
    if (observer())
        observer()(s);
    s.started = QProcess::startDetached(program, arguments, workingFolder);
    starts().append(s);
    return s.started;
}

const QList<ProgramStart> &StartedPrograms() { return starts(); }
void ClearStartedPrograms() { starts().clear(); }
void SetProgramStartObserver(std::function<void(const ProgramStart &)> o) { observer() = std::move(o); }

// xdg-open's exit code when it has no way to open the file.
constexpr int XdgNoMethod = 3;

void OpenDocument(const QString &path, std::function<void(DocumentNotOpened)> notOpened)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Qt's own look for the desktop's launcher, which starts it and returns. Its answer
        // is told from the event loop too, once the caller has gone on.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [notOpened] { notOpened(DocumentNotOpened::NoProgram); },
                Qt::QueuedConnection);
        return;
    }
    // Owned by the application: an opener still running when the program ends is stopped
    // with it (the program it started is a process of its own and stays), and tells nothing.
    auto *p = new QProcess(QCoreApplication::instance());
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::errorOccurred, p, [p, notOpened](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;  // a crash ends in finished() as well
        p->deleteLater();
        if (!QCoreApplication::closingDown())
            notOpened(DocumentNotOpened::NoProgram);
    });
    QObject::connect(p, &QProcess::finished, p, [p, notOpened](int code, QProcess::ExitStatus status) {
        p->deleteLater();
        if (QCoreApplication::closingDown() || (status == QProcess::NormalExit && code == 0))
            return;
        notOpened(status == QProcess::NormalExit && code == XdgNoMethod ? DocumentNotOpened::NoProgram
                                                                        : DocumentNotOpened::Failed);
    });
    p->start(opener, {path});
}
