// The first-start initialisation run as its own program.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/db/DbConnection.h"
#include "core/db/DbKey.h"
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <sys/stat.h>

// Each test runs the real pelmora-init in a fresh TestEnv, whose variables the started program
// inherits, and checks the files it leaves.
class TstInit : public QObject
{
    Q_OBJECT
private slots:
    void createsFolderDatabaseAndKey();
    void refusesExistingDatabase();
    void argumentsCreateNothing_data();
    void argumentsCreateNothing();
    void twoRunsAtOnceLeaveOneDatabase();
};

// QProcess passes on the current environment, so a TestEnv must be alive before the call; standard
// output comes before standard error in the text.
static int runInit(QString *out = nullptr, const QStringList &args = {})
{
    QProcess p;
    p.start(qEnvironmentVariable("PELMORA_BIN_DIR") + "/pelmora-init", args);
    p.waitForFinished(60000);
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

void TstInit::createsFolderDatabaseAndKey()
{
    TestEnv env;
    // TestEnv has already made home(); removing it makes the run create the folder and its four
    // subfolders itself.
    QDir(env.home()).removeRecursively();
    QCOMPARE(runInit(), 0);
    for (const char *sub : {"DBS", "FormIni", "ExpExcel", "Image"})
        QVERIFY(QDir(env.home() + "/" + sub).exists());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(DbKey::KeyFilePath()).constData(), &st), 0);
    // Only the permission bits are compared, so the file type bits of st_mode do not matter.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QByteArray key;
    QString err;
    QVERIFY(DbKey::Read(&key, &err));
    QVERIFY(key.size() >= 32);
    DbConnection db;
    db.open(env.dbFile(), key);
    // The first user is code 00, login ADMIN, with an empty password.
    QCOMPARE(db.scalar("SELECT name FROM local_user WHERE code = '00' AND loginid = 'ADMIN' AND loginpwd = ''").toString(),
             QString("관리자"));
    for (const char *t : {"options", "local_user", "office", "car", "driver", "sale_m", "sale_d", "expense_m", "expense_d"})
        QCOMPARE(db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {t}).toInt(), 1);
    // The schema version that init sets is 1.
    QCOMPARE(db.scalar("PRAGMA user_version").toInt(), 1);
    // Login ids are unique without case.
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec("INSERT INTO local_user (code, name, loginid) VALUES ('01', 'x', 'admin')"));
    // Vehicle codes are keys without case.
    db.exec("INSERT INTO car (code, part) VALUES ('ab12', 1)");
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec("INSERT INTO car (code, part) VALUES ('AB12', 2)"));
}

void TstInit::refusesExistingDatabase()
{
    TestEnv env;
    QCOMPARE(runInit(), 0);
    QFile f(env.dbFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Hashing the whole database file and keeping the key bytes shows that the refused second run
    // rewrote neither.
    const QByteArray before = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    f.close();
    QFile k(DbKey::KeyFilePath());
    QVERIFY(k.open(QIODevice::ReadOnly));
    const QByteArray keyBefore = k.readAll();
    k.close();
    QString out;
    QVERIFY(runInit(&out) != 0);
    QVERIFY(out.contains("이미 있습니다"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before);
    QVERIFY(k.open(QIODevice::ReadOnly));
    QCOMPARE(k.readAll(), keyBefore);
}

void TstInit::argumentsCreateNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    // Help exits 0 and an unknown argument 2; --help followed by anything else counts as unknown.
    // Every row must also print the usage text.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "사용법: pelmora-init";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "사용법: pelmora-init";
    QTest::newRow("unknown") << QStringList{"--force"} << 2 << "알 수 없는 인수입니다: --force";
    QTest::newRow("help and more") << QStringList{"--help", "x"} << 2 << "알 수 없는 인수입니다";
}

void TstInit::argumentsCreateNothing()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    TestEnv env;
    // Home and config are removed first, so anything found afterwards was made by this run.
    QDir(env.home()).removeRecursively();
    QDir(env.config()).removeRecursively();
    QString out;
    QCOMPARE(runInit(&out, args), exitCode);
    QVERIFY2(out.contains(says), qPrintable(out));
    QVERIFY(out.contains("사용법"));
    // Neither the program folder nor the key was made.
    QVERIFY(!QFileInfo::exists(env.home()));
    QVERIFY(!QFileInfo::exists(DbKey::KeyFilePath()));
    QVERIFY(!QFileInfo::exists(env.config()));
}

void TstInit::twoRunsAtOnceLeaveOneDatabase()
{
    const QString init = qEnvironmentVariable("PELMORA_BIN_DIR") + "/pelmora-init";
    // Thirty rounds, each in a fresh TestEnv, as which run wins and how their steps interleave
    // vary from round to round.
    for (int round = 0; round < 30; ++round) {
        TestEnv env;
        QDir(env.home()).removeRecursively();
        QDir(env.config()).removeRecursively();
        // Both are started before either is waited for, so the two runs overlap.
        QProcess a, b;
        a.start(init, {});
        b.start(init, {});
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        const QString outA = QString::fromUtf8(a.readAllStandardOutput() + a.readAllStandardError());
        const QString outB = QString::fromUtf8(b.readAllStandardOutput() + b.readAllStandardError());
        // Both exit codes and outputs go into every failure message of the round.
        const QString both = QString("round %1\nA %2: %3\nB %4: %5").arg(round).arg(a.exitCode()).arg(outA).arg(b.exitCode()).arg(outB);
        // Exactly one made it; the other refused.
        QVERIFY2((a.exitCode() == 0) != (b.exitCode() == 0), qPrintable(both));
        const QString winner = a.exitCode() == 0 ? outA : outB;
        const QString loser = a.exitCode() == 0 ? outB : outA;
        // The winner prints the made-database text, the loser the same refusal text that
        // refusesExistingDatabase checks.
        QVERIFY2(winner.contains("새 데이터베이스를 만들었습니다"), qPrintable(both));
        QVERIFY2(loser.contains("이미 있습니다"), qPrintable(both));
        // The winner's database is there, whole, and opens with the key that was left.
        QByteArray key;
        QString err;
        QVERIFY2(DbKey::Read(&key, &err), qPrintable(err));
        DbConnection db;
        // A DbError from opening or querying becomes a test failure carrying both outputs instead
        // of leaving the test function.
        try {
            db.open(env.dbFile(), key, true);
            QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
            QCOMPARE(db.scalar("SELECT count(*) FROM local_user WHERE loginid = 'ADMIN'").toInt(), 1);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.description() + "\n" + both));
        }
        db.close();
        // Nothing half-made left beside it.
        QCOMPARE(QDir(env.home() + "/DBS").entryList(QDir::Files | QDir::Hidden), QStringList{"dbMain.mdb"});
        QCOMPARE(QDir(env.config()).entryList(QDir::Files | QDir::Hidden), QStringList{"dbkey"});
    }
}

PELMORA_TEST_MAIN(TstInit)
#include "tst_init.moc"
