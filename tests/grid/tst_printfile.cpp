// Printing into a file chosen in the printer dialog, on a real small disk of the test's own
// that is full, read-only or has lost the chosen folder: the print says that the file was not
// written and why, the file that was there stays as it was, and nothing half-written is left.
#include "AppTest.h"
#include "LockHolder.h"
#include "SmallDisk.h"
#include "TestEnv.h"
#include "grid/print/cFpPreview.h"
#include "tst_printkit.h"
#include <QDirIterator>

using namespace printkit;

namespace {
const QString kTitle = QStringLiteral("차량별 수입지출 현황");
const QByteArray kEarlier = "an earlier print";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file under a folder, hidden ones too.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

bool remount(const QString &dir, unsigned long flags)
{
    return ::mount(nullptr, QFile::encodeName(dir).constData(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
}
}

class TestPrintFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedFileSaysSoAndKeepsTheEarlierOne_data();
    void refusedFileSaysSoAndKeepsTheEarlierOne();
    void newFileAfterARefusedOneStaysChosen_data();
    void newFileAfterARefusedOneStaysChosen();
    void halfFilesOfEarlierPrints();

private:
    std::unique_ptr<TestEnv> m_env;
    QString m_disk;
    cFpPreview m_entry;
    fpSpread m_grid;
};

void TestPrintFile::initTestCase()
{
    QString why;
    if (!SmallDisk::EnterOwnMountNamespace(&why))
        QSKIP(qPrintable(why));
    // No print service: the printer dialog offers the file only, whatever this machine has.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    prepare();
    m_entry.SetAppName(QStringLiteral("Pelmora"));
    fillGrid(m_grid, 5);
}

void TestPrintFile::init()
{
    m_env = std::make_unique<TestEnv>();
    m_disk = m_env->root() + "/disk";
    QVERIFY(SmallDisk::Mount(m_disk));
    QVERIFY(QDir().mkpath(m_disk + "/out"));
}

void TestPrintFile::cleanup()
{
    SmallDisk::Unmount(m_disk);
    m_env.reset();
}

void TestPrintFile::refusedFileSaysSoAndKeepsTheEarlierOne_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full") << QStringLiteral("full") << QStringLiteral("디스크 공간이 부족합니다.");
    QTest::newRow("disk read-only") << QStringLiteral("read-only") << QStringLiteral("읽기 전용 디스크입니다.");
    QTest::newRow("folder gone since it was chosen") << QStringLiteral("gone") << QStringLiteral("폴더가 없습니다.");
}

// The file is chosen, then the disk fails it; 인쇄 says why nothing was saved and keeps both
// windows. With the disk mended, 인쇄 in the same dialog writes the file and closes both.
void TestPrintFile::refusedFileSaysSoAndKeepsTheEarlierOne()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString dir = m_disk + "/out";
    const QString file = dir + QStringLiteral("/차량별 수입지출 현황.pdf");
    const bool earlier = fault != QLatin1String("gone");
    if (earlier) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kEarlier);
    }
    BoxAnswerer boxes;
    if (earlier)
        boxes.answer({QStringLiteral("Yes")}); // the printer dialog's own question about the file
    bool chosen = false, failed = true, bothOpen = false, printed = false, open = false, mended = false;
    QByteArray whileFailed;
    QStringList filesWhileFailed;
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QStringLiteral("파일로 인쇄"), file);
        if (fault == QLatin1String("full"))
            SmallDisk::Fill(m_disk + "/filler");
        else if (fault == QLatin1String("read-only"))
            SmallDisk::MakeReadOnly(m_disk);
        else
            QDir(dir).removeRecursively();
        failed = !pressPrint(d, &bothOpen);
        whileFailed = readAll(file);
        filesWhileFailed = filesUnder(m_disk);
        if (fault == QLatin1String("full"))
            mended = QFile::remove(m_disk + "/filler");
        else if (fault == QLatin1String("read-only"))
            mended = remount(m_disk, 0);
        else
            mended = QDir().mkpath(dir);
        printed = mended && pressPrint(d, &open);
    });
    m_entry.SpreadPreview(&m_grid, QStringLiteral("FrmRPT_car1"), kTitle, QString(), QString(), 1, 0.5, 0.5, 0.5,
                          0.5, true, 1, QString());
    QVERIFY(chosen);
    QVERIFY(failed);
    QVERIFY(bothOpen);
    QStringList said = boxes.texts();
    if (earlier && !said.isEmpty())
        said.removeFirst();
    QCOMPARE(said, QStringList{QStringLiteral("인쇄한 내용을 파일로 저장하지 못했습니다: %1 (%2)\r\n"
                                              "디스크를 확인하거나, 프린터 설정에서 다른 파일을 고르십시오.")
                                   .arg(reason, file)});
    QCOMPARE(whileFailed, earlier ? kEarlier : QByteArray("<missing>"));
    const QStringList expected = fault == QLatin1String("full")
        ? QStringList{"filler", "out/" + QFileInfo(file).fileName()}
        : earlier ? QStringList{"out/" + QFileInfo(file).fileName()} : QStringList();
    QCOMPARE(filesWhileFailed, expected);
    QVERIFY(mended);
    QVERIFY(printed);
    const QString text = pdfText(file).simplified();
    QVERIFY2(text.contains(kTitle) && text.contains(QStringLiteral("V0005")), qPrintable(text));
    QVERIFY2(QRegularExpression(QStringLiteral("Title:\\s+") + kTitle + "\n").match(pdfInfo(file)).hasMatch(),
             qPrintable(pdfInfo(file)));
    QCOMPARE(filesUnder(dir), QStringList{QFileInfo(file).fileName()});
}

