// Printing a real grid through the print entry, the preview and the print dialog into a PDF
// file, read back with pdftotext.
#include "AppTest.h"
#include "TestEnv.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "grid/print/cFpPreview.h"
#include "platform/RegistryStore.h"
#include "tst_printkit.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace printkit;

namespace {
const QString kTitle = QStringLiteral("차량별 수입지출");
const QString kCenter = QStringLiteral("기간 : 2024.01.01 ~ 2024.01.31");
// The key under which this report's print settings are stored: settings saved with
// RegistryStore::SaveSetting under it before a print are the ones SpreadPreview prints with, as
// the landscape and margin tests rely on.
const QString kKey = QStringLiteral("FrmRPT_car1");
}

// Each test prints a grid through SpreadPreview, answers the preview and the print dialog through
// onModal handlers registered beforehand, and then reads what landed in m_pdf.
class TestPrintGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printsToPdf_data();
    void printsToPdf();
    void refusedRanges_data();
    void refusedRanges();
    void marginsWithoutRoom();
    void hiddenAndSpannedCells();
    void currentPageAndSelection();
    void printerDialogOnThePrinter();

private:
    // Opens the preview for the grid and prints from the print dialog, set up by `dialog`.
    void printThroughPreview(fpSpread &grid, std::function<void(FrmSPPrint_PrintDlg *)> dialog);
    std::unique_ptr<TestEnv> m_env;
    // The PDF printer made the print target in init, so every print of a test lands in m_pdf; it
    // is made anew for each test.
    std::unique_ptr<QPrinter> m_printer;
    QString m_pdf;
    cFpPreview m_entry;
    int m_rows3 = 0; // rows of a grid that fills three portrait pages
    // The page count the preview reported when it opened, set by printThroughPreview; 0 until a
    // preview has opened.
    int m_shownPages = 0;
};

void TestPrintGrid::initTestCase()
{
    prepare();
    m_entry.SetAppName(QStringLiteral("Pelmora"));
}

void TestPrintGrid::init()
{
    m_env = std::make_unique<TestEnv>();
    m_pdf = m_env->root() + QStringLiteral("/out.pdf");
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setOutputFileName(m_pdf);
    SetPrintTarget(m_printer.get());
    // Worked out on the first init only and kept for later tests: it depends on listProps(kTitle)
    // and an A4 high-resolution printer, which every init sets up the same way.
    if (m_rows3 == 0)
        m_rows3 = rowsForPages(3, listProps(kTitle), *m_printer);
    // Zero would leave the three-page premise of the other tests unmet.
    QVERIFY(m_rows3 > 0);
}

void TestPrintGrid::cleanup()
{
    // The target is cleared before the printer is deleted, so the print code holds no pointer to a
    // deleted printer.
    SetPrintTarget(nullptr);
    m_printer.reset();
    m_env.reset();
}

