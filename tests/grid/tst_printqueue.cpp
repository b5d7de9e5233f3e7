// Printing onto a real CUPS queue: a cupsd of the test's own (its own configuration, spool
// and socket in a temporary folder) with one queue whose backend writes each job into a
// folder. The print service is stopped and started under the running program.
#include "AppTest.h"
#include "TestEnv.h"
#include "platform/AppPaths.h"
#include "grid/print/cFpPreview.h"
#include "tst_printcups.h"
#include "tst_printkit.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace printkit;
using namespace printcups;

namespace {
const QString kTitle = QStringLiteral("차량별 수입지출 현황");
const QString kKey = QStringLiteral("FrmRPT_car1");

// The list grid, read by the page renderer; `onCell` runs once at the first cell it reads
// after it was set, which happens while the pages are being painted.
class WatchedSource : public PrintSource
{
public:
    explicit WatchedSource(const fpSpread &g) : m_src(g) {}
    std::function<void()> onCell;
    int RowCount() const override { return m_src.RowCount(); }
    int ColCount() const override { return m_src.ColCount(); }
    int HeaderRowCount() const override { return m_src.HeaderRowCount(); }
    bool RowHeadersShown() const override { return m_src.RowHeadersShown(); }
    PrintCell Cell(int row, int col) const override
    {
        if (auto f = std::exchange(const_cast<WatchedSource *>(this)->onCell, nullptr))
            f();
        return m_src.Cell(row, col);
    }
    int ColWidth(int col) const override { return m_src.ColWidth(col); }
    int RowHeight(int row) const override { return m_src.RowHeight(row); }
    bool RowHidden(int row) const override { return m_src.RowHidden(row); }
    bool ColHidden(int col) const override { return m_src.ColHidden(col); }
    bool Span(int row, int col, int &ar, int &ac, int &rows, int &cols) const override
    {
        return m_src.Span(row, col, ar, ac, rows, cols);
    }
    bool MergedWithAbove(int row, int col) const override { return m_src.MergedWithAbove(row, col); }
    QColor GridColor() const override { return m_src.GridColor(); }
    QRect SelectedBlock() const override { return m_src.SelectedBlock(); }

private:
    GridPrintSource m_src;
};

// Every settings file with its content: a failed print changes none of them.
QStringList settingsFiles()
{
    QStringList out;
    const QDir dir(AppPaths::configFolder());
    for (const QString &f : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(f));
        out << f + ":" + (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<unread>"));
    }
    return out;
}

// Counts timer events of the window thread while `waiting` holds and no message box is up:
// the program kept its events going while it waited for the print service.
struct EventsWhileWaiting
{
    EventsWhileWaiting()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (waiting && !qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                ++ticks;
        });
        timer.start(20);
    }
    QTimer timer;
    bool waiting = false;
    int ticks = 0;
};

// The entries of the system's printer dialog's printer list.
QStringList printerEntries(QPrintDialog *pd)
{
    QStringList out;
    if (auto *list = pd->findChild<QComboBox *>(QStringLiteral("printers")))
        for (int k = 0; k < list->count(); ++k)
            if (!list->itemText(k).isEmpty())
                out << list->itemText(k);
    return out;
}

const QString kServiceDown = QStringLiteral(
    "인쇄 서비스에 연결할 수 없어 인쇄하지 않았습니다.\r\n인쇄 서비스가 실행되고 있지 않거나 응답하지 않습니다.\r\n"
    "인쇄 서비스를 시작하거나 관리자에게 문의한 뒤 다시 인쇄하십시오.");
}

class TestPrintQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void serviceDownAtStartThenBack();
    void serviceStopsWhileRunning_data();
    void serviceStopsWhileRunning();
    void serviceStopsDuringThePrint();
    void stoppedQueueSaysSo_data();
    void stoppedQueueSaysSo();
    void fileChoiceIsForItsWindow();
    void fileMadeSinceIsAsked();
    void noQueueAtAllSaysInstallOne();
    void noDefaultQueueSaysPickOne();
    // Last: the queue chosen in the printer dialog stays chosen for the rest of the run.
    void chosenQueueServiceDown_data();
    void chosenQueueServiceDown();
    void serviceThatHangsKeepsTheWindowGoing_data();
    void serviceThatHangsKeepsTheWindowGoing();
    void printerDialogWithAServiceThatHangs();
    void fileChoiceStaysWithItsWindow();

