// What the slip windows show the user: a weekday only beside a real date, disabled buttons that
// look disabled whatever their caption colour, and office lists whose highlighted row reads.
#include "AppTest.h"
#include "EventOrder.h"
#include "InkProbe.h"
#include "MdiHost.h"
#include "SlipFixture.h"
#include "../grid/tst_printkit.h"
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/VXDate.h"
#include "core/forms/modFrmCtrl.h"
#include "grid/sheet/fpSpread.h"
#include "platform/ChameleonButton.h"
#include "slips/FrmSlip_exp.h"
#include "slips/FrmSlip_expsel.h"
#include "slips/FrmSlip_sale.h"
#include "slips/FrmSlip_salesel.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {

// The main window whose child-window frame holds the windows of one test, made as the test
// opens its first window.
std::unique_ptr<MdiHost> host;

// Opens a window in the main window's frame as the menu does, the main window active.
QWidget *openShown(const QString &name)
{
    if (!host)
        host = std::make_unique<MdiHost>();
    QWidget *w = nullptr;
    if (name == "FrmSlip_sale")
        w = new FrmSlip_sale;
    else if (name == "FrmSlip_exp")
        w = new FrmSlip_exp;
    else if (name == "FrmSlip_salesel")
        w = new FrmSlip_salesel;
    else
        w = new FrmSlip_expsel;
    host->open(w);
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowExposed(w))
        QTest::qFail("the window was never shown", __FILE__, __LINE__);
    return w;
}

SlipEntry *openEntry(bool sale) { return static_cast<SlipEntry *>(openShown(sale ? "FrmSlip_sale" : "FrmSlip_exp")); }

// Keys into the date box: digits as typed, 'H' for Home, '<' for Backspace.
void typeDate(QLineEdit *box, const QString &keys)
{
    for (QChar k : keys) {
        if (k == 'H')
            QTest::keyClick(box, Qt::Key_Home);
        else if (k == '<')
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, QString(k));
    }
}

// Where the columns of the grid and of its total bar begin on the drawn window: "" when every
// column of the bar starts where the grid's does and the bar's row header ends before its
// first cell (so "[합 계]" is not covered), else what differs.
QString barOffUnderGrid(SlipEntry *w)
{
    const fpSpread *g = w->spList, *bar = w->spTotal;
    QStringList off;
    for (int c = 1; c <= g->MaxCols(); ++c) {
        if (g->isColumnHidden(c - 1))
            continue;
        const int xg = g->viewport()->mapTo(w, QPoint(g->columnViewportPosition(c - 1), 0)).x();
        const int xb = bar->viewport()->mapTo(w, QPoint(bar->columnViewportPosition(c - 1), 0)).x();
        if (xg != xb)
            off << QString("column %1: grid %2, bar %3").arg(c).arg(xg).arg(xb);
    }
    const int headerEnd = bar->verticalHeader()->mapTo(w, QPoint(bar->verticalHeader()->width(), 0)).x();
    const int firstCell = bar->viewport()->mapTo(w, QPoint(0, 0)).x();
    if (headerEnd > firstCell)
        off << QString("bar's row header ends at %1, its cells begin at %2").arg(headerEnd).arg(firstCell);
    return off.join("; ");
}

// A stored slip of office 1 with `lines` lines of vehicle 0001.
long long storeSlip(bool sale, int lines)
{
    DbTransaction tx(*gConn);
    gConn->exec(QString("INSERT INTO %1 (part, writer, dealdate) VALUES (1, '00', '2024-05-07')").arg(sale ? "sale_m" : "expense_m"));
    const long long sno = gConn->lastInsertId();
    for (int i = 1; i <= lines; ++i) {
        if (sale)
            gConn->exec("INSERT INTO sale_d (mno, seq, ccode, hesu, total) VALUES (?, ?, '0001', 10, 10)", {sno, i});
        else
            gConn->exec("INSERT INTO expense_d (mno, seq, ccode, total) VALUES (?, ?, '0001', 10)", {sno, i});
    }
    tx.commit();
    return sno;
}

// The caption of a button as drawn, inside its bevel.
QRect captionArea(QWidget *b) { return b->rect().adjusted(4, 4, -4, -4); }

} // namespace