// The handlers are registered before SpreadPreview, which blocks while the preview is open; the
// preview's handler records its page count and presses print, which opens the print dialog, whose
// handler lets `dialog` set it up and then presses Command2 to print.
void TestPrintGrid::printThroughPreview(fpSpread &grid, std::function<void(FrmSPPrint_PrintDlg *)> dialog)
{
    m_shownPages = 0;
    onModal<FrmSPPrint_Preview>([this](FrmSPPrint_Preview *p) {
        m_shownPages = p->PrintPageCount();
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([dialog](FrmSPPrint_PrintDlg *d) {
        dialog(d);
        QTest::mouseClick(d->Command2(), Qt::LeftButton);
    });
    m_entry.SpreadPreview(&grid, kKey, kTitle, QString(), kCenter, 1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
}

void TestPrintGrid::printsToPdf_data()
{
    // from and to of 0 mean no page range; extraCols widens the grid by that many columns.
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("extraCols");
    QTest::newRow("portrait, all pages") << false << false << 0 << 0 << 0;
    QTest::newRow("landscape") << true << false << 0 << 0 << 0;
    QTest::newRow("fit to page, wide grid") << false << true << 0 << 0 << 12;
    QTest::newRow("pages 2 to 3") << false << false << 2 << 3 << 0;
    // A range ending past the last of three pages prints up to the last page only.
    QTest::newRow("pages 2 to 9 (end clamped)") << false << false << 2 << 9 << 0;
}

void TestPrintGrid::printsToPdf()
{
    QFETCH(bool, landscape);
    QFETCH(bool, fit);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, extraCols);
    // Saved under kKey before the preview opens, so the preview and the print start in landscape;
    // expect mirrors it, 2 for landscape and 1 for portrait.
    if (landscape)
        RegistryStore::SaveSetting(QStringLiteral("Pelmora_PritSetUp"), kKey, QStringLiteral("PrintOrientation"),
                                   QStringLiteral("2"));
    fpSpread grid;
    fillGrid(grid, m_rows3, extraCols);
    PrintProps expect = listProps(kTitle);
    expect.PrintOrientation = landscape ? 2 : 1;
    expect.PrintScalingMethod = fit ? 1 : 0;
    // The total that each page's footer must show after the slash, whatever range is printed.
    const int total = pageCount(grid, expect, *m_printer);
    // A plain portrait grid of m_rows3 rows must take exactly three pages, the premise m_rows3 was
    // worked out for.
    if (!landscape && !fit && extraCols == 0)
        QCOMPARE(total, 3);
    if (fit) // without fitting, the wide grid goes across
        QVERIFY(pageCount(grid, listProps(kTitle), *m_printer) > total);

    printThroughPreview(grid, [&](FrmSPPrint_PrintDlg *d) {
        // Check1(7) turns on fitting; Option1(3) chooses a page range whose bounds are Text1(0)
        // and Text1(1).
        if (fit)
            click(d->Check1(7));
        if (from > 0) {
            click(d->Option1(3));
            d->Text1(0)->setText(QString::number(from));
            d->Text1(1)->setText(QString::number(to));
        }
    });
    // A plain portrait print shows three pages; landscape uses the saved orientation from expect,
    // while fitting, ticked only in the dialog, is left out of the preview's count.
    QCOMPARE(m_shownPages, landscape || fit ? pageCount(grid, [&] {
                 PrintProps p = expect;
                 if (fit) p.PrintScalingMethod = 0; // the preview opened before fit was ticked
                 return p;
             }(), *m_printer) : 3);

    const int first = from > 0 ? from : 1;
    // For the range 2 to 9 on three pages this gives first 2 and last 3, so two pages are expected
    // in the PDF.
    const int last = from > 0 ? std::min(to, total) : total;
    QCOMPARE(pdfPages(m_pdf), last - first + 1);
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    for (int page = first; page <= last; ++page) {
        // The PDF numbers its own pages from 1, so printed page 2 of the range 2 to 3 is page 1 of
        // the PDF.
        const QString text = pdfText(m_pdf, page - first + 1, page - first + 1);
        QVERIFY2(text.contains(kTitle), qPrintable(text));
        QVERIFY2(text.contains(kCenter), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("차량번호")) && text.contains(QStringLiteral("지출금액")), qPrintable(text));
        // The footer keeps the grid's page numbers and total even when only a range is printed.
        QVERIFY2(text.contains(QStringLiteral("Page:%1/%2").arg(page).arg(total)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("출력일:") + date), qPrintable(text));
        if (fit)
            QVERIFY2(text.contains(QStringLiteral("항목16")), qPrintable(text));
    }
    const QString all = pdfText(m_pdf);
    if (first == 1) {
        QVERIFY(all.contains(QStringLiteral("V0001")));
        // Followed by a space or a line end, so that 홍길동10 and later names do not count as the
        // first row.
        QVERIFY(all.contains(QStringLiteral("홍길동1 ")) || all.contains(QStringLiteral("홍길동1\n")));
        QVERIFY(all.contains(QStringLiteral("1,000")));
    } else {
        // A print starting at page 2 must not contain the footer of page 1.
        QVERIFY(!all.contains(QStringLiteral("Page:1/")));
    }
    // The last row's number, padded to four digits: 87 rows would give V0087.
    if (last == total)
        QVERIFY(all.contains(QStringLiteral("V%1").arg(m_rows3, 4, 10, QLatin1Char('0'))));
    // The document is named after what is printed.
    QVERIFY2(QRegularExpression(QStringLiteral("Title:\\s+") + kTitle + QStringLiteral("\n")).match(pdfInfo(m_pdf)).hasMatch(),
             qPrintable(pdfInfo(m_pdf)));
    const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
    const auto m = size.match(pdfInfo(m_pdf));
    QVERIFY(m.hasMatch());
    // pdfinfo reports width x height, so a landscape page is wider than it is tall.
    QCOMPARE(m.captured(1).toDouble() > m.captured(2).toDouble(), landscape);
}

void TestPrintGrid::refusedRanges_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("page 0") << "0" << "2" << "페이지 번호는 1에서 32767 사이의 정수로 입력하십시오.";
    QTest::newRow("reversed") << "3" << "2" << "인쇄할 페이지 범위가 올바르지 않습니다.";
    // Pages 4 to 5 of a three-page grid: nothing left to print.
    QTest::newRow("past the last page") << "4" << "5" << "인쇄할 페이지가 없습니다. 마지막 페이지는 3 페이지입니다.";
    // A fraction gets the same message as page 0.
    QTest::newRow("not a whole number") << "1.5" << "2" << "페이지 번호는 1에서 32767 사이의 정수로 입력하십시오.";
}