private:
    // Opens the preview and presses 인쇄 in it and in the print dialog; `then` runs in the
    // print dialog after that press (the dialog is still open when the print failed).
    void print(const std::function<void(FrmSPPrint_PrintDlg *)> &then, const QString &key = kKey,
               const QString &title = kTitle);
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<CupsServer> m_cups;
    cFpPreview m_entry;
    fpSpread m_grid;
};

void TestPrintQueue::initTestCase()
{
    m_cups = std::make_unique<CupsServer>();
    // Before anything asks CUPS: the program finds the test's service only.
    qputenv("CUPS_SERVER", QFile::encodeName(m_cups->socket()));
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    m_env = std::make_unique<TestEnv>();
    prepare();
    m_entry.SetAppName(QStringLiteral("Pelmora"));
    fillGrid(m_grid, 5);
    // The service must be able to run here at all; the first test starts it under the program.
    const QString why = m_cups->start();
    if (!why.isEmpty())
        QFAIL(qPrintable("the CUPS service of the test did not start: " + why));
    m_cups->stop();
}

void TestPrintQueue::cleanupTestCase()
{
    m_cups.reset();
    m_env.reset();
}

void TestPrintQueue::print(const std::function<void(FrmSPPrint_PrintDlg *)> &then, const QString &key,
                           const QString &title)
{
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([then](FrmSPPrint_PrintDlg *d) { then(d); });
    m_entry.SpreadPreview(&m_grid, key, title, QString(), QStringLiteral("( 전표일자: 2024-03-01 ~ 2024-03-31 )"),
                          1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
}

// The program's printer is first made while the service is down: no printer, a message, the
// dialog and the preview stay. The service comes back: the next 인쇄 finds its default queue,
// and the job arrives there under the report's name.
void TestPrintQueue::serviceDownAtStartThenBack()
{
    BoxAnswerer boxes;
    bool failedOpen = false, printed = false;
    QString started;
    print([&](FrmSPPrint_PrintDlg *d) {
        pressPrint(d, &failedOpen);
        started = m_cups->start();
        bool open = false;
        printed = started.isEmpty() && pressPrint(d, &open);
    });
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{kServiceDown});
    QVERIFY(printed);

    QString pdf, name;
    QVERIFY2(m_cups->waitForNewJob({}, &pdf, &name), qPrintable(m_cups->jobs().join(',')));
    QCOMPARE(name, kTitle);
    QCOMPARE(queuedJobNames(), QStringList{kTitle});
    const QString info = pdfInfo(pdf);
    QVERIFY2(QRegularExpression(QStringLiteral("Title:\\s+") + kTitle + "\n").match(info).hasMatch(), qPrintable(info));
    const QString text = pdfText(pdf).simplified();
    QVERIFY2(text.contains(kTitle) && text.contains(QStringLiteral("V0005")), qPrintable(text));
}

void TestPrintQueue::serviceStopsWhileRunning_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("stopped") << QStringLiteral("terminated");
    QTest::newRow("killed, its socket left behind") << QStringLiteral("killed");
}

// The service stops while the program runs, after a print that went: 인쇄 says that the
// service does not answer and keeps the dialog and the preview; no job. Once it runs again,
// 인쇄 prints and closes both.
void TestPrintQueue::serviceStopsWhileRunning()
{
    QFETCH(QString, how);
    QVERIFY(m_cups->start().isEmpty());
    BoxAnswerer boxes;
    QStringList before = m_cups->jobs();
    bool printed = false, failedOpen = false, open = false;
    print([&](FrmSPPrint_PrintDlg *d) { printed = pressPrint(d, &open); });
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));

    before = m_cups->jobs();
    QString restarted;
    QStringList jobsWhileDown;
    printed = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        m_cups->bringDown(how);
        pressPrint(d, &failedOpen);
        jobsWhileDown = m_cups->jobs();
        restarted = m_cups->start();
        printed = restarted.isEmpty() && pressPrint(d, &open);
    });
    QVERIFY2(restarted.isEmpty(), qPrintable(restarted));
    QVERIFY(failedOpen);
    QCOMPARE(jobsWhileDown, before);
    QCOMPARE(boxes.texts(), QStringList{kServiceDown});
    QVERIFY(printed);
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    QCOMPARE(name, kTitle);
}

