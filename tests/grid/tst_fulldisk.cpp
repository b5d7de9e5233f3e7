// Writes on a real full filesystem: a small tmpfs, mounted in this test's own mount
// namespace, holds the program folder and the settings folder. Every write that the disk
// refuses is told, and the file that was there stays as it was.
#include "AppTest.h"
#include "MdiHost.h"
#include "TestEnv.h"
#include "core/forms/PreviewEntry.h"
#include "core/db/DbSchema.h"
#include "core/forms/modFormIni.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "grid/list/ListFrame.h"
#include "grid/sheet/fpSpread.h"
#include "grid/excel/modExcel_sp.h"
#include "platform/AppPaths.h"
#include "platform/ChameleonButton.h"
#include "platform/ProfileIni.h"
#include "platform/RegistryStore.h"
#include <QDirIterator>
#include <QProcess>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
// A ListFrame built from SetupFor("FrmRPT_car1"), so every test that uses it reads and writes the
// settings of that one form. OnLoad shrinks the grid to 4 columns by 3 rows, which gives the
// export test a short list to fill and write out.
class ReportLike : public ListFrame
{
public:
    ReportLike() : ListFrame(SetupFor("FrmRPT_car1")) {}

protected:
    void OnLoad() override
    {
        spList->SetMaxCols(4);
        spList->SetMaxRows(3);
    }
};

// Returns the text "<missing>" when the file cannot be opened rather than empty bytes, so a file
// that vanished never compares equal to an earlier copy that was empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every folder and file under a folder, hidden ones too.
QStringList entriesUnder(const QString &dir)
{
    QStringList out;
    // NoDotAndDotDot keeps "." and ".." out, and Subdirectories walks the whole tree. Paths are
    // made relative to the folder and then sorted, so two listings of the same tree compare equal
    // whatever order the iterator walks it in.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Every file under a folder with its size, hidden ones too.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    // Each entry is a bare file name plus its size. For example, a 23-byte dbMain.mdb gives
    // "dbMain.mdb:23". An empty or half-written leftover shows up as an extra entry or a different
    // size, which makes the comparison fail.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << it.fileInfo().fileName() + ":" + QString::number(it.fileInfo().size());
    }
    out.sort();
    return out;
}
}

class TstFullDisk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void excelExportOfShortList();
    void columnWidthKeepsSavedWidths();
    void windowPositionKeepsFile();
    void settingKeepsFile();
    void databaseFullSaysSoInKorean();
    void readOnlyDiskSaysSoInKorean();
    void backupKeepsTheEarlierCopy();
    void failedBackupLeavesNoFolder_data();
    void failedBackupLeavesNoFolder();

private:
    // Takes what is left of the disk, so that the next write fails with "no space".
    void fillDisk();
    // Rebuilt by init for every test; its root holds the tmpfs mount point.
    std::unique_ptr<TestEnv> m_env;
    // Path of the file that fillDisk grows until the tmpfs has no room left.
    QString m_filler;
    // Paths handed to the Excel file opener hook; nothing is launched.
    QStringList m_opened;
};

void TstFullDisk::initTestCase()
{
    // Skips the whole test case unless it can both mount and have a mount namespace of its own.
    if (::geteuid() != 0)
        QSKIP("mounting a tmpfs needs root");
    if (::unshare(CLONE_NEWNS) != 0)
        QSKIP("no mount namespace of our own here");
    ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    gSpreadShadow = true;
}