class TstSlipLook : public QObject
{
    Q_OBJECT
    std::unique_ptr<SlipFixture> f;

private slots:
    void initTestCase()
    {
        printkit::prepare();
        DateRules::SetTodaySource([] { return QDate(2024, 5, 7); });
    }
    void init()
    {
        f = std::make_unique<SlipFixture>();
        QVERIFY(f->ready);
    }
    void cleanup()
    {
        for (const char *n : {"FrmSlip_sale", "FrmSlip_exp", "FrmSlip_salesel", "FrmSlip_expsel"})
            while (QWidget *w = FindForm(n)) {
                w->close();
                delete w;
            }
        host.reset();
        f.reset();
    }
    void weekdayOnlyOfRealDate_data();
    void weekdayOnlyOfRealDate();
    void disabledButtonsGrey_data();
    void disabledButtonsGrey();
    void officeListReadable_data();
    void officeListReadable();
    void totalBarUnderGrid_data();
    void totalBarUnderGrid();
    void longOfficeNameNotCut_data();
    void longOfficeNameNotCut();
};

void TstSlipLook::weekdayOnlyOfRealDate_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("weekday");
    for (bool sale : {true, false}) {
        const char *w = sale ? "trip " : "expense ";
        // On the way to 30 February the box holds 2024-02-07, a Wednesday.
        QTest::newRow(QByteArray(w) + "impossible day") << sale << "H20240230" << "2024-02-30" << "";
        QTest::newRow(QByteArray(w) + "month 13") << sale << "H20241310" << "2024-13-10" << "";
        QTest::newRow(QByteArray(w) + "day taken back") << sale << "H20240510<" << "2024-05-1_" << "";
        QTest::newRow(QByteArray(w) + "real date") << sale << "H20240510" << "2024-05-10" << "금요일";
        QTest::newRow(QByteArray(w) + "mended to leap day") << sale << "H20240230H20240229" << "2024-02-29" << "목요일";
    }
}

void TstSlipLook::weekdayOnlyOfRealDate()
{
    QFETCH(bool, sale);
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QFETCH(QString, weekday);
    SlipEntry *w = openEntry(sale);
    QCOMPARE(w->lblWeek->text(), QString("화요일"));
    QLineEdit *b = w->hdField->dateBox()->box();
    b->setFocus();
    typeDate(b, keys);
    QCOMPARE(b->text(), box);
    QCOMPARE(w->lblWeek->text(), weekday);
    // A new slip: nothing of it is stored while the date is typed.
    QCOMPARE(SlipFixture::count(sale ? "SELECT COUNT(*) FROM sale_m" : "SELECT COUNT(*) FROM expense_m"), 0LL);
}

void TstSlipLook::disabledButtonsGrey_data()
{
    QTest::addColumn<bool>("sale");
    QTest::newRow("trip") << true;
    QTest::newRow("expense") << false;
}

// 전표삭제 has a red caption. Disabled beside 새전표 it is drawn in the same grey; once a slip
// is stored both are enabled and its caption is red again.
void TstSlipLook::disabledButtonsGrey()
{
    QFETCH(bool, sale);
    SlipEntry *w = openEntry(sale);
    QVERIFY(!w->btnRecDel->isEnabled() && !w->btnNew->isEnabled());
    const QImage del = drawnImage(w->btnRecDel), fresh = drawnImage(w->btnNew);
    QVERIFY2(!hasRedInk(del, captionArea(w->btnRecDel)), "a disabled 전표삭제 still shows red");
    const QColor a = darkestIn(del, captionArea(w->btnRecDel)), b = darkestIn(fresh, captionArea(w->btnNew));
    QVERIFY2(sameColour(a, b), qPrintable(a.name() + " vs " + b.name()));
    QVERIFY2(qGray(a.rgb()) > 128, qPrintable(a.name() + " is no disabled grey"));

    // A line typed into the blank line stores the slip.
    fpSpread *g = w->spList;
    g->setFocus();
    g->SetActiveCell(3, 1);
    g->SetEditMode(true);
    QVERIFY(g->editor());
    QTest::keyClicks(g->editor(), "100");
    QTest::keyClick(g->editor(), Qt::Key_Return);
    QTRY_VERIFY(w->btnRecDel->isEnabled());
    QVERIFY2(hasRedInk(drawnImage(w->btnRecDel), captionArea(w->btnRecDel)), "an enabled 전표삭제 lost its red");
}

void TstSlipLook::officeListReadable_data()
{
    QTest::addColumn<QString>("window");
    for (const char *n : {"FrmSlip_sale", "FrmSlip_exp", "FrmSlip_salesel", "FrmSlip_expsel"})
        QTest::newRow(n) << QString(n);
}

// The office drop-down opened by the mouse: its highlighted row, as drawn, reads at 4.5:1 at least.
void TstSlipLook::officeListReadable()
{
    QFETCH(QString, window);
    QWidget *w = openShown(window);
    auto *combo = w->findChild<QComboBox *>("cmbAreaPart");
    QVERIFY(combo && combo->isEnabled());
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    QVERIFY(eventorder::runQueued());
    const QRect row = view->visualRect(view->currentIndex());
    QVERIFY(!row.isEmpty());
    const Ink ink = inkIn(drawnImage(view->viewport()), row.adjusted(2, 1, -2, -1), 1.05);
    QVERIFY(ink.any());
    const double drawn = AppLook::Contrast(ink.background, ink.strongest);
    QVERIFY2(drawn >= 4.5, qPrintable(QString("%1 on %2: %3").arg(ink.strongest.name(), ink.background.name()).arg(drawn)));
    const QPalette pal = view->palette();
    QVERIFY(AppLook::Contrast(pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText)) >= 4.5);
    combo->hidePopup();
}

