// Network drives with real mounts: a test fstab binds local folders that stand for the
// server's shares on the drive mount points, and the program's own mount/umount calls do the
// rest. Covers connect, cancel, the free-letter search, bad input, a mount that never
// answers and the start-up's recovery of a lost drive.
#include "AppTest.h"
#include "StandIn.h"
#include "TestEnv.h"
#include "core/util/modMain.h"
#include "core/db/modMDB_Func.h"
#include "core/network/modNTDrv.h"
#include "net/NetFixture.h"
#include "platform/RegistryStore.h"
#include <QElapsedTimer>
#include <QtTest>
#include <csignal>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }

QByteArray settingsBytes()
{
    QFile f(RegistryStore::FilePath(gAppTitle));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One test's network: server folders, drive folder, fstab, the mounting drive installed.
struct DriveEnv
{
    TestEnv env;
    QString srv = env.root() + "/srv";
    QString drives = env.root() + "/drives";
    QString fstab = env.root() + "/fstab";
    LinuxNetDrive *nd = nullptr;

    explicit DriveEnv(const QString &zSource = QString())
    {
        for (const char *d : {"share", "share2", "share3", "other"})
            QDir().mkpath(srv + "/" + d);
        NetFixture::writeFile(srv + "/share/marker.txt", "share");
        writeFstab(zSource.isEmpty() ? env.home() : zSource);
        qputenv("PELMORA_FSTAB", fstab.toLocal8Bit());
        InstallLinuxNetDrive();
        nd = static_cast<LinuxNetDrive *>(NetDrive::instance());
    }
    ~DriveEnv()
    {
        NetFixture::unmountUnder(env.root());
        for (const char *v : {"PELMORA_FSTAB", "PELMORA_MOUNT_PROGRAM", "PELMORA_MOUNT_TIMEOUT"})
            qunsetenv(v);
        NetDrive::setInstance(nullptr);
    }
    void writeFstab(const QString &zSource)
    {
        QVERIFY(NetFixture::writeFile(
            fstab, NetFixture::fill("fstab.in", {{"SRV", srv}, {"DRIVES", drives}, {"ZSRC", zSource}})));
    }
    QString point(char letter) const { return drives + "/" + letter; }
    bool mounted(char letter) const { return NetFixture::mountPointsUnder(env.root()).contains(point(letter)); }
    // A stand-in for mount that notes its arguments and its process, and then does what it is
    // told (`hold`: answers nothing until the test is done).
    std::unique_ptr<StandIn> mount;
    QString fakeMount(const QString &then)
    {
        mount = std::make_unique<StandIn>(env.root() + "/fake-mount", then.toUtf8());
        qputenv("PELMORA_MOUNT_PROGRAM", mount->path().toLocal8Bit());
        return mount->path();
    }
};

#define REQUIRE_MOUNT()                                                                                              \
    do {                                                                                                             \
        const QString why = NetFixture::mountUnavailableReason();                                                    \
        if (!why.isEmpty())                                                                                          \
            QSKIP(qPrintable("cannot mount here: " + why));                                                          \
    } while (0)

const QString kFailed = S("드라이브 연결이 실패되었습니다.");
}

class TstNtDrv : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { NetFixture::mountUnavailableReason(); }
    void uncForm_data();
    void uncForm();
    void connectCancelAndRemember();
    void freeLetterSearch();
    void foreignMountsAreLeftAlone();
    void forcedRemountsOwnDrive();
    void badInput_data();
    void badInput();
    void driveFolderCannotBeCreated();
    void passwordNeverPassedOn();
    void unansweringMountTimesOut();
    void startupRecoversLostDrive_data();
    void startupRecoversLostDrive();
    void startupKeepsMappingItCannotRestore();
};

void TstNtDrv::uncForm_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");
    QTest::newRow("share") << "\\\\srv\\share" << "//srv/share";
    QTest::newRow("address") << "\\\\192.168.0.10\\Pelmora" << "//192.168.0.10/Pelmora";
    QTest::newRow("hangul share") << S("\\\\srv\\자료_1.x$") << S("//srv/자료_1.x$");
    QTest::newRow("options after") << "\\\\srv\\share -o x" << "";
    QTest::newRow("shell characters") << "\\\\srv\\sh;rm" << "";
    QTest::newRow("command substitution") << "\\\\srv\\$(id)" << "";
    QTest::newRow("an option") << "-oremount" << "";
    QTest::newRow("option as server") << "\\\\-o\\share" << "";
    QTest::newRow("option as share") << "\\\\srv\\-oremount" << "";
    QTest::newRow("sub folder") << "\\\\srv\\share\\DBS" << "";
    QTest::newRow("slashes") << "//srv/share" << "";
    QTest::newRow("no share") << "\\\\srv\\" << "";
    QTest::newRow("trailing newline") << "\\\\srv\\share\n" << "";
    QTest::newRow("leading blank") << " \\\\srv\\share" << "";
    QTest::newRow("dot dot") << "\\\\srv\\..\\x" << "";
    QTest::newRow("empty") << "" << "";
}

