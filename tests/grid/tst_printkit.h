#pragma once
// Shared by the print tests: a real grid filled with rows, waiting for modal windows, PDF text.
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "grid/print/PrintRenderer.h"
#include "grid/print/PrintSource.h"
#include "grid/sheet/fpSpread.h"
#include "grid/sheet/modSpread60.h"
#include "grid/print/modSpreadPrint.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace printkit {

// The grids drawn as the program draws them at start (InitApp).
inline void prepare()
{
    gSpreadShadow = true;
}

// A list grid as the report windows design it: Korean column headers, a code, a name, amounts.
inline void fillGrid(fpSpread &g, int rows, int extraCols = 0)
{
    CommonSpreadDesign(&g, true, true, false, true, true);
    const int cols = 4 + extraCols;
    g.SetMaxCols(cols);
    g.SetText(1, 0, QStringLiteral("차량번호"));
    g.SetText(2, 0, QStringLiteral("기사명"));
    g.SetText(3, 0, QStringLiteral("수입금액"));
    g.SetText(4, 0, QStringLiteral("지출금액"));
    for (int c = 5; c <= cols; ++c)
        g.SetText(c, 0, QStringLiteral("항목%1").arg(c));
    g.SetColWidth(1, 10);
    g.SetColWidth(2, 12);
    g.SetColWidth(3, 12);
    g.SetColWidth(4, 12);
    for (int c = 5; c <= cols; ++c)
        g.SetColWidth(c, 12);
    SetNumberCell(&g, 3, 0, false, -1, true);
    SetNumberCell(&g, 4, 0, false, -1, true);
    g.SetMaxRows(rows);
    for (int r = 1; r <= rows; ++r) {
        QVector<QVariant> v{QStringLiteral("V%1").arg(r, 4, 10, QLatin1Char('0')), QStringLiteral("홍길동%1").arg(r),
                            r * 1000, -r};
        for (int c = 5; c <= cols; ++c)
            v << QStringLiteral("X%1-%2").arg(r).arg(c);
        g.SetRowValues(r, v);
    }
}

// Print properties as SpreadPreview makes them for a first print of a list window.
inline PrintProps listProps(const QString &title)
{
    PrintProps p;
    p.PrintMarginLeft = p.PrintMarginRight = p.PrintMarginTop = p.PrintMarginBottom = 720;
    p.PrintHeader = BuildPrintHeader(title, QString(), QStringLiteral("기간 : 2024.01.01 ~ 2024.01.31"));
    p.PrintFooter = BuildPrintFooter(true, QString(), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    return p;
}

inline int pageCount(const fpSpread &g, const PrintProps &p, const QPrinter &printer)
{
    GridPrintSource src(g);
    PrintRenderer r(src, p, PaperTwips(printer));
    return r.Layout() ? r.PageCount() : -1;
}

// The fewest rows that fill exactly `pages` pages.
inline int rowsForPages(int pages, const PrintProps &p, const QPrinter &printer)
{
    fpSpread g;
    for (int n = 1; n < 2000; n += 1) {
        fillGrid(g, n);
        if (pageCount(g, p, printer) == pages)
            return n;
    }
    return -1;
}

// Runs f on the modal window of type T once it is up and active, as the user meets it (f may
// open further modal windows); one that never becomes active is taken after half a second. A
// loaded machine can take many seconds to show a window, so it waits up to a minute in all.
// A dialog that f leaves open (a failed check) is closed, so that the test goes on.
template <class T>
void onModal(std::function<void(T *)> f, int tries = 3000)
{
    QTimer::singleShot(20, [f, tries] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (w && w->isVisible() && QApplication::activeWindow() != w && tries > 0 && !w->property("_waited").toBool()) {
            // Keys sent before the window manager activates the dialog go to the window below.
            const int waited = w->property("_waits").toInt() + 1;
            w->setProperty("_waits", waited);
            if (waited >= 25)
                w->setProperty("_waited", true);
            onModal<T>(f, tries - 1);
            return;
        }
        if (w && w->isVisible()) {
            QPointer<QDialog> d = qobject_cast<QDialog *>(w);
            f(w);
            if (d && d->isVisible())
                d->reject();
            return;
        }
        if (tries > 0)
            onModal<T>(f, tries - 1);
    });
}

// A click where a check box or option button takes it: on its box, not its middle.
inline void click(QAbstractButton *b)
{
    const bool box = qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, box ? QPoint(6, b->height() / 2) : b->rect().center());
}

