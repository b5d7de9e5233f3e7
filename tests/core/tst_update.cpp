// The update hand-off: checks, the question, the private manager folder, the settings and
// the start of the copied manager.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/launch/modLaunch.h"
#include "core/util/modMain.h"
#include "core/launch/modReInst.h"
#include "platform/RegistryStore.h"
#include <QDir>
#include <QtTest>
#include <sys/stat.h>

// Each test runs against a fresh TestEnv made in init and dropped in cleanup. PELMORA_BIN_DIR is
// read once in initTestCase, so useBin can copy the real programs from it and cleanup can put it
// back after every test.
class TstUpdate : public QObject
{
    Q_OBJECT
private:
    // Replaced in every init and reset in cleanup, so no folder, file or setting from one test is
    // seen by the next.
    std::unique_ptr<TestEnv> env;
    // The program folder that was in effect before any test ran. It is the source for useBin's
    // copies, and it is written back to PELMORA_BIN_DIR after each test because useBin overrides
    // that variable.
    QByteArray realBin;
    // The folder filled by useBin. copiesAndStarts compares file sizes against it to prove the
    // files were copied.
    QString bin;

    // A program folder of stand-ins holding only the named files.
    void useBin(const QStringList &files)
    {
        bin = env->root() + "/bin";
        QDir().mkpath(bin);
        // QFile::copy refuses to overwrite an existing target. This works only because each test
        // calls useBin once in a fresh env.
        for (const QString &f : files)
            QVERIFY(QFile::copy(QString::fromLocal8Bit(realBin) + "/" + f, bin + "/" + f));
        // From here on, the code under test looks for its programs in this folder, so only the
        // listed files exist for it.
        qputenv("PELMORA_BIN_DIR", bin.toLocal8Bit());
    }
    static QString cfg(const char *key) { return RegistryStore::GetSetting("Tamrisk", "Config", QLatin1String(key), "<none>"); }

private slots:
    void initTestCase() { realBin = qgetenv("PELMORA_BIN_DIR"); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // Without this, StartedPrograms would still list programs started by an earlier test, and
        // the isEmpty and size checks would be wrong.
        ClearStartedPrograms();
        qputenv("PELMORA_QUIET", "1");
    }
    void cleanup()
    {
        // Restored before env.reset, so the variable never points at a folder that has been
        // deleted.
        qputenv("PELMORA_BIN_DIR", realBin);
        env.reset();
    }
    void missingFiles_data();
    void missingFiles();
    void answeredNo();
    void copiesAndStarts();
    void folderCannotBeMade();
};

void TstUpdate::missingFiles_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("message");
    // Each row keeps only one of the two programs. The message is the one box expected for the
    // file that is absent.
    QTest::newRow("manager missing") << QStringList{"Brasque"} << "재설치관리자(Tamrisk.exe)를 찾을 수 없습니다.";
    QTest::newRow("download program missing") << QStringList{"Tamrisk"} << "자동 다운로드(Brasque.exe)를 찾을 수 없습니다.";
}

void TstUpdate::missingFiles()
{
    QFETCH(QStringList, present);
    QFETCH(QString, message);
    useBin(present);
    BoxAnswerer box;
    QVERIFY(!GoReInst("DBS", "dalvo_ravik.exe"));
    // Exactly one box, and it is the missing-file text, not the question. The file check comes
    // before the user is asked anything.
    QCOMPARE(box.texts(), QStringList{message});
    // A failed check must leave nothing behind: no private folder, no FileURL setting and no
    // started program.
    QVERIFY(!QFileInfo::exists(ReInstFolder()));
    QCOMPARE(cfg("FileURL"), QStringLiteral("<none>"));
    QVERIFY(StartedPrograms().isEmpty());
}

