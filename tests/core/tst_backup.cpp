// The backup hand-off on its own: the modes, the question, the hand-off setting, and the
// start that waits for the end of the run.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/launch/modBackUp.h"
#include "core/launch/modLaunch.h"
#include "core/util/modMain.h"
#include "platform/RegistryStore.h"
#include <QDir>
#include <QtTest>

class TstBackup : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestEnv> env;
    // The bin folder setting the test run started with, put back in cleanup because fakeBin points
    // it at a temporary folder.
    QByteArray realBin;

    // Writes a shell script that exits 0, with or without the owner's execute bit, points
    // PELMORA_BIN_DIR at its folder, and returns the path the backup is expected to start.
    QString fakeBin(bool executable)
    {
        const QString bin = env->root() + "/bin";
        QDir().mkpath(bin);
        QFile f(bin + "/Oxtavin");
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(executable ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PELMORA_BIN_DIR", bin.toLocal8Bit());
        return bin + "/Oxtavin";
    }

private slots:
    void initTestCase() { realBin = qgetenv("PELMORA_BIN_DIR"); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // The pending backup and the list of started programs are reset so nothing carries over
        // between tests.
        ResetBackUpState();
        ClearStartedPrograms();
    }
    void cleanup()
    {
        qputenv("PELMORA_BIN_DIR", realBin);
        env.reset();
    }
    void execBackUp_data();
    void execBackUp();
    void notExecutable();
    void startFailsAtTheEnd();
    void autoAfterStartedAsksNothing();
};

void TstBackup::execBackUp_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ask");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("arguments");
    // Mode 0 starts the program without arguments and mode 1 with SERVERUP; an empty answer leaves
    // the box to its default, expected to be Yes.
    QTest::newRow("disk, asked, Yes") << 0 << true << "Yes" << "/db/" << true << "데이터 백업(하드)" << QStringList{};
    QTest::newRow("server, asked, Yes") << 1 << true << "Yes" << "/db/" << true << "데이터 백업(서버)" << QStringList{"SERVERUP"};
    QTest::newRow("asked, Enter takes Yes") << 1 << true << "" << "/db/" << true << "데이터 백업(서버)" << QStringList{"SERVERUP"};
    QTest::newRow("asked, No") << 0 << true << "No" << "/db/" << false << "데이터 백업(하드)" << QStringList{};
    QTest::newRow("server, not asked") << 1 << false << "" << "/db/" << true << "" << QStringList{"SERVERUP"};
    QTest::newRow("no folder: setting left alone") << 0 << false << "" << "" << true << "" << QStringList{};
}

void TstBackup::execBackUp()
{
    QFETCH(int, mode);
    QFETCH(bool, ask);
    QFETCH(QString, answer);
    QFETCH(QString, folder);
    QFETCH(bool, result);
    QFETCH(QString, title);
    QFETCH(QStringList, arguments);
    const QString program = fakeBin(true);
    // A known earlier folder, so the test can see whether the call overwrote it.
    RegistryStore::SaveSetting("Backup", "DB경로", "경로", "earlier/");
    BoxAnswerer box;
    // With no answer given, the question box takes its default button.
    if (!answer.isEmpty())
        box.answer({answer});
    QCOMPARE(ExecBackUp(mode, ask, folder), result);
    QCOMPARE(box.boxes.size(), ask ? 1 : 0);
    if (ask) {
        QCOMPARE(box.boxes[0].title, title);
        QCOMPARE(box.boxes[0].icon, QStringLiteral("question"));
    }
    QCOMPARE(gBackupStarted, result);
    QCOMPARE(IsBackUpPending(), result);
    // The folder is stored only when the backup was accepted and a folder was given.
    QCOMPARE(RegistryStore::GetSetting("Backup", "DB경로", "경로"), result && !folder.isEmpty() ? folder : "earlier/");
    // Nothing runs before the end of the run.
    QVERIFY(StartedPrograms().isEmpty());
    // Only now is the program started; the second call below starts nothing more, because the
    // pending flag was cleared.
    StartPendingBackUp();
    if (!result) {
        QVERIFY(StartedPrograms().isEmpty());
        return;
    }
    QCOMPARE(StartedPrograms().size(), 1);
    QCOMPARE(StartedPrograms().first().program, program);
    QCOMPARE(StartedPrograms().first().arguments, arguments);
    QVERIFY(!IsBackUpPending());
    StartPendingBackUp();
    QCOMPARE(StartedPrograms().size(), 1);
}

void TstBackup::notExecutable()
{
    const QString program = fakeBin(false);
    BoxAnswerer box;
    // A program without the execute bit: false, one message naming its path, and no backup marked
    // as started.
    QVERIFY(!ExecBackUp(0, false, "/db/"));
    QCOMPARE(box.texts(), QStringList{"데이터백업 프로그램을 실행할 수 없습니다.\r\n경로) " + program});
    QVERIFY(!gBackupStarted);
}

void TstBackup::startFailsAtTheEnd()
{
    // The program vanished between the check and the start: a message, no crash.
    const QString program = fakeBin(true);
    QVERIFY(ExecBackUp(1, false, "/db/"));
    // Removed after ExecBackUp accepted it, so only the start at the end can fail.
    QFile::remove(program);
    BoxAnswerer box;
    StartPendingBackUp();
    QCOMPARE(box.boxes.size(), 1);
    QVERIFY(box.boxes[0].text.endsWith(") in procedure ExecBackUp of Module mdlBackUp"));
    // The attempt is still recorded, marked as not started.
    QCOMPARE(StartedPrograms().size(), 1);
    QVERIFY(!StartedPrograms().first().started);
}

void TstBackup::autoAfterStartedAsksNothing()
{
    fakeBin(true);
    QVERIFY(ExecBackUp(0, false, "/db/"));
    BoxAnswerer box;
    int dialogs = 0;
    box.onOtherModal([&](QWidget *) { ++dialogs; });
    // With a backup already arranged, the automatic call returns true without asking, and a second
    // ExecBackUp returns false; neither opens a box or any other dialog.
    QVERIFY(ExecBackUpAuto("/db/"));
    QVERIFY(!ExecBackUp(1, false, "/db/"));
    QCOMPARE(dialogs, 0);
    QVERIFY(box.boxes.isEmpty());
}

PELMORA_TEST_MAIN(TstBackup)
#include "tst_backup.moc"
