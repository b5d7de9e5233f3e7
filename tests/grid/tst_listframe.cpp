// The list window frame inside a real MDI area: placement, minimum size, saved position and
// column widths.
#include "AppTest.h"
#include "EventOrder.h"
#include "MdiHost.h"
#include "TestEnv.h"
#include "tst_printkit.h"
#include "xls_read.h"
#include "grid/excel/modExcel_sp.h"
#include "grid/print/cFpPreview.h"
#include <QJsonArray>
#include "core/forms/modFormIni.h"
#include "core/util/modMain.h"
#include "core/forms/PreviewEntry.h"
#include "core/util/modTwips.h"
#include "core/util/modWinApi.h"
#include <QMenu>
#include "grid/list/ListFrame.h"
#include "grid/sheet/fpSpread.h"
#include "platform/ChameleonButton.h"
#include "platform/ProfileIni.h"
#include "platform/SSPanel.h"
#include <QDir>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// A list frame set up as FrmRPT_car1 that only sizes its grid on load; most tests here use it, so
// the settings file they read and write is FormIniPath("FrmRPT_car1").
class ReportLike : public ListFrame
{
public:
    ReportLike() : ListFrame(SetupFor("FrmRPT_car1")) {}
protected:
    // Runs while the window loads, which is why each test waits for IsLoaded before checking the
    // grid or the layout.
    void OnLoad() override
    {
        spList->SetMaxCols(5);
        spList->SetMaxRows(3);
    }
};

// A report whose amounts are wider than their narrow column, under a total row.
class WideAmounts : public ListFrame
{
public:
    WideAmounts() : ListFrame(SetupFor("FrmRPT_car3")) {}
protected:
    void OnLoad() override
    {
        CommonSpreadDesign(spList, true, true, false, true, true);
        spList->SetMaxCols(2);
        spList->SetText(1, 0, QStringLiteral("차량"));
        spList->SetText(2, 0, QStringLiteral("금액"));
        SetNumberCell(spList, 2, 0, false, -1, true);
        // A width of 6 cannot hold a twelve-digit amount with its separators ("999,999,999,999" is
        // 15 characters), so the screen shows '#' in these cells.
        spList->SetColWidth(2, 6);
        spList->SetMaxRows(2);
        spList->SetText(1, 1, QStringLiteral("0001"));
        spList->SetText(1, 2, QStringLiteral("0002"));
        // The two amounts sum to 1,999,999,999,998, the total the print and the export are later
        // searched for.
        spList->SetInteger(2, 1, 999999999999LL);
        spList->SetInteger(2, 2, 999999999999LL);
        // The total row becomes row 3, and the sum formula fills its column 2, so ShownText(2, 3)
        // in the test reads the total cell.
        AddTotalRow(spList, 1, true, QStringLiteral("[합 계]"));
        SetColumnSumFormula(spList, 2);
    }
};

// Each test builds its own Host, so every window opens in a fresh MDI area with no other
// subwindows.
struct Host : MdiHost
{
    Host() : MdiHost(QSize(1400, 900)) {}
};
}

class TstListFrame : public QObject
{
    Q_OBJECT
private slots:
    // Set once, before the first window of the run is built.
    void initTestCase() { gSpreadShadow = true; }
    void setupTable_data();
    void setupTable();
    void firstOpening();
    void unloadRules_data();
    void unloadRules();
    void storedPositionNotAboveZero();
    void minimumSize();
    void entryLayout();
    void blockColumnWidths();
    void columnDragWritesOnce();
    void paperAndExcelKeepWideNumbers();
    void rightButtonOpensGridMenu();
};

// Each row gives the setup name, the expected caption, the width and height in twips, and whether
// Excel and print buttons exist; only the sale entry form has neither.
void TstListFrame::setupTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("buttons");
    QTest::newRow("office") << "FBOffice_admin" << "사업장코드 관리" << 10350 << 9075 << true;
    QTest::newRow("car") << "FBCar_admin" << "차량코드 관리" << 10350 << 9075 << true;
    QTest::newRow("sale") << "FrmSlip_sale" << "운행전표" << 11175 << 9195 << false;
    QTest::newRow("expsel") << "FrmSlip_expsel" << "여비지출 검색" << 8880 << 8895 << true;
    QTest::newRow("car7") << "FrmRPT_car7" << "일자별 총수입 현황" << 10905 << 9195 << true;
}