// The service stops while the pages are being made, after the queue was found: the print
// library ends the page stream as if all went well; the queue's answer says otherwise.
void TestPrintQueue::serviceStopsDuringThePrint()
{
    QVERIFY(m_cups->start().isEmpty());
    BoxAnswerer boxes;
    const QStringList before = m_cups->jobs();
    WatchedSource src(m_grid);
    bool failedOpen = false, printed = false, open = false;
    QString restarted;
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        src.onCell = [this] { m_cups->stop(); };
        pressPrint(d, &failedOpen);
        restarted = m_cups->start();
        printed = restarted.isEmpty() && pressPrint(d, &open);
    });
    m_entry.SpreadPreview(src, kKey, kTitle, QString(), QString(), 1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
        "인쇄 작업을 프린터 'PelmoraTest'에 보내지 못했습니다.\r\n인쇄 서비스가 실행되고 있지 않거나 응답하지 않습니다.\r\n"
        "인쇄 서비스를 시작하거나 관리자에게 문의한 뒤 다시 인쇄하십시오.")});
    QVERIFY2(restarted.isEmpty(), qPrintable(restarted));
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    QCOMPARE(m_cups->jobs().size(), before.size() + 1);
    QCOMPARE(name, kTitle);
    m_cups->stop();
}

void TestPrintQueue::stoppedQueueSaysSo_data()
{
    QTest::addColumn<int>("hold");
    QTest::addColumn<int>("release");
    QTest::addColumn<QString>("message");
    QTest::newRow("stopped (cupsdisable)")
        << int(IPP_OP_PAUSE_PRINTER) << int(IPP_OP_RESUME_PRINTER)
        << QStringLiteral("프린터 'PelmoraTest'이(가) 정지되어 있어 인쇄 작업을 보내지 않았습니다.\r\n"
                          "프린터를 확인하여 다시 시작한 뒤 인쇄하거나, 프린터 설정에서 다른 프린터를 고르십시오.");
    QTest::newRow("refusing jobs (cupsreject)")
        << int(IPP_OP_CUPS_REJECT_JOBS) << int(IPP_OP_CUPS_ACCEPT_JOBS)
        << QStringLiteral("프린터 'PelmoraTest'이(가) 인쇄 작업을 받지 않도록 되어 있어 인쇄 작업을 보내지 않았습니다.\r\n"
                          "관리자에게 문의하거나, 프린터 설정에서 다른 프린터를 고르십시오.");
}

// A stopped queue (cupsdisable; the service stops one by itself when its printer fails) would
// take jobs that then wait unseen; one that refuses jobs takes none. 인쇄 says that no job was
// sent, and sends none: the queue, the service's spool and the printer stay as they were;
// both windows stay. Once the queue runs again the same dialog prints.
void TestPrintQueue::stoppedQueueSaysSo()
{
    QFETCH(int, hold);
    QFETCH(int, release);
    QFETCH(QString, message);
    QVERIFY(m_cups->start().isEmpty());
    QVERIFY(CupsServer::ask(ipp_op_t(hold), kQueue));
    BoxAnswerer boxes;
    const QStringList before = m_cups->jobs();
    const QStringList queuedBefore = queuedJobNames();
    const QStringList spooledBefore = m_cups->spooled();
    bool failedOpen = false, printed = false, open = false, resumed = false;
    QStringList queuedWhileStopped, newlySpooled, jobsWhileStopped;
    print([&](FrmSPPrint_PrintDlg *d) {
        pressPrint(d, &failedOpen);
        queuedWhileStopped = queuedJobNames();
        for (const QString &f : m_cups->spooled())
            if (!spooledBefore.contains(f))
                newlySpooled << f;
        jobsWhileStopped = m_cups->jobs();
        resumed = CupsServer::ask(ipp_op_t(release), kQueue);
        printed = resumed && pressPrint(d, &open);
    });
    QCOMPARE(queuedWhileStopped, queuedBefore);
    QCOMPARE(newlySpooled, QStringList());
    QCOMPARE(jobsWhileStopped, before);
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.boxes[0].icon, QStringLiteral("warn"));
    QVERIFY(resumed);
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    QCOMPARE(name, kTitle);
}

