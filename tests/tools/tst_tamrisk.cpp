// The update manager and its download program: nothing to update without a source, and a
// downloaded file is stored, never run.
#include "AppTest.h"
#include "StandIn.h"
#include "TestEnv.h"
#include "platform/RegistryStore.h"
#include <QProcess>
#include <QtTest>

class TstTamrisk : public QObject
{
    Q_OBJECT
private:
    struct Result { int code; QString out; QString err; };
    // The only difference from the backup test's helper is that the program path is passed in, so
    // the manager can run from its copied folder.
    static Result run(const QString &program, const QStringList &args = {})
    {
        QProcess p;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert("PELMORA_QUIET", "1");
        p.setProcessEnvironment(pe);
        p.start(program, args);
        if (!p.waitForFinished(60000))
            return {-1, {}, "timeout"};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // The manager copied into a folder of its own, as the hand-off leaves it.
    static QString install(TestEnv &env)
    {
        // Tamrisk and Brasque are copied side by side. Each test runs Tamrisk from this folder and
        // checks for downloads in its "download" subfolder.
        const QString dir = env.root() + "/Kestrova";
        QDir().mkpath(dir);
        for (const char *f : {"Tamrisk", "Brasque"})
            QFile::copy(qEnvironmentVariable("PELMORA_BIN_DIR") + "/" + f, dir + "/" + f);
        return dir;
    }
    static void config(const char *key, const QString &v) { RegistryStore::SaveSetting("Tamrisk", "Config", QLatin1String(key), v); }

private slots:
    void nothingToUpdateWithoutSource();
    void downloadIsStoredNotRun();
    void refusals_data();
    void refusals();
};

void TstTamrisk::nothingToUpdateWithoutSource()
{
    TestEnv env;
    const QString dir = install(env);
    // FileURL is set but UpdateSource is not, so the expected result is exit 0, the
    // nothing-to-update message and no download folder.
    config("FileURL", "dalvo_ravik.exe");
    const Result r = run(dir + "/Tamrisk");
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("업데이트할 내용이 없습니다."), qPrintable(r.out + r.err));
    QVERIFY(!QFileInfo::exists(dir + "/download"));
}

void TstTamrisk::downloadIsStoredNotRun()
{
    TestEnv env;
    const QString dir = install(env);
    const QString source = env.root() + "/updates";
    QDir().mkpath(source);
    // A "new version" that would leave a mark if anything ran it.
    const QString marker = env.root() + "/ran";
    // The "update" is a shell script that creates the marker file if it is ever executed. The
    // owner-execute permission makes running it possible, so a run would leave a trace.
    QFile script(source + "/dalvo_ravik.exe");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    config("FileURL", "dalvo_ravik.exe");
    config("DestAppPath", env.home());
    config("UpdateSource", QUrl::fromLocalFile(source).toString());
    const Result r = run(dir + "/Tamrisk");
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("새 버전을 내려받았습니다."), qPrintable(r.out + r.err));
    QFile got(dir + "/download/dalvo_ravik.exe");
    QVERIFY(got.open(QIODevice::ReadOnly));
    // The word "touch" shows the stored file is the script's content.
    QVERIFY(got.readAll().contains("touch"));
    // Had it been started, it would be running or done by now.
    QTRY_VERIFY_WITH_TIMEOUT(!ProgramRunning(got.fileName()) && !ProgramRunning(script.fileName()), 60000);
    QVERIFY(!QFileInfo::exists(marker));
    QVERIFY(!QFileInfo(got.fileName()).isExecutable());
}

void TstTamrisk::refusals_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::newRow("name with a folder") << "../evil" << "file:///tmp" << "업데이트할 파일 이름이 올바르지 않습니다";
    QTest::newRow("plain http") << "dalvo_ravik.exe" << "http://localhost:9" << "새 버전을 내려받지 못했습니다.";
    QTest::newRow("nothing there") << "dalvo_ravik.exe" << "file:///nonexistent-folder" << "새 버전을 내려받지 못했습니다.";
}

void TstTamrisk::refusals()
{
    QFETCH(QString, fileName);
    QFETCH(QString, source);
    QFETCH(QString, message);
    TestEnv env;
    const QString dir = install(env);
    config("FileURL", fileName);
    config("UpdateSource", source);
    const Result r = run(dir + "/Tamrisk");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // QFileInfo reduces "../evil" to "evil", so for that row the check looks for download/evil.
    QVERIFY(!QFileInfo::exists(dir + "/download/" + QFileInfo(fileName).fileName()));
}

PELMORA_TEST_MAIN(TstTamrisk)
#include "tst_tamrisk.moc"
