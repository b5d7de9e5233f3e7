// A report printed through its window as the screen shows it: the merged vehicle column
// stands once over its rows, without lines inside the run, and again at the top of the next
// page when the run goes on there. Texts read back with pdftotext, lines from the page picture.
#include "AppTest.h"
#include "../grid/tst_printkit.h"
#include "RptFixture.h"
#include "TestEnv.h"
#include "controls/DateRules.h"
#include "controls/VXTerm.h"
#include "core/util/modAreaPart.h"
#include "grid/print/PrintSource.h"
#include "grid/print/cFpPreview.h"
#include "platform/RegistryStore.h"
#include "reports/FrmRPT_car1.h"
#include <QImage>

using namespace RptFixture;

namespace {
// How many times a word stands alone in a text.
int countWord(const QString &text, const QString &word)
{
    return int(text.count(QRegularExpression(QStringLiteral("(^|\\s)") + QRegularExpression::escape(word)
                                             + QStringLiteral("(\\s|$)"))));
}

// The horizontal lines across the inside of a column of a page picture: bands of pixel rows
// that are dark over nearly the whole width (a shaded header counts as one band).
int linesAcross(const QImage &page, int x0, int x1)
{
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = x0; x < x1; ++x)
            dark += qGray(page.pixel(x, y)) < 235;
        const bool line = dark >= (x1 - x0) * 9 / 10;
        bands += line && !inBand;
        inBand = line;
    }
    return bands;
}
}

class TstPrintReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mergedColumnAsOnScreen();
};

void TstPrintReport::initTestCase()
{
    printkit::prepare();
    FpPreview()->SetAppName("Pelmora");
    DateRules::SetTodaySource([] { return QDate(2024, 3, 31); });
    gSubTotalMode = 1;
}

void TstPrintReport::mergedColumnAsOnScreen()
{
    TestEnv env;
    QVERIFY(env.createDatabase());
    QVERIFY(env.openDatabase());
    {
        // Vehicle 0001 on 80 days (more than a page), 0002 on 3.
        DbTransaction tx(*gConn);
        gConn->exec("INSERT INTO office (code, name) VALUES (1, '본사')");
        for (int d = 0; d < 80; ++d)
            addSale(1, QDate(2024, 1, 1).addDays(d).toString(Qt::ISODate), {{"0001", 10, 20, 30, 60}});
        for (int d = 0; d < 3; ++d)
            addSale(1, QDate(2024, 3, 1).addDays(d).toString(Qt::ISODate), {{"0002", 1, 2, 3, 6}});
        tx.commit();
    }
    LoadAreaPartNames();
    // Black and white, so that only lines and texts are dark on the page.
    RegistryStore::SaveSetting("Pelmora_PritSetUp", "FrmRPT_car1", "CheckBox_5", "0");
    std::unique_ptr<RptWindow> w(new FrmRPT_car1);
    w->show();
    w->hmDate->setText1("2024-01-01");
    w->hmDate->setText2("2024-03-31");
    QTest::keyClick(w->spList, Qt::Key_F5);
    QCOMPARE(w->spList->MaxRows(), 80 + 1 + 3 + 1 + 1);
    QVERIFY(w->spList->IsMergedWithAbove(1, 2));

    const QString pdf = env.root() + "/report.pdf";
    bool previewed = false;
    printkit::printThroughPreview(pdf, [&] { QTest::keyClick(w->spList, Qt::Key_F7); }, &previewed);
    QVERIFY(previewed);
    const int pages = printkit::pdfPages(pdf);
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));

    // Texts: the run's code once on each page it covers; page 1 is all 0001.
    const QString page1 = printkit::pdfText(pdf, 1, 1), page2 = printkit::pdfText(pdf, 2, 2);
    QVERIFY(!page1.contains("[차량계]"));
    QVERIFY2(page1.contains("2024-01-01") && page2.contains("2024-03-20"), qPrintable(page2));
    QCOMPARE(countWord(page1, "0001"), 1);
    QCOMPARE(countWord(page2, "0001"), 1);
    QCOMPARE(countWord(printkit::pdfText(pdf), "0002"), 1);
    QCOMPARE(countWord(printkit::pdfText(pdf), "2024-03-02"), 2); // column 2 does not merge

    // Lines: column 2 has one below every row, column 1 only where a run ends.
    const int dpi = 150;
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(dpi), "-f", "1", "-l", "2", "-png", pdf, env.root() + "/page"});
    QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
    const GridPrintSource src(*w->spList);
    const int rowHeaders = gPrintProps.PrintRowHeaders && src.RowHeadersShown() ? src.ColWidth(0) : 0;
    auto px = [&](int twips) { return twips * dpi / 1440; };
    const int c1 = gPrintProps.PrintMarginLeft + rowHeaders, c2 = c1 + src.ColWidth(1), c3 = c2 + src.ColWidth(2);
    for (int page = 1; page <= 2; ++page) {
        QImage img(env.root() + QStringLiteral("/page-%1.png").arg(page));
        if (img.isNull())
            img.load(env.root() + QStringLiteral("/page-0%1.png").arg(page));
        QVERIFY(!img.isNull());
        const int merged = linesAcross(img, px(c1) + 3, px(c2) - 3);
        const int plain = linesAcross(img, px(c2) + 3, px(c3) - 3);
        // Page 1: the header and the bottom border; page 2 also the ends of the runs and the
        // subtotal and total rows.
        QVERIFY2(merged <= (page == 1 ? 3 : 8), qPrintable(QStringLiteral("page %1: %2 lines").arg(page).arg(merged)));
        QVERIFY2(plain >= merged + 15, qPrintable(QStringLiteral("page %1: %2 lines").arg(page).arg(plain)));
    }
}

PELMORA_TEST_MAIN(TstPrintReport)
#include "tst_printreport.moc"