void TstNtDrv::uncForm()
{
    QFETCH(QString, path);
    QTEST(UncToMountSource(path), "source");
}

void TstNtDrv::connectCancelAndRemember()
{
    REQUIRE_MOUNT();
    DriveEnv d;
    BoxAnswerer boxes;
    // Only the first two characters of the drive count.
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), "h:\\DBS", false), QString("H:"));
    QVERIFY(d.mounted('H'));
    QVERIFY(QFile::exists(d.nd->LocalPath("H:\\marker.txt")));
    QVERIFY(d.nd->IsMounted("H:"));
    QCOMPARE(d.nd->RememberedPath("H:"), QString("\\\\srv\\share"));
    QCOMPARE(d.nd->FreeDriveLetter(), QString("I:"));

    QVERIFY(CancelNetConnection("H:"));
    QVERIFY(!d.mounted('H'));
    QVERIFY(!QFile::exists(d.nd->LocalPath("H:\\marker.txt")));
    QVERIFY(!CancelNetConnection("H:")); // nothing left to cancel
    // The share stays remembered for the letter.
    QCOMPARE(d.nd->RememberedPath("H:"), QString("\\\\srv\\share"));
    QVERIFY(boxes.boxes.isEmpty());
    // The folder of the share itself is untouched.
    QVERIFY(QFile::exists(d.srv + "/share/marker.txt"));
}

void TstNtDrv::freeLetterSearch()
{
    REQUIRE_MOUNT();
    DriveEnv d;
    BoxAnswerer boxes;
    // H: and I: in use (not by the program), J: free: the mapping is made on J:.
    QVERIFY(NetFixture::bindMount(d.srv + "/other", d.point('H')));
    QVERIFY(NetFixture::bindMount(d.srv + "/other", d.point('I')));
    QCOMPARE(d.nd->FreeDriveLetter(), QString("J:"));
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), QString(), true), QString("J:"));
    QVERIFY(d.mounted('J'));
    // K: is free but declared for another share: the search for this share finds none,
    // and the share already mounted by the program is where it is.
    QCOMPARE(d.nd->FreeDriveLetter(), QString("K:"));
    QCOMPARE(d.nd->FreeDriveLetter("\\\\srv\\share"), QString());
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), QString(), true), QString("J:"));
    // Another share on its own letter; the fstab's share names do not count letter case.
    QCOMPARE(ConnectNetDrive("\\\\srv\\other", QString(), QString(), true), QString("K:"));
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(CancelNetConnection("K:"));
    QVERIFY(CancelNetConnection("J:"));
}

void TstNtDrv::foreignMountsAreLeftAlone()
{
    REQUIRE_MOUNT();
    DriveEnv d;
    BoxAnswerer boxes;
    QVERIFY(NetFixture::bindMount(d.srv + "/other", d.point('H')));
    const QByteArray before = settingsBytes();
    QVERIFY(!CancelNetConnection("H:"));
    QVERIFY(d.mounted('H'));
    // Forced onto a letter that someone else uses: the old mount is not taken away.
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), "H:", true), QString());
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith("H:" + kFailed));
    QCOMPARE(boxes.boxes[0].icon, QString("none"));
    QVERIFY(d.mounted('H'));
    QCOMPARE(settingsBytes(), before);

    // A mount on a letter the program once used is not the program's any more.
    ::umount2(QFile::encodeName(d.point('H')).constData(), MNT_DETACH);
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), "H:", false), QString("H:"));
    ::umount2(QFile::encodeName(d.point('H')).constData(), MNT_DETACH);
    QVERIFY(NetFixture::bindMount(d.srv + "/other", d.point('H')));
    QVERIFY(!CancelNetConnection("H:"));
    QVERIFY(d.mounted('H'));
}

void TstNtDrv::forcedRemountsOwnDrive()
{
    REQUIRE_MOUNT();
    DriveEnv d;
    BoxAnswerer boxes;
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), "H:", false), QString("H:"));
    // Not forced on a letter in use: one attempt, the message, "".
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), "H:", false), QString());
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith("H:" + kFailed));
    // Forced: the program's own mount is cancelled and made again.
    boxes.clear();
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), "H:", true), QString("H:"));
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(NetFixture::mountPointsUnder(d.env.root()), QStringList{d.point('H')});
    QVERIFY(CancelNetConnection("H:"));
    QVERIFY(NetFixture::mountPointsUnder(d.env.root()).isEmpty());
}