void TstListFrame::setupTable()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, buttons);
    // Built on its own, with no MDI host; only what SetupFor hands the constructor is checked, not
    // the loaded layout.
    ListFrame f(ListFrame::SetupFor(name));
    QCOMPARE(f.objectName(), name);
    QCOMPARE(f.windowTitle(), caption);
    QCOMPARE(f.frameSetup().widthTw, w);
    QCOMPARE(f.frameSetup().heightTw, h);
    QCOMPARE(f.btnExcel != nullptr, buttons);
    QCOMPARE(f.btnPrint != nullptr, buttons);
    QVERIFY(f.btnClose);
    QCOMPARE(f.spList->objectName(), QString("spList"));
}

void TstListFrame::firstOpening()
{
    TestEnv env;
    Host host;
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    // The viewport width in twips; with, say, a 1380 px viewport at 15 twips per pixel this is
    // 20700, and the expected x is (20700 − 10905) / 2 / 15 = 326.5, truncated to 326.
    const double scaleWidth = host.mdi->viewport()->width() * TwipsPerPixelX();
    // A first opening places the window at the top and centres it by its setup width of 10905
    // twips.
    QCOMPARE(sub->y(), 0);
    QCOMPARE(sub->x(), int((scaleWidth - 10905) / 2 / TwipsPerPixelX()));
    QCOMPARE(w->width(), TwipsToPxX(10905));
    // The grid fills its panel.
    QCOMPARE(w->spList->width(), w->pnlList->width() - 2 * TwipsToPxX(45));
    // A report has no bottom panel, so the list panel runs to the frame's bottom edge; compare
    // entryLayout.
    QCOMPARE(w->pnlList->height(), w->height() - w->pnlList->y());
    sub->close();
    // Closing a window that was never moved or resized leaves no settings file behind.
    QVERIFY(!QFile::exists(FormIniPath("FrmRPT_car1")));
}

// Each row pairs what is done to the window with the exact keys FormPosition must hold after it
// closes: a move stores all five, maximising only WindowState, minimising nothing.
void TstListFrame::unloadRules_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("untouched") << "none" << QStringList{};
    QTest::newRow("moved") << "move" << QStringList{"WindowState", "Left", "Top", "Width", "Height"};
    QTest::newRow("maximised") << "max" << QStringList{"WindowState"};
    QTest::newRow("minimised") << "min" << QStringList{};
}

void TstListFrame::unloadRules()
{
    QFETCH(QString, action);
    QFETCH(QStringList, keys);
    TestEnv env;
    Host host;
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    if (action == "move")
        sub->move(sub->x() + 7, sub->y() + 3);
    else if (action == "max")
        sub->showMaximized();
    else if (action == "min")
        sub->showMinimized();
    // Queued events are run before closing so the move or the state change has reached the frame
    // by the time it unloads.
    QVERIFY(eventorder::runQueued());
    sub->close();
    ProfileIni ini(FormIniPath("FrmRPT_car1"));
    QCOMPARE(ini.keys("FormPosition"), keys);
    if (action == "max") {
        QCOMPARE(ini.value("FormPosition", "WindowState"), QString("2"));
        // Reopened, it is maximised again.
        auto *again = new ReportLike;
        // A second window of the same setup reads the stored WindowState and opens maximised
        // again.
        QMdiSubWindow *s2 = host.open(again);
        QTRY_VERIFY(again->IsLoaded());
        QTRY_VERIFY(s2->isMaximized());
        s2->close();
    }
}

void TstListFrame::storedPositionNotAboveZero()
{
    TestEnv env;
    ProfileIni ini(FormIniPath("FrmRPT_car1"));
    ini.setValue("FormPosition", "Left", "0");
    // A stored Top above zero and a stored Left of 0: the test expects both ignored, while the
    // stored size is kept.
    ini.setValue("FormPosition", "Top", "-45");
    ini.setValue("FormPosition", "Width", "9000");
    ini.setValue("FormPosition", "Height", "7000");
    ini.setValue("FormPosition", "WindowState", "0");
    Host host;
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    const double scaleWidth = host.mdi->viewport()->width() * TwipsPerPixelX();
    // Centring still uses the setup width of 10905 twips, not the stored width of 9000.
    QCOMPARE(sub->x(), int((scaleWidth - 10905) / 2 / TwipsPerPixelX()));
    QCOMPARE(sub->y(), 0);
    QCOMPARE(sub->width(), TwipsToPxX(9000));
    QCOMPARE(sub->height(), TwipsToPxY(7000));
    sub->close();
}

