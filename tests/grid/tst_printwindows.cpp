// The print windows driven as the user does: preview toolbar, print dialog, page setup,
// header and footer editor, and the release of the print entry.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/util/modMain.h"
#include "grid/print/FrmSPPrint_HeaderFooter.h"
#include "grid/print/FrmSPPrint_PageSetup.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "grid/print/cFpPreview.h"
#include "platform/RegistryStore.h"
#include "tst_printkit.h"
#include "UserClick.h"
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QTableWidget>

using namespace printkit;

namespace {
// kApp and kKey name the settings section the print windows write to; kKey is also handed to
// SpreadPreview as the key, so stored() reads back exactly what the windows wrote for these calls.
const QString kApp = QStringLiteral("Pelmora_PritSetUp");
const QString kKey = QStringLiteral("FrmSlip_expsel");

// The "(none)" default lets a test tell a key that was never written apart from any written value,
// as with CheckBox_0 in optionsStoredAtOnce.
QString stored(const char *key) { return RegistryStore::GetSetting(kApp, kKey, QLatin1String(key), QStringLiteral("(none)")); }

// Folds three facts about one toolbar button into a single string "on|off/picture/tooltip", so one
// QCOMPARE checks all three; an enabled Next button reads "on/7/Next".
QString buttonState(FrmSPPrint_Preview *p, int col)
{
    QToolButton *b = p->Button(col);
    return QStringLiteral("%1/%2/%3").arg(b->isEnabled() ? "on" : "off").arg(b->property("picture").toInt()).arg(b->toolTip());
}
}

// Each slot queues onModal handlers for the dialogs it expects, then opens the preview through
// m_entry; the handlers act on each modal window as it opens, and the test then checks
// gPrintProps, the stored settings or the PDF that was written.
class TestPrintWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void previewButtons_data();
    void previewButtons();
    void scrollingTurnsPagesOnly();
    void zoomButtonToggles();
    void noScalingMethod();
    void fitToPageDisablesSetup();
    void optionsStoredAtOnce();
    void pageBoxes();
    void pagesTakesTheFirstPage_data();
    void pagesTakesTheFirstPage();
    void pageSetupStoresMargins();
    void promptCharactersReadAsZero();
    void zoomAppliesAtOnce();
    void marginsWithoutRoomRefused();
    void standardTextsInEditor();
    void typedTextAndSlash();
    void rightClickPageNumber();
    void typedPageNumberStaysText();
    void resetThenCancel();
    void switchingLosesUnsaved();
    void fontButton();
    void releaseUnloadsInOrder();
    void marginTypedAfterClick_data();
    void marginTypedAfterClick();

private:
    // scaling is passed to SpreadPreview unchanged; noScalingMethod passes 0, and every other test
    // uses the default 1.
    void withPreview(std::function<void(FrmSPPrint_Preview *)> f, int scaling = 1);
    void withEditor(std::function<void(FrmSPPrint_HeaderFooter *)> f);
    // m_env gives each test a fresh root directory, which receives out.pdf.
    std::unique_ptr<TestEnv> m_env;
    // A high-resolution PDF printer stands in for paper, so printed pages can be counted and read
    // back as text.
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<fpSpread> m_grid;
    // The print entry lives for the whole test case, while the printer, grid and environment are
    // rebuilt by init() for each test.
    cFpPreview m_entry;
};

void TestPrintWindows::initTestCase() { prepare(); }

void TestPrintWindows::init()
{
    // Built first, because the printer's output file is placed under its root.
    m_env = std::make_unique<TestEnv>();
    m_entry.SetAppName(QStringLiteral("Pelmora"));
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setOutputFileName(m_env->root() + QStringLiteral("/out.pdf"));
    // Registers the printer as the target, so printing from the print dialog writes into out.pdf.
    SetPrintTarget(m_printer.get());
    m_grid = std::make_unique<fpSpread>();
    // Ten rows by default; tests that need a set number of pages refill the grid with
    // rowsForPages.
    fillGrid(*m_grid, 10);
}

void TestPrintWindows::cleanup()
{
    m_grid.reset();
    // The registered target is cleared before the printer it points to is deleted on the next
    // line.
    SetPrintTarget(nullptr);
    m_printer.reset();
    m_env.reset();
}

// Registers a handler for the preview, then opens it modally through SpreadPreview. The handler
// runs f and, if f left the window open, clicks Close so that SpreadPreview can return. ran fails
// the test if the preview never opened.
void TestPrintWindows::withPreview(std::function<void(FrmSPPrint_Preview *)> f, int scaling)
{
    bool ran = false;
    onModal<FrmSPPrint_Preview>([&](FrmSPPrint_Preview *p) {
        f(p);
        ran = true;
        if (p->isVisible())
            QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColClose), Qt::LeftButton);
    });
    m_entry.SpreadPreview(m_grid.get(), kKey, QStringLiteral("제목"), QString(), QStringLiteral("조건"), 1, 0.5, 0.5,
                          0.5, 0.5, true, scaling, QString());
    QVERIFY(ran);
}