void TstSlipLook::totalBarUnderGrid_data()
{
    QTest::addColumn<bool>("sale");
    QTest::addColumn<int>("lines");
    QTest::newRow("trip slip of 1,203 lines") << true << 1203;
    QTest::newRow("trip slip growing past 999 lines") << true << 998;
    QTest::newRow("expense slip of 1,203 lines") << false << 1203;
    QTest::newRow("expense slip growing past 999 lines") << false << 998;
}

// However many lines the slip has, the bar's columns stay under the grid's: after a slip is
// shown, a line is typed into the blank line, a line is deleted with F4 and 새전표 is pressed.
void TstSlipLook::totalBarUnderGrid()
{
    QFETCH(bool, sale);
    QFETCH(int, lines);
    const long long sno = storeSlip(sale, lines);
    SlipEntry *w = openEntry(sale);
    fpSpread *g = w->spList;
    QCOMPARE(barOffUnderGrid(w), QString());
    w->DispData(sno);
    QCOMPARE(g->MaxRows(), lines + 1);
    QTRY_COMPARE(barOffUnderGrid(w), QString());

    BoxAnswerer boxes;
    g->setFocus();
    g->SetActiveCell(3, g->MaxRows());
    g->SetEditMode(true);
    QVERIFY(g->editor());
    QTest::keyClicks(g->editor(), "5");
    QTest::keyClick(g->editor(), Qt::Key_Return);
    QCOMPARE(g->MaxRows(), lines + 2);
    QTRY_COMPARE(barOffUnderGrid(w), QString());

    boxes.answer({"Yes"});
    g->SetActiveCell(3, 1);
    QTest::keyClick(g, Qt::Key_F4);
    QCOMPARE(g->MaxRows(), lines + 1);
    QTRY_COMPARE(barOffUnderGrid(w), QString());

    QTest::mouseClick(w->btnNew, Qt::LeftButton);
    QCOMPARE(g->MaxRows(), 1);
    QTRY_COMPARE(barOffUnderGrid(w), QString());
    QCOMPARE(boxes.texts(), QStringList{"선택된 내역을 삭제하시겠습니까?"});
}

void TstSlipLook::longOfficeNameNotCut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("office");
    QTest::addColumn<bool>("dots");
    for (const char *n : {"FrmSlip_sale", "FrmSlip_exp", "FrmSlip_salesel", "FrmSlip_expsel"}) {
        QTest::newRow(QByteArray(n) + ": ten syllables") << QString(n) << 5 << true;
        QTest::newRow(QByteArray(n) + ": short name") << QString(n) << 1 << false;
    }
}

// An office name of ten syllables in the closed office list: not cut at the edge of the box nor
// drawn too small to read; put in dots at the readable size, with the whole name as the box's
// tip. A short name keeps the box's font.
void TstSlipLook::longOfficeNameNotCut()
{
    QFETCH(QString, window);
    QFETCH(int, office);
    QFETCH(bool, dots);
    gConn->exec("INSERT INTO office (code, name) VALUES (5, '광주광역시서구지사장')");
    LoadAreaPartNames();
    QWidget *w = openShown(window);
    auto *combo = w->findChild<QComboBox *>("cmbAreaPart");
    QVERIFY(combo);
    combo->setCurrentIndex(combo->findData(office));
    const QString caption = combo->currentText();
    QCOMPARE(caption, office == 5 ? QString("5 광주광역시서구지사장") : QString("1 본사"));
    QVERIFY(eventorder::runQueued());
    const ClosedCombo seen = closedCombo(combo);
    QVERIFY(seen.ink.any());
    QVERIFY2(!seen.ink.touches(seen.field.right()),
             qPrintable(QString("cut: ink up to %1 of %2").arg(seen.ink.right).arg(seen.field.right())));
    bool elided = false;
    QString why;
    QVERIFY2(readableCaption(seen.ink, seen.tip, caption, combo->font(), &elided, &why), qPrintable(why));
    QCOMPARE(elided, dots);
    if (!dots)
        QVERIFY2(qAbs(seen.ink.width() - referenceInk(caption, combo->font()).width()) <= 2, qPrintable(why));
}

PELMORA_TEST_MAIN(TstSlipLook)
#include "tst_sliplook.moc"