void TstListFrame::minimumSize()
{
    TestEnv env;
    Host host;
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    // Asked for far less than the minimum, the window is held at MinWidthTw by MinHeightTw; QTRY
    // waits while the size is corrected during event handling.
    sub->resize(100, 100);
    QTRY_COMPARE(sub->width(), TwipsToPxX(ListFrame::MinWidthTw));
    QTRY_COMPARE(sub->height(), TwipsToPxY(ListFrame::MinHeightTw));
    // Minimised: nothing is laid out.
    const QSize listSize = w->spList->size();
    sub->showMinimized();
    QVERIFY(eventorder::runQueued());
    // An unchanged grid size shows that no layout pass ran while the window was minimised.
    QCOMPARE(w->spList->size(), listSize);
    sub->close();
}

void TstListFrame::entryLayout()
{
    TestEnv env;
    Host host;
    // An entry form rather than a report: it has the total grid and a bottom panel, and the list
    // panel must stop above that panel.
    auto *w = new ListFrame(ListFrame::SetupFor("FrmSlip_sale"));
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    QVERIFY(w->spTotal);
    QCOMPARE(w->pnlBottom->y(), w->height() - w->pnlBottom->height());
    QCOMPARE(w->pnlList->height(), w->height() - w->pnlList->y() - w->pnlBottom->height());
    QCOMPARE(w->btnClose->focusPolicy(), Qt::NoFocus);
    // The guard turns null once the subwindow is destroyed, showing the close button both closes
    // and deletes it.
    QPointer<QMdiSubWindow> p(sub);
    QTest::mouseClick(w->btnClose, Qt::LeftButton);
    QTRY_VERIFY(p.isNull());
}

void TstListFrame::blockColumnWidths()
{
    TestEnv env;
    Host host;
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    for (int c = 2; c <= 4; ++c)
        w->spList->SetColWidth(c, 10 + c);
    // The signal is emitted by hand for columns 2 to 4, so each gets a key holding its width, 10 +
    // c; column 3 stores 13.
    emit w->spList->ColWidthChange(2, 4);
    ProfileIni ini(FormIniPath("FrmRPT_car1"));
    QCOMPARE(ini.keys("spList_ColsWidth"), (QStringList{"2", "3", "4"}));
    QCOMPARE(ini.value("spList_ColsWidth", "3"), QString("13"));
    sub->close();
    // Applied at the next load.
    auto *again = new ReportLike;
    QMdiSubWindow *s2 = host.open(again);
    QTRY_VERIFY(again->IsLoaded());
    // Column 4 was given 10 + 4 = 14 and is restored from the file at the next load.
    QCOMPARE(again->spList->ColWidth(4), 14.0);
    s2->close();
}

// A border dragged in ten steps in a real list window: the settings file is written once, when
// the button is let go, with the column's last width.
void TstListFrame::columnDragWritesOnce()
{
    TestEnv env;
    Host host;
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    const QString file = FormIniPath("FrmRPT_car1");
    // The folder must exist before a watch is added to it, or inotify_add_watch fails.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Non-blocking, so read returns at once when no event is pending and the counting loop below
    // ends instead of waiting.
    const int fd = inotify_init1(IN_NONBLOCK);
    QVERIFY(fd >= 0);
    QVERIFY(inotify_add_watch(fd, QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                              IN_CLOSE_WRITE) >= 0);
    // Each write of a file in the folder (the window's file is the only one there) ends with
    // one close after writing, whatever temporary name the write goes through.
    auto writes = [&] {
        int n = 0;
        char buf[4096];
        for (ssize_t len; (len = read(fd, buf, sizeof buf)) > 0;)
            for (char *p = buf; p < buf + len;) {
                auto *ev = reinterpret_cast<inotify_event *>(p);
                if (ev->mask & IN_CLOSE_WRITE)
                    ++n;
                // Events have varying length: a fixed header followed by ev->len bytes of file
                // name.
                p += sizeof(inotify_event) + ev->len;
            }
        return n;
    };
    QList<QPair<int, int>> events;
    connect(w->spList, &fpSpread::ColWidthChange, this, [&](int a, int b) { events << qMakePair(a, b); });
    QHeaderView *h = w->spList->horizontalHeader();
    // The last pixel of header section 2; the test expects the drag on it to be reported as column
    // 3.
    const int border = h->sectionViewportPosition(2) + h->sectionSize(2) - 1, y = h->height() / 2;
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(border, y));
    for (int step = 1; step <= 10; ++step) {
        const QPointF at(border + 4 * step, y);
        // Plain mouse moves with the left button held, ten steps of 4 px, 40 px past the border in
        // all.
        QMouseEvent move(QEvent::MouseMove, at, h->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &move);
    }
    // No file is written while the button is still down.
    QCOMPARE(writes(), 0);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(border + 40, y));
    // Exactly one change, for column 3 alone, is reported, and only on release.
    QCOMPARE(events, (QList<QPair<int, int>>{{3, 3}}));
    QCOMPARE(writes(), 1);
    close(fd);
    ProfileIni ini(FormIniPath("FrmRPT_car1"));
    QCOMPARE(ini.keys("spList_ColsWidth"), QStringList{"3"});
    QCOMPARE(ini.value("spList_ColsWidth", "3").toDouble(), w->spList->ColWidth(3));
    // The 40 px drag must leave column 3 at least 30 px wider than column 2.
    QVERIFY(w->spList->ColWidthPx(3) >= w->spList->ColWidthPx(2) + 30);
    sub->close();
}