void TstFullDisk::init()
{
    m_env = std::make_unique<TestEnv>();
    // The program folder and the settings folder on one small disk of their own.
    const QString disk = m_env->root() + "/disk";
    QDir().mkpath(disk);
    // The 1 MB size keeps fillDisk quick. A failed mount fails the test before any write is
    // attempted.
    QVERIFY(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=1m") == 0);
    // Both variables are set before the test body runs, so any folder the program builds from them
    // falls on the tmpfs.
    qputenv("PELMORA_HOME", (disk + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (disk + "/config").toLocal8Bit());
    // The folders are made while the disk still has room; once fillDisk has run, even creating a
    // folder can be refused.
    for (const char *sub : {"home/DBS", "home/FormIni", "home/ExpExcel", "config/Pelmora"})
        QVERIFY(QDir().mkpath(disk + "/" + sub));
    m_filler = disk + "/filler";
    m_opened.clear();
    // The lambda captures this, which is why cleanup clears the hook before the fixture moves on.
    SetExcelFileOpener([this](const QString &path) { m_opened << path; });
}

void TstFullDisk::cleanup()
{
    SetExcelFileOpener({});
    // The database file may live on the tmpfs, so it is closed before the unmount.
    CloseDB();
    ::umount2(QFile::encodeName(m_env->root() + "/disk").constData(), MNT_DETACH);
    m_env.reset();
}

void TstFullDisk::fillDisk()
{
    // O_APPEND makes each write extend the filler, so the space it takes only grows.
    const int fd = ::open(QFile::encodeName(m_filler).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    QVERIFY(fd >= 0);
    const QByteArray block(4096, 'x');
    // Writes 4096-byte blocks until one is refused.
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    // The refusal must be ENOSPC, which proves the disk is really full and not failing for another
    // reason.
    QCOMPARE(errno, ENOSPC);
    // One-byte writes then take the remainder that was smaller than a block, so even a tiny write
    // elsewhere is refused.
    while (::write(fd, block.constData(), 1) > 0) {
    }
    ::close(fd);
}

void TstFullDisk::excelExportOfShortList()
{
    BoxAnswerer boxes;
    MdiHost host(QSize(1200, 800));
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c)
            w->spList->SetText(c, r, QStringLiteral("값 %1-%2").arg(r).arg(c));
    // The disk is filled only after the window has loaded and the cells hold text, so only the
    // export itself meets the full disk.
    fillDisk();
    QTest::mouseClick(w->btnExcel, Qt::LeftButton);
    // The first box is the question the click raises; the second is the export-failure warning.
    QTRY_COMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes[0].icon, QString("question"));
    QCOMPARE(boxes.boxes[1].text, QString("엑셀로 내보내기에 실패했습니다."));
    QCOMPARE(boxes.boxes[1].icon, QString("warn"));
    // Nothing handed to the desktop, nothing empty or half-written left behind.
    QVERIFY(m_opened.isEmpty());
    // No file of any size may be left in the export folder, not even an empty one.
    QCOMPARE(filesUnder(AppPath("ExpExcel")), QStringList());
    // With room again the same window exports.
    QFile::remove(m_filler);
    boxes.clear();
    QTest::mouseClick(w->btnExcel, Qt::LeftButton);
    QTRY_COMPARE(m_opened.size(), 1);
    // The exported file must begin with the expected leading bytes.
    QVERIFY(readAll(m_opened[0]).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
    sub->close();
}

void TstFullDisk::columnWidthKeepsSavedWidths()
{
    const QString ini = FormIniPath("FrmRPT_car1");
    {
        // The inner scope ends this ProfileIni's life before readAll takes the baseline bytes.
        ProfileIni old(ini);
        QVERIFY(old.setValue("spList_ColsWidth", "1", "11"));
        QVERIFY(old.setValue("spList_ColsWidth", "2", "12"));
        QVERIFY(old.setValue("FormPosition", "Left", "300"));
    }
    const QByteArray before = readAll(ini);
    BoxAnswerer boxes;
    MdiHost host(QSize(1200, 800));
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    // A width of 12 for column 2 proves the seeded file was read while the form loaded.
    QCOMPARE(w->spList->ColWidth(2), 12.0);
    fillDisk();
    w->spList->SetColWidth(3, 20);
    // Emitting the signal by hand drives the save path that a user's column drag would take.
    emit w->spList->ColWidthChange(3, 3);
    QCOMPARE(boxes.texts(), QStringList{"Error 61 (디스크 공간이 부족합니다. (" + ini
                                        + ")) in procedure SaveSpreadColWidth of Module modFormIni"});
    QCOMPARE(readAll(ini), before);
    // The folder must hold only the ini, at its old size, so no temporary file is left beside it.
    QCOMPARE(filesUnder(AppPath("FormIni")), QStringList{"FrmRPT_car1.ini:" + QString::number(before.size())});
    sub->close();
}

void TstFullDisk::windowPositionKeepsFile()
{
    const QString ini = FormIniPath("FrmRPT_car1");
    QVERIFY(ProfileIni(ini).setValue("spList_ColsWidth", "1", "11"));
    const QByteArray before = readAll(ini);
    BoxAnswerer boxes;
    MdiHost host(QSize(1200, 800));
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    // Moves the window by (9, 4) so its position differs from what was saved and closing has
    // something to write.
    sub->move(sub->x() + 9, sub->y() + 4);
    fillDisk();
    sub->close();
    // One message for the refused file, not one per key.
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith("Error 61 (디스크 공간이 부족합니다."));
    QVERIFY(boxes.boxes[0].text.endsWith("in procedure SaveFormIni of Module modFormIni"));
    QCOMPARE(readAll(ini), before);
}

void TstFullDisk::settingKeepsFile()
{
    // Two settings in two sections, so the test can check that neither section is lost when the
    // write fails.
    QVERIFY(RegistryStore::SaveSetting("Pelmora", "Config", "RecentID", "KIM"));
    QVERIFY(RegistryStore::SaveSetting("Pelmora", "환경설정", "CSType", "1"));
    const QString file = RegistryStore::FilePath("Pelmora");
    const QByteArray before = readAll(file);
    fillDisk();
    BoxAnswerer boxes;
    // The save returns false, shows exactly one box, and leaves both the file bytes and the
    // read-back values unchanged.
    QVERIFY(!RegistryStore::SaveSetting("Pelmora", "Config", "RecentID", QString(3000, 'L')));
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith("설정을 저장하지 못했습니다.\r\n디스크 공간이 부족합니다."));
    QCOMPARE(readAll(file), before);
    QCOMPARE(RegistryStore::GetSetting("Pelmora", "Config", "RecentID"), QString("KIM"));
    QCOMPARE(RegistryStore::GetSetting("Pelmora", "환경설정", "CSType"), QString("1"));
    QCOMPARE(filesUnder(AppPaths::configFolder()), QStringList{"Pelmora.ini:" + QString::number(before.size())});
}

