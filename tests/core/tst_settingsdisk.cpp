// Settings on a real full or read-only disk: a small tmpfs, in this test's own mount
// namespace, holds the settings folder. A refused write is told in Korean with the file the
// user knows, a backup never goes ahead with a folder it could not hand over (and says that
// it made no backup, and why), and a start that changes nothing writes nothing.
#include "AppTest.h"
#include "SmallDisk.h"
#include "TestEnv.h"
#include "core/forms/FrmLogin.h"
#include "core/forms/frmMain.h"
#include "core/forms/frmMsgBackUp.h"
#include "core/launch/modBackUp.h"
#include "core/launch/modLaunch.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"
#include <QDirIterator>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file under a folder, hidden ones and those in hidden folders too.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << QDir(dir).relativeFilePath(it.filePath());
    }
    out.sort();
    return out;
}
}

static bool loginShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<FrmLogin *>(w) && w->isVisible())
            return true;
    return false;
}

class TstSettingsDisk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedWriteNamesTheFile_data();
    void refusedWriteNamesTheFile();
    void unchangedStartWritesNothing_data();
    void unchangedStartWritesNothing();
    void backupStopsWhenFolderNotStored_data();
    void backupStopsWhenFolderNotStored();

private:
    // Makes the settings disk full or read-only, as the row says.
    void spoil(const QString &how);
    std::unique_ptr<TestEnv> m_env;
    QString m_disk;
};

void TstSettingsDisk::initTestCase()
{
    QString why;
    if (!SmallDisk::EnterOwnMountNamespace(&why))
        QSKIP(qPrintable(why));
    QApplication::setQuitOnLastWindowClosed(false);
    SetProgramEndHandler([] {});
}

void TstSettingsDisk::init()
{
    m_env = std::make_unique<TestEnv>();
    m_disk = m_env->root() + "/settingsdisk";
    QVERIFY(SmallDisk::Mount(m_disk));
    qputenv("XDG_CONFIG_HOME", m_disk.toLocal8Bit());
    QVERIFY(QDir().mkpath(m_disk + "/Pelmora"));
    QCOMPARE(AppPaths::configFolder(), m_disk + "/Pelmora");
    QVERIFY(m_env->createDatabase());
    ResetBackUpState();
    ClearStartedPrograms();
    // A backup program started by mistake ends by itself.
    qputenv("PELMORA_QUIET", "1");
    qputenv("PELMORA_BACKUP_TARGET", (m_env->root() + "/usb").toLocal8Bit());
}

void TstSettingsDisk::cleanup()
{
    if (frmMain *m = MainWindow())
        delete m;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<FrmLogin *>(w))
            l->close();
    QApplication::processEvents();
    DestroyApp();
    SmallDisk::Unmount(m_disk);
    m_env.reset();
}

void TstSettingsDisk::spoil(const QString &how)
{
    if (how == "full")
        QVERIFY(SmallDisk::Fill(m_disk + "/filler"));
    else
        QVERIFY(SmallDisk::MakeReadOnly(m_disk));
}

void TstSettingsDisk::refusedWriteNamesTheFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full") << "full" << "디스크 공간이 부족합니다.";
    QTest::newRow("read-only") << "read-only" << "읽기 전용 디스크입니다.";
}

void TstSettingsDisk::refusedWriteNamesTheFile()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QVERIFY(RegistryStore::SaveSetting("Pelmora", "Config", "RecentID", "KIM"));
    const QString file = RegistryStore::FilePath("Pelmora");
    const QByteArray before = readAll(file);
    const QStringList filesBefore = filesUnder(AppPaths::configFolder());
    spoil(how);
    BoxAnswerer boxes;
    QVERIFY(!RegistryStore::SaveSetting("Pelmora", "Config", "RecentID", QString(3000, 'L')));
    QCOMPARE(boxes.texts(), QStringList{"설정을 저장하지 못했습니다.\r\n" + reason + " (" + file + ")"});
    QCOMPARE(readAll(file), before);
    QCOMPARE(filesUnder(AppPaths::configFolder()), filesBefore);
    // Removing a key is refused the same way; removing one that is not there asks nothing.
    boxes.clear();
    QVERIFY(!RegistryStore::DeleteSetting("Pelmora", "Config", "RecentID"));
    QCOMPARE(boxes.texts(), QStringList{"설정을 저장하지 못했습니다.\r\n" + reason + " (" + file + ")"});
    boxes.clear();
    QVERIFY(RegistryStore::DeleteSetting("Pelmora", "Config", "nothing"));
    QVERIFY(RegistryStore::DeleteSetting("Pelmora", "없는 구역"));
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(readAll(file), before);
}

void TstSettingsDisk::unchangedStartWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("full") << "full";
    QTest::newRow("read-only") << "read-only";
}