void TestPrintFile::newFileAfterARefusedOneStaysChosen_data()
{
    QTest::addColumn<bool>("reopened");
    QTest::newRow("in the same print dialog") << false;
    QTest::newRow("in the print dialog opened again") << true;
}

// The chosen file refused on a full disk: 프린터 설정 opens on that file, as the message says
// to pick another there; the file named there takes the print. The window's next print opens
// 프린터 설정 on the new file and, after asking, prints into it again.
void TestPrintFile::newFileAfterARefusedOneStaysChosen()
{
    QFETCH(bool, reopened);
    const QString refused = m_disk + QStringLiteral("/out/차량별 수입지출 현황.pdf");
    const QString elsewhere = m_env->root() + QStringLiteral("/다른 파일.pdf");
    const QString key = QStringLiteral("FrmRPT_car1");
    BoxAnswerer boxes;
    bool chosen = false, failed = false, bothOpen = false, chosenAgain = false, printed = false, open = false;
    QString shownAfterRefusal;
    auto mendByAnotherFile = [&](FrmSPPrint_PrintDlg *d) {
        shownAfterRefusal = printerDialogShows(d);
        chosenAgain = choosePrinter(d, QStringLiteral("파일로 인쇄"), elsewhere);
        printed = chosenAgain && pressPrint(d, &open);
    };
    onModal<FrmSPPrint_Preview>([&](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
        if (reopened && p->isVisible()) {
            onModal<FrmSPPrint_PrintDlg>(mendByAnotherFile);
            QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
        }
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QStringLiteral("파일로 인쇄"), refused);
        SmallDisk::Fill(m_disk + "/filler");
        failed = !pressPrint(d, &bothOpen);
        if (reopened)
            QTest::mouseClick(d->Command3(), Qt::LeftButton);
        else
            mendByAnotherFile(d);
    });
    m_entry.SpreadPreview(&m_grid, key, kTitle, QString(), QString(), 1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
    QVERIFY(chosen);
    QVERIFY(failed);
    QVERIFY(bothOpen);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("인쇄한 내용을 파일로 저장하지 못했습니다: 디스크 공간이 부족합니다. (%1)\r\n"
                                                       "디스크를 확인하거나, 프린터 설정에서 다른 파일을 고르십시오.")
                                            .arg(refused)});
    QVERIFY2(shownAfterRefusal.startsWith(QStringLiteral("파일로 인쇄")) && shownAfterRefusal.endsWith(QStringLiteral(" → ") + refused),
             qPrintable(shownAfterRefusal));
    QVERIFY(chosenAgain);
    QVERIFY(printed);
    QVERIFY2(pdfText(elsewhere).contains(kTitle), qPrintable(pdfText(elsewhere)));
    QCOMPARE(filesUnder(m_disk), QStringList{"filler"});

    // The window's next print.
    const QString march = QStringLiteral("차량별 수입지출 현황 3월");
    boxes.clear();
    boxes.answer({QStringLiteral("Yes")});
    QString shownNext;
    printed = false;
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        shownNext = printerDialogShows(d);
        printed = pressPrint(d, &open);
    });
    m_entry.SpreadPreview(&m_grid, key, march, QString(), QString(), 1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
    QVERIFY2(shownNext.startsWith(QStringLiteral("파일로 인쇄")) && shownNext.endsWith(QStringLiteral(" → ") + elsewhere),
             qPrintable(shownNext));
    QVERIFY(printed);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("'%1' 파일이 이미 있습니다.\r\n이 파일을 인쇄한 내용으로 바꾸시겠습니까?")
                                            .arg(elsewhere)});
    QVERIFY2(pdfText(elsewhere).contains(march), qPrintable(pdfText(elsewhere)));
    QCOMPARE(filesUnder(m_disk), QStringList{"filler"});
}

// An earlier print into the file was cut off by a crash and left its hidden half file; another
// running program is in the middle of its own print into the same file. The next print
// removes the half file of the crash, leaves the other program's alone, and writes the file.
void TestPrintFile::halfFilesOfEarlierPrints()
{
    const QString dir = m_disk + "/out";
    const QString name = QStringLiteral("차량별 수입지출 현황.pdf");
    const QString file = dir + "/" + name;
    const QString crashed = dir + "/." + name + QStringLiteral(".1x9kq0.tmp");
    const QString live = dir + "/." + name + QStringLiteral(".7zr2m4.tmp");
    const QByteArray half(300000, 'h');
    for (const QString &path : {crashed, live}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(half), qint64(half.size()));
    }
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kEarlier);
    }
    LockHolder writer;
    QVERIFY(writer.start(live));
    BoxAnswerer boxes;
    boxes.answer({QStringLiteral("Yes")}); // the printer dialog's question about the file there
    bool chosen = false, printed = false, open = false;
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QStringLiteral("파일로 인쇄"), file);
        printed = chosen && pressPrint(d, &open);
    });
    m_entry.SpreadPreview(&m_grid, QStringLiteral("FrmRPT_car1"), kTitle, QString(), QString(), 1, 0.5, 0.5, 0.5,
                          0.5, true, 1, QString());
    QVERIFY(chosen);
    QVERIFY(printed);
    QVERIFY2(pdfText(file).contains(kTitle), qPrintable(pdfText(file)));
    QCOMPARE(filesUnder(dir), (QStringList{QFileInfo(live).fileName(), name}));
    QCOMPARE(readAll(live), half);
}

PELMORA_TEST_MAIN(TestPrintFile)
#include "tst_printfile.moc"