void TstNtDrv::badInput_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("drive");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("reason");
    const QString form = S("\\\\서버이름\\공유이름 형식이어야 합니다");
    QTest::newRow("options after the share") << "\\\\srv\\share -o x" << "" << true << "" << form;
    QTest::newRow("shell characters") << "\\\\srv\\sh;rm" << "H:" << false << "H:" << form;
    QTest::newRow("an option") << "-oremount" << "H:" << true << "H:" << form;
    QTest::newRow("no server path") << "srv" << "" << false << "" << form;
    QTest::newRow("share not declared") << "\\\\srv\\nothere" << "H:" << true << "H:" << S("항목이 없습니다");
    QTest::newRow("no letter for the share") << "\\\\srv\\nothere" << "" << true << "" << S("빈 드라이브가 없습니다");
    QTest::newRow("drive not a letter") << "\\\\srv\\share" << "-o" << false << "" << S("드라이브 이름이 올바르지 않습니다");
    QTest::newRow("declared, not mountable by the program") << "\\\\srv\\cifsonly" << "X:" << false << "X:" << "";
}

void TstNtDrv::badInput()
{
    QFETCH(QString, path);
    QFETCH(QString, drive);
    QFETCH(bool, forced);
    QFETCH(QString, prefix);
    QFETCH(QString, reason);
    DriveEnv d;
    // The stand-in fails like mount of a share that is not there.
    const QString mount = d.fakeMount("echo 'mount error(2): No such file or directory' >&2; exit 32");
    BoxAnswerer boxes;
    const QByteArray before = settingsBytes();
    QElapsedTimer t;
    t.start();
    QCOMPARE(ConnectNetDrive(path, QString(), drive, forced), QString());
    // The command's failure is taken when it comes, not at the command's time-out of thirty
    // seconds; the margin holds on a loaded two-core machine.
    QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY2(boxes.boxes[0].text.startsWith(prefix + kFailed), qPrintable(boxes.boxes[0].text));
    QVERIFY2(boxes.boxes[0].text.contains(reason), qPrintable(boxes.boxes[0].text));
    QCOMPARE(settingsBytes(), before);
    QVERIFY(NetFixture::mountPointsUnder(d.env.root()).isEmpty());
    // Bad input never reaches the mount command; a declared share does, by its mount point.
    if (reason.isEmpty()) {
        QVERIFY(boxes.boxes[0].text.contains("mount error(2)"));
        QFile args(mount + ".args");
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(args.readAll()).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"-T", d.fstab, d.point('X')}));
    } else {
        QVERIFY(!QFile::exists(mount + ".args"));
    }
}

void TstNtDrv::driveFolderCannotBeCreated()
{
    DriveEnv d;
    // The drive folder lies below a plain file.
    NetFixture::writeFile(d.env.root() + "/file", "x");
    d.drives = d.env.root() + "/file/drives";
    d.writeFstab(d.env.home());
    qputenv("PELMORA_DRIVE_DIR", d.drives.toLocal8Bit());
    const QString mount = d.fakeMount("exit 0");
    BoxAnswerer boxes;
    const QByteArray before = settingsBytes();
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), "H:", false), QString());
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith("H:" + kFailed));
    QVERIFY(boxes.boxes[0].text.contains(S("드라이브 폴더를 만들 수 없습니다: ") + d.drives + "/H"));
    QCOMPARE(settingsBytes(), before);
    QVERIFY(!QFile::exists(mount + ".args"));
    qputenv("PELMORA_DRIVE_DIR", (d.env.root() + "/drives").toLocal8Bit());
}

void TstNtDrv::passwordNeverPassedOn()
{
    DriveEnv d;
    const QString mount = d.fakeMount("exit 0");
    BoxAnswerer boxes;
    // The stand-in mounts nothing: the connection fails after the call.
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", "Secret-pw-1", "H:", false), QString());
    QFile args(mount + ".args");
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QByteArray line = args.readAll();
    QCOMPARE(QString::fromLocal8Bit(line).split('\n', Qt::SkipEmptyParts), (QStringList{"-T", d.fstab, d.point('H')}));
    QVERIFY(!line.contains("Secret"));
    QVERIFY(!settingsBytes().contains("Secret"));
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(!boxes.boxes[0].text.contains("Secret"));
}