void TstFullDisk::databaseFullSaysSoInKorean()
{
    const QString db = AppPath("DBS/dbMain.mdb");
    QString why;
    // The database is created and opened while the disk still has room; why carries the reason
    // when creation fails.
    QVERIFY2(DbSchema::CreateMainDatabase(db, "k", &why), qPrintable(why));
    QVERIFY(OpenDB(db, "k", false));
    fillDisk();
    BoxAnswerer boxes;
    // ExecSQL returns 0 for the refused insert, and exactly one box appears with the text and code
    // shown below.
    QCOMPARE(ExecSQL("INSERT INTO options (optname, optvalue) VALUES (?, ?)", {"big", QString(200000, 'x')}), 0);
    QCOMPARE(boxes.texts(), QStringList{"Error 65549: 디스크 공간이 부족하여 데이터베이스에 쓸 수 없습니다."});
    // The refused statement left the database as it was.
    QCOMPARE(GetCount("options"), 0LL);
}

void TstFullDisk::readOnlyDiskSaysSoInKorean()
{
    const QString db = AppPath("DBS/dbMain.mdb");
    QString why;
    QVERIFY2(DbSchema::CreateMainDatabase(db, "k", &why), qPrintable(why));
    const QByteArray disk = QFile::encodeName(m_env->root() + "/disk");
    // Remounts the whole tmpfs read-only after the database exists. The unmount in cleanup undoes
    // this.
    QVERIFY(::mount(nullptr, disk.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
    BoxAnswerer boxes;
    // Opening still succeeds on the read-only disk; only the write that follows is refused.
    QVERIFY(OpenDB(db, "k", false));
    QCOMPARE(ExecSQL("INSERT INTO options (optname, optvalue) VALUES (?, ?)", {"a", "b"}), 0);
    QCOMPARE(boxes.texts(), QStringList{"Error -2147467259: 읽기 전용 데이터베이스라 쓸 수 없습니다. "
                                        "파일과 폴더의 쓰기 권한을 확인하세요."});
}

void TstFullDisk::backupKeepsTheEarlierCopy()
{
    // The database on a disk with room, the backup folder on the full one.
    QVERIFY(m_env->createDatabase());
    QVERIFY(RegistryStore::SaveSetting("Backup", "DB경로", "경로", m_env->home() + "/DBS"));
    const QString target = AppPath("Backup");
    QVERIFY(QDir().mkpath(target));
    QFile earlier(target + "/dbMain.mdb");
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("the backup of yesterday");
    earlier.close();
    fillDisk();
    QProcess p;
    // Taken after init's qputenv calls, so the child process sees the same program and settings
    // folders on the tmpfs.
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("PELMORA_QUIET", "1");
    pe.insert("PELMORA_BACKUP_TARGET", target);
    p.setProcessEnvironment(pe);
    p.start(qEnvironmentVariable("PELMORA_BIN_DIR") + "/Oxtavin", {});
    // waitForFinished returns false if 60 seconds pass, which fails the test instead of hanging
    // it.
    QVERIFY(p.waitForFinished(60000));
    const QString said = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(said.contains("백업에 실패했습니다.\n디스크 공간이 부족하여"), qPrintable(said));
    QCOMPARE(readAll(target + "/dbMain.mdb"), QByteArray("the backup of yesterday"));
    // 23 is the length of "the backup of yesterday", so the earlier copy is still the only file
    // and is still whole.
    QCOMPARE(filesUnder(target), QStringList{"dbMain.mdb:23"});
}

void TstFullDisk::failedBackupLeavesNoFolder_data()
{
    QTest::addColumn<bool>("server");
    // The path is relative to AppPath; an empty string writes no earlier copy.
    QTest::addColumn<QString>("earlier");  // a copy of earlier in the backup folder; empty: none
    QTest::newRow("server backup, the first") << true << "";
    QTest::newRow("server backup, earlier copies kept") << true << "Backup/20240301_090000/dbMain.mdb";
    QTest::newRow("disk backup into a new folder") << false << "";
}

// A backup that the full disk refuses leaves none of the folders it made for its copy, and
// every copy of earlier as it was.
void TstFullDisk::failedBackupLeavesNoFolder()
{
    QFETCH(bool, server);
    QFETCH(QString, earlier);
    // The database on a disk with room, the program folder on the full one.
    QVERIFY(m_env->createDatabase());
    QVERIFY(RegistryStore::SaveSetting("Backup", "DB경로", "경로", m_env->home() + "/DBS/"));
    if (!earlier.isEmpty()) {
        // The parent folder is created first; f is closed when this block's scope ends.
        QVERIFY(QDir().mkpath(QFileInfo(AppPath(earlier)).path()));
        QFile f(AppPath(earlier));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the backup of March");
    }
    const QString home = AppPaths::programFolder();
    // The baseline listing of the whole program folder is taken before the disk is filled and the
    // child runs.
    const QStringList before = entriesUnder(home);
    const QByteArray data = readAll(m_env->dbFile());
    fillDisk();
    QProcess p;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("PELMORA_QUIET", "1");
    // A target inside the full program folder that does not exist yet, so the child has to create
    // folders for it.
    pe.insert("PELMORA_BACKUP_TARGET", home + "/usb/pelmora");
    p.setProcessEnvironment(pe);
    // The "server" column decides whether the child gets the SERVERUP argument.
    p.start(qEnvironmentVariable("PELMORA_BIN_DIR") + "/Oxtavin", server ? QStringList{"SERVERUP"} : QStringList{});
    QVERIFY(p.waitForFinished(60000));
    const QString said = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(said.contains("백업에 실패했습니다.\n디스크 공간이 부족하여"), qPrintable(said));
    // An equal listing shows that every folder the failed backup created, including usb/pelmora,
    // is gone again.
    QCOMPARE(entriesUnder(home), before);
    if (!earlier.isEmpty())
        QCOMPARE(readAll(AppPath(earlier)), QByteArray("the backup of March"));
    // The source database bytes are unchanged.
    QCOMPARE(readAll(m_env->dbFile()), data);
}

PELMORA_TEST_MAIN(TstFullDisk)
#include "tst_fulldisk.moc"