void TestPrintGrid::refusedRanges()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    fpSpread grid;
    fillGrid(grid, m_rows3);
    BoxAnswerer boxes;
    bool stillOpen = false;
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    // The bad range is printed, the dialog must stay open, Command3 then closes it, and the
    // preview still open is closed on the next event-loop turn so that SpreadPreview returns.
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        click(d->Option1(3));
        d->Text1(0)->setText(from);
        d->Text1(1)->setText(to);
        QTest::mouseClick(d->Command2(), Qt::LeftButton);
        stillOpen = d->isVisible();
        QTest::mouseClick(d->Command3(), Qt::LeftButton);
        if (auto *p = qobject_cast<FrmSPPrint_Preview *>(OpenPrintWindow(PrintWindow::Preview)))
            QTimer::singleShot(0, p, [p] { p->ButtonClicked(FrmSPPrint_Preview::ColClose); });
    });
    m_entry.SpreadPreview(&grid, kKey, kTitle, QString(), kCenter, 1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
    QVERIFY(stillOpen);
    // The refusal is shown once, in one box, and no PDF is written.
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY2(boxes.texts().first().startsWith(message), qPrintable(boxes.texts().first()));
    QVERIFY(!QFile::exists(m_pdf));
}

void TestPrintGrid::marginsWithoutRoom()
{
    // Stored margins of 5 inches top and bottom leave no room on A4: a clear message, nothing printed.
    for (const char *k : {"PrintMarginTop", "PrintMarginBottom"})
        RegistryStore::SaveSetting(QStringLiteral("Pelmora_PritSetUp"), kKey, QLatin1String(k), QStringLiteral("5.5"));
    fpSpread grid;
    fillGrid(grid, 5);
    BoxAnswerer boxes;
    int shown = -1;
    onModal<FrmSPPrint_Preview>([&](FrmSPPrint_Preview *p) {
        shown = p->PrintPageCount();
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        QTest::mouseClick(d->Command2(), Qt::LeftButton);
        QTest::mouseClick(d->Command3(), Qt::LeftButton);
        // Queued without a context object, so it runs after the dialog has closed and closes the
        // preview that is left open.
        QTimer::singleShot(0, [] {
            if (auto *p = qobject_cast<FrmSPPrint_Preview *>(OpenPrintWindow(PrintWindow::Preview)))
                p->ButtonClicked(FrmSPPrint_Preview::ColClose);
        });
    });
    m_entry.SpreadPreview(&grid, kKey, kTitle, QString(), kCenter, 1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
    // The margins leave no room, so the preview has no pages to show.
    QCOMPARE(shown, 0);
    // Every box shown must be the margin message; at least two are expected.
    QVERIFY(boxes.texts().size() >= 2);
    for (const QString &t : boxes.texts())
        QVERIFY2(t.startsWith(QStringLiteral("여백이 너무 커서 인쇄할 공간이 없습니다.")), qPrintable(t));
    QVERIFY(!QFile::exists(m_pdf));
}

void TestPrintGrid::hiddenAndSpannedCells()
{
    fpSpread grid;
    fillGrid(grid, 6);
    // Hiding row 2 removes V0002; hiding column 2 removes the driver names and their 기사명 header.
    grid.SetRow(2);
    grid.SetRowHidden(true);
    grid.SetCol(2);
    grid.SetColHidden(true);
    grid.AddCellSpan(1, 4, 1, 2); // V0004 over rows 4 and 5: V0005 is covered
    // Printed without row headers.
    RegistryStore::SaveSetting(QStringLiteral("Pelmora_PritSetUp"), kKey, QStringLiteral("CheckBox_1"), QStringLiteral("0"));
    printThroughPreview(grid, [](FrmSPPrint_PrintDlg *) {});
    const QString text = pdfText(m_pdf);
    QVERIFY(text.contains(QStringLiteral("V0001")));
    QVERIFY(!text.contains(QStringLiteral("V0002")));
    QVERIFY(!text.contains(QStringLiteral("홍길동")));
    QVERIFY(!text.contains(QStringLiteral("기사명")));
    QVERIFY(text.contains(QStringLiteral("V0004")));
    QVERIFY(!text.contains(QStringLiteral("V0005")));
    QVERIFY(text.contains(QStringLiteral("V0006")));
}

void TestPrintGrid::currentPageAndSelection()
{
    fpSpread grid;
    fillGrid(grid, m_rows3);
    // The current page is the one the preview shows.
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColNext), Qt::LeftButton);
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([](FrmSPPrint_PrintDlg *d) {
        click(d->Option1(2));
        QTest::mouseClick(d->Command2(), Qt::LeftButton);
    });
    m_entry.SpreadPreview(&grid, kKey, kTitle, QString(), kCenter, 1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
    QCOMPARE(pdfPages(m_pdf), 1);
    QVERIFY(pdfText(m_pdf).contains(QStringLiteral("Page:2/3")));

    // The selected cells: rows 5 to 8 of the first two columns, on one page of their own.
    QFile::remove(m_pdf);
    // The model's indexes start at 0, so rows 4 to 7 and columns 0 to 1 are rows 5 to 8 and
    // columns 1 to 2 as the grid counts them, which SelBlockRow and SelBlockCol2 confirm.
    grid.selectionModel()->select(QItemSelection(grid.model()->index(4, 0), grid.model()->index(7, 1)),
                                  QItemSelectionModel::ClearAndSelect);
    QCOMPARE(grid.SelBlockRow(), 5);
    QCOMPARE(grid.SelBlockCol2(), 2);
    // Option1(1) prints the selection, numbered as a print of its own, Page:1/1.
    printThroughPreview(grid, [](FrmSPPrint_PrintDlg *d) { click(d->Option1(1)); });
    const QString text = pdfText(m_pdf);
    QCOMPARE(pdfPages(m_pdf), 1);
    QVERIFY2(text.contains(QStringLiteral("Page:1/1")), qPrintable(text));
    for (const char *in : {"V0005", "V0008", "홍길동8", "차량번호", "기사명"})
        QVERIFY2(text.contains(QString::fromUtf8(in)), in);
    // Rows and columns outside the selection must not be printed.
    for (const char *out : {"V0004", "V0009", "수입금액", "5,000"})
        QVERIFY2(!text.contains(QString::fromUtf8(out)), out);
}

void TestPrintGrid::printerDialogOnThePrinter()
{
    // "프린터 설정" shows the system's printer dialog on the printer that printing uses.
    fpSpread grid;
    fillGrid(grid, 3);
    QPrinter *shown = nullptr;
    // Command4 opens the system dialog; this handler records the printer it was given and rejects
    // it, leaving the settings as they were.
    onModal<QPrintDialog>([&](QPrintDialog *pd) {
        shown = pd->printer();
        pd->reject();
    });
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([](FrmSPPrint_PrintDlg *d) {
        QTest::mouseClick(d->Command4(), Qt::LeftButton);
        QTest::mouseClick(d->Command2(), Qt::LeftButton);
    });
    m_entry.SpreadPreview(&grid, kKey, kTitle, QString(), kCenter, 1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
    QCOMPARE(shown, m_printer.get());
    // After the rejected dialog, printing still goes to the test's printer: Command2 prints the
    // three rows onto one page of m_pdf.
    QCOMPARE(&PrintPrinter(), m_printer.get());
    QCOMPARE(pdfPages(m_pdf), 1);
}

PELMORA_TEST_MAIN(TestPrintGrid)
#include "tst_printgrid.moc"
