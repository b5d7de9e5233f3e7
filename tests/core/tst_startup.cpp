// Start-up and shutdown: server and client branches, the key file, a failed start, one
// instance per computer.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/db/DbConnection.h"
#include "core/db/DbSchema.h"
#include "core/forms/FrmLogin.h"
#include "core/forms/PreviewEntry.h"
#include "core/util/modAreaPart.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "platform/NetDrive.h"
#include "platform/RegistryStore.h"
#include "platform/SingleInstance.h"
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A network that answers as the test says; records every call.
class FakeNetDrive : public NetDrive
{
public:
    // When this is false, ConnectNetDrive returns an empty string, which stands for a failed
    // connection.
    bool online = true;
    QString dbSource; // copied to <drive>/DBS/dbMain.mdb when a connection succeeds
    // Each call is logged as one line of text, so tests can check the exact order, such as "cancel
    // Z:" before "connect … Z: -".
    QStringList calls;
    // The password argument is ignored. On success the method copies dbSource into the drive's DBS
    // folder and returns the first two characters of the drive, so "Z:" returns "Z:".
    QString ConnectNetDrive(const QString &remote, const QString &, const QString &drive, bool forced) override
    {
        calls << QString("connect %1 %2 %3").arg(remote, drive, forced ? "forced" : "-");
        if (!online)
            return QString();
        // clientDriveRecovered expects this folder to be DriveFolder() + "/Z/DBS" when the drive
        // is "Z:".
        const QString dir = LocalPath(drive + "\\DBS");
        QDir().mkpath(dir);
        QFile::copy(dbSource, dir + "/dbMain.mdb");
        return drive.left(2);
    }
    bool CancelNetConnection(const QString &drive) override
    {
        calls << "cancel " + drive;
        return true;
    }
};

// A SHA-256 hash of the file's contents. Tests take one before and one after a failed start to
// prove that not one byte of the database changed.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Counts visible FrmLogin top-level windows, so a hidden or closed login window is not counted.
int loginWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<FrmLogin *>(w) && w->isVisible())
            ++n;
    return n;
}

void closeLogins()
{
    // The program-end handler is replaced with a no-op first, so closing a login window below
    // cannot end the test run. LoginOK is set to false so each close counts as a login that did
    // not happen.
    SetProgramEndHandler([] {});
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<FrmLogin *>(w)) {
            l->LoginOK = false;
            l->close();
        }
    QApplication::processEvents();
}

// Turns the UTF-8 literals, the Korean setting keys and messages, into QString.
QString env(const char *s) { return QString::fromUtf8(s); }
}

class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test. Logins are closed before DestroyApp, and the NetDrive instance is
    // cleared so a fake from one test cannot serve the next.
    void cleanup()
    {
        closeLogins();
        DestroyApp();
        NetDrive::setInstance(nullptr);
    }
    void serverStart();
    void serverFolderMissing();
    void keyFileProblems_data();
    void keyFileProblems();
    void settingNotANumber();
    void clientFolderExistsNoNetworkCall();
    void clientEmptyPathReset();
    void clientDriveRecovered_data();
    void clientDriveRecovered();
    void clientServerUnreachable();
    void failedOfficeLoadStopsBeforeLogin();
    void startUpShowsLogin();
    void notTheProgramsDatabase_data();
    void notTheProgramsDatabase();
    void oneInstancePerComputer();
    void lockOfAnotherUserGoesWithItsProcess();
    void secondProgramRefused();
    void unusableLockStillStartsAndSays();
    void unusableLockOfAnotherUser_data();
    void unusableLockOfAnotherUser();
};

void TstStartup::serverStart()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    // A wrong stored folder is saved first so the assertion below can show it being overwritten.
    RegistryStore::SaveSetting(gAppTitle, env("Config"), env("DB경로"), "/somewhere/else");
    QVERIFY(InitApp());
    QVERIFY(gConn && gConn->isOpen());
    QCOMPARE(gDBFile, e.dbFile());
    QCOMPARE(gDBPath, e.home() + "/DBS");
    // A server start always rewrites the stored folder.
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, env("Config"), env("DB경로")), e.home() + "/DBS");
    QVERIFY(gPreview);
    QCOMPARE(gPreview->AppName(), gAppTitle);
    QVERIFY(gSpreadShadow);
    // Besides the connection, InitApp sets up the preview, the spread shadow and a subtotal mode
    // of 1. DestroyApp then clears the connection and the preview.
    QCOMPARE(gSubTotalMode, 1);
    DestroyApp();
    QVERIFY(!gConn);
    QVERIFY(!gPreview);
}

