// The backup program, run as its own process: consistent online copies that keep the key,
// also while another process writes, and clear failures that lose nothing.
#include "controls/AppRules.h"
#include "TestEnv.h"
#include "core/db/DbConnection.h"
#include "core/db/DbKey.h"
#include "platform/RegistryStore.h"
#include <QDirIterator>
#include <QProcess>
#include <QtTest>
#include <cstring>

// Writer mode of this executable: commits pairs of rows until the stop file appears.
static int runWriter(const QString &dbFile, const QString &stopFile)
{
    // DbKey::Read fills the key. A failure returns 3 and a database error returns 4, so neither
    // can be mistaken for the 0 that the test expects from a clean stop.
    QByteArray key;
    QString error;
    if (!DbKey::Read(&key, &error))
        return 3;
    try {
        DbConnection db;
        db.open(dbFile, key);
        int n = 0;
        // The stop file is checked only between transactions, so n always equals the number of
        // committed pairs when the loop ends.
        while (!QFileInfo::exists(stopFile)) {
            ++n;
            {
                // Both rows of pair n go into one transaction, so a consistent copy holds both
                // w<n>a and w<n>b or neither. Both rows carry n as their value, which the test's
                // max() check relies on.
                DbTransaction t(db);
                db.exec("INSERT INTO options (optname, optvalue) VALUES (?, ?)", {QString("w%1a").arg(n), n});
                db.exec("INSERT INTO options (optname, optvalue) VALUES (?, ?)", {QString("w%1b").arg(n), n});
                t.commit();
            }
            // "started" is printed only after the first commit. The parent therefore begins the
            // backup only once at least one pair exists, which is why the test can require a >= 1.
            if (n == 1) {
                std::printf("started\n");
                std::fflush(stdout);
            }
            QThread::msleep(2);
        }
        // This count is the last line on standard output. The parent has already consumed
        // "started" with readLine, so readAll returns just this number.
        std::printf("%d\n", n);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        return 4;
    }
    return 0;
}

class TstOxtavin : public QObject
{
    Q_OBJECT
private:
    // qEnvironmentVariable gives an empty string when the variable is unset, and the path then
    // becomes "/Oxtavin".
    static QString oxtavin() { return qEnvironmentVariable("PELMORA_BIN_DIR") + "/Oxtavin"; }

