// Slips saved by several processes on one database file: two processes adding lines to one
// slip at the same time, and a process killed while it saves. The test executable is its own
// writer process (started with --slip-writer), so both sides run the program's own saving code.
#include "controls/AppRules.h"
#include "SlipFixture.h"
#include "core/db/DbKey.h"
#include "slips/modSlipSave.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <sys/types.h>

namespace {
long long monotonicMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// --slip-writer <db file> <sale|exp> <lines|mixed> <slip number> <count> [pause ms] [meeting folder]
// lines: adds count lines to the slip. mixed: starts a new slip every fourth save.
// Prints "ACK <sno> <seq> <monotonic ms>" after each save has committed, "FAIL <message>"
// after a refusal. The pause between saves stands for the user typing the next cell. With a
// meeting folder, a writer notes its first save there and goes on once two writers have, so
// that their saves overlap whenever either was started.
int RunWriter(const QStringList &args)
{
    if (args.size() < 7)
        return 2;
    QByteArray key;
    QString err;
    if (!DbKey::Read(&key, &err)) {
        std::printf("FAIL %s\n", err.toUtf8().constData());
        return 3;
    }
    DbConnection db;
    db.open(args[2], key);
    const SlipStore::Kind kind = args[3] == QLatin1String("sale") ? SlipStore::Sale : SlipStore::Expense;
    const SlipStore st(kind, &db);
    const bool mixed = args[4] == QLatin1String("mixed");
    long long sno = args[5].toLongLong();
    const int count = args[6].toInt();
    const int pause = args.value(7).toInt();
    const QString meeting = args.value(8);
    for (int i = 0; i < count; ++i) {
        if (mixed && i % 4 == 0)
            sno = 0;
        const QString amount = QString::number(i + 1);
        const QStringList cells = kind == SlipStore::Sale ? QStringList{"0001", "1", amount, "", "", QString(), "w"}
                                                         : QStringList{"0001", "w", amount};
        const SlipResult r = st.InsertLine(sno, 1, "2024-11-11", "00", cells);
        if (r.ok()) {
            sno = r.sno;
            std::printf("ACK %lld %lld %lld\n", r.sno, r.seq, monotonicMs());
        } else {
            std::printf("FAIL %s\n", st.Message(r).toUtf8().constData());
        }
        std::fflush(stdout);
        if (i == 0 && !meeting.isEmpty()) {
            QFile(meeting + "/" + QString::number(QCoreApplication::applicationPid())).open(QIODevice::WriteOnly);
            while (QDir(meeting).entryList(QDir::Files).size() < 2)
                QThread::msleep(1);
        }
        if (pause > 0)
            QThread::msleep(pause);
    }
    return 0;
}

struct Ack { long long sno, seq, ms; };

QList<Ack> acks(const QByteArray &out, int *fails)
{
    QList<Ack> list;
    *fails = 0;
    // Only whole lines count: a line cut by the kill was never acknowledged.
    const int end = out.lastIndexOf('\n');
    for (const QByteArray &line : out.left(end + 1).split('\n')) {
        const QList<QByteArray> p = line.split(' ');
        if (p.value(0) == "ACK" && p.size() == 4)
            list.push_back({p[1].toLongLong(), p[2].toLongLong(), p[3].toLongLong()});
        else if (p.value(0) == "FAIL")
            ++*fails;
    }
    return list;
}
}

class TstSlipProcesses : public QObject
{
    Q_OBJECT
private slots:
    void twoProcessesAddToOneSlip();
    void killedWhileSaving();
};