// "파일로 인쇄" picked in 프린터 설정 is for the window that printed: the next print of another
// window goes to the queue and leaves the file alone. The printer dialog asked about the file
// that was there; nothing else asks. (A window of its own: its file stays chosen.)
void TestPrintQueue::fileChoiceIsForItsWindow()
{
    QVERIFY(m_cups->start().isEmpty());
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/차량별 수입지출 현황.pdf");
    QVERIFY(writeFile(file, QStringLiteral("an earlier print")));
    BoxAnswerer boxes;
    boxes.answer({QStringLiteral("Yes")});
    bool chosen = false, printed = false, open = false;
    QStringList before = m_cups->jobs();
    print([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QStringLiteral("파일로 인쇄"), file);
        printed = chosen && pressPrint(d, &open);
    }, QStringLiteral("FrmRPT_car2"));
    QVERIFY(chosen);
    QVERIFY(printed);
    QCOMPARE(boxes.boxes.size(), 1); // the printer dialog's own question about the file
    QVERIFY(boxes.boxes[0].text.contains(file));
    QVERIFY2(pdfText(file).contains(kTitle), qPrintable(pdfText(file)));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray made = f.readAll();
    f.close();
    QCOMPARE(m_cups->jobs(), before);

    const QString other = QStringLiteral("운행전표 검색");
    printed = false;
    print([&](FrmSPPrint_PrintDlg *d) { printed = pressPrint(d, &open); }, QStringLiteral("FrmSlip_salesel"), other);
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    QCOMPARE(name, other);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), made);
    QCOMPARE(boxes.boxes.size(), 1);
}

// A file that turned up after it was picked (another program wrote it) is not replaced
// without a question: 아니요 prints nothing and keeps both windows, 예 prints into it.
void TestPrintQueue::fileMadeSinceIsAsked()
{
    QVERIFY(m_cups->start().isEmpty());
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/report.pdf");
    BoxAnswerer boxes;
    boxes.answer({QStringLiteral("No"), QStringLiteral("Yes")});
    bool chosen = false, keptOpen = false, printedFirst = true, printed = false, open = false;
    QByteArray afterNo;
    print([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QStringLiteral("파일로 인쇄"), file);
        writeFile(file, QStringLiteral("written by another program"));
        printedFirst = pressPrint(d, &keptOpen);
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            afterNo = f.readAll();
        printed = pressPrint(d, &open);
    }, QStringLiteral("FrmRPT_car3"));
    QVERIFY(chosen);
    QVERIFY(!printedFirst);
    QVERIFY(keptOpen);
    QCOMPARE(afterNo, QByteArray("written by another program"));
    const QString question = QStringLiteral("'%1' 파일이 이미 있습니다.\r\n이 파일을 인쇄한 내용으로 바꾸시겠습니까?").arg(file);
    QCOMPARE(boxes.texts(), (QStringList{question, question}));
    QVERIFY(printed);
    QVERIFY(pdfText(file).contains(kTitle));
}

// The default queue deleted while another stays: the message says that no default printer
// is chosen and where to pick one; picked there, the print goes to it.
void TestPrintQueue::noDefaultQueueSaysPickOne()
{
    QVERIFY(m_cups->start().isEmpty());
    CupsServer::QueuesBack back{m_cups.get()};
    QVERIFY(CupsServer::ask(IPP_OP_CUPS_DELETE_PRINTER, kQueue));
    BoxAnswerer boxes;
    const QStringList before = m_cups->jobs();
    bool failedOpen = false, chosen = false, printed = false, open = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        pressPrint(d, &failedOpen);
        chosen = choosePrinter(d, QLatin1String(kOtherQueue));
        printed = chosen && pressPrint(d, &open);
    });
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
        "기본 프린터가 정해져 있지 않습니다.\r\n프린터 설정에서 인쇄할 프린터를 고르십시오.")});
    QVERIFY(chosen);
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    QCOMPARE(name, kTitle);

    // The queue picked there is deleted too: the message names it as gone.
    QVERIFY(CupsServer::ask(IPP_OP_CUPS_DELETE_PRINTER, kOtherQueue));
    boxes.clear();
    print([&](FrmSPPrint_PrintDlg *d) { pressPrint(d, &failedOpen); });
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
        "프린터 'PelmoraOther'이(가) 없습니다.\r\n프린터 설정에서 다른 프린터를 고르십시오.")});
}