// Amounts drawn as '#' on screen print and export with their real values.
void TstListFrame::paperAndExcelKeepWideNumbers()
{
    TestEnv env;
    printkit::prepare();
    FpPreview()->SetAppName("Pelmora");
    Host host;
    auto *w = new WideAmounts;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    QVERIFY(w->spList->ShownText(2, 1).startsWith("#"));
    QVERIFY(w->spList->ShownText(2, 3).startsWith("#"));
    // Printing goes through the preview into a PDF whose text is returned for the checks below.
    const QString text = printkit::printThroughPreview(env.root() + "/wide.pdf", [&] { w->btnPrint_Click(); });
    QVERIFY2(text.contains("999,999,999,999"), qPrintable(text));
    QVERIFY2(text.contains("1,999,999,999,998"), qPrintable(text));
    QVERIFY2(!text.contains("###"), qPrintable(text));
    QString exported;
    // The opener is replaced so the exported file's path is caught rather than opened.
    SetExcelFileOpener([&](const QString &path) { exported = path; });
    BoxAnswerer boxes;
    // The message box the export raises is answered "Yes".
    boxes.answer({"Yes"});
    w->btnExcel_Click();
    SetExcelFileOpener({});
    QVERIFY(!exported.isEmpty());
    READ_XLS(x, exported);
    const QJsonArray cells = x["sheets"].toArray()[0].toObject()["cells"].toArray();
    // With the header row at index 0, index 1 is the first amount and index 3 the total row, both
    // holding full values.
    QCOMPARE(cells[1].toArray()[1].toArray()[1].toDouble(), 999999999999.0);
    QCOMPARE(cells[3].toArray()[1].toArray()[1].toDouble(), 1999999999998.0);
    sub->close();
}

void TstListFrame::rightButtonOpensGridMenu()
{
    TestEnv env;
    Host host;
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    QStringList captions;
    // The chooser gets each popup menu before it would be shown, gathers the captions of every
    // action that is not a separator, and closes it.
    SetPopupMenuChooser([&](QMenu *m) {
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                captions << a->text();
        m->close();
    });
    QTest::mouseClick(w->spList->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    QTRY_VERIFY(!captions.isEmpty());
    SetPopupMenuChooser(nullptr);
    QVERIFY(captions.contains("그리드 【줄높이】변경"));
    QVERIFY(captions.contains("【소계】숨김/보기"));
    QVERIFY(captions.contains("【소계만】보기/해제"));
    // The report-column entry is not offered in this list's cell menu.
    QVERIFY(!captions.contains("【보고서】용 칼럼 설정"));
    // The column and row headers open it as well.
    for (QWidget *header : {w->spList->horizontalHeader()->viewport(), w->spList->verticalHeader()->viewport()}) {
        captions.clear();
        SetPopupMenuChooser([&](QMenu *m) {
            // On the headers only the first action is checked: the row-height entry.
            captions << m->actions().value(0)->text();
            m->close();
        });
        QTest::mouseClick(header, Qt::RightButton, {}, QPoint(5, 5));
        QTRY_COMPARE(captions, QStringList{"그리드 【줄높이】변경"});
    }
    SetPopupMenuChooser(nullptr);
    captions.clear();
    QTest::mouseClick(w->spList->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(eventorder::runQueued());
    QVERIFY(captions.isEmpty());
    sub->close();
}

PELMORA_TEST_MAIN(TstListFrame)
#include "tst_listframe.moc"