// The editor opened as the user reaches it: preview, Setup, "머릿말/꼬릿말 변경".
void TestPrintWindows::withEditor(std::function<void(FrmSPPrint_HeaderFooter *)> f)
{
    bool ran = false;
    onModal<FrmSPPrint_PageSetup>([](FrmSPPrint_PageSetup *s) {
        QTest::mouseClick(s->Command1(), Qt::LeftButton);
        QTest::mouseClick(s->Command2(1), Qt::LeftButton);
    });
    onModal<FrmSPPrint_HeaderFooter>([&](FrmSPPrint_HeaderFooter *e) {
        f(e);
        ran = true;
        // Command2 closes the editor when f did not close it with OK or Cancel, which lets the
        // page setup handler go on.
        if (e->isVisible())
            QTest::mouseClick(e->Command2(), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColSetup), Qt::LeftButton); });
    QVERIFY(ran);
}

// zoom is saved as PrintZoomType before the preview opens. With 10, two pages show at once, so
// Next moves by two: 1, 3, 5. On the last screen Next is disabled, and a further N leaves the
// counter on 5.
void TestPrintWindows::previewButtons_data()
{
    // Steps: action (L load, N Next, P Previous), then the page shown and the states of Next
    // and Previous (1 enabled, 0 disabled).
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("steps");
    QTest::newRow("one page") << 1 << 8 << "L:1:00 N:1:00 P:1:00";
    QTest::newRow("three pages") << 3 << 8 << "L:1:10 N:2:11 N:3:01 P:2:11 P:1:10";
    QTest::newRow("six pages, two at a time") << 6 << 10 << "L:1:10 N:3:11 N:5:01 N:5:01 P:3:11 P:1:10";
    QTest::newRow("five pages, two at a time") << 5 << 10 << "L:1:10 N:3:11 N:5:01 P:3:11 P:1:10";
}

void TestPrintWindows::previewButtons()
{
    QFETCH(int, pages);
    QFETCH(int, zoom);
    QFETCH(QString, steps);
    // rowsForPages gives the number of grid rows that fill exactly pages pages under the title's
    // list properties on this printer; the QVERIFY stops the test if no such count exists.
    const int rows = rowsForPages(pages, listProps(QStringLiteral("제목")), *m_printer);
    QVERIFY(rows > 0);
    fillGrid(*m_grid, rows);
    // The setting has to be in place before loading, because the preview reads it when it opens.
    RegistryStore::SaveSetting(kApp, kKey, QStringLiteral("PrintZoomType"), QString::number(zoom));
    withPreview([&](FrmSPPrint_Preview *p) {
        QCOMPARE(p->PrintPageCount(), pages);
        // Each token is "action:page:NP". The load step "L" clicks nothing and checks the state as
        // the window first shows.
        for (const QString &step : steps.split(' ')) {
            const QStringList s = step.split(':');
            if (s[0] == "N")
                QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColNext), Qt::LeftButton);
            else if (s[0] == "P")
                QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrevious), Qt::LeftButton);
            // s[2] holds two flags: the first is for Next and the second for Previous.
            const bool next = s[2][0] == '1', prev = s[2][1] == '1';
            QCOMPARE(p->PageCounter()->text(), QStringLiteral("Page %1 of %2").arg(s[1]).arg(pages));
            // The counter shows its own text as its tooltip.
            QCOMPARE(p->PageCounter()->toolTip(), p->PageCounter()->text());
            QCOMPARE(buttonState(p, FrmSPPrint_Preview::ColNext),
                     next ? QStringLiteral("on/7/Next") : QStringLiteral("off/8/"));
            QCOMPARE(buttonState(p, FrmSPPrint_Preview::ColPrevious),
                     prev ? QStringLiteral("on/3/Previous") : QStringLiteral("off/4/"));
        }
        QCOMPARE(p->Button(FrmSPPrint_Preview::ColPrint)->toolTip(), QStringLiteral("Print"));
        // Checked after the steps, so the title and the Print tooltip survive page turns.
        QCOMPARE(p->windowTitle(), QStringLiteral("스프레드 인쇄 미리보기"));
    });
}

void TestPrintWindows::scrollingTurnsPagesOnly()
{
    // Three pages, so one scroll step moves away from the first page without reaching the last.
    fillGrid(*m_grid, rowsForPages(3, listProps(QStringLiteral("제목")), *m_printer));
    withPreview([](FrmSPPrint_Preview *p) {
        // A negative vertical angle delta of 120 is one wheel notch scrolling down, sent straight
        // to the page view's viewport.
        QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(p->PageView()->viewport(), &down);
        QCOMPARE(p->PageCounter()->text(), QStringLiteral("Page 2 of 3"));
        // Scrolling also moves the page number shared in gPrintProps, not only the label.
        QCOMPARE(gPrintProps.PageCurrent, 2);
        // The buttons keep their states: Previous stays disabled.
        QVERIFY(!p->Button(FrmSPPrint_Preview::ColPrevious)->isEnabled());
        QVERIFY(p->Button(FrmSPPrint_Preview::ColNext)->isEnabled());
    });
}

void TestPrintWindows::zoomButtonToggles()
{
    withPreview([](FrmSPPrint_Preview *p) {
        // The scale is recorded so the second click can be checked to restore exactly this value.
        const double before = p->PageView()->PixelsPerTwip();
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColZoom), Qt::LeftButton);
        QVERIFY(p->PageView()->Zoomed());
        QVERIFY(p->PageView()->PixelsPerTwip() != before);
        QCOMPARE(p->PageView()->ViewType(), 4); // the zoom list setting stays
        // A second click on Zoom leaves zoomed mode and brings back the earlier pixels-per-twip.
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColZoom), Qt::LeftButton);
        QVERIFY(!p->PageView()->Zoomed());
        QCOMPARE(p->PageView()->PixelsPerTwip(), before);
    });
}

