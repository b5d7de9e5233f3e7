// Time and peak memory of printing the vehicle-by-day income/expense report of office 1 over
// one year and over five years (the database made by gen_database) onto a print queue: as the
// program prints (the document written into the file that goes), beside the document made in
// memory first and then handed on (as the program printed before).
// Usage: bench_print <folder made by gen_database>; CUPS_SERVER names a print service whose
// default queue takes the jobs (bench_print.sh starts one of its own).
#include "BenchDb.h"
#include "controls/AppRules.h"
#include "core/db/DbKey.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modAreaPart.h"
#include "core/util/modMain.h"
#include "controls/VXTerm.h"
#include "grid/print/PrintQueue.h"
#include "grid/print/PrintRenderer.h"
#include "grid/print/PrintSource.h"
#include "grid/print/modSpreadPrint.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include "reports/FrmRPT_car1.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>

namespace {

// Resident memory now and at its peak since the last reset, in MB.
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct Run
{
    double seconds = 0;
    double peakRise = 0; // MB over the resident memory at the start
    bool ok = false;
    QString error;
};

Run measure(const std::function<bool(QString *)> &print)
{
    Run r;
    const double before = statusMb("VmRSS:");
    resetPeak();
    QElapsedTimer t;
    t.start();
    r.ok = print(&r.error);
    r.seconds = t.nsecsElapsed() / 1e9;
    r.peakRise = statusMb("VmHWM:") - before;
    return r;
}

// As the program printed before: the whole document in memory, then written out and sent.
bool inMemoryFirst(const PrintSource &src, const PrintProps &props, QPrinter &printer, QString *error)
{
    printer.setFullPage(true);
    printer.setPageOrientation(props.PrintOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    PrintRenderer r(src, props, PaperTwips(printer));
    if (!r.Layout(error))
        return false;
    printer.setDocName(props.PrintJobName);
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(printer.resolution());
        QPageLayout layout = printer.pageLayout();
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        QPainter p(&writer);
        const double k = writer.resolution() / 1440.0;
        for (int page = 1; page <= r.PageCount(); ++page) {
            if (page > 1)
                writer.newPage();
            p.save();
            p.scale(k, k);
            r.PaintPage(p, page);
            p.restore();
        }
    }
    QTemporaryFile doc;
    if (!doc.open() || doc.write(pdf) != pdf.size())
        return false;
    return SendPrintJob(printer, doc, error);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program's look sets the fonts and so the rows a page holds: without it the pages are not the program's.
    InstallAppRules(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_print <folder made by gen_database>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!OpenBenchDatabase(folder))
        return 1;
    gSubTotalMode = 1;
    gSpreadShadow = true;
    LoadAreaPartNames();
    gPrintAppName = gAppTitle; // the print settings are the program's: Pelmora_PritSetUp
    QStringList queues;
    QString queue;
    QString err;
    if (!PrintQueueNames(&queues, &queue, &err) || queue.isEmpty()) {
        std::fprintf(stderr, "no default print queue: %s\n", err.toUtf8().constData());
        return 1;
    }

    struct Case { const char *name; QString d1, d2; };
    const Case cases[] = {{"office 1, one year (2023)", "2023-01-01", "2023-12-31"},
                          {"office 1, all five years", "2020-01-01", "2024-12-31"}};
    for (const Case &c : cases) {
        FrmRPT_car1 w;
        w.resize(1000, 800);
        w.show();
        w.hmDate->setText1(c.d1);
        w.hmDate->setText2(c.d2);
        QApplication::processEvents();
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(w.spList, &f5);
        QApplication::processEvents();
        GridPrintSource src(*w.spList);
        // The window's print settings as its Print button sets them up: its margins, the fit to
        // the page it offers, and whatever is stored for it (nothing, in a new database).
        const ListFrame::FrameSetup &frame = w.frameSetup();
        gPrintRegKey = frame.name;
        gPrintScaleMethod = 1;
        PrintProps props;
        ApplyPrintSettings(props, frame.caption, gPrintHeadLeft, QStringLiteral("( 전표일자: %1 ~ %2 )").arg(c.d1, c.d2),
                           1, frame.marginLeft, frame.marginRight, frame.marginTop, frame.marginBottom, true, QString());
        QPrinter printer(QPrinterInfo::printerInfo(queue), QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        PrintRenderer layout(src, props, PaperTwips(printer));
        const int pages = layout.Layout() ? layout.PageCount() : -1;
        std::printf("%s: %d grid rows, %d pages, to queue %s\n", c.name, w.spList->MaxRows(), pages,
                    queue.toUtf8().constData());
        const Run now = measure([&](QString *e) { return PrintSheet(src, props, printer, e); });
        const Run before = measure([&](QString *e) { return inMemoryFirst(src, props, printer, e); });
        for (const auto &[label, r] : {std::pair<const char *, const Run &>{"into the file that goes", now},
                                       {"in memory first (before)", before}})
            std::printf("  %-26s %7.2f s   peak memory +%6.1f MB%s%s\n", label, r.seconds, r.peakRise,
                        r.ok ? "" : "   FAILED: ", r.ok ? "" : r.error.toUtf8().constData());
    }
    CloseDB();
    return 0;
}
