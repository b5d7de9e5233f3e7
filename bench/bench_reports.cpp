// Time of the vehicle-by-day income/expense report (F5 to the grid shown with its total and
// subtotal rows) against its two queries alone, on the database made by gen_database
// (5 years x 9 offices x 200 vehicles).
// Usage: bench_reports <folder made by gen_database> [runs] [report]
// With "report" as third argument only the report runs (for a profiler).
#include "controls/AppRules.h"
#include "BenchDb.h"
#include "core/db/DbKey.h"
#include "core/util/modAreaPart.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "reports/FrmRPT_car1.h"
#include "reports/RptQuery.h"
#include "controls/VXTerm.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>

namespace {

double seconds(QElapsedTimer &t) { return t.nsecsElapsed() / 1e9; }

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The report's two line queries, through the data layer as the report runs them (row by
// row, every field read), nothing else.
double queriesAlone(const RptFilter &f, int *rows)
{
    QVariantList p;
    const QString where = RptQuery::FilterSql(f, p);
    const QString k = QStringLiteral("d.ccode, m.dealdate");
    qint64 sink = 0;
    auto read = [&sink](const DbRow &r) {
        sink += r.utf8(0).size() + r.utf8(1).size();
        for (int i = 2; i < r.count(); ++i)
            sink += r.int64(i);
    };
    QElapsedTimer t;
    t.start();
    *rows = gConn->each(RptQuery::SalesLinesSql(k, where), p, read);
    *rows += gConn->each(RptQuery::ExpenseLinesSql(k, where), p, read);
    const double s = seconds(t);
    if (sink == 42)
        std::printf(" ");
    return s;
}

// The same two queries materialised as recordsets (every value a QVariant).
double queriesAsRecordsets(const RptFilter &f)
{
    QVariantList p;
    const QString where = RptQuery::FilterSql(f, p);
    const QString k = QStringLiteral("d.ccode, m.dealdate");
    QElapsedTimer t;
    t.start();
    Recordset a = gConn->query(RptQuery::SalesLinesSql(k, where), p);
    Recordset b = gConn->query(RptQuery::ExpenseLinesSql(k, where), p);
    return seconds(t);
}

// For comparison: the same sums grouped and ordered by the database itself.
double groupedQueries(const RptFilter &f, int *rows)
{
    QVariantList p;
    const QString where = RptQuery::FilterSql(f, p);
    const QString from = QStringLiteral(" m INNER JOIN %1 d ON m.sno = d.mno WHERE ") + where +
                         QStringLiteral(" GROUP BY d.ccode, m.dealdate ORDER BY d.ccode, m.dealdate");
    QElapsedTimer t;
    t.start();
    Recordset a = gConn->query(QStringLiteral("SELECT d.ccode, m.dealdate, SUM(d.hesu), SUM(d.card), SUM(d.cash), "
                                              "SUM(d.total) FROM sale_m") + from.arg("sale_d"), p);
    Recordset b = gConn->query(QStringLiteral("SELECT d.ccode, m.dealdate, SUM(d.total) FROM expense_m") +
                                   from.arg("expense_d"), p);
    const double s = seconds(t);
    *rows = a.RecordCount() + b.RecordCount();
    return s;
}

// F5 on the open report to the grid painted with its totals and subtotals.
double reportRun(FrmRPT_car1 *w, const RptFilter &f, int *gridRows)
{
    w->hmDate->setText1(f.date1);
    w->hmDate->setText2(f.date2);
    QApplication::processEvents();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(w->spList, &press);
    w->spList->repaint();
    QApplication::processEvents();
    const double s = seconds(t);
    *gridRows = w->spList->MaxRows();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Laid out and drawn as the program does it.
    InstallAppRules(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_reports <folder made by gen_database> [runs]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bool reportOnly = argc > 3 && QByteArray(argv[3]) == "report";
    if (!OpenBenchDatabase(folder))
        return 1;
    gSubTotalMode = 1;
    gSpreadShadow = true;
    LoadAreaPartNames();

    auto *w = new FrmRPT_car1;
    w->resize(1000, 800);
    w->show();
    QApplication::processEvents();

    struct Case { const char *name; QString d1, d2; };
    const Case cases[] = {{"office 1, one year (2023)", "2023-01-01", "2023-12-31"},
                          {"office 1, all five years", "2020-01-01", "2024-12-31"}};
    for (const Case &c : cases) {
        RptFilter f;
        f.office = 1;
        f.date1 = c.d1;
        f.date2 = c.d2;
        QVector<double> q, r, g, m;
        int qRows = 0, gRows = 0, sqlRows = 0;
        queriesAlone(f, &qRows); // warm the page cache
        // The first F5 in a newly opened window (nothing of an earlier run to reuse).
        double fresh = 0;
        {
            FrmRPT_car1 first;
            first.resize(1000, 800);
            first.show();
            QApplication::processEvents();
            fresh = reportRun(&first, f, &gRows);
        }
        if (reportOnly) {
            for (int i = 0; i < runs; ++i)
                r << reportRun(w, f, &gRows);
            std::printf("%s: report F5 to grid shown %.3f s (%d grid rows)\n", c.name, median(r), gRows);
            continue;
        }
        for (int i = 0; i < runs; ++i) {
            q << queriesAlone(f, &qRows);
            r << reportRun(w, f, &gRows);
            g << groupedQueries(f, &sqlRows);
            m << queriesAsRecordsets(f);
        }
        const double mq = median(q), mr = median(r), mg = median(g), mm = median(m);
        std::printf("%s (median of %d):\n  its two queries alone   %.3f s (%d lines)\n"
                    "  report F5 to grid shown %.3f s (%d grid rows)   ratio %.2f\n"
                    "  [the first F5 in a newly opened window: %.3f s]\n"
                    "  [the same sums grouped by the database: %.3f s, %d rows]\n"
                    "  [the two queries as recordsets: %.3f s]\n",
                    c.name, runs, mq, qRows, mr, gRows, mr / mq, fresh, mg, sqlRows, mm);
    }
    delete w;
    CloseDB();
    return 0;
}