void TstSettingsDisk::unchangedStartWritesNothing()
{
    QFETCH(QString, how);
    // A first start stores the database folder.
    QVERIFY(InitApp());
    DestroyApp();
    const QString file = RegistryStore::FilePath("Pelmora");
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, "Config", "DB경로"), m_env->home() + "/DBS");
    const QByteArray before = readAll(file);
    spoil(how);
    BoxAnswerer boxes;
    // Every later start finds the same folder: nothing to write, nothing to tell, the login
    // window comes up.
    for (int run = 0; run < 2; ++run) {
        QVERIFY(StartUp());
        QTRY_VERIFY(loginShown());
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<FrmLogin *>(w))
                l->close();
        QApplication::processEvents();
    }
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join('|')));
    QCOMPARE(readAll(file), before);
    // A folder that did change is still written, and its failure still told.
    QVERIFY(InitApp());
    SetDBPath(m_env->root() + "/elsewhere");
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.endsWith(" (" + file + ")"));
}

void TstSettingsDisk::backupStopsWhenFolderNotStored_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("button");  // of the exit dialog; -1: the menu's 자료백업
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("title");
    const QString full = "디스크 공간이 부족합니다.", readOnly = "읽기 전용 디스크입니다.";
    QTest::newRow("자료백업, full") << "full" << -1 << full << "데이터 백업(하드)";
    QTest::newRow("자료백업, read-only") << "read-only" << -1 << readOnly << "데이터 백업(하드)";
    QTest::newRow("exit dialog, server backup, full") << "full" << 0 << full << "데이터 백업(서버)";
    QTest::newRow("exit dialog, server backup, read-only") << "read-only" << 0 << readOnly << "데이터 백업(서버)";
    QTest::newRow("exit dialog, disk backup, full") << "full" << 1 << full << "데이터 백업(하드)";
}

void TstSettingsDisk::backupStopsWhenFolderNotStored()
{
    QFETCH(QString, how);
    QFETCH(int, button);
    QFETCH(QString, reason);
    QFETCH(QString, title);
    // The hand-off still names a folder of earlier; this folder cannot be stored.
    QVERIFY(RegistryStore::SaveSetting("Backup", "DB경로", "경로", m_env->root() + "/earlier/DBS/"));
    const QString handOff = RegistryStore::FilePath("Backup");
    const QByteArray before = readAll(handOff);
    QVERIFY(m_env->openDatabase());
    gDBPath = m_env->home() + "/DBS";
    gDBFile = m_env->dbFile();
    gCSType = 0;
    ShowMainWindow();
    QPointer<frmMain> m = MainWindow();
    QVERIFY(m && QTest::qWaitForWindowExposed(m));
    const QByteArray data = readAll(gDBFile);
    const QStringList programFolder = filesUnder(m_env->home());
    spoil(how);

    BoxAnswerer boxes;
    boxes.onOtherModal([button](QWidget *w) {
        if (auto *d = qobject_cast<frmMsgBackUp *>(w); d && d->isVisible())
            QTest::mouseClick(d->cmdResult[button], Qt::LeftButton);
    });
    // The menu's command asks twice first; the exit dialog asks nothing more.
    auto attempt = [&] {
        if (button >= 0) {
            m->close();
        } else {
            boxes.answer({"Yes", "Yes"});
            m->findChild<QAction *>("mnuBackup")->trigger();
        }
        QApplication::processEvents();
    };
    for (int i = 0; i < 2; ++i)
        attempt();
    // One message each time: no backup, and why, naming the settings file.
    const QString said = "백업하지 않았습니다.\r\n데이터베이스 폴더를 백업 설정에 저장하지 못했습니다.\r\n" + reason
                         + " (" + handOff + ")";
    const int asked = button >= 0 ? 0 : 2;
    QCOMPARE(boxes.boxes.size(), 2 * (asked + 1));
    for (int i = 0; i < 2; ++i) {
        const BoxAnswerer::Box &b = boxes.boxes[i * (asked + 1) + asked];
        QCOMPARE(b.text, said);
        QCOMPARE(b.title, title);
        QCOMPARE(b.icon, QString("warn"));
    }
    // The backup stops there: the program stays open on its database, nothing is handed
    // over or started, nothing is left in the program folder, the earlier folder is still
    // the one named and no data is lost.
    QVERIFY(m && m->isVisible());
    QVERIFY(gConn && gConn->isOpen());
    QVERIFY(!gBackupStarted);
    QVERIFY(!IsBackUpPending());
    QVERIFY(StartedPrograms().isEmpty());
    QCOMPARE(readAll(handOff), before);
    QCOMPARE(filesUnder(m_env->home()), programFolder);
    QCOMPARE(readAll(gDBFile), data);

    // With the disk usable again the same command makes the backup.
    if (how == "full")
        QFile::remove(m_disk + "/filler");
    else
        QVERIFY(SmallDisk::MakeWritable(m_disk));
    boxes.clear();
    attempt();
    QTRY_VERIFY_WITH_TIMEOUT(m.isNull(), 5000);
    QCOMPARE(RegistryStore::GetSetting("Backup", "DB경로", "경로"), m_env->home() + "/DBS/");
    QCOMPARE(StartedPrograms().size(), 1);
    const QString copies = button == 0 ? m_env->home() + "/Backup" : m_env->root() + "/usb";
    auto copyFound = [&] {
        QDirIterator it(copies, {"dbMain.mdb"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext();
    };
    QTRY_VERIFY_WITH_TIMEOUT(copyFound(), 20000);
}

PELMORA_TEST_MAIN(TstSettingsDisk)
#include "tst_settingsdisk.moc"