// The preview opens with scaling 0 while CheckBox_7 is stored as "1". Even so, box 7 in the print
// dialog shows unchecked and disabled, and the orientation and margin controls in page setup stay
// enabled.
void TestPrintWindows::noScalingMethod()
{
    bool checked = true, enabled = true, setupEnabled = false;
    // Queued before the print dialog handler, because that handler's Command1 opens page setup
    // from inside the dialog.
    onModal<FrmSPPrint_PageSetup>([&](FrmSPPrint_PageSetup *s) {
        setupEnabled = s->porientation(0)->isEnabled() && s->pagemargin(0)->isEnabled();
        QTest::mouseClick(s->Command2(1), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        checked = d->Check1(7)->isChecked();
        enabled = d->Check1(7)->isEnabled();
        QTest::mouseClick(d->Command1(), Qt::LeftButton);
        // Command3 closes the print dialog after page setup has been cancelled.
        QTest::mouseClick(d->Command3(), Qt::LeftButton);
    });
    RegistryStore::SaveSetting(kApp, kKey, QStringLiteral("CheckBox_7"), QStringLiteral("1"));
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton); },
                0);
    QVERIFY(!checked);
    QVERIFY(!enabled);
    QVERIFY(setupEnabled);
}

// Ticking box 7 in the print dialog and then opening page setup disables orientation and margins
// but leaves the zoom list enabled. The tick is also stored as "1".
void TestPrintWindows::fitToPageDisablesSetup()
{
    bool orientation = true, margins = true, zoom = false;
    onModal<FrmSPPrint_PageSetup>([&](FrmSPPrint_PageSetup *s) {
        orientation = s->porientation(0)->isEnabled() || s->porientation(1)->isEnabled();
        margins = s->pagemargin(0)->isEnabled() || s->pagemargin(3)->isEnabled();
        zoom = s->Combo1()->isEnabled();
        QTest::mouseClick(s->Command2(1), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        QVERIFY(!d->Check1(7)->isChecked());
        // click() ticks the box before Command1, so page setup opens with the box already ticked.
        click(d->Check1(7));
        QTest::mouseClick(d->Command1(), Qt::LeftButton);
        QTest::mouseClick(d->Command3(), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton); });
    QVERIFY(!orientation);
    QVERIFY(!margins);
    QVERIFY(zoom);
    // Nothing is printed here, yet the tick is stored.
    QCOMPARE(stored("CheckBox_7"), QStringLiteral("1"));
}

void TestPrintWindows::optionsStoredAtOnce()
{
    bool previewOpen = false;
    // Box 2 starts ticked and box 4 is hidden. Unticking box 2 and closing with Command3 stores
    // only that box: CheckBox_2 becomes "0" and CheckBox_0 stays unwritten.
    onModal<FrmSPPrint_PrintDlg>([](FrmSPPrint_PrintDlg *d) {
        QVERIFY(d->Check1(2)->isChecked());
        QVERIFY(!d->Check1(4)->isVisible());
        click(d->Check1(2));
        QTest::mouseClick(d->Command3(), Qt::LeftButton);
    });
    withPreview([&](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
        // The preview is still open after the print dialog closes, and gPrintProps.PrintGrid has
        // already followed the box.
        previewOpen = p->isVisible();
        QVERIFY(!gPrintProps.PrintGrid);
    });
    QVERIFY(previewOpen);
    QCOMPARE(stored("CheckBox_2"), QStringLiteral("0"));
    QCOMPARE(stored("CheckBox_0"), QStringLiteral("(none)"));
    // The next print of the window starts with grid lines off.
    bool boxChecked = true;
    // Second round: the dialog reads the stored "0", so box 2 opens unticked.
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        boxChecked = d->Check1(2)->isChecked();
        QTest::mouseClick(d->Command3(), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) {
        QVERIFY(!gPrintProps.PrintGrid);
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    QVERIFY(!boxChecked);
}

void TestPrintWindows::pageBoxes()
{
    // Option1(0) is the default, and both range boxes stay disabled until Option1(3) is chosen.
    onModal<FrmSPPrint_PrintDlg>([](FrmSPPrint_PrintDlg *d) {
        QVERIFY(d->Option1(0)->isChecked());
        QVERIFY(!d->Text1(0)->isEnabled() && !d->Text1(1)->isEnabled());
        click(d->Option1(3));
        QVERIFY(d->Text1(0)->isEnabled() && d->Text1(1)->isEnabled());
        // The first box refuses a letter and keeps its "1".
        QTest::keyClicks(d->Text1(0), QStringLiteral("a"));
        QCOMPARE(d->Text1(0)->text(), QStringLiteral("1"));
        d->Text1(1)->clear();
        QTest::keyClicks(d->Text1(1), QStringLiteral("12"));
        QCOMPARE(d->Text1(1)->text(), QStringLiteral("12"));
        // Going back to Option1(0) disables both boxes but keeps what was typed in them.
        click(d->Option1(0));
        QVERIFY(!d->Text1(0)->isEnabled() && !d->Text1(1)->isEnabled());
        QCOMPARE(d->Text1(1)->text(), QStringLiteral("12"));
        QTest::mouseClick(d->Command3(), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton); });
}

// Three ways of choosing Option1(3): a mouse click, the Down arrow from Option1(2), and the space
// bar with focus on the option.
void TestPrintWindows::pagesTakesTheFirstPage_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << QStringLiteral("mouse");
    QTest::newRow("arrow key") << QStringLiteral("arrow");
    QTest::newRow("space bar") << QStringLiteral("space");
}

// However "Pages" is chosen, the next keys are the first page; Tab, the last page, Enter prints.
void TestPrintWindows::pagesTakesTheFirstPage()
{
    QFETCH(QString, how);
    // Four pages, so printing pages 2 to 3 leaves pages on both sides out.
    fillGrid(*m_grid, rowsForPages(4, listProps(QStringLiteral("제목")), *m_printer));
    bool focused = false, printed = false;
    QString boxes;
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        if (how == QLatin1String("mouse")) {
            click(d->Option1(3));
        } else if (how == QLatin1String("arrow")) {
            click(d->Option1(2));
            QTest::keyClick(d->Option1(2), Qt::Key_Down);
        } else {
            d->Option1(3)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(d->Option1(3), Qt::Key_Space);
        }
        QVERIFY(d->Option1(3)->isChecked());
        // Waits up to 5000 ms for focus to reach the first range box, which shows that choosing
        // the option moved focus there.
        focused = QTest::qWaitFor([d] { return QApplication::focusWidget() == d->Text1(0); }, 5000);
        // The keys go to whatever widget has focus, so the test follows the focus as a user would,
        // without targeting a box.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        boxes = d->Text1(0)->text() + QLatin1Char('-') + d->Text1(1)->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Return prints and closes the dialog, so a dialog that is no longer visible means
        // printing went ahead.
        printed = !d->isVisible();
    });
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton); });
    QVERIFY(focused);
    QCOMPARE(boxes, QStringLiteral("2-3"));
    QVERIFY(printed);
    const QString pdf = m_env->root() + QStringLiteral("/out.pdf");
    // Pages 2 and 3 of 4 give a two-page PDF. Each page carries its own footer "Page:n/4", taken
    // from the standard footer text "Page:<Page Number>/<Page Count>".
    QCOMPARE(pdfPages(pdf), 2);
    QVERIFY(pdfText(pdf, 1, 1).contains(QStringLiteral("Page:2/4")));
    QVERIFY(pdfText(pdf, 2, 2).contains(QStringLiteral("Page:3/4")));
}