// The service runs but has no queue at all: the message says so, and not that the service is
// down. A queue added afterwards is the default and takes the next print.
void TestPrintQueue::noQueueAtAllSaysInstallOne()
{
    QVERIFY(m_cups->start().isEmpty());
    CupsServer::QueuesBack back{m_cups.get()};
    QVERIFY(CupsServer::ask(IPP_OP_CUPS_DELETE_PRINTER, kQueue));
    QVERIFY(CupsServer::ask(IPP_OP_CUPS_DELETE_PRINTER, kOtherQueue));
    BoxAnswerer boxes;
    bool failedOpen = false;
    print([&](FrmSPPrint_PrintDlg *d) { pressPrint(d, &failedOpen); });
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
        "사용할 수 있는 프린터가 없어 인쇄하지 않았습니다.\r\n프린터를 설치하거나 관리자에게 문의하십시오.")});
}

void TestPrintQueue::chosenQueueServiceDown_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("stopped") << QStringLiteral("terminated");
    QTest::newRow("killed, its socket left behind") << QStringLiteral("killed");
}

// A queue chosen in 프린터 설정 that printed once; the service goes down: 인쇄 says that the
// service does not answer (the queue is not named as gone), sends nothing, keeps both windows
// and changes no setting. Once the service runs again the same dialog prints on that queue.
void TestPrintQueue::chosenQueueServiceDown()
{
    QFETCH(QString, how);
    QVERIFY(m_cups->start().isEmpty());
    BoxAnswerer boxes;
    bool chosen = false, printed = false, open = false;
    QStringList before = m_cups->jobs();
    print([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QLatin1String(kOtherQueue));
        printed = chosen && pressPrint(d, &open);
    });
    QVERIFY(chosen);
    QVERIFY(printed);
    QString pdf, name, queue;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name, &queue));
    QCOMPARE(queue, QLatin1String(kOtherQueue));
    QCOMPARE(boxes.texts(), QStringList());
    const QStringList settings = settingsFiles();

    bool failedOpen = false;
    QString restarted;
    QStringList jobsWhileDown, settingsWhileDown;
    before = m_cups->jobs();
    printed = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        m_cups->bringDown(how);
        pressPrint(d, &failedOpen);
        jobsWhileDown = m_cups->jobs();
        settingsWhileDown = settingsFiles();
        restarted = m_cups->start();
        printed = restarted.isEmpty() && pressPrint(d, &open);
    });
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
        "인쇄 서비스에 연결할 수 없어 프린터 'PelmoraOther'에 인쇄하지 않았습니다.\r\n"
        "인쇄 서비스가 실행되고 있지 않거나 응답하지 않습니다.\r\n"
        "인쇄 서비스를 시작하거나 관리자에게 문의한 뒤 다시 인쇄하십시오.")});
    QCOMPARE(boxes.boxes[0].icon, QStringLiteral("warn"));
    QCOMPARE(jobsWhileDown, before);
    QCOMPARE(settingsWhileDown, settings);
    QVERIFY2(restarted.isEmpty(), qPrintable(restarted));
    QVERIFY(printed);
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name, &queue));
    QCOMPARE(name, kTitle);
    QCOMPARE(queue, QLatin1String(kOtherQueue));
    QCOMPARE(m_cups->jobs().size(), before.size() + 1);
    QCOMPARE(settingsFiles(), settings);
    m_cups->stop();
}