    struct Result { int code; QString out; QString err; };
    // PELMORA_QUIET=1 makes the backup program write its closing message to standard output
    // instead of showing a box. extraEnv entries are inserted afterwards, so they override
    // inherited variables. After 60 s the result is code -1 with "timeout" as its error text,
    // which matches no expected code.
    static Result run(const QStringList &args, const QMap<QString, QString> &extraEnv = {})
    {
        QProcess p;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert("PELMORA_QUIET", "1");
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            pe.insert(it.key(), it.value());
        p.setProcessEnvironment(pe);
        p.start(oxtavin(), args);
        if (!p.waitForFinished(60000))
            return {-1, {}, "timeout"};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // All rows are inserted in one transaction. Each value is 1500 copies of one Hangul syllable,
    // which is 4,500 bytes in UTF-8, so 2000 rows come to roughly 9 MB of values and the online
    // copy has many pages to step through while the writer commits.
    static void fill(TestEnv &env, int rows)
    {
        DbConnection db;
        db.open(env.dbFile(), env.key());
        DbTransaction t(db);
        const QString pad(1500, QChar(u'가'));
        for (int i = 0; i < rows; ++i)
            db.exec("INSERT INTO options (optname, optvalue) VALUES (?, ?)", {QString("before%1").arg(i), pad});
        t.commit();
    }

    // The folder is saved with a trailing slash. The backup program strips trailing separators
    // before it appends "/dbMain.mdb".
    static void handOver(TestEnv &env)
    {
        RegistryStore::SaveSetting("Backup", "DB경로", "경로", env.home() + "/DBS/");
    }

    // This returns the first dbMain.mdb found in any subfolder of home/Backup, or an empty string
    // when there is none. failures() relies on the empty result.
    static QString serverCopy(TestEnv &env)
    {
        QDirIterator it(env.home() + "/Backup", {"dbMain.mdb"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

private slots:
    void serverBackupWhileAnotherProcessWrites();
    void diskBackupReplacesOnlyWhenComplete();
    void failures_data();
    void failures();
};

void TstOxtavin::serverBackupWhileAnotherProcessWrites()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    fill(env, 2000);
    handOver(env);

    const QString stop = env.root() + "/stop";
    QProcess writer;
    // This starts the test executable itself in writer mode; main selects it by "--writer" with
    // exactly three arguments. The writer is a separate process, so its locks are held across
    // processes.
    writer.start(QCoreApplication::applicationFilePath(), {"--writer", env.dbFile(), stop});
    // Blocks for up to 20 s until the writer has printed its first line, which comes after its
    // first commit.
    QVERIFY(writer.waitForReadyRead(20000));
    QCOMPARE(writer.readLine().trimmed(), QByteArray("started"));

    // run blocks until the backup exits while the writer keeps committing pairs in parallel.
    const Result r = run({"SERVERUP"});
    // Opening the file for writing creates it, and the writer stops after the transaction it is
    // in.
    QFile(stop).open(QIODevice::WriteOnly);
    QVERIFY(writer.waitForFinished(20000));
    QCOMPARE(writer.exitCode(), 0);
    const int written = writer.readAll().trimmed().toInt();
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("백업이 완료되었습니다."), qPrintable(r.out + r.err));

    const QString copy = serverCopy(env);
    QVERIFY(!copy.isEmpty());
    // Server copies go into a folder named yyyyMMdd_HHmmss, with _2, _3 and so on added when that
    // name is taken. The pattern is therefore anchored only at the start.
    QVERIFY(QFileInfo(copy).dir().dirName().contains(QRegularExpression("^\\d{8}_\\d{6}")));
    // The copy needs the installation's key, is sound and holds a moment's state: every row
    // committed before it began, and only whole pairs of the writer's transactions, in order.
    DbConnection plain;
    // Opening without a key must fail, which shows the copy stays encrypted.
    QVERIFY_THROWS_EXCEPTION(DbError, plain.open(copy, QByteArray(), true));
    DbConnection db;
    db.open(copy, env.key(), true);
    QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(db.scalar("SELECT count(*) FROM options WHERE optname LIKE 'before%'").toInt(), 2000);
    const int a = db.scalar("SELECT count(*) FROM options WHERE optname LIKE 'w%a'").toInt();
    const int b = db.scalar("SELECT count(*) FROM options WHERE optname LIKE 'w%b'").toInt();
    // Equal counts mean no transaction was split by the copy.
    QCOMPARE(a, b);
    QVERIFY(a >= 1);
    // The copy cannot hold more pairs than the writer reports having committed after the backup
    // ended.
    QVERIFY(a <= written);
    qInfo("pairs in the copy %d of %d written", a, written);
    // The writer numbers its pairs 1, 2, 3 and so on. If the copy holds pairs 1 to 5, then max is
    // 5 and the count is 5. A gap, such as pairs 1, 2, 3 and 5, would give a count of 4 against a
    // max of 5.
    QCOMPARE(db.scalar("SELECT max(CAST(optvalue AS INTEGER)) FROM options WHERE optname LIKE 'w%a'").toInt(), a);
}

// No arguments selects the disk backup, and PELMORA_BACKUP_TARGET supplies the folder without a
// dialog. A placeholder file already sits at the target name. After the run, the file at that name
// opens with the key and holds the 10 rows, so it was replaced.
void TstOxtavin::diskBackupReplacesOnlyWhenComplete()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    fill(env, 10);
    handOver(env);
    const QString target = env.root() + "/usb";
    QDir().mkpath(target);
    QFile old(target + "/dbMain.mdb");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older copy");
    old.close();

    const Result r = run({}, {{"PELMORA_BACKUP_TARGET", target}});
    QCOMPARE(r.code, 0);
    // It says which database it copied, and where to.
    QVERIFY2(r.out.contains("원본) " + env.dbFile() + "\n사본) " + target + "/dbMain.mdb"), qPrintable(r.out));
    DbConnection db;
    db.open(target + "/dbMain.mdb", env.key(), true);
    QCOMPARE(db.scalar("SELECT count(*) FROM options WHERE optname LIKE 'before%'").toInt(), 10);
    // The copy is written under the .part name and renamed to the target only when complete, so no
    // .part file should remain.
    QVERIFY(!QFileInfo::exists(target + "/dbMain.mdb.part"));
}

// Each row names a cause and a text that standard error must contain. The "wrong key" text is only
// the general failure line, which the "foreign" and "empty" texts also begin with.
void TstOxtavin::failures_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("message");
    QTest::newRow("target cannot be written") << "target" << "백업할 폴더에 쓸 수 없습니다";
    QTest::newRow("no folder handed over") << "setting" << "백업할 데이터베이스 경로가 설정되어 있지 않습니다.";
    QTest::newRow("database missing") << "database" << "백업할 데이터베이스 파일을 찾을 수 없습니다.";
    QTest::newRow("wrong key") << "key" << "백업에 실패했습니다.";
    QTest::newRow("another program's database") << "foreign" << "백업에 실패했습니다.\n이 프로그램의 데이터베이스가 아닙니다";
    QTest::newRow("an empty database") << "empty" << "백업에 실패했습니다.\n데이터베이스 파일이 비어 있습니다";
}