void TestPrintWindows::pageSetupStoresMargins()
{
    onModal<FrmSPPrint_PageSetup>([](FrmSPPrint_PageSetup *s) {
        // The 0.5 inch margins passed to SpreadPreview show as "0.50". The window opens in
        // portrait, with "Page Height" chosen from a 14-entry zoom list.
        QCOMPARE(s->pagemargin(0)->text(), QStringLiteral("0.50"));
        QVERIFY(s->porientation(0)->isChecked());
        QCOMPARE(s->Combo1()->currentText(), QStringLiteral("Page Height"));
        QCOMPARE(s->Combo1()->count(), 14);
        // The boxes are indexed left, right, top, bottom, as the comparisons below show.
        const char *values[4] = {"0.25", "0.25", "1.00", "1.00"};
        for (int i = 0; i < 4; ++i)
            s->pagemargin(i)->setText(QLatin1String(values[i]));
        click(s->porientation(1));
        // Command2(0) is OK, and Command2(1) is Cancel.
        QTest::mouseClick(s->Command2(0), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColSetup), Qt::LeftButton); });
    // Margins are kept in twips at 1440 per inch: 0.25 inch × 1440 = 360, and 1.00 inch gives
    // 1440.
    QCOMPARE(gPrintProps.PrintMarginLeft, 360);
    QCOMPARE(gPrintProps.PrintMarginRight, 360);
    QCOMPARE(gPrintProps.PrintMarginTop, 1440);
    QCOMPARE(gPrintProps.PrintMarginBottom, 1440);
    // The second orientation button, porientation(1), is stored as PrintOrientation 2.
    QCOMPARE(gPrintProps.PrintOrientation, 2);
    QCOMPARE(stored("PrintMarginLeft"), QStringLiteral("0.25"));
    QCOMPARE(stored("PrintMarginRight"), QStringLiteral("0.25"));
    // Stored values drop trailing zeros: "1.00" is written as "1".
    QCOMPARE(stored("PrintMarginTop"), QStringLiteral("1"));
    QCOMPARE(stored("PrintMarginBottom"), QStringLiteral("1"));
    QCOMPARE(stored("PrintOrientation"), QStringLiteral("2"));
    // The zoom type is written on OK too, though it was not changed.
    QCOMPARE(stored("PrintZoomType"), QStringLiteral("8"));
    // Cancel changes and stores nothing.
    onModal<FrmSPPrint_PageSetup>([](FrmSPPrint_PageSetup *s) {
        QCOMPARE(s->pagemargin(2)->text(), QStringLiteral("1.00"));
        QVERIFY(s->porientation(1)->isChecked());
        s->pagemargin(2)->setText(QStringLiteral("2.00"));
        QTest::mouseClick(s->Command2(1), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColSetup), Qt::LeftButton); });
    QCOMPARE(gPrintProps.PrintMarginTop, 1440);
    QCOMPARE(stored("PrintMarginTop"), QStringLiteral("1"));
}

