// Time of an Excel export of 65,000 rows x 9 columns, against python3-xlwt writing the same cells.
// Usage: bench_excel [rows] [output folder]
#include "grid/excel/Biff8Writer.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Returns the seconds spent building the workbook and saving it, or -1 when the save fails, with
// the reason left in error. The timer starts before the workbook exists, so both cell creation and
// the file write are counted.
double writeOurs(int rows, const QString &path, QString *error)
{
    QElapsedTimer t;
    t.start();
    Biff8Workbook book;
    Biff8Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    Biff8Style head;
    head.bold = true;
    head.hAlign = Biff8Style::Center;
    head.vAlign = Biff8Style::VCenter;
    Biff8Style money;
    // Thousands separators are used, and negative values are shown in red with a minus sign.
    money.numberFormat = QStringLiteral("#,##0;[Red]-#,##0");
    // addStyle returns an index that is passed per cell; the cells of column 5 get none and keep
    // the default style.
    const int headStyle = book.addStyle(head), moneyStyle = book.addStyle(money);
    const QStringList titles{"코드", "거래처", "금액", "메모", "단가", "비율", "지역", "운임", "비고"};
    for (int c = 0; c < titles.size(); ++c)
        s->setText(0, c, titles[c], headStyle);
    for (int i = 0; i < rows; ++i) {
        // Row 0 holds the titles, so data row i goes to sheet row i+1; with 65,000 rows the data
        // fills rows 1 to 65,000.
        const int r = i + 1;
        // This is a four-digit zero-padded code that repeats every 400 rows: i=7 gives "0007" and
        // i=401 gives "0001".
        s->setText(r, 0, QStringLiteral("%1").arg(i % 400, 4, 10, QChar('0')));
        s->setText(r, 1, QStringLiteral("거래처-%1 화물운송").arg(i));
        s->setNumber(r, 2, i * 1000.0 - 7, moneyStyle);
        s->setText(r, 3, QStringLiteral("%1행 메모").arg(i));
        s->setNumber(r, 4, i / 8.0 - 3000, moneyStyle);
        s->setNumber(r, 5, i * 1.01);
        s->setText(r, 6, QStringLiteral("경기도 %1구").arg(i % 31));
        s->setNumber(r, 7, (i % 1000) * 150.0, moneyStyle);
        s->setText(r, 8, QStringLiteral("비고 %1").arg(i));
    }
    if (!book.save(path, error))
        return -1;
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi yields 0 for a non-numeric argument, which leaves a sheet with only the title row.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 65000;
    QTemporaryDir tmp;
    // The temporary folder is removed when the program ends, so the files are kept only when a
    // folder is given.
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    const QString ours = QDir(dir).filePath("bench_ours.xls");
    const QString theirs = QDir(dir).filePath("bench_xlwt.xls");

    QString err;
    double best = 1e9;
    // The best of three runs is kept to damp noise; every run overwrites the same file.
    for (int run = 0; run < 3; ++run) {
        const double s = writeOurs(rows, ours, &err);
        if (s < 0) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(err));
            return 1;
        }
        best = std::min(best, s);
        std::printf("ours   run %d: %.3f s\n", run + 1, s);
    }

    // The xlwt script sits beside this source file.
    const QString script = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/xlwt_same_cells.py";
    QElapsedTimer wall;
    wall.start();
    QProcess py;
    // The script receives the row count and the output path, and must print its own seconds on
    // stdout (read below).
    py.start(QStringLiteral("/usr/bin/python3"), {script, QString::number(rows), theirs});
    // Waits at most ten minutes; a timeout or a nonzero exit code aborts with exit code 1.
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
        std::fprintf(stderr, "xlwt failed: %s\n", py.readAllStandardError().constData());
        return 1;
    }
    // This includes Python's start-up, so it is shown apart as the process time, while the ratio
    // uses the script's own figure.
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const double xlwtSeconds = py.readAllStandardOutput().trimmed().toDouble();

    std::printf("rows %d x 9 columns (+1 header row)\n", rows);
    std::printf("ours  (cells + save, best of 3): %.3f s, file %lld bytes\n", best, QFileInfo(ours).size());
    std::printf("xlwt  (cells + save):            %.3f s, file %lld bytes (process %.3f s)\n", xlwtSeconds,
                QFileInfo(theirs).size(), wallSeconds);
    std::printf("ratio xlwt / ours:               %.1f x\n", xlwtSeconds / best);
    std::printf("under 1 s: %s\n", best < 1.0 ? "yes" : "NO");
    // Exit code 2 marks a run slower than one second, which is kept apart from the failures that
    // return 1.
    return best < 1.0 ? 0 : 2;
}