void TstUpdate::answeredNo()
{
    useBin({"Tamrisk", "Brasque"});
    BoxAnswerer box;
    // Answers the first box with No, so the question is declined.
    box.answer({"No"});
    QVERIFY(!GoReInst("DBS", "dalvo_ravik.exe"));
    // Only the question is shown. Its text embeds env->home() in brackets as the folder whose
    // files would be deleted.
    QCOMPARE(box.boxes.size(), 1);
    QCOMPARE(box.boxes[0].icon, QStringLiteral("question"));
    QCOMPARE(box.boxes[0].text, "정말 재설치 하시겠습니까?\r\n[" + env->home()
                                    + "]경로내 모든 파일 삭제됨(DB제외)\r\n\r\n※ 개발자는 소스삭제 주의요함");
    // Declining must be as clean as a failed check: no folder, no DestAppPath and nothing started.
    QVERIFY(!QFileInfo::exists(ReInstFolder()));
    QCOMPARE(cfg("DestAppPath"), QStringLiteral("<none>"));
    QVERIFY(StartedPrograms().isEmpty());
}

void TstUpdate::copiesAndStarts()
{
    useBin({"Tamrisk", "Brasque"});
    // Older copies in the folder are replaced.
    QDir().mkpath(ReInstFolder());
    // A three-byte "old" file already sits in the folder. The size comparison below fails unless
    // the copy replaced it.
    QFile old(ReInstFolder() + "/Brasque");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    BoxAnswerer box;
    box.answer({"Yes"});
    QVERIFY(GoReInst("DBS", "dalvo_ravik.exe"));
    QCOMPARE(ReInstFolder(), env->root() + "/data/Kestrova");
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(ReInstFolder()).constData(), &st), 0);
    // Only the permission bits are kept by the mask. The folder must be owner-only rwx, so a
    // folder left at 0755 would fail here.
    QCOMPARE(int(st.st_mode & 0777), 0700);
    for (const char *f : {"Tamrisk", "Brasque"}) {
        QCOMPARE(QFileInfo(ReInstFolder() + "/" + f).size(), QFileInfo(bin + "/" + f).size());
        // The copies must keep the executable bit, or the started manager could not run.
        QVERIFY(QFileInfo(ReInstFolder() + "/" + f).isExecutable());
    }
    // The two GoReInst arguments are stored as FileURL and DBFoldName, and the env's home is
    // stored as DestAppPath.
    QCOMPARE(cfg("FileURL"), QStringLiteral("dalvo_ravik.exe"));
    QCOMPARE(cfg("DestAppPath"), env->home());
    QCOMPARE(cfg("DBFoldName"), QStringLiteral("DBS"));
    QCOMPARE(StartedPrograms().size(), 1);
    // The program started is the copy in the private folder, not the one in the bin folder, and it
    // gets no arguments.
    QCOMPARE(StartedPrograms().first().program, ReInstFolder() + "/Tamrisk");
    QVERIFY(StartedPrograms().first().arguments.isEmpty());
    QVERIFY(StartedPrograms().first().started);
}

void TstUpdate::folderCannotBeMade()
{
    useBin({"Tamrisk", "Brasque"});
    // The data folder is a plain file: nothing can be made under it.
    const QString blocker = env->root() + "/datafile";
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME now names a plain file, so making any folder beneath it fails.
    qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
    BoxAnswerer box;
    box.answer({"Yes"});
    const bool ok = GoReInst("DBS", "dalvo_ravik.exe");
    // Read while the override is still set, so the path matches the one placed in the error text.
    const QString folder = ReInstFolder();
    // Restored before any QVERIFY, because a failing check returns at once and would otherwise
    // leave the override in place for later tests.
    qputenv("XDG_DATA_HOME", oldData);
    QVERIFY(!ok);
    // The first box is the question answered Yes, and the second is the error naming the folder.
    QCOMPARE(box.boxes.size(), 2);
    QCOMPARE(box.boxes[1].text, "업데이트 관리자 폴더를 만들 수 없습니다.\r\n" + folder);
    QVERIFY(StartedPrograms().isEmpty());
    // No settings are written when the folder cannot be made.
    QCOMPARE(cfg("FileURL"), QStringLiteral("<none>"));
}

PELMORA_TEST_MAIN(TstUpdate)
#include "tst_update.moc"