void TestPrintWindows::promptCharactersReadAsZero()
{
    onModal<FrmSPPrint_PageSetup>([](FrmSPPrint_PageSetup *s) {
        QLineEdit *top = s->pagemargin(2);
        // An empty masked box shows the mask's prompt characters "_.__". On focus out, those
        // prompts are read as zeros and the box becomes "0.00".
        top->setText(QString());
        QCOMPARE(top->displayText(), QStringLiteral("_.__"));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(top, &out);
        QCOMPARE(top->text(), QStringLiteral("0.00"));
        // A half-typed box: _.5_ becomes 0.50.
        QLineEdit *left = s->pagemargin(0);
        left->setText(QString());
        // The caret at position 2 sits just after the decimal point, so the 5 fills the first
        // decimal place.
        left->setCursorPosition(2);
        QTest::keyClicks(left, QStringLiteral("5"));
        QCOMPARE(left->displayText(), QStringLiteral("_.5_"));
        QApplication::sendEvent(left, &out);
        QCOMPARE(left->text(), QStringLiteral("0.50"));
        QTest::mouseClick(s->Command2(0), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColSetup), Qt::LeftButton); });
    // The stored text drops trailing zeros: "0.00" becomes "0" and "0.50" becomes "0.5". A top
    // margin of 0 inch is 0 twips.
    QCOMPARE(stored("PrintMarginTop"), QStringLiteral("0"));
    QCOMPARE(stored("PrintMarginLeft"), QStringLiteral("0.5"));
    QCOMPARE(gPrintProps.PrintMarginTop, 0);
}

