// The header/footer editor shows each header text whole in its cell, in the cell's own font made
// a little smaller where the Nanum font is too wide for the column, never cut short with dots.
#include "AppTest.h"
#include "InkProbe.h"
#include "tst_printkit.h"
#include "grid/print/FrmSPPrint_HeaderFooter.h"
#include "grid/print/modSpreadPrint.h"
#include <QTableWidget>

class TstHfLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { printkit::prepare(); }
    void headerTextsWhole_data();
    void headerTextsWhole();
};

void TstHfLook::headerTextsWhole_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("condition");
    QTest::newRow("short title") << "차량별 기간집계" << "조건";
    QTest::newRow("title of a vehicle report") << "차량별 수입지출 현황" << "기간 : 2024.01.01 ~ 2024.01.31";
    QTest::newRow("title of a daily report") << "일자별 차량 운행일보" << "사업장 : 1 본사";
}

void TstHfLook::headerTextsWhole()
{
    QFETCH(QString, title);
    QFETCH(QString, condition);
    // The header a list's first print gets: the title centred on line 1, the condition on line 3.
    gPrintProps.PrintHeader = BuildPrintHeader(title, condition, QString());
    FrmSPPrint_HeaderFooter e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QTableWidget *g = e.fpSpread1();
    const QImage drawn = drawnImage(g->viewport());
    struct Cell { int line, col; QString text; };
    for (const Cell &c : {Cell{0, 2, title}, Cell{2, 0, condition}}) {
        QTableWidgetItem *it = g->item(c.line, c.col);
        QCOMPARE(it->text(), c.text);
        const QRect r = g->visualRect(g->model()->index(c.line, c.col)).adjusted(1, 1, -1, -1);
        const Ink ink = inkIn(drawn, r);
        QString why;
        QVERIFY2(!ink.touches(r.right()) && !ink.touches(r.left()), qPrintable(c.text + " runs into the cell's edge"));
        QVERIFY2(wholeCaption(ink, c.text, it->font(), &why), qPrintable(c.text + ": " + why));
    }
}

PELMORA_TEST_MAIN(TstHfLook)
#include "tst_hflook.moc"