void TstNtDrv::unansweringMountTimesOut()
{
    DriveEnv d;
    const QString mount = d.fakeMount("hold");
    qputenv("PELMORA_MOUNT_TIMEOUT", "1500");
    BoxAnswerer boxes;
    const QByteArray before = settingsBytes();
    QElapsedTimer t;
    t.start();
    QCOMPARE(ConnectNetDrive("\\\\srv\\share", QString(), "H:", false), QString());
    // Its own time-out, not the minute the stand-in holds out; the margin holds on a loaded
    // two-core machine.
    QVERIFY2(t.elapsed() < 15000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith("H:" + kFailed));
    QVERIFY(boxes.boxes[0].text.contains(S("1.5초 안에 응답하지 않았습니다")));
    QCOMPARE(settingsBytes(), before);
    // The hanging command is gone.
    QFile pidFile(mount + ".pid");
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const int pid = pidFile.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    QVERIFY(::kill(pid, 0) != 0);
}

void TstNtDrv::startupRecoversLostDrive_data()
{
    QTest::addColumn<QString>("storedDrive");
    QTest::newRow("same drive") << "Z:";
    QTest::newRow("drive setting differs") << "Y:";
}

void TstNtDrv::startupRecoversLostDrive()
{
    REQUIRE_MOUNT();
    QFETCH(QString, storedDrive);
    DriveEnv d; // Z: binds the program folder, whose DBS holds the database
    QVERIFY(d.env.createDatabase());
    RegistryStore::SaveSetting(gAppTitle, S("환경설정"), "CSType", "1");
    RegistryStore::SaveSetting(gAppTitle, S("Config"), S("DB경로"), "Z:\\DBS");
    RegistryStore::SaveSetting(gAppTitle, S("환경설정"), S("네트웍경로"), "\\\\srv\\Pelmora");
    RegistryStore::SaveSetting(gAppTitle, S("환경설정"), S("네트웍드라이브"), storedDrive);
    BoxAnswerer boxes;
    QVERIFY(!d.mounted('Z'));
    QVERIFY(InitApp());
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(d.mounted('Z'));
    QCOMPARE(gDBFile, d.point('Z') + "/DBS/dbMain.mdb");
    QCOMPARE(GetSqlValue("SELECT loginid FROM local_user WHERE code = ?", {"00"}).toString(), QString("ADMIN"));
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, S("Config"), S("DB경로")), QString("Z:\\DBS"));
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, S("환경설정"), S("네트웍드라이브")), QString("Z:"));
    DestroyApp();
    QVERIFY(CancelNetConnection("Z:"));
}

void TstNtDrv::startupKeepsMappingItCannotRestore()
{
    REQUIRE_MOUNT();
    // Z: is the program's, on a share without the database folder.
    QTemporaryDir empty;
    DriveEnv d(empty.path());
    QVERIFY(d.env.createDatabase());
    BoxAnswerer boxes;
    QCOMPARE(ConnectNetDrive("\\\\srv\\Pelmora", QString(), "Z:", false), QString("Z:"));
    RegistryStore::SaveSetting(gAppTitle, S("환경설정"), "CSType", "1");
    RegistryStore::SaveSetting(gAppTitle, S("Config"), S("DB경로"), "Z:\\DBS");
    RegistryStore::SaveSetting(gAppTitle, S("환경설정"), S("네트웍경로"), "\\\\srv\\Pelmora");
    RegistryStore::SaveSetting(gAppTitle, S("환경설정"), S("네트웍드라이브"), "Z:");
    // Then the server goes away: its share can no longer be mounted.
    d.writeFstab(d.env.root() + "/gone");

    QVERIFY(!InitApp());
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(boxes.boxes[0].text.startsWith("Z:" + kFailed));
    QVERIFY(boxes.boxes[1].text.startsWith(S("서버 컴퓨터를 찾을 수 없습니다.")));
    QVERIFY(!d.mounted('Z'));
    // Nothing of the mapping is forgotten; the next start tries it again.
    QCOMPARE(d.nd->RememberedPath("Z:"), QString("\\\\srv\\Pelmora"));
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, S("Config"), S("DB경로")), QString("Z:\\DBS"));
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, S("환경설정"), S("네트웍경로")), QString("\\\\srv\\Pelmora"));
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, S("환경설정"), S("네트웍드라이브")), QString("Z:"));
    QVERIFY(gConn == nullptr);

    // The server is back: the next start maps the drive and opens the database.
    d.writeFstab(d.env.home());
    boxes.clear();
    QVERIFY(InitApp());
    QVERIFY(boxes.boxes.isEmpty());
    DestroyApp();
}

PELMORA_TEST_MAIN(TstNtDrv)
#include "tst_ntdrv.moc"
