// The whole-or-nothing writer and the half files that a writer killed in mid-write leaves:
// the next write into the folder removes them, whatever file they were for, but never one that
// a running writer still holds, nor a file that is not named as ours.
#include "AppTest.h"
#include "LockHolder.h"
#include "platform/SafeFile.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

namespace {
// Set in the program started again by halfFileOfAKilledWrite: the file it writes.
const char *const kCrashTarget = "PELMORA_SAFEFILE_CRASH_TARGET";
const QByteArray kEarlier = "the earlier file";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
}

class TestSafeFile : public QObject
{
    Q_OBJECT
private slots:
    void halfFilesBesideTheTarget_data();
    void halfFilesBesideTheTarget();
    void halfFileOfAKilledWrite_data();
    void halfFileOfAKilledWrite();
    void killedWrite();
};

void TestSafeFile::halfFilesBesideTheTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "file", "held" (a writer holds it), "link", "folder"
    QTest::addColumn<bool>("removed");
    QTest::newRow("own half file, no writer left") << ".out.pdf.k3j9x2.pelmora.tmp" << "file" << true;
    QTest::newRow("own half file, its writer still at it") << ".out.pdf.k3j9x2.pelmora.tmp" << "held" << false;
    QTest::newRow("another file's, no writer left") << ".Exp241217_204150.XLS.1b6brrs.pelmora.tmp" << "file" << true;
    QTest::newRow("another file's, its writer still at it") << ".other.pdf.k3j9x2.pelmora.tmp" << "held" << false;
    QTest::newRow("of this file, as named before") << ".out.pdf.k3j9x2.tmp" << "file" << true;
    QTest::newRow("of this file, as named before, still written") << ".out.pdf.k3j9x2.tmp" << "held" << false;
    QTest::newRow("another file's as named before (or another program's)") << ".other.pdf.k3j9x2.tmp" << "file" << false;
    QTest::newRow("a target whose name goes on") << ".out.pdf.x.k3j9.tmp" << "file" << false;
    QTest::newRow("no random part") << ".out.pdf.tmp" << "file" << false;
    QTest::newRow("no name") << "..k3j9x2.pelmora.tmp" << "file" << false;
    QTest::newRow("a random part the writer never makes") << ".out.pdf.K3J9.pelmora.tmp" << "file" << false;
    QTest::newRow("not hidden") << "out.pdf.k3j9x2.pelmora.tmp" << "file" << false;
    QTest::newRow("a link of that name") << ".out.pdf.k3j9x2.pelmora.tmp" << "link" << false;
    QTest::newRow("a folder of that name") << ".other.pdf.k3j9x2.pelmora.tmp" << "folder" << false;
}

// A write of out.pdf with one file of the row beside it: the target is the new file, the
// half file is gone when it was one of ours that no writer holds, and every other file stays
// as it was; no temporary file of this write is left.
void TestSafeFile::halfFilesBesideTheTarget()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString target = dir.filePath("out.pdf"), extra = dir.filePath(name);
    const QString linked = dir.filePath("linked.bin");
    QVERIFY(writeFile(target, kEarlier));
    const QByteArray half(200000, 'h');
    if (kind == QLatin1String("link")) {
        QVERIFY(writeFile(linked, half));
        QVERIFY(QFile::link(linked, extra));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(extra));
    } else {
        QVERIFY(writeFile(extra, half));
    }
    LockHolder holder;
    if (kind == QLatin1String("held"))
        QVERIFY(holder.start(extra));
    QStringList before = entries(dir.path());

    SafeFile::Failure f;
    QVERIFY2(SafeFile::Write(target, "the new file", &f), qPrintable(f.reason));
    QCOMPARE(readAll(target), QByteArray("the new file"));
    if (removed)
        before.removeAll(name);
    QCOMPARE(entries(dir.path()), before);
    if (!removed && kind != QLatin1String("folder"))
        QCOMPARE(readAll(extra), half);
    if (kind == QLatin1String("link"))
        QCOMPARE(readAll(linked), half);
}

void TestSafeFile::halfFileOfAKilledWrite_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("next"); // the file written next in the folder
    QTest::newRow("a write that replaces, then again") << true << "out.pdf";
    QTest::newRow("a write of a new file, then again") << false << "out.pdf";
    QTest::newRow("a write that replaces, then another file") << true << "other.ini";
    QTest::newRow("a write of a new file, then another file") << false << "other.ini";
}

// A writer killed by the system in mid-write (here: it passed its limit of file size) leaves
// its half file and the earlier file as it was; the next write into the folder, of that file or
// of another, removes the half file and writes whole.
void TestSafeFile::halfFileOfAKilledWrite()
{
    QFETCH(bool, replace);
    QFETCH(QString, next);
    QTemporaryDir dir;
    const QString target = dir.filePath("out.pdf");
    if (replace)
        QVERIFY(writeFile(target, kEarlier));
    QProcess killed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kCrashTarget), target);
    killed.setProcessEnvironment(env);
    killed.setProcessChannelMode(QProcess::MergedChannels);
    killed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("killedWrite")});
    QVERIFY(killed.waitForFinished(60000));
    QVERIFY2(killed.exitStatus() == QProcess::CrashExit, qPrintable(QString::fromUtf8(killed.readAll())));
    const QStringList left = QDir(dir.path()).entryList({".out.pdf.*.tmp"}, QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 1);
    QVERIFY(QFileInfo(dir.filePath(left.first())).size() > 0);
    QCOMPARE(readAll(target), replace ? kEarlier : QByteArray("<missing>"));

    SafeFile::Failure f;
    const QString written = dir.filePath(next);
    const bool ok = replace ? SafeFile::Write(written, "whole", &f) : SafeFile::WriteNew(written, "whole", &f);
    QVERIFY2(ok, qPrintable(f.reason));
    QStringList expected{next};
    if (replace && next != QLatin1String("out.pdf"))
        expected << QStringLiteral("out.pdf");
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
    QCOMPARE(readAll(written), QByteArray("whole"));
    if (written != target)
        QCOMPARE(readAll(target), replace ? kEarlier : QByteArray("<missing>"));
}

// The program started again by halfFileOfAKilledWrite: the system ends it once its file passes
// 64 kB, in the middle of the write.
void TestSafeFile::killedWrite()
{
    const QString target = qEnvironmentVariable(kCrashTarget);
    if (target.isEmpty())
        QSKIP("runs in the program started again by halfFileOfAKilledWrite");
    const rlimit noCore{0, 0}, small{65536, 65536};
    QVERIFY(::setrlimit(RLIMIT_CORE, &noCore) == 0);
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    SafeFile::Write(target, QByteArray(1 << 20, 'x'));
    QFAIL("the write was not ended by the system");
}

PELMORA_TEST_MAIN(TestSafeFile)
#include "tst_safefile.moc"
