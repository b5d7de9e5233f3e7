// The page header of a list printed through its window: the office's name, whatever it holds,
// prints as it stands.
#include "AppTest.h"
#include "MasterFixture.h"
#include "grid/print/cFpPreview.h"
#include "masterdata/FBCar_admin.h"

using namespace MasterFixture;

class TstPrintHeader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void officeNameAsItStands_data();
    void officeNameAsItStands();
};

void TstPrintHeader::initTestCase()
{
    printkit::prepare();
    FpPreview()->SetAppName("Pelmora");
}

void TstPrintHeader::officeNameAsItStands_data()
{
    QTest::addColumn<QString>("office");
    QTest::newRow("slash") << "서울/경기 지사";
    QTest::newRow("codes after slashes") << "서울/경기 A/c B/n C/p D";
    QTest::newRow("slash at the end") << "본사//";
}

// F7 in the vehicle list: the title, then the chosen office's name on one line of its own,
// every "/" and the letters after it printed.
void TstPrintHeader::officeNameAsItStands()
{
    QFETCH(QString, office);
    Env env;
    addOffice(1, office);
    addCar("0001", 1, "서울12가3456", "정비");
    LoadAreaPartNames();
    Host host;
    auto *w = host.open(new FBCar_admin);
    QVERIFY(QTest::qWaitFor([w] { return w->IsLoaded(); }));
    QCOMPARE(w->spList->MaxRows(), 1);
    const QString pdf = env.env->root() + "/car.pdf";
    bool previewed = false;
    printkit::printThroughPreview(pdf, [&] { QTest::keyClick(w->spList, Qt::Key_F7); }, &previewed);
    QVERIFY(previewed);
    QCOMPARE(printkit::pdfPages(pdf), 1);
    QStringList lines;
    for (const QString &l : printkit::pdfText(pdf).split('\n'))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join('\n')));
    QCOMPARE(lines[0], QString("차량코드 관리"));
    QCOMPARE(lines[1], office);
    QVERIFY2(lines.join('\n').contains("0001 서울12가3456 정비"), qPrintable(lines.join('\n')));
}

PELMORA_TEST_MAIN(TstPrintHeader)
#include "tst_printheader.moc"