void TstStartup::serverFolderMissing()
{
    // Without createDatabase there is no DBS folder, and InitApp neither finds one nor creates it.
    TestEnv e; // no database, no DBS folder
    BoxAnswerer boxes;
    QVERIFY(!InitApp());
    QCOMPARE(boxes.texts(), QStringList{env("데이터베이스 파일을 찾을수 없습니다.") + "\r\n" + e.home() + "/DBS"});
    QVERIFY(!QDir(e.home() + "/DBS").exists());
    QCOMPARE(loginWindows(), 0);
}

void TstStartup::keyFileProblems_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("contains");
    // Permissions 0644 and 0640 both let others read the key, and both are refused. The mode 0600
    // in the missing row is unused because that file is removed.
    QTest::newRow("readable by others") << 0644 << false << env("다른 사용자가 읽을 수 있습니다");
    QTest::newRow("readable by group") << 0640 << false << env("다른 사용자가 읽을 수 있습니다");
    QTest::newRow("missing") << 0600 << true << env("키 파일이 없습니다");
}

void TstStartup::keyFileProblems()
{
    QFETCH(int, mode);
    QFETCH(bool, remove);
    QFETCH(QString, contains);
    TestEnv e;
    QVERIFY(e.createDatabase());
    const QString key = e.config() + "/dbkey";
    if (remove)
        QFile::remove(key);
    else
        ::chmod(QFile::encodeName(key).constData(), mode_t(mode));
    // The hash is taken after the key file is spoiled, so it covers only what InitApp might do to
    // the database.
    const QByteArray before = fileHash(e.dbFile());
    BoxAnswerer boxes;
    QVERIFY(!InitApp());
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith(env("DB 연결 실패")));
    QVERIFY2(boxes.boxes[0].text.contains(contains), qPrintable(boxes.boxes[0].text));
    QCOMPARE(fileHash(e.dbFile()), before);
    QVERIFY(!gConn || !gConn->isOpen());
}

void TstStartup::settingNotANumber()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    // A value with no leading digits gives CSType 0. In the second start, "2x" gives 2, so leading
    // digits are read and the rest is ignored.
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), "CSType", "server?");
    QVERIFY(InitApp());
    QCOMPARE(gCSType, 0);
    DestroyApp();
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), "CSType", "2x");
    RegistryStore::SaveSetting(gAppTitle, env("Config"), env("DB경로"), e.home() + "/DBS");
    QVERIFY(InitApp());
    QCOMPARE(gCSType, 2);
}

// The stored client folder exists, so the start must not touch the network: the fake records no
// call.
void TstStartup::clientFolderExistsNoNetworkCall()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    auto *net = new FakeNetDrive;
    NetDrive::setInstance(net);
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), "CSType", "1");
    RegistryStore::SaveSetting(gAppTitle, env("Config"), env("DB경로"), e.home() + "/DBS");
    QVERIFY(InitApp());
    QVERIFY(net->calls.isEmpty());
    QCOMPARE(gDBFile, e.dbFile());
}

void TstStartup::clientEmptyPathReset()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    NetDrive::setInstance(new FakeNetDrive);
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), "CSType", "1");
    // An empty stored folder is replaced with the local home DBS folder.
    RegistryStore::SaveSetting(gAppTitle, env("Config"), env("DB경로"), "");
    QVERIFY(InitApp());
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, env("Config"), env("DB경로")), e.home() + "/DBS");
}

void TstStartup::clientDriveRecovered_data()
{
    // The drive is taken from the stored DB path "Z:\DBS" in both rows. A different stored drive
    // setting is rewritten to Z: and is not used.
    QTest::addColumn<QString>("storedDrive");
    QTest::newRow("same drive") << "Z:";
    QTest::newRow("drive setting differs") << "Y:";
}