void TestPrintQueue::serviceThatHangsKeepsTheWindowGoing_data()
{
    QTest::addColumn<bool>("whilePainting");
    QTest::addColumn<QString>("message");
    QTest::newRow("stopped before 인쇄") << false << QStringLiteral(
        "인쇄 서비스에 연결할 수 없어 프린터 'PelmoraOther'에 인쇄하지 않았습니다.\r\n"
        "인쇄 서비스가 실행되고 있지 않거나 응답하지 않습니다.\r\n"
        "인쇄 서비스를 시작하거나 관리자에게 문의한 뒤 다시 인쇄하십시오.");
    QTest::newRow("stopped while the pages are made") << true << QStringLiteral(
        "인쇄 작업을 프린터 'PelmoraOther'에 보내지 못했습니다.\r\n"
        "인쇄 서비스가 실행되고 있지 않거나 응답하지 않습니다.\r\n"
        "인쇄 서비스를 시작하거나 관리자에게 문의한 뒤 다시 인쇄하십시오.");
}

// The print service is stopped (SIGSTOP): it takes connections and never answers. 인쇄 keeps
// the window's events going while it waits, then says that the service does not answer and
// keeps both windows; nothing reaches the queue, also once the service goes on. After SIGCONT
// the same dialog prints, and exactly that one job arrives.
void TestPrintQueue::serviceThatHangsKeepsTheWindowGoing()
{
    QFETCH(bool, whilePainting);
    QFETCH(QString, message);
    QVERIFY(m_cups->start().isEmpty());
    BoxAnswerer boxes;
    const QStringList before = m_cups->jobs();
    const QStringList queuedBefore = queuedJobNames(kOtherQueue);
    WatchedSource src(m_grid);
    std::unique_ptr<ServiceStopped> stopped;
    EventsWhileWaiting events;
    bool chosen = false, failedOpen = false, printed = false, open = false;
    QStringList jobsAfterwards, queuedAfterwards;
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QLatin1String(kOtherQueue));
        if (whilePainting)
            src.onCell = [&] { stopped = std::make_unique<ServiceStopped>(m_cups->pid()); };
        else
            stopped = std::make_unique<ServiceStopped>(m_cups->pid());
        events.waiting = true;
        pressPrint(d, &failedOpen);
        events.waiting = false;
        stopped.reset();
        queuedAfterwards = queuedJobNames(kOtherQueue);
        jobsAfterwards = m_cups->jobs();
        printed = pressPrint(d, &open);
    });
    m_entry.SpreadPreview(src, kKey, kTitle, QString(), QString(), 1, 0.5, 0.5, 0.5, 0.5, true, 1, QString());
    QVERIFY(chosen);
    QVERIFY(failedOpen);
    QVERIFY2(events.ticks > 0, "the window's events stood still while the print waited");
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.boxes[0].icon, QStringLiteral("warn"));
    QCOMPARE(queuedAfterwards, queuedBefore);
    QCOMPARE(jobsAfterwards, before);
    QVERIFY(printed);
    QString pdf, name, queue;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name, &queue));
    QCOMPARE(name, kTitle);
    QCOMPARE(queue, QLatin1String(kOtherQueue));
    m_cups->stop(); // once every job is done
    QCOMPARE(m_cups->jobs().size(), before.size() + 1);
}

// 프린터 설정 with the service stopped: the printer dialog comes while the window's events go
// on, offering the file (Qt finds no queue at once instead of waiting). Once the service goes
// on, it lists the queues again.
void TestPrintQueue::printerDialogWithAServiceThatHangs()
{
    QVERIFY(m_cups->start().isEmpty());
    BoxAnswerer boxes;
    EventsWhileWaiting events;
    QStringList whileStopped, afterwards;
    print([&](FrmSPPrint_PrintDlg *d) {
        {
            const ServiceStopped stopped(m_cups->pid());
            onModal<QPrintDialog>([&](QPrintDialog *pd) {
                events.waiting = false;
                whileStopped = printerEntries(pd);
            });
            events.waiting = true;
            QTest::mouseClick(d->Command4(), Qt::LeftButton);
            events.waiting = false;
        }
        onModal<QPrintDialog>([&](QPrintDialog *pd) { afterwards = printerEntries(pd); });
        QTest::mouseClick(d->Command4(), Qt::LeftButton);
    });
    QVERIFY2(events.ticks > 0, "the window's events stood still while the printer dialog was made");
    QCOMPARE(whileStopped.size(), 1);
    QVERIFY2(whileStopped[0].startsWith(QStringLiteral("파일로 인쇄")), qPrintable(whileStopped.join(", ")));
    QVERIFY2(afterwards.contains(QLatin1String(kQueue)) && afterwards.contains(QLatin1String(kOtherQueue)),
             qPrintable(afterwards.join(", ")));
    QCOMPARE(boxes.texts(), QStringList());
    m_cups->stop();
}