// Types a text as key events, Korean characters included.
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }
}

inline QString pdfText(const QString &file, int first = 0, int last = 0)
{
    QStringList args;
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(last);
    args << QStringLiteral("-layout") << file << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfInfo(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString &file)
{
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(pdfInfo(file));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Prints a window's list as its user does: `act` (F7 or the print button), OK in the print
// dialog, Print in the preview, into the A4 PDF file `pdf`. Returns the file's text in one
// line; *previewed tells whether the preview came up.
inline QString printThroughPreview(const QString &pdf, const std::function<void()> &act, bool *previewed = nullptr)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(pdf);
    SetPrintTarget(&printer);
    // Shared: the waits may outlive this call when no window comes up.
    auto seen = std::make_shared<bool>(false);
    onModal<FrmSPPrint_PrintDlg>([](FrmSPPrint_PrintDlg *d) { QTest::mouseClick(d->Command2(), Qt::LeftButton); });
    onModal<FrmSPPrint_Preview>([seen](FrmSPPrint_Preview *p) {
        *seen = true;
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    act();
    SetPrintTarget(nullptr);
    if (previewed)
        *previewed = *seen;
    return pdfText(pdf).simplified();
}

// 프린터 설정 in the print dialog, and in the system's printer dialog the entry that begins
// with `entry` (a queue, or the file entry with `file`), then `choose` (further choices of
// that dialog), then its Print button.
inline bool choosePrinter(FrmSPPrint_PrintDlg *d, const QString &entry, const QString &file = QString(),
                          const std::function<void(QPrintDialog *)> &choose = nullptr)
{
    auto chosen = std::make_shared<bool>(false);
    onModal<QPrintDialog>([entry, file, chosen, choose](QPrintDialog *pd) {
        auto *list = pd->findChild<QComboBox *>(QStringLiteral("printers"));
        const int i = list ? list->findText(entry, Qt::MatchStartsWith) : -1;
        QStringList items;
        for (int k = 0; list && k < list->count(); ++k)
            items << list->itemText(k);
        QVERIFY2(i >= 0, qPrintable(entry + " not in: " + items.join(", ")));
        list->setCurrentIndex(i);
        if (!file.isEmpty()) {
            auto *name = pd->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(name && name->isEnabled());
            name->setText(file);
        }
        if (choose)
            choose(pd);
        for (QDialogButtonBox *bb : pd->findChildren<QDialogButtonBox *>())
            if (QPushButton *ok = bb->button(QDialogButtonBox::Ok)) {
                ok->click();
                break;
            }
        *chosen = !pd->isVisible();
    });
    QTest::mouseClick(d->Command4(), Qt::LeftButton);
    return *chosen;
}

// Presses 인쇄 in the print dialog; true when the print went and closed the windows, false
// when it failed (*bothOpen: the dialog and the preview stayed open).
inline bool pressPrint(FrmSPPrint_PrintDlg *d, bool *bothOpen)
{
    QTest::mouseClick(d->Command2(), Qt::LeftButton);
    QDialog *preview = OpenPrintWindow(PrintWindow::Preview);
    *bothOpen = d->isVisible() && preview && preview->isVisible();
    return !d->isVisible() && !(preview && preview->isVisible());
}

// What the system's printer dialog shows chosen: its printer entry and, for the file entry,
// " → " and the file name.
inline QString printerDialogChoice(QPrintDialog *pd)
{
    auto *list = pd->findChild<QComboBox *>(QStringLiteral("printers"));
    auto *name = pd->findChild<QLineEdit *>(QStringLiteral("filename"));
    QString out = list ? list->currentText() : QStringLiteral("<no list>");
    if (name && name->isEnabled())
        out += QStringLiteral(" → ") + name->text();
    return out;
}

// Opens 프린터 설정 in the print dialog and closes the system's printer dialog unchanged;
// returns what it showed chosen.
inline QString printerDialogShows(FrmSPPrint_PrintDlg *d)
{
    auto shown = std::make_shared<QString>(QStringLiteral("<no printer dialog>"));
    onModal<QPrintDialog>([shown](QPrintDialog *pd) { *shown = printerDialogChoice(pd); });
    QTest::mouseClick(d->Command4(), Qt::LeftButton);
    return *shown;
}

} // namespace printkit