void TstStartup::clientDriveRecovered()
{
    QFETCH(QString, storedDrive);
    TestEnv e;
    QVERIFY(e.createDatabase());
    auto *net = new FakeNetDrive;
    net->dbSource = e.dbFile();
    NetDrive::setInstance(net);
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), "CSType", "1");
    RegistryStore::SaveSetting(gAppTitle, env("Config"), env("DB경로"), "Z:\\DBS");
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), env("네트웍경로"), "\\\\server\\pelmora");
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), env("네트웍드라이브"), storedDrive);
    QVERIFY(InitApp());
    // The old mapping is cancelled before connecting, and the connection is not forced, which the
    // fake records as "-".
    QCOMPARE(net->calls, (QStringList{"cancel Z:", "connect \\\\server\\pelmora Z: -"}));
    QCOMPARE(gDBFile, net->DriveFolder() + "/Z/DBS/dbMain.mdb");
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, env("Config"), env("DB경로")), QString("Z:\\DBS"));
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, env("환경설정"), env("네트웍드라이브")), QString("Z:"));
}

void TstStartup::clientServerUnreachable()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    auto *net = new FakeNetDrive;
    // With the network down, the connection fails; the test checks the message, its end naming the
    // home folder, and the settings left as they were.
    net->online = false;
    NetDrive::setInstance(net);
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), "CSType", "1");
    RegistryStore::SaveSetting(gAppTitle, env("Config"), env("DB경로"), "Z:\\DBS");
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), env("네트웍경로"), "\\\\server\\pelmora");
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), env("네트웍드라이브"), "Z:");
    BoxAnswerer boxes;
    QVERIFY(!InitApp());
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith(env("서버 컴퓨터를 찾을 수 없습니다.\r\n다음 사항을 확인바랍니다.\r\n\r\n1. ")));
    QVERIFY(boxes.boxes[0].text.endsWith("[" + e.home() + env("]폴더안의 [Sondrake.exe]를 실행하시면 됩니다.")));
    // The remembered mapping stays.
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, env("환경설정"), env("네트웍드라이브")), QString("Z:"));
    QCOMPARE(RegistryStore::GetSetting(gAppTitle, env("Config"), env("DB경로")), QString("Z:\\DBS"));

    // Missing folder without network settings: the open fails with its own box.
    RegistryStore::SaveSetting(gAppTitle, env("환경설정"), env("네트웍경로"), "");
    // The boxes are cleared so the count covers only the second start.
    boxes.clear();
    QVERIFY(!InitApp());
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(boxes.boxes[0].text.startsWith(env("DB 연결 실패")));
}

void TstStartup::failedOfficeLoadStopsBeforeLogin()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    {
        QVERIFY(e.openDatabase());
        // Renaming the office table makes office loading inside InitApp fail after the database
        // has opened. StartUp then reports the procedure, shows no login and leaves gConn cleared.
        gConn->exec("ALTER TABLE office RENAME TO office_gone");
        e.closeDatabase();
    }
    const QByteArray before = fileHash(e.dbFile());
    BoxAnswerer boxes;
    QVERIFY(!StartUp());
    QVERIFY(boxes.boxes.size() >= 1);
    QVERIFY(boxes.texts().last().contains("in procedure InitApp of Module modMain"));
    QCOMPARE(loginWindows(), 0);
    QVERIFY(!gConn);
    QCOMPARE(fileHash(e.dbFile()), before);
}

void TstStartup::startUpShowsLogin()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    QVERIFY(e.openDatabase());
    // Office code 1 is saved with its name, and StartUp loads that name into AreaPartNames[1]
    // before showing the login.
    ExecSQL("INSERT INTO office (code, name) VALUES (1, '본사')");
    e.closeDatabase();
    QVERIFY(StartUp());
    QCOMPARE(loginWindows(), 1);
    QCOMPARE(AreaPartNames[1], QString("본사"));
}