// By default the disk backup is aimed below a plain file, so creating the folder fails: this is
// the "target" case. "setting" and "database" fail before any target is used. The other cases
// switch to SERVERUP so the blocked disk target plays no part.
void TstOxtavin::failures()
{
    QFETCH(QString, why);
    QFETCH(QString, message);
    TestEnv env;
    QVERIFY(env.createDatabase());
    fill(env, 3);
    handOver(env);
    QMap<QString, QString> extra;
    // A plain file where the target folder should be: nothing can be written under it.
    QFile blocker(env.root() + "/blocker");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    extra["PELMORA_BACKUP_TARGET"] = env.root() + "/blocker/usb";
    QStringList args;
    // With the setting removed, the backup program stops at its empty-folder check.
    if (why == "setting")
        RegistryStore::DeleteSetting("Backup", "DB경로", "경로");
    if (why == "database")
        RegistryStore::SaveSetting("Backup", "DB경로", "경로", env.root() + "/nowhere/");
    if (why == "foreign" || why == "empty") {
        // A file of that name in the folder handed over, readable with the key, but not
        // this program's database.
        const QString other = env.root() + "/other/DBS";
        QDir().mkpath(other);
        DbConnection db;
        // For "empty" no table is created, and for "foreign" the file holds one unrelated table.
        // Both files are opened with the same key, so the program's refusal must come from the
        // contents rather than decryption.
        db.open(other + "/dbMain.mdb", env.key(), false, true);
        if (why == "foreign")
            db.exec("CREATE TABLE invoices (no INTEGER)");
        db.close();
        RegistryStore::SaveSetting("Backup", "DB경로", "경로", other + "/");
        args << "SERVERUP";
    }
    if (why == "key") {
        // The key file is overwritten with different content, so the real database can no longer
        // be opened with the key that is read.
        QFile k(DbKey::KeyFilePath());
        QVERIFY(k.open(QIODevice::WriteOnly | QIODevice::Truncate));
        k.write("another-key");
        k.close();
        args << "SERVERUP";
    }
    // A byte copy of the real database is taken before the run and compared afterwards to show
    // that nothing wrote to it.
    const QByteArray before = [&] {
        QFile f(env.dbFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const Result r = run(args, extra);
    // A failed tool exits with 1 and a successful one with 0.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The database is untouched and no half copy is left anywhere.
    QFile f(env.dbFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(serverCopy(env), QString());
}

int main(int argc, char **argv)
{
    // Writer mode needs exactly four arguments and runs without a GUI application. Otherwise a
    // QApplication with AppRules installed runs the test slots.
    if (argc == 4 && std::strcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    InstallAppRules(app);
    TstOxtavin t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_oxtavin.moc"