void TestPrintWindows::zoomAppliesAtOnce()
{
    // Order of events: Print opens the print dialog, its Command1 opens page setup, and there "Two
    // Pages" is chosen and accepted. viewType is then read from the preview while the print dialog
    // is still open, which shows that the zoom was applied at once.
    int viewType = -1;
    onModal<FrmSPPrint_PageSetup>([](FrmSPPrint_PageSetup *s) {
        s->Combo1()->setCurrentIndex(10); // "Two Pages"
        QTest::mouseClick(s->Command2(0), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        QTest::mouseClick(d->Command1(), Qt::LeftButton);
        // OpenPrintWindow gives back the preview window that is already open; it is cast to reach
        // its page view.
        viewType = qobject_cast<FrmSPPrint_Preview *>(OpenPrintWindow(PrintWindow::Preview))->PageView()->ViewType();
        QTest::mouseClick(d->Command3(), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
        // After the print dialog closes, the preview shows two pages per screen.
        QCOMPARE(p->PageView()->PagesPerScreen(), 2);
    });
    QCOMPARE(viewType, 5);
    QCOMPARE(gPrintZoomType, 10);
    QCOMPARE(stored("PrintZoomType"), QStringLiteral("10"));
}

void TestPrintWindows::marginsWithoutRoomRefused()
{
    // BoxAnswerer records every message box shown while it lives.
    BoxAnswerer boxes;
    bool stillOpen = false;
    onModal<FrmSPPrint_PageSetup>([&](FrmSPPrint_PageSetup *s) {
        // A top and a bottom margin of 9.99 inch each add up to 19.98 inch, which is more than the
        // height of an A4 page.
        s->pagemargin(2)->setText(QStringLiteral("9.99"));
        s->pagemargin(3)->setText(QStringLiteral("9.99"));
        QTest::mouseClick(s->Command2(0), Qt::LeftButton);
        // OK is refused: page setup stays open after a single message box, and Cancel then closes
        // it.
        stillOpen = s->isVisible();
        QTest::mouseClick(s->Command2(1), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColSetup), Qt::LeftButton); });
    QVERIFY(stillOpen);
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY(boxes.texts().first().startsWith(QStringLiteral("여백이 너무 커서")));
    // 720 twips is the 0.5 inch top margin passed in, and no margin value was stored.
    QCOMPARE(gPrintProps.PrintMarginTop, 720);
    QCOMPARE(stored("PrintMarginTop"), QStringLiteral("(none)"));
}

void TestPrintWindows::standardTextsInEditor()
{
    BoxAnswerer boxes;
    QString header, footer;
    // header and footer are captured when the editor opens, so they can be compared after OK.
    withEditor([&](FrmSPPrint_HeaderFooter *e) {
        header = gPrintProps.PrintHeader;
        footer = gPrintProps.PrintFooter;
        QTableWidget *g = e->fpSpread1();
        QCOMPARE(g->rowCount(), 9);
        QCOMPARE(g->verticalHeaderItem(0)->text(), QStringLiteral("Line 1"));
        QCOMPARE(g->item(0, 2)->text(), QStringLiteral("제목"));
        QCOMPARE(e->CellFont(0, 1).size, 16.0);
        QVERIFY(e->CellFont(0, 1).bold);
        QCOMPARE(g->item(2, 2)->text(), QStringLiteral("조건"));
        // Save (Command3) stays disabled until a cell is edited.
        QVERIFY(!e->Command3()->isEnabled());
        // The footer: the page line in one part, the date to the right.
        click(e->Option3(1));
        QCOMPARE(e->Command3()->text(), QStringLiteral("Save Footer Text"));
        QCOMPARE(g->item(1, 0)->text(), QStringLiteral("Page:<Page Number>/<Page Count>"));
        QVERIFY(g->item(1, 4)->text().startsWith(QStringLiteral("출력일:")));
        // The standard page text in the footer is plain text with placeholders; the cell is not a
        // page number cell.
        QVERIFY(!e->IsPageNumberCell(1, 0));
        QTest::mouseClick(e->Command1(), Qt::LeftButton); // OK writes the footer untouched
    });
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(gPrintProps.PrintHeader, header);
    QCOMPARE(gPrintProps.PrintFooter, footer);
    // A second open-and-OK keeps the header too, so reading the header into the editor and writing
    // it back does not change it.
    withEditor([&](FrmSPPrint_HeaderFooter *e) { QTest::mouseClick(e->Command1(), Qt::LeftButton); });
    QCOMPARE(gPrintProps.PrintHeader, header);
}

void TestPrintWindows::typedTextAndSlash()
{
    withEditor([&](FrmSPPrint_HeaderFooter *e) {
        QTableWidget *g = e->fpSpread1();
        g->setFocus();
        g->setCurrentCell(2, 4);
        // The first key both opens the cell's editor and counts as an edit, which enables Save.
        typeText(g, QStringLiteral("서")); // the first key opens the cell's editor
        QVERIFY(e->Command3()->isEnabled());     // editing began
        // The rest of the text is typed into the QLineEdit that the open cell editor provides.
        QLineEdit *ed = g->findChild<QLineEdit *>();
        QVERIFY(ed);
        typeText(ed, QStringLiteral("울/경기"));
        QTest::mouseClick(e->Command3(), Qt::LeftButton);
        // Saving clears the edited state again, which disables Save.
        QVERIFY(!e->Command3()->isEnabled());
        QTest::mouseClick(e->Command1(), Qt::LeftButton);
    });
    // In the stored header, "/r" starts the right part, and the typed slash is written doubled.
    // The layout reads "//" back as a single "/", giving "서울/경기".
    QVERIFY2(gPrintProps.PrintHeader.contains(QStringLiteral("/r서울//경기")), qPrintable(gPrintProps.PrintHeader));
    const auto lines = PrintRenderer::LayoutHeaderFooter(gPrintProps.PrintHeader);
    QCOMPARE(lines.size(), 3);
    QString right;
    for (const PrintRenderer::Run &r : lines[2].parts[2])
        right += r.text;
    QCOMPARE(right, QStringLiteral("서울/경기"));
    QCOMPARE(lines[2].parts[1].first().text, QStringLiteral("조건")); // the rest as it was
    QCOMPARE(lines[2].parts[1].first().font.size, 10.0);
}

void TestPrintWindows::rightClickPageNumber()
{
    BoxAnswerer boxes;
    // The answers are queued in order: No to the first question, Yes to the second.
    boxes.answer({QStringLiteral("No"), QStringLiteral("Yes")});
    withEditor([&](FrmSPPrint_HeaderFooter *e) {
        QTableWidget *g = e->fpSpread1();
        g->item(3, 0)->setText(QStringLiteral("abc"));
        const QPoint at = g->visualItemRect(g->item(3, 0)).center();
        // The left click selects the cell. Each right click then toggles it between text and page
        // number, asking first only when the cell holds text.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at); // No: the text stays
        QCOMPARE(g->item(3, 0)->text(), QStringLiteral("abc"));
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at); // Yes
        QVERIFY(e->IsPageNumberCell(3, 0));
        QCOMPARE(g->item(3, 0)->text(), QStringLiteral("<Page Number>"));
        // A page number cell is drawn grey and cannot be edited.
        QCOMPARE(g->item(3, 0)->foreground().color(), QColor(128, 128, 128));
        QVERIFY(!(g->item(3, 0)->flags() & Qt::ItemIsEditable));
        // A third right click turns the cell back into an empty, editable text cell without
        // asking, since the box count at the end is 2.
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at);
        QVERIFY(!e->IsPageNumberCell(3, 0));
        QCOMPARE(g->item(3, 0)->text(), QString());
        QVERIFY(g->item(3, 0)->flags() & Qt::ItemIsEditable);
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at); // empty: no question
        QVERIFY(e->IsPageNumberCell(3, 0));
        // Toggling page number cells does not count as an unsaved edit.
        QVERIFY(!e->Command3()->isEnabled());
        QTest::mouseClick(e->Command1(), Qt::LeftButton);
    });
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Replace Existing Text"));
    QCOMPARE(boxes.boxes[0].icon, QStringLiteral("question"));
    const auto lines = PrintRenderer::LayoutHeaderFooter(gPrintProps.PrintHeader);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[3].parts[0].first().kind, 1);
}