void TstStartup::notTheProgramsDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty file") << "empty" << env("데이터베이스 파일이 비어 있습니다: ");
    QTest::newRow("another program's database") << "other" << env("이 프로그램의 데이터베이스가 아닙니다: ");
    // The message for a newer database names both versions, for example 8 and 7 when
    // CurrentVersion is 7.
    QTest::newRow("database of a newer program")
        << "newer"
        << QString("이 데이터베이스는 새 버전의 프로그램이 쓰는 형식입니다(데이터베이스 버전 %1, 이 프로그램은 버전 %2까지). "
                   "프로그램을 새 버전으로 바꾸십시오: ")
               .arg(DbSchema::CurrentVersion + 1)
               .arg(DbSchema::CurrentVersion);
}

void TstStartup::notTheProgramsDatabase()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestEnv e;
    QVERIFY(e.createDatabase());
    if (kind == "newer") {
        // What a later program would leave: a table of its own and its version number.
        DbConnection newer;
        newer.open(e.dbFile(), e.key(), false);
        newer.exec("CREATE TABLE car_photo (code TEXT, photo BLOB)");
        newer.exec(QString("PRAGMA user_version = %1").arg(DbSchema::CurrentVersion + 1));
    } else if (kind == "empty") {
        // The database file is replaced with a file of zero length.
        QVERIFY(QFile::remove(e.dbFile()));
        QFile f(e.dbFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QFile::remove(e.dbFile()));
        // The database is replaced with a new file that holds only an unrelated table with one
        // row.
        DbConnection other;
        other.open(e.dbFile(), e.key(), false, true);
        other.exec("CREATE TABLE invoices (id INTEGER PRIMARY KEY, amount INTEGER)");
        other.exec("INSERT INTO invoices (amount) VALUES (100)");
    }
    const QByteArray before = fileHash(e.dbFile());
    const qint64 size = QFileInfo(e.dbFile()).size();
    BoxAnswerer boxes;
    QVERIFY(!StartUp());
    // Each case gives one box: the failure prefix, the code 3343, the reason and the file path.
    QCOMPARE(boxes.texts(), QStringList{env("DB 연결 실패") + "\r\n3343 : " + reason + e.dbFile()});
    QCOMPARE(boxes.boxes[0].title, env("오류"));
    QCOMPARE(boxes.boxes[0].icon, QString("warn"));
    // Nothing created in it: no tables, no ADMIN, not one byte changed.
    QCOMPARE(fileHash(e.dbFile()), before);
    QCOMPARE(QFileInfo(e.dbFile()).size(), size);
    QCOMPARE(loginWindows(), 0);
    QVERIFY(!gConn || !gConn->isOpen());
    // The database the initialisation makes still starts.
    QVERIFY(QFile::remove(e.dbFile()));
    QVERIFY(e.createDatabase());
    QVERIFY(InitApp());
    DestroyApp();
}