// A file picked in 프린터 설정 stays the output of its window, as a queue picked there stays
// the output of the others: the next print of the window opens 프린터 설정 on that file and
// prints into it (after asking, as the file is there now), while other windows print on the
// queue. A queue picked for the window later takes its prints from then on.
void TestPrintQueue::fileChoiceStaysWithItsWindow()
{
    QVERIFY(m_cups->start().isEmpty());
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/보고서.pdf");
    const QString other = QStringLiteral("운행전표 검색"), again = QStringLiteral("차량별 수입지출 현황 3월");
    BoxAnswerer boxes;
    boxes.answer({QStringLiteral("Yes")});
    const QStringList before = m_cups->jobs();
    bool chosen = false, printed = false, open = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QStringLiteral("파일로 인쇄"), file);
        printed = chosen && pressPrint(d, &open);
    });
    QVERIFY(chosen);
    QVERIFY(printed);
    QVERIFY2(pdfText(file).contains(kTitle), qPrintable(pdfText(file)));
    QCOMPARE(boxes.texts(), QStringList());

    // Another window: on the queue; the file stays as it was.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readAll();
    f.close();
    printed = false;
    print([&](FrmSPPrint_PrintDlg *d) { printed = pressPrint(d, &open); }, QStringLiteral("FrmSlip_salesel"), other);
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    QCOMPARE(name, other);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), first);
    f.close();

    // The window again, straight to 인쇄 and then through 프린터 설정, which shows its file:
    // into the file, each time after asking, as the file is there now.
    const QStringList afterOther = m_cups->jobs();
    const QString question = QStringLiteral("'%1' 파일이 이미 있습니다.\r\n이 파일을 인쇄한 내용으로 바꾸시겠습니까?").arg(file);
    boxes.answer({QStringLiteral("Yes")});
    for (const bool throughSetup : {false, true}) {
        const QString title = again + (throughSetup ? QStringLiteral(" 2") : QString());
        QString shown;
        printed = false;
        boxes.clear();
        print([&](FrmSPPrint_PrintDlg *d) {
            if (throughSetup)
                shown = printerDialogShows(d);
            printed = pressPrint(d, &open);
        }, kKey, title);
        if (throughSetup)
            QVERIFY2(shown.startsWith(QStringLiteral("파일로 인쇄")) && shown.endsWith(QStringLiteral(" → ") + file),
                     qPrintable(shown));
        QVERIFY(printed);
        QCOMPARE(boxes.texts(), QStringList{question});
        QVERIFY2(pdfText(file).contains(title), qPrintable(pdfText(file)));
        QCOMPARE(m_cups->jobs(), afterOther);
    }

    // A queue picked for the window: its prints go there, the file is left alone.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray second = f.readAll();
    f.close();
    boxes.clear();
    printed = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QLatin1String(kOtherQueue));
        printed = chosen && pressPrint(d, &open);
    });
    QVERIFY(chosen);
    QVERIFY(printed);
    QString queue;
    QVERIFY(m_cups->waitForNewJob(afterOther, &pdf, &name, &queue));
    QCOMPARE(queue, QLatin1String(kOtherQueue));
    const QStringList afterQueue = m_cups->jobs();
    QString shown;
    printed = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        shown = printerDialogShows(d);
        printed = pressPrint(d, &open);
    });
    QCOMPARE(shown, QLatin1String(kOtherQueue));
    QVERIFY(printed);
    QVERIFY(m_cups->waitForNewJob(afterQueue, &pdf, &name, &queue));
    QCOMPARE(queue, QLatin1String(kOtherQueue));
    QCOMPARE(name, kTitle);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), second);
    QCOMPARE(boxes.texts(), QStringList());
    m_cups->stop();
}

PELMORA_TEST_MAIN(TestPrintQueue)
#include "tst_printqueue.moc"