void TstSlipProcesses::twoProcessesAddToOneSlip()
{
    SlipFixture f;
    QVERIFY(f.ready);
    const SlipStore st(SlipStore::Sale);
    const SlipResult first = st.InsertLine(0, 1, "2024-11-11", "00", {"0001", "", "1", "", "", "", ""});
    QVERIFY(first.ok());
    f.env.closeDatabase();

    const QString exe = QCoreApplication::applicationFilePath();
    const QString meeting = f.env.root() + "/meeting";
    QVERIFY(QDir().mkpath(meeting));
    const QStringList args{"--slip-writer", f.env.dbFile(), "sale", "lines", QString::number(first.sno), "500", "1", meeting};
    QProcess a, b;
    a.start(exe, args);
    b.start(exe, args);
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    QVERIFY2(a.waitForFinished(50000), "first writer did not finish");
    QVERIFY2(b.waitForFinished(50000), "second writer did not finish");
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    int failsA = 0, failsB = 0;
    const QList<Ack> ackA = acks(a.readAllStandardOutput(), &failsA);
    const QList<Ack> ackB = acks(b.readAllStandardOutput(), &failsB);
    QCOMPARE(failsA + failsB, 0);
    QCOMPARE(ackA.size(), 500);
    QCOMPARE(ackB.size(), 500);
    QSet<long long> seqs;
    for (const Ack &x : ackA + ackB)
        seqs.insert(x.seq);
    QCOMPARE(seqs.size(), 1000);
    // They really saved at the same time.
    QVERIFY(ackA.first().ms < ackB.last().ms && ackB.first().ms < ackA.last().ms);
    qInfo("first writer %lld..%lld ms, second %lld..%lld ms", 0LL, ackA.last().ms - ackA.first().ms,
          ackB.first().ms - ackA.first().ms, ackB.last().ms - ackA.first().ms);

    QVERIFY(f.env.openDatabase());
    QCOMPARE(f.count("SELECT COUNT(*) FROM sale_d WHERE mno = ?", {first.sno}), 1001LL);
    QCOMPARE(f.count("SELECT COUNT(DISTINCT seq) FROM sale_d WHERE mno = ?", {first.sno}), 1001LL);
    QCOMPARE(f.count("SELECT MAX(seq) FROM sale_d WHERE mno = ?", {first.sno}), 1001LL);
    QCOMPARE(f.count("SELECT COUNT(*) FROM sale_m"), 1LL);
}

void TstSlipProcesses::killedWhileSaving()
{
    SlipFixture f;
    QVERIFY(f.ready);
    f.env.closeDatabase();
    const QString exe = QCoreApplication::applicationFilePath();
    QList<Ack> all[2];
    for (int round = 0; round < 8; ++round) {
        const int k = round % 2;
        QProcess p;
        p.start(exe, {"--slip-writer", f.env.dbFile(), k == 0 ? "sale" : "exp", "mixed", "0", "100000"});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("ACK") && t.elapsed() < 20000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(50);
            out += p.readAllStandardOutput();
        }
        QVERIFY2(out.contains("ACK"), "the writer saved nothing");
        const int wait = QRandomGenerator::global()->bounded(5, 400);
        QElapsedTimer w;
        w.start();
        while (w.elapsed() < wait) {
            p.waitForReadyRead(5);
            out += p.readAllStandardOutput();
        }
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));
        out += p.readAllStandardOutput();
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        int fails = 0;
        all[k] += acks(out, &fails);
        QCOMPARE(fails, 0);

        // A fresh connection after the kill, as the next start of the program.
        DbConnection db;
        db.open(f.env.dbFile(), f.env.key());
        QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(db.scalar("PRAGMA foreign_key_check").isNull(), true);
        for (const char *m : {"sale", "expense"}) {
            const QString sql = QString("SELECT COUNT(*) FROM %1_m AS m WHERE NOT EXISTS (SELECT 1 FROM %1_d AS d WHERE d.mno = m.sno)").arg(m);
            QCOMPARE(db.scalar(sql).toLongLong(), 0LL);
        }
        for (int kk = 0; kk < 2; ++kk) {
            const QString table = kk == 0 ? "sale_d" : "expense_d";
            for (const Ack &x : all[kk])
                QVERIFY2(db.scalar("SELECT COUNT(*) FROM " + table + " WHERE mno = ? AND seq = ?", {x.sno, x.seq}).toLongLong() == 1,
                         qPrintable(QString("acknowledged %1 line %2/%3 is missing").arg(table).arg(x.sno).arg(x.seq)));
        }
        db.close();
    }
    QVERIFY(all[0].size() > 0 && all[1].size() > 0);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--slip-writer") == 0) {
        QCoreApplication app(argc, argv);
        return RunWriter(app.arguments());
    }
    QApplication app(argc, argv);
    InstallAppRules(app);
    TstSlipProcesses t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_slipprocesses.moc"