void TstStartup::oneInstancePerComputer()
{
    TestEnv e;
    // While a holds the lock, b is refused; once a releases it, b can take it.
    SingleInstance a("Pelmora"), b("Pelmora");
    QVERIFY(a.tryAcquire());
    QVERIFY(!b.tryAcquire());
    a.release();
    QVERIFY(b.tryAcquire());
    b.release();
    // A lock left by a process that is gone is taken over.
    QProcess p;
    // A process that has already finished supplies a PID that is no longer running. If its ID
    // reads 0, 999999 is used instead.
    p.start("true");
    p.waitForFinished();
    const qint64 deadPid = p.processId() ? p.processId() : 999999;
    QFile f(a.lockPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The lock file written here holds three lines: the PID, the name and the host name.
    f.write(QByteArray::number(deadPid) + "\nPelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    SingleInstance c("Pelmora");
    QVERIFY(c.tryAcquire());
}

void TstStartup::secondProgramRefused()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    // While another holder has the lock, Main returns 1 after one message and opens no database.
    SingleInstance running("Pelmora");
    QVERIFY(running.tryAcquire());
    BoxAnswerer boxes;
    QCOMPARE(Main(), 1);
    QCOMPARE(boxes.texts(), QStringList{env("이미 프로그램이 실행 중입니다.")});
    QCOMPARE(loginWindows(), 0);
    QVERIFY(!gConn);
}

// A process of another user that takes the lock, says so on the pipe and holds it until
// it is killed.
static pid_t holdLockAs(uid_t uid, int *readEnd)
{
    // The child switches group and user ID to uid, tries the lock and writes 'H' if it holds the
    // lock or 'R' if it is refused. Refused, it exits; holding, it pauses until it is killed, so
    // the lock lives exactly as long as the process. The function returns -1 if the pipe fails.
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // If the ID switch fails, the child exits with status 3 without writing, and answerOf then
        // returns '?'.
        if (::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(3);
        SingleInstance mine("Pelmora");
        const char answer = mine.tryAcquire() ? 'H' : 'R';
        (void)!::write(fds[1], &answer, 1);
        if (answer == 'R')
            ::_exit(0);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    *readEnd = fds[0];
    return pid;
}

// Blocks until the child writes one byte or closes the pipe. It returns '?' when no byte came and
// always closes the read end.
static char answerOf(int readEnd)
{
    char c = '?';
    if (::read(readEnd, &c, 1) != 1)
        c = '?';
    ::close(readEnd);
    return c;
}

void TstStartup::lockOfAnotherUserGoesWithItsProcess()
{
    // Only root can fork children that switch to another user ID.
    if (::geteuid() != 0)
        QSKIP("a second user id needs root");
    TestEnv e;
    // A lock folder every user can reach, as the system's is.
    QTemporaryDir shared(QDir::tempPath() + "/pelmora-lock-XXXXXX");
    ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
    qputenv("PELMORA_LOCK_DIR", (shared.path() + "/locks").toLocal8Bit());
    const uid_t other = 65534;

    // Root made the file; the other user still takes the lock on it.
    SingleInstance mine("Pelmora");
    QVERIFY(mine.tryAcquire());
    mine.release();
    int pipeEnd = -1;
    const pid_t holder = holdLockAs(other, &pipeEnd);
    QVERIFY(holder > 0);
    QCOMPARE(answerOf(pipeEnd), 'H');
    // While the child holds the lock, root is refused both directly and through Main.
    QVERIFY(!mine.tryAcquire());
    {
        BoxAnswerer boxes;
        QCOMPARE(Main(), 1);
        QCOMPARE(boxes.texts(), QStringList{env("이미 프로그램이 실행 중입니다.")});
    }

    // Killed, it leaves nothing behind that refuses anybody: not a third user, who may
    // not delete its file, nor root.
    ::kill(holder, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(holder, &status, 0), holder);
    const pid_t third = holdLockAs(other - 1, &pipeEnd);
    QCOMPARE(answerOf(pipeEnd), 'H');
    ::kill(third, SIGKILL);
    ::waitpid(third, &status, 0);
    QVERIFY(mine.tryAcquire());
    QVERIFY(QFileInfo::exists(mine.lockPath()));

    // And the other way round: while root runs, the other user is refused, then admitted.
    const pid_t refused = holdLockAs(other, &pipeEnd);
    // The refused child exits by itself after writing, so it is only reaped here and not killed.
    QCOMPARE(answerOf(pipeEnd), 'R');
    ::waitpid(refused, &status, 0);
    mine.release();
    const pid_t admitted = holdLockAs(other, &pipeEnd);
    QCOMPARE(answerOf(pipeEnd), 'H');
    ::kill(admitted, SIGKILL);
    ::waitpid(admitted, &status, 0);
}

// A plain file is placed where the lock folder's parent should be, so the folder cannot be
// created.
void TstStartup::unusableLockStillStartsAndSays()
{
    TestEnv e;
    QVERIFY(e.createDatabase());
    // The lock folder cannot be made: a file stands where its parent should be.
    QFile blocker(e.root() + "/notafolder");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString dir = blocker.fileName() + "/locks";
    qputenv("PELMORA_LOCK_DIR", dir.toLocal8Bit());
    BoxAnswerer boxes;
    // The start goes on to the login window; the run ends there for the test.
    int logins = 0;
    // The timer polls every 20 ms. Once a login window is up it ends the event loop with 0, which
    // Main then returns, and the count is kept in logins.
    QTimer seen;
    QObject::connect(&seen, &QTimer::timeout, [&] {
        if ((logins = loginWindows()) > 0)
            QCoreApplication::exit(0);
    });
    seen.start(20);
    QCOMPARE(Main(), 0);
    QCOMPARE(logins, 1);
    QVERIFY(gConn);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].icon, QString("warn"));
    QCOMPARE(boxes.boxes[0].text,
             env("프로그램이 이미 실행 중인지 확인할 수 없어, 두 번 실행되는 것을 막을 수 없습니다.\r\n")
                 + env("잠금 폴더를 만들 수 없습니다: ") + dir + env(" (경로에 폴더가 아닌 파일이 있습니다.)\r\n")
                 + env("다른 사용자가 이 프로그램을 실행 중이면 함께 쓰지 마시고, 관리자에게 잠금 폴더의 권한을 확인해 달라고 하세요."));
}