// "<Page Number>" typed into a part is that text, after OK, in the next reading of the editor
// and on paper; the page number put in by the right button is the page number.
void TestPrintWindows::typedPageNumberStaysText()
{
    BoxAnswerer boxes;
    bool typed = false, readAsText = false, pageCell = false, printed = false;
    QString header;
    // The editor handler is queued inside the page setup handler, so each call attaches to the one
    // editor that this page setup opens. Command1 opens the editor, and when it closes,
    // Command2(1) cancels page setup.
    auto editor = [&](FrmSPPrint_Preview *p, std::function<void(FrmSPPrint_HeaderFooter *)> f) {
        onModal<FrmSPPrint_PageSetup>([f](FrmSPPrint_PageSetup *s) {
            onModal<FrmSPPrint_HeaderFooter>(f);
            QTest::mouseClick(s->Command1(), Qt::LeftButton);
            QTest::mouseClick(s->Command2(1), Qt::LeftButton);
        });
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColSetup), Qt::LeftButton);
    };
    withPreview([&](FrmSPPrint_Preview *p) {
        editor(p, [&](FrmSPPrint_HeaderFooter *e) {
            QTableWidget *g = e->fpSpread1();
            g->setFocus();
            g->setCurrentCell(3, 0);
            // Typing "<" opens the cell editor, and the rest of the placeholder goes in as plain
            // text.
            typeText(g, QStringLiteral("<")); // opens the cell's editor
            QLineEdit *ed = g->findChild<QLineEdit *>();
            QVERIFY(ed);
            typeText(ed, QStringLiteral("Page Number>"));
            const QPoint at = g->visualItemRect(g->item(3, 4)).center();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at);
            typed = e->IsPageNumberCell(3, 2) && !e->IsPageNumberCell(3, 0);
            QTest::mouseClick(e->Command1(), Qt::LeftButton);
        });
        // The header is taken after the first OK, so the second editor round and printing can be
        // checked against it.
        header = gPrintProps.PrintHeader;
        editor(p, [&](FrmSPPrint_HeaderFooter *e) {
            QTableWidget *g = e->fpSpread1();
            // On reopening, the typed placeholder is read back as ordinary editable text, not as a
            // page number cell.
            readAsText = g->item(3, 0)->text() == QStringLiteral("<Page Number>") && !e->IsPageNumberCell(3, 0)
                && (g->item(3, 0)->flags() & Qt::ItemIsEditable);
            pageCell = e->IsPageNumberCell(3, 2);
            QTest::mouseClick(e->Command1(), Qt::LeftButton);
        });
        onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
            // The print dialog's Command2 prints and closes it.
            QTest::mouseClick(d->Command2(), Qt::LeftButton);
            printed = !d->isVisible();
        });
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    QVERIFY(typed);
    QVERIFY2(header.contains(QStringLiteral("/l<Page Number>")) && header.contains(QStringLiteral("/r/p/n")),
             qPrintable(header));
    QVERIFY(readAsText);
    QVERIFY(pageCell);
    QCOMPARE(gPrintProps.PrintHeader, header);
    QVERIFY(printed);
    QVERIFY(boxes.boxes.isEmpty());
    const QStringList lines = pdfText(m_env->root() + QStringLiteral("/out.pdf")).split(QLatin1Char('\n'));
    QString line4;
    for (const QString &l : lines)
        if (l.contains(QStringLiteral("<Page Number>")))
            line4 = l.simplified();
    QVERIFY2(line4.startsWith(QStringLiteral("<Page Number>")) && line4.endsWith(QStringLiteral(" 1")),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestPrintWindows::resetThenCancel()
{
    BoxAnswerer boxes;
    // A single Yes answers the question asked by the clear button.
    boxes.answer({QStringLiteral("Yes")});
    withEditor([](FrmSPPrint_HeaderFooter *e) {
        // Command4 asks "Clear Text". After Yes, it empties gPrintProps.PrintHeader and the grid
        // at once, so the Cancel that follows brings nothing back.
        QTest::mouseClick(e->Command4(), Qt::LeftButton);
        QCOMPARE(gPrintProps.PrintHeader, QString());
        QCOMPARE(e->fpSpread1()->item(0, 2)->text(), QString());
        QTest::mouseClick(e->Command2(), Qt::LeftButton);
    });
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Clear Text"));
    QCOMPARE(gPrintProps.PrintHeader, QString());
}

void TestPrintWindows::switchingLosesUnsaved()
{
    QString header;
    withEditor([&](FrmSPPrint_HeaderFooter *e) {
        header = gPrintProps.PrintHeader;
        QTableWidget *g = e->fpSpread1();
        // The edit is made but not saved before the grid switches to the footer.
        g->item(0, 2)->setText(QStringLiteral("바뀐 제목"));
        click(e->Option3(1));
        click(e->Option3(0));
        // Switching back reloads the header from gPrintProps, so the unsaved edit is gone.
        QCOMPARE(g->item(0, 2)->text(), QStringLiteral("제목"));
        QCOMPARE(e->Command3()->text(), QStringLiteral("Save Header Text"));
        QTest::mouseClick(e->Command2(), Qt::LeftButton);
    });
    QCOMPARE(gPrintProps.PrintHeader, header);
}

void TestPrintWindows::fontButton()
{
    bool presetBold = false;
    // The font dialog opens preset with the title's font. The handler swaps in DejaVu Sans, 14
    // point bold, and accepts.
    onModal<QFontDialog>([&](QFontDialog *d) {
        presetBold = d->currentFont().bold() && d->currentFont().pointSize() == 16;
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(14);
        f.setBold(true);
        f.setStyleName(QStringLiteral("Bold"));
        d->setCurrentFont(f);
        d->accept();
    });
    withEditor([](FrmSPPrint_HeaderFooter *e) {
        QTest::mouseClick(e->FontButton(0, 1), Qt::LeftButton);
        QCOMPARE(e->CellFont(0, 1).name, QStringLiteral("DejaVu Sans"));
        QCOMPARE(e->CellFont(0, 1).size, 14.0);
        QVERIFY(e->CellFont(0, 1).bold);
        // A font change does not enable Save, yet OK still writes the new font into the header.
        QVERIFY(!e->Command3()->isEnabled());
        QTest::mouseClick(e->Command1(), Qt::LeftButton);
    });
    QVERIFY(presetBold); // the title's font: 16, bold
    const auto lines = PrintRenderer::LayoutHeaderFooter(gPrintProps.PrintHeader);
    QCOMPARE(lines[0].parts[1].first().text, QStringLiteral("제목"));
    QCOMPARE(lines[0].parts[1].first().font.name, QStringLiteral("DejaVu Sans"));
    QCOMPARE(lines[2].parts[1].first().font.name, QStringLiteral("굴림체")); // line 3 keeps its font
    QCOMPARE(lines[2].parts[1].first().font.size, 10.0);
}

void TestPrintWindows::releaseUnloadsInOrder()
{
    // The entry is registered again, and gPreview is replaced with a fresh object from
    // CreatePreviewEntry, so deleting it later acts on an entry made for this test.
    RegisterPrintEntry();
    delete gPreview;
    gPreview = CreatePreviewEntry();
    QVERIFY(dynamic_cast<cFpPreview *>(gPreview));
    gPreview->SetAppName(QStringLiteral("Pelmora"));
    QStringList closed;
    // Records each dialog's name as its finished signal fires, which gives the order in which the
    // windows close.
    auto watch = [&](QDialog *d, const char *name) {
        QObject::connect(d, &QDialog::finished, [&closed, name] { closed << QLatin1String(name); });
    };
    // The handlers chain four modal windows: preview, print dialog, page setup, header and footer
    // editor. All four are open when the editor's handler runs.
    onModal<FrmSPPrint_Preview>([&](FrmSPPrint_Preview *p) {
        watch(p, "Preview");
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        watch(d, "PrintDlg");
        QTest::mouseClick(d->Command1(), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PageSetup>([&](FrmSPPrint_PageSetup *s) {
        watch(s, "PageSetup");
        QTest::mouseClick(s->Command1(), Qt::LeftButton);
    });
    onModal<FrmSPPrint_HeaderFooter>([&](FrmSPPrint_HeaderFooter *e) {
        watch(e, "HeaderFooter");
        // Deleting the entry while all four windows are open closes them innermost first, so the
        // editor closes first and the preview last.
        delete gPreview; // as the program's end does
        gPreview = nullptr;
    });
    m_entry.SpreadPreview(m_grid.get(), kKey, QStringLiteral("제목"), QString(), QString(), 1, 0.5, 0.5, 0.5,
                               0.5, true, 1, QString());
    QCOMPARE(closed, QStringList({"HeaderFooter", "PageSetup", "PrintDlg", "Preview"}));
    // Nothing is open now: a second release touches nothing.
    UnloadPrintWindows();
    QCOMPARE(closed.size(), 4);
}

void TestPrintWindows::marginTypedAfterClick_data()
{
    // false reaches the top box by a click near its right edge, and true by Tab from the
    // right-margin box.
    QTest::addColumn<bool>("byTab"); // the box reached by Tab from the box before it
    QTest::newRow("a single click into the box") << false;
    QTest::newRow("Tab into the box") << true;
}

// Page setup: the top margin box reached by one click (or by Tab), 0.7 typed and OK give a top
// margin of 0.70 inch, stored; a click that left the caret after the text refused every key.
void TestPrintWindows::marginTypedAfterClick()
{
    QFETCH(bool, byTab);
    QString shown;
    onModal<FrmSPPrint_PageSetup>([&](FrmSPPrint_PageSetup *s) {
        QLineEdit *right = s->pagemargin(1), *top = s->pagemargin(2);
        QCOMPARE(top->text(), QStringLiteral("0.50"));
        // Focus is put in the right-margin box first, so the Tab and the click both start from the
        // same place.
        QTest::mouseClick(right, Qt::LeftButton);
        QTRY_VERIFY(right->hasFocus());
        if (byTab)
            QTest::keyClick(right, Qt::Key_Tab);
        else
            userclick::click(top, QPoint(top->width() - 4, top->height() / 2));
        QTRY_VERIFY(top->hasFocus());
        // "0.7" is typed with no clearing first. The shown text must then begin with it, which
        // means the keys were taken.
        QTest::keyClicks(top, QStringLiteral("0.7"));
        shown = top->displayText();
        QTest::mouseClick(s->Command2(0), Qt::LeftButton);
    });
    withPreview([](FrmSPPrint_Preview *p) { QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColSetup), Qt::LeftButton); });
    QVERIFY2(shown.startsWith(QStringLiteral("0.7")), qPrintable(shown));
    // 0.7 inch × 1440 twips per inch = 1008 twips. The stored text is "0.7", without the trailing
    // zero.
    QCOMPARE(gPrintProps.PrintMarginTop, 1008);
    QCOMPARE(stored("PrintMarginTop"), QStringLiteral("0.7"));
}

PELMORA_TEST_MAIN(TestPrintWindows)
#include "tst_printwindows.moc"
