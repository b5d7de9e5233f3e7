// Grid benchmark (plain timed run, not a test):
//  1. a report of 365,000 rows x 9 columns read from a database recordset: fill, total row,
//     subtotals per vehicle, shown once; time and peak memory;
//  2. one cell edit in a 10,000-row slip grid with a per-row SUM column and a total row.
// Run: QT_QPA_PLATFORM=offscreen ./bench_grid [rows]
#include "controls/AppRules.h"
#include "core/db/DbConnection.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

// CPU time of this thread in ms: the figures do not depend on what else the machine runs.
static qint64 cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Peak resident memory of the process in kB, taken from the VmHWM line of /proc/self/status;
// returns -1 if the file cannot be read or has no such line.
static long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Laid out and drawn as the program does it.
    InstallAppRules(app);
    const int rows = argc > 1 ? atoi(argv[1]) : 365000;
    gSubTotalMode = 1;
    gSpreadShadow = true;

    QTemporaryDir dir;
    DbConnection db;
    db.open(dir.filePath(QStringLiteral("bench.db")), QByteArray(), false, true);
    db.execScript(QStringLiteral("CREATE TABLE t(ccode TEXT, dealdate TEXT, a INTEGER, b INTEGER, c INTEGER, d INTEGER, e INTEGER, f INTEGER, bigo TEXT);"));
    {
        // All inserts share one transaction, so the database commits once rather than once per
        // row.
        DbTransaction tx(db);
        for (int i = 0; i < rows; ++i) {
            // Ten consecutive rows share a vehicle: i=0..9 give "0000" and i=10 gives "0001", so
            // 365,000 rows give 36,500 vehicles, which the subtotals group on.
            const int car = i / 10;
            db.exec(QStringLiteral("INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?)"),
                    {QStringLiteral("%1").arg(car, 4, 10, QLatin1Char('0')), QStringLiteral("2024-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                     i % 97, (i * 7) % 1000, (i * 13) % 5000, (i * 17) % 3000, (i * 3) % 7000, (i * 11) % 2000,
                     QStringLiteral("비고 %1").arg(i % 50)});
        }
        tx.commit();
    }
    // This baseline is taken after the table is built and before any grid work.
    const long before = peakKb();

    fpSpread grid;
    grid.resize(1000, 700);
    grid.SetMaxCols(9);
    CommonSpreadDesign(&grid, true, true, false, true, true);
    for (int c = 3; c <= 8; ++c) SetNumberCell(&grid, c, 0, false, -1, true);
    grid.SetColMerge(1, 1);
    // Column 8 is selected with row -1 before the formula is set; as in the slip grid below, the
    // column then holds column 6 minus column 7 of its own row.
    grid.SetCol(8);
    grid.SetRow(-1);
    grid.SetFormula(QStringLiteral("RC6-RC7"));

    // The clock records the CPU time at construction, and every elapsed() call is cumulative from
    // there, so each phase printed below is a difference of two readings.
    struct Clock { qint64 c0 = cpuMs(); QElapsedTimer w; Clock() { w.start(); } qint64 elapsed() const { return cpuMs() - c0; } } t;
    Recordset rs = db.query(QStringLiteral("SELECT * FROM t"));
    const qint64 tQuery = t.elapsed();
    const long afterQuery = peakKb();
    grid.SetMaxRows(0);
    // Drawing stays off while the cells are filled and the totals added, and is switched back on
    // just before showing.
    grid.SetReDraw(false);
    grid.SetMaxRows(rs.RecordCount());
    int r = 0;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        ++r;
        grid.SetText(1, r, rs.Fields(0));
        grid.SetText(2, r, rs.Fields(1));
        // Fields 2 to 6 go to grid columns 3 to 7; field 7 is not copied, because column 8 holds
        // the formula. Field 8 goes to column 9.
        for (int k = 2; k <= 6; ++k) grid.SetText(k + 1, r, rs.Fields(k));
        grid.SetText(9, r, rs.Fields(8));
    }
    const long afterFill = peakKb();
    // The recordset is closed only after the afterFill reading, so that figure includes both the
    // recordset and the filled grid.
    rs.close();
    const qint64 tFill = t.elapsed();
    AddTotalRow(&grid, 1, true, QStringLiteral("[합 계]"));
    for (int c = 3; c <= 7; ++c) SetColumnSumFormula(&grid, c);
    const qint64 tTotal = t.elapsed();
    InsertSubTotal(&grid, 1, {3, 4, 5, 6, 7}, 4, 2, 0, 1, true, 0, false, 0, false, 0, true, 0,
                   QStringLiteral("[차량계]"), 0);
    const qint64 tSub = t.elapsed();
    grid.SetActiveCell(1, grid.MaxRows());
    grid.SetReDraw(true);
    grid.show();
    // Pending events are handled and a repaint is forced, so the first real paint falls inside the
    // measured time.
    QApplication::processEvents();
    grid.viewport()->repaint();
    const qint64 tShow = t.elapsed();
    std::printf("report: %d data rows -> %d grid rows; total %s, net %s\n", rows, grid.MaxRows(),
                qPrintable(grid.DisplayText(3, grid.MaxRows())), qPrintable(grid.DisplayText(8, grid.MaxRows())));
    std::printf("  CPU time: query %lld ms, fill %lld ms, total row %lld ms, subtotals %lld ms, show %lld ms:"
                " %lld ms from the query on, %lld ms from the recordset on (wall clock %lld ms)\n",
                tQuery, tFill - tQuery, tTotal - tFill, tSub - tTotal, tShow - tSub, tShow, tShow - tQuery,
                qint64(t.w.elapsed()));
    // Dividing by 1024 turns kB into MB, rounding down.
    std::printf("  peak memory %ld MB (before the query %ld MB, after the query %ld MB, after the fill %ld MB)\n",
                peakKb() / 1024, before / 1024, afterQuery / 1024, afterFill / 1024);

    // Slip-like grid: 10,000 rows, column 6 = RC3+RC4+RC5, total row summing 2..6.
    fpSpread slip;
    slip.resize(800, 600);
    slip.SetMaxCols(7);
    CommonSpreadDesign(&slip, false, true, false, true, true);
    for (int c = 2; c <= 6; ++c) SetNumberCell(&slip, c, 0, true, -1, true);
    slip.SetCol(6);
    slip.SetRow(-1);
    slip.SetFormula(QStringLiteral("RC3+RC4+RC5"));
    slip.SetReDraw(false);
    slip.SetMaxRows(10000);
    for (int i = 1; i <= 10000; ++i)
        for (int c = 2; c <= 5; ++c) slip.SetInteger(c, i, i % 100 + c);
    AddTotalRow(&slip, 1, true, QStringLiteral("[합 계]"));
    for (int c = 2; c <= 6; ++c) SetColumnSumFormula(&slip, c);
    slip.SetReDraw(true);
    slip.show();
    QApplication::processEvents();
    int changes = 0;
    // Connected only after the fill, so the count covers just the timed edits.
    QObject::connect(&slip, &fpSpread::Change, [&](int, int) { ++changes; });
    const int edits = 1000;
    QElapsedTimer te;
    te.start();
    // The step of 37 spreads the edits over the rows: i=0 edits row 1, i=1 row 38, and i=271 row
    // 28. Because 37 shares no factor with 10,000, the 1000 edits hit 1000 distinct rows.
    for (int i = 0; i < edits; ++i) slip.SetInteger(3, 1 + (i * 37) % 10000, i);
    // Nanoseconds per edit are turned into milliseconds.
    const double perEdit = double(te.nsecsElapsed()) / edits / 1e6;
    std::printf("slip: one cell edit in 10,000 rows with a row-sum column and a total row: %.4f ms per edit"
                " (%d formula results changed in %d edits), total %s\n",
                perEdit, changes, edits, qPrintable(slip.DisplayText(6, slip.MaxRows())));
    return 0;
}