// What SingleInstance finds for another user: 'A' acquired, 'H' held elsewhere, 'U'
// unusable followed by the reason.
static QString acquireAs(uid_t uid)
{
    // Like holdLockAs, but it reports acquire()'s result as 'A', 'H', or 'U' followed by the
    // reason, then exits. It returns "pipe" if the pipe cannot be made.
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(3);
        SingleInstance mine("Pelmora");
        const SingleInstance::Result r = mine.acquire();
        const QByteArray out = (r == SingleInstance::Result::Acquired ? QByteArray("A")
                                : r == SingleInstance::Result::HeldElsewhere ? QByteArray("H")
                                                                             : "U" + mine.unavailableReason().toUtf8());
        (void)!::write(fds[1], out.constData(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray got;
    char buf[512];
    ssize_t n;
    // The loop reads until end of file, which comes when the child exits and its write end closes,
    // because the reason may arrive in more than one read.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        got.append(buf, int(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return QString::fromUtf8(got);
}

void TstStartup::unusableLockOfAnotherUser_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("reason");
    // %1 is filled with the shared folder's path before comparing.
    QTest::newRow("folder of root, 0555") << "folder0555" << "잠금 파일을 열 수 없습니다: %1/locks/Pelmora.lock (이 사용자에게 권한이 없습니다.)";
    QTest::newRow("lock file of root, 0600") << "file0600" << "잠금 파일을 열 수 없습니다: %1/locks/Pelmora.lock (이 사용자에게 권한이 없습니다.)";
    QTest::newRow("folder not creatable") << "nocreate" << "잠금 폴더를 만들 수 없습니다: %1/locks (이 사용자에게 권한이 없습니다.)";
}

void TstStartup::unusableLockOfAnotherUser()
{
    if (::geteuid() != 0)
        QSKIP("a second user id needs root");
    QFETCH(QString, layout);
    QFETCH(QString, reason);
    TestEnv e;
    QTemporaryDir shared(QDir::tempPath() + "/pelmora-lock-XXXXXX");
    ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
    const QString locks = shared.path() + "/locks";
    qputenv("PELMORA_LOCK_DIR", locks.toLocal8Bit());
    // folder0555 is a root folder that no one can write. file0600 is a folder that anyone can
    // write, with the sticky bit set, holding root's private lock file. nocreate leaves no locks
    // folder inside the 0755 shared folder.
    if (layout == "folder0555") {
        QVERIFY(QDir().mkpath(locks));
        ::chmod(QFile::encodeName(locks).constData(), 0555);
    } else if (layout == "file0600") {
        QVERIFY(QDir().mkpath(locks));
        ::chmod(QFile::encodeName(locks).constData(), 01777);
        QFile f(locks + "/Pelmora.lock");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        ::chmod(QFile::encodeName(f.fileName()).constData(), 0600);
    }
    // The other user is told why, and is not refused.
    QCOMPARE(acquireAs(65534), "U" + reason.arg(shared.path()));
    // Root, who can use it, still takes the lock as before.
    SingleInstance mine("Pelmora");
    // Root, who can use each layout, still gets Acquired.
    QCOMPARE(mine.acquire(), SingleInstance::Result::Acquired);
}

PELMORA_TEST_MAIN(TstStartup)
#include "tst_startup.moc"
