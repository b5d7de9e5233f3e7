// Time of one slip save on a large database (made by gen_database), through the program's own
// connection settings (rollback journal, synchronous FULL) and its saving code.
// Usage: bench_slips <folder> [saves]
// Measures, each over <saves> saves (1000 unless given): an amount cell of a saved line, the
// vehicle cell of a saved line, a new line on a saved slip, a new slip with its first line,
// a line delete and a slip delete. What it adds it deletes again.
#include "BenchDb.h"
#include "core/db/DbConnection.h"
#include "core/db/DbKey.h"
#include "core/db/modMDB_Func.h"
#include "slips/modSlipSave.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {
void report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * ms.size()))]; };
    std::printf("%-34s n=%-5zu median %7.3f ms  p90 %7.3f  p99 %7.3f  max %7.3f\n", what, ms.size(), at(0.5), at(0.9),
                at(0.99), ms.back());
}

// What the disk under the database takes for one fdatasync of a small write: a commit with a
// rollback journal and synchronous FULL makes four of them (journal twice, its folder, the file).
double syncLatency(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + "/sync-probe.tmp");
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0)
        return -1;
    char block[4096] = {1};
    // Allocated first: what is timed is the overwrite, as of a database page.
    if (::pwrite(fd, block, sizeof block, 0) < 0 || ::fsync(fd) != 0) {
        ::close(fd);
        return -1;
    }
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        if (::pwrite(fd, block, sizeof block, 0) < 0)
            break;
        QElapsedTimer t;
        t.start();
        ::fdatasync(fd);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    ::close(fd);
    ::unlink(path.constData());
    if (ms.empty())
        return -1;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

bool timed(std::vector<double> &out, const std::function<SlipResult()> &f, SlipResult *r)
{
    QElapsedTimer t;
    t.start();
    *r = f();
    out.push_back(t.nsecsElapsed() / 1e6);
    if (!r->ok())
        std::fprintf(stderr, "save failed: %d %s\n", int(r->status), qPrintable(r->errText));
    return r->ok();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_slips <folder made by gen_database> [saves]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int n = argc > 2 ? std::atoi(argv[2]) : 1000;
    const QString dbFile = folder + "/home/DBS/dbMain.mdb";
    // The program's own opening: the settings every save runs with.
    if (!OpenBenchDatabase(folder))
        return 1;
    std::printf("%s: journal_mode=%s synchronous=%s, %lld trip lines, %lld expense lines\n", qPrintable(dbFile),
                qPrintable(gConn->scalar("PRAGMA journal_mode").toString()),
                qPrintable(gConn->scalar("PRAGMA synchronous").toString()),
                gConn->scalar("SELECT MAX(rowid) FROM sale_d").toLongLong(),
                gConn->scalar("SELECT MAX(rowid) FROM expense_d").toLongLong());
    const double sync = syncLatency(folder + "/home/DBS");
    std::printf("disk: fdatasync median %.3f ms (a commit makes 4: floor about %.1f ms)\n", sync, 4 * sync);
    const long long maxSno = gConn->scalar("SELECT MAX(sno) FROM sale_m").toLongLong();
    const long long maxEno = gConn->scalar("SELECT MAX(sno) FROM expense_m").toLongLong();
    QRandomGenerator rnd(7);
    const SlipStore sale(SlipStore::Sale), exp(SlipStore::Expense);
    auto officeOf = [](const SlipStore &st, long long sno) {
        return gConn->scalar("SELECT part FROM " + st.masterTable() + " WHERE sno = ?", {sno}).toInt();
    };

    std::vector<double> upd, updExp, veh, ins, newSlip, delLine, delSlip;
    std::vector<std::pair<long long, long long>> added;
    std::vector<long long> newSlips;
    SlipResult r;
    for (int i = 0; i < n; ++i) {
        const long long sno = 1 + rnd.bounded(int(maxSno));
        const long long seq = 1 + rnd.bounded(200);
        const QString amount = QString::number(rnd.bounded(0, 500) * 1000);
        if (!timed(upd, [&] { return sale.UpdateCell(sno, seq, 3 + i % 3, amount, 0); }, &r))
            return 1;
        const long long eno = 1 + rnd.bounded(int(maxEno));
        if (!timed(updExp, [&] { return exp.UpdateCell(eno, seq, 3, amount, 0); }, &r))
            return 1;
    }
    for (int i = 0; i < n; ++i) {
        const long long sno = 1 + rnd.bounded(int(maxSno));
        const long long seq = 1 + rnd.bounded(200);
        const int office = officeOf(sale, sno);
        const QString code = gConn->scalar("SELECT ccode FROM sale_d WHERE mno = ? AND seq = ?", {sno, seq}).toString();
        if (!timed(veh, [&] { return sale.UpdateCell(sno, seq, 1, code.toLower(), office); }, &r))
            return 1;
    }
    for (int i = 0; i < n; ++i) {
        const long long sno = 1 + rnd.bounded(int(maxSno));
        const int office = officeOf(sale, sno);
        // A new line's vehicle is checked: one of the office's own.
        const QString code = gConn->scalar("SELECT MIN(code) FROM car WHERE part = ?", {office}).toString();
        const QStringList cells{code, "1", "1000", "2000", "3000", "", "bench"};
        if (!timed(ins, [&] { return sale.InsertLine(sno, office, QString(), "00", cells); }, &r))
            return 1;
        added.push_back({r.sno, r.seq});
    }
    for (int i = 0; i < n; ++i) {
        const int office = 1 + rnd.bounded(9);
        const QString date = QDate(2020, 1, 1).addDays(rnd.bounded(1826)).toString(Qt::ISODate);
        const QString code = gConn->scalar("SELECT MIN(code) FROM car WHERE part = ?", {office}).toString();
        const QStringList cells{code, "1", "1000", "", "", "", "bench"};
        if (!timed(newSlip, [&] { return sale.InsertLine(0, office, date, "00", cells, [] { return true; }); }, &r))
            return 1;
        newSlips.push_back(r.sno);
    }
    for (const auto &a : added)
        if (!timed(delLine, [&] { return sale.DeleteLine(a.first, a.second); }, &r))
            return 1;
    for (long long s : newSlips)
        if (!timed(delSlip, [&] { return sale.DeleteSlip(s); }, &r))
            return 1;

    report("amount cell of a trip line", upd);
    report("amount cell of an expense line", updExp);
    report("vehicle cell (checked, lower case)", veh);
    report("new line on a saved slip", ins);
    report("new slip with its first line", newSlip);
    report("line delete (F4)", delLine);
    report("slip delete with its lines", delSlip);
    CloseDB();
    return 0;
}
