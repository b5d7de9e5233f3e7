// Print jobs to the test's own print service through a proxy of the test's own, which holds
// the service's answer back, refuses or swallows a job's first step, or lets a job through
// only slowly: what the clerk is told, what reaches the queue, and that the next print works.
#include "AppTest.h"
#include "TestEnv.h"
#include "grid/print/PrintWaitBox.h"
#include "grid/print/cFpPreview.h"
#include "tst_printcups.h"
#include "tst_printkit.h"
#include "tst_printproxy.h"
#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <cstring>

using namespace printkit;
using namespace printcups;

namespace {
const QString kTitle = QStringLiteral("차량별 수입지출 현황");
const QString kKey = QStringLiteral("FrmRPT_car1");
// Set in the program started again by fileChoiceAfterARestart: the file chosen before.
const char *const kSecondRun = "PELMORA_PRINTJOB_SECOND_RUN";
const QString kSecondTitle = QStringLiteral("차량별 수입지출 현황 다시 시작한 뒤");

const QString kNotKnown = QStringLiteral(
    "인쇄 서비스가 답하지 않아 인쇄 작업이 프린터 'PelmoraTest'에 갔는지 알 수 없습니다.\r\n"
    "인쇄 서비스가 다시 응답하면 인쇄되었는지 확인하고, 인쇄되지 않았으면 다시 인쇄하십시오.");
const QString kNotSent = QStringLiteral(
    "인쇄 작업을 프린터 'PelmoraTest'에 보내지 못했습니다.\r\n인쇄 서비스가 실행되고 있지 않거나 응답하지 않습니다.\r\n"
    "인쇄 서비스를 시작하거나 관리자에게 문의한 뒤 다시 인쇄하십시오.");
const QString kCancelled = QStringLiteral("인쇄를 취소하여 프린터 'PelmoraTest'에 인쇄 작업을 보내지 않았습니다.");

QString replaceQuestion(const QString &file)
{
    return QStringLiteral("'%1' 파일이 이미 있습니다.\r\n이 파일을 인쇄한 내용으로 바꾸시겠습니까?").arg(file);
}

// The attributes named `name` in the IPP message of a request as it came (HTTP header first).
QStringList ippValues(const QByteArray &request, const char *name)
{
    struct Source
    {
        QByteArray bytes;
        int at = 0;
    } src{request.mid(request.indexOf("\r\n\r\n") + 4)};
    auto read = [](void *ctx, ipp_uchar_t *buffer, size_t length) -> ssize_t {
        auto &s = *static_cast<Source *>(ctx);
        const int n = int(std::min<size_t>(length, size_t(s.bytes.size() - s.at)));
        std::memcpy(buffer, s.bytes.constData() + s.at, size_t(n));
        s.at += n;
        return n;
    };
    ipp_t *ipp = ippNew();
    ipp_state_t state;
    while ((state = ippReadIO(&src, read, 1, nullptr, ipp)) != IPP_STATE_DATA && state != IPP_STATE_ERROR) {
    }
    QStringList out;
    for (ipp_attribute_t *a = ippFirstAttribute(ipp); a; a = ippNextAttribute(ipp))
        if (ippGetName(a) && std::strcmp(ippGetName(a), name) == 0)
            out << (ippGetValueTag(a) == IPP_TAG_INTEGER ? QString::number(ippGetInteger(a, 0))
                                                         : QString::fromUtf8(ippGetString(a, 0, nullptr)));
    ippDelete(ipp);
    return state == IPP_STATE_DATA ? out : QStringList{QStringLiteral("<unreadable request>")};
}

// The page-range choices of the system's printer dialog that its page of copies shows (under
// "Options >>").
QStringList rangeOffered(QPrintDialog *pd)
{
    QStringList out;
    auto *page = pd->findChild<QWidget *>(QStringLiteral("copiesTab"));
    if (!page)
        return {QStringLiteral("<no page of copies>")};
    for (const char *name : {"printRange", "pagesRadioButton"})
        for (QWidget *w : pd->findChildren<QWidget *>(QLatin1String(name)))
            if (w->isVisibleTo(page) && w->isEnabled())
                out << QLatin1String(name);
    return out;
}

// The button of the system's printer dialog that shows its further choices ("Options >>").
void showMoreChoices(QPrintDialog *pd)
{
    for (QPushButton *b : pd->findChildren<QPushButton *>())
        if (b->text().endsWith(QLatin1String(">>"))) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
}

// The choices of a window of the system's printer dialog that the clerk can make: shown on
// their page (a page of a tab shown or not) and enabled, of those named.
QStringList choicesOffered(QWidget *window, const QStringList &names)
{
    QStringList out;
    for (const QString &name : names) {
        for (QWidget *w : window->findChildren<QWidget *>(name)) {
            bool shown = w->isEnabled();
            for (QWidget *p = w; shown && p && p != window; p = p->parentWidget()) {
                auto *stack = qobject_cast<QStackedWidget *>(p->parentWidget());
                auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
                if (tabs)
                    shown = tabs->isTabVisible(tabs->indexOf(p)) && tabs->isTabEnabled(tabs->indexOf(p));
                else if (p->isHidden())
                    shown = false;
            }
            if (shown && !out.contains(name))
                out << name;
        }
    }
    return out;
}

// The first row on each page of a print of fillGrid's rows, page after page.
QList<int> firstRows(const QString &pdf)
{
    QList<int> out;
    const QRegularExpression row(QStringLiteral("V(\\d{4})"));
    for (int page = 1, n = pdfPages(pdf); page <= n; ++page) {
        const auto m = row.match(pdfText(pdf, page, page));
        out << (m.hasMatch() ? m.captured(1).toInt() : -1);
    }
    return out;
}

// What the wait box does not show whole: the text of each label narrower or lower than its
// text, or not inside the box, and all of them when the box is wider than the screen.
QStringList cutLines(QWidget *box)
{
    QStringList out;
    const bool onScreen = box->screen() && box->frameGeometry().width() <= box->screen()->availableGeometry().width();
    for (QLabel *l : box->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        const QSize need = l->sizeHint();
        if (!onScreen || l->width() < need.width() || l->height() < need.height() || !box->rect().contains(l->geometry()))
            out << l->text();
    }
    return out;
}

// Timer events of the window thread while `waiting` holds: the window kept answering.
struct Ticks
{
    Ticks()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (waiting)
                ++count;
        });
        timer.start(20);
    }
    QTimer timer;
    bool waiting = false;
    int count = 0;
};
}

class TestPrintJob : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void silentServiceAfterTheWholeJob();
    void fallbackStep_data();
    void fallbackStep();
    void oneDocumentFormat();
    void printerDialogOffersNoRange();
    void cancelDuringASlowUpload();
    void slowLineDrainingAfterTheLastWrite_data();
    void slowLineDrainingAfterTheLastWrite();
    void printerDialogChoicesAct_data();
    void printerDialogChoicesAct();
    void printerDialogShowsOnlyWhatActs_data();
    void printerDialogShowsOnlyWhatActs();
    void fileChoiceAfterARestart();
    void secondRun();

private:
    // Opens the preview of `grid` and presses 인쇄 in it; `then` runs in the print dialog.
    void print(const std::function<void(FrmSPPrint_PrintDlg *)> &then, const fpSpread &grid,
               const QString &key = kKey, const QString &title = kTitle);
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<CupsServer> m_cups;
    std::unique_ptr<ServiceProxy> m_proxy;
    QTemporaryDir m_dir;
    cFpPreview m_entry;
    fpSpread m_small, m_big, m_three, m_slow, m_relayed;
};

void TestPrintJob::initTestCase()
{
    const bool second = qEnvironmentVariableIsSet(kSecondRun);
    if (!second) {
        m_cups = std::make_unique<CupsServer>();
        const QString proxy = m_dir.path() + QStringLiteral("/proxy.sock");
        // Before anything asks CUPS: the program finds the proxy in front of the test's service.
        qputenv("CUPS_SERVER", QFile::encodeName(proxy));
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        m_env = std::make_unique<TestEnv>();
        const QString why = m_cups->start();
        if (!why.isEmpty())
            QFAIL(qPrintable("the CUPS service of the test did not start: " + why));
        m_proxy = std::make_unique<ServiceProxy>(proxy, m_cups->socket());
        QVERIFY(m_proxy->start());
    }
    prepare();
    m_entry.SetAppName(QStringLiteral("Pelmora"));
    fillGrid(m_small, 80);
    // A document larger than what the connection's buffers take in before the service reads.
    fillGrid(m_big, second ? 1 : 12000, 4);
    fillGrid(m_three, 120);
    // Somewhat more than the connection holds: at the end its last part still stands in it.
    fillGrid(m_slow, second ? 1 : 300, 4);
    // Some times what a relay and the connection hold together.
    fillGrid(m_relayed, second ? 1 : 1500, 4);
}

void TestPrintJob::cleanup()
{
    if (!m_proxy)
        return;
    m_proxy->holdAnswers = false;
    m_proxy->slowBytes = 0;
    m_proxy->relayBytes = 0;
    m_proxy->refuseNext = 0;
    m_proxy->swallowJobs(0);
    m_proxy->release();
    // The printer dialog's choices stay with the printer for the next print; not the next test's.
    PrintPrinter().setPageOrder(QPrinter::FirstPageFirst);
    PrintPrinter().setCopyCount(1);
    PrintPrinter().setCollateCopies(true);
}

void TestPrintJob::cleanupTestCase()
{
    m_proxy.reset();
    m_cups.reset();
    m_env.reset();
}

void TestPrintJob::print(const std::function<void(FrmSPPrint_PrintDlg *)> &then, const fpSpread &grid,
                         const QString &key, const QString &title)
{
    onModal<FrmSPPrint_Preview>([](FrmSPPrint_Preview *p) {
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColPrint), Qt::LeftButton);
    });
    onModal<FrmSPPrint_PrintDlg>([then](FrmSPPrint_PrintDlg *d) { then(d); });
    m_entry.SpreadPreview(const_cast<fpSpread *>(&grid), key, title, QString(),
                          QStringLiteral("( 전표일자: 2024-03-01 ~ 2024-03-31 )"), 1, 0.5, 0.5, 0.5, 0.5, true, 1,
                          QString());
}

// The service takes the whole job and its answer never comes (a service stopped right after
// the last byte, or a network that loses the answer): no crash; the message says to look
// whether it printed, and keeps both windows; the job prints once; the next print works.
void TestPrintJob::silentServiceAfterTheWholeJob()
{
    BoxAnswerer boxes;
    const QStringList before = m_cups->jobs();
    m_proxy->holdAnswers = true;
    bool failedOpen = false, arrived = false, printed = false, open = false;
    QStringList afterFirst;
    print([&](FrmSPPrint_PrintDlg *d) {
        pressPrint(d, &failedOpen);
        m_proxy->holdAnswers = false;
        QString pdf, name;
        arrived = m_cups->waitForNewJob(before, &pdf, &name) && name == kTitle;
        afterFirst = m_cups->jobs();
        printed = pressPrint(d, &open);
    }, m_small);
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{kNotKnown});
    QVERIFY(arrived);
    QCOMPARE(afterFirst.size(), before.size() + 1);
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(afterFirst, &pdf, &name));
    QCOMPARE(name, kTitle);
}

void TestPrintJob::fallbackStep_data()
{
    QTest::addColumn<bool>("takesNothing");
    QTest::newRow("the print library's steps take it") << false;
    QTest::newRow("their connection takes nothing") << true;
}

// The service wants another first step than ours (here: a proxy that refuses "Expect"); the
// job goes through the print library's own steps on a connection of its own. When that one
// takes nothing, nothing went: the message says it was not sent (not to look whether it
// printed), no job arrives, and the next print works.
void TestPrintJob::fallbackStep()
{
    QFETCH(bool, takesNothing);
    BoxAnswerer boxes;
    const QStringList before = m_cups->jobs();
    m_proxy->refuseNext = 1;
    if (takesNothing)
        m_proxy->swallowJobs(1);
    bool ok = false, failedOpen = false, printed = false, open = false;
    QStringList afterFirst;
    print([&](FrmSPPrint_PrintDlg *d) {
        ok = pressPrint(d, &failedOpen);
        m_proxy->release();
        if (takesNothing)
            printed = pressPrint(d, &open);
    }, takesNothing ? m_big : m_small);
    QString pdf, name;
    if (!takesNothing) {
        QVERIFY(ok);
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
        QCOMPARE(name, kTitle);
        QCOMPARE(m_proxy->refuseNext.load(), 0);
        return;
    }
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{kNotSent});
    QVERIFY(printed);
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    // Every job done: the one that went nowhere never turns up.
    m_cups->stop();
    QCOMPARE(m_cups->jobs().size(), before.size() + 1);
    QVERIFY(m_cups->start().isEmpty());
}

// A print request names its document's format once, as PDF.
void TestPrintJob::oneDocumentFormat()
{
    const QStringList before = m_cups->jobs();
    const int seen = m_proxy->jobs().size();
    bool printed = false, open = false;
    print([&](FrmSPPrint_PrintDlg *d) { printed = pressPrint(d, &open); }, m_small);
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    const QList<QByteArray> jobs = m_proxy->jobs();
    QCOMPARE(jobs.size(), seen + 1);
    QCOMPARE(ippValues(jobs.last(), "document-format"), QStringList{QStringLiteral("application/pdf")});
}

// 프린터 설정 offers no page range (the print dialog's own range is the one the print
// follows): the clerk finds none there, and the print has every page.
void TestPrintJob::printerDialogOffersNoRange()
{
    const QStringList before = m_cups->jobs();
    QStringList offered{QStringLiteral("<no printer dialog>")};
    bool printed = false, open = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        onModal<QPrintDialog>([&](QPrintDialog *pd) {
            offered = rangeOffered(pd);
            // As the clerk would: pages 2 to 2 where they are offered.
            if (auto *range = pd->findChild<QRadioButton *>(QStringLiteral("printRange")); range && range->isVisibleTo(pd->findChild<QWidget *>(QStringLiteral("copiesTab")))) {
                range->click();
                if (auto *from = pd->findChild<QSpinBox *>(QStringLiteral("from")))
                    from->setValue(2);
                if (auto *to = pd->findChild<QSpinBox *>(QStringLiteral("to")))
                    to->setValue(2);
            }
            for (QDialogButtonBox *bb : pd->findChildren<QDialogButtonBox *>())
                if (QPushButton *ok = bb->button(QDialogButtonBox::Ok))
                    ok->click();
        });
        QTest::mouseClick(d->Command4(), Qt::LeftButton);
        printed = pressPrint(d, &open);
    }, m_small);
    QCOMPARE(offered, QStringList());
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    QVERIFY2(pdfPages(pdf) >= 2, qPrintable(pdfInfo(pdf)));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("V0001")) && text.contains(QStringLiteral("V0080")));
}

// A big report over a slow line: after a second a box names the printer and how much has gone,
// the window answers; 취소 ends the connection and says that no job was sent (the box says it
// is cancelling meanwhile, every line of it whole); none arrives, and the next print of the
// same dialog goes.
void TestPrintJob::cancelDuringASlowUpload()
{
    BoxAnswerer boxes;
    Ticks ticks;
    const QStringList before = m_cups->jobs();
    m_proxy->slowBytes = 4096;
    QString shown;
    QStringList cut{QStringLiteral("<not looked at>")};
    int ticksBeforeBox = -1;
    bool cancelled = false, failedOpen = false, printed = false, open = false;
    // The box of the job going (after the one of its pages being made), once some of it went.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<PrintWaitBox *>(QApplication::activeModalWidget());
        if (cancelled || !box || !box->isVisible() || !box->Text().contains(QStringLiteral("보내고"))
            || box->Text().contains(QStringLiteral("\n0.0 MB /")))
            return;
        if (ticksBeforeBox < 0)
            ticksBeforeBox = ticks.count;
        shown = box->Text();
        cancelled = true;
        QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
        cut = cutLines(box);
        if (!box->isVisible())
            cut << QStringLiteral("<the box went at once>");
        else if (!box->findChild<QLabel *>() || !box->findChild<QLabel *>()->text().contains(QStringLiteral("취소하는 중")))
            cut << QStringLiteral("<no word of the cancelling>");
    });
    print([&](FrmSPPrint_PrintDlg *d) {
        watch.start(20);
        ticks.waiting = true;
        pressPrint(d, &failedOpen);
        ticks.waiting = false;
        m_proxy->slowBytes = 0;
        printed = pressPrint(d, &open);
    }, m_big);
    QVERIFY2(cancelled, "no box came while the job went slowly");
    QVERIFY2(ticksBeforeBox > 0, "the window stood still before the box came");
    QVERIFY2(QRegularExpression(QStringLiteral("^프린터 'PelmoraTest'에 인쇄 작업을 보내고 있습니다.\n"
                                               "[0-9]+\\.[0-9] MB / [0-9]+\\.[0-9] MB 보냄$"))
                 .match(shown)
                 .hasMatch(),
             qPrintable(shown));
    QCOMPARE(cut, QStringList());
    QVERIFY(failedOpen);
    QCOMPARE(boxes.texts(), QStringList{kCancelled});
    QVERIFY(printed);
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    m_cups->stop();
    QCOMPARE(m_cups->jobs().size(), before.size() + 1);
    QVERIFY(m_cups->start().isEmpty());
}

void TestPrintJob::slowLineDrainingAfterTheLastWrite_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("bytesPerStep"); // what the line passes on every 20 ms
    QTest::addColumn<int>("relay");        // bytes a relay on the line takes in at once
    QTest::newRow("the service answers once it has all") << true << 180 << 0;
    QTest::newRow("its answer never comes") << false << 180 << 0;
    // 30 kB/s: the relay holds the last of the job for 8 s after the program wrote its last.
    QTest::newRow("behind a relay that takes in 256 kB at once") << true << 600 << 256 * 1024;
}

// A slow line to the service: the program has written its last byte while the last part of
// the job still stands in the connection, or in a relay on the way, for more than the seconds
// after which a quiet line is given up. That is not quiet: the job prints once, and no message
// says that it may not have; the box tells how much has gone and, once all has, that the
// service's answer is awaited, every line of it whole. An answer that never comes is told as
// before, once the box has said for a while that it is awaited.
void TestPrintJob::slowLineDrainingAfterTheLastWrite()
{
    QFETCH(bool, answered);
    QFETCH(int, bytesPerStep);
    QFETCH(int, relay);
    BoxAnswerer boxes;
    const QStringList before = m_cups->jobs();
    m_proxy->lastDrainMs = -1;
    m_proxy->slowBytes = bytesPerStep;
    m_proxy->relayBytes = relay;
    m_proxy->holdAnswers = !answered;
    QStringList said; // what the box of the job going said, in turn
    QStringList cut;  // what it did not show whole
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<PrintWaitBox *>(QApplication::activeModalWidget());
        const QString what = box && box->isVisible() ? box->Text().section(QLatin1Char('\n'), 0, 0) : QString();
        if (what.contains(QStringLiteral("인쇄 작업을")) && (said.isEmpty() || said.last() != what)) {
            said << what;
            cut << cutLines(box);
        }
    });
    bool printed = false, open = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        watch.start(20);
        printed = pressPrint(d, &open);
        watch.stop();
        m_proxy->slowBytes = 0;
        m_proxy->holdAnswers = false;
    }, relay > 0 ? m_relayed : m_slow);
    const QString going = QStringLiteral("프린터 'PelmoraTest'에 인쇄 작업을 보내고 있습니다.");
    const QString awaited = QStringLiteral("프린터 'PelmoraTest'에 인쇄 작업을 모두 보냈습니다.");
    if (answered) {
        QVERIFY2(printed, qPrintable(boxes.texts().join('|')));
        QCOMPARE(boxes.texts(), QStringList());
        // The answer may come too soon after the last byte for the box to show the wait for
        // it; not behind a relay, which passes the last of the job for seconds after that.
        if (relay > 0)
            QCOMPARE(said, (QStringList{going, awaited}));
        else
            QVERIFY2(said == QStringList{going} || said == (QStringList{going, awaited}), qPrintable(said.join('|')));
    } else {
        QVERIFY(open);
        QCOMPARE(boxes.texts(), QStringList{kNotKnown});
        QCOMPARE(said, (QStringList{going, awaited}));
    }
    QCOMPARE(cut, QStringList());
    // The line was as slow as meant: the last of the job went on for longer than a line may
    // stay quiet.
    QVERIFY2(m_proxy->lastDrainMs > 4500, qPrintable(QString::number(m_proxy->lastDrainMs)));
    QString pdf, name;
    QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
    QCOMPARE(name, kTitle);
    m_cups->stop();
    QCOMPARE(m_cups->jobs().size(), before.size() + 1);
    QVERIFY(m_cups->start().isEmpty());
}

void TestPrintJob::printerDialogChoicesAct_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("order"); // the pages of the document, as numbered in order
    QTest::newRow("last page first, on the queue") << false << true << 1 << true << QList<int>{3, 2, 1};
    QTest::newRow("last page first, into a file") << true << true << 1 << true << QList<int>{3, 2, 1};
    // The service makes a queue's copies, from the job's options.
    QTest::newRow("two copies, on the queue") << false << false << 2 << true << QList<int>{1, 2, 3};
    QTest::newRow("two copies collated, into a file") << true << false << 2 << true << QList<int>{1, 2, 3, 1, 2, 3};
    QTest::newRow("two copies, not collated, last page first, into a file")
        << true << true << 2 << false << QList<int>{3, 3, 2, 2, 1, 1};
}

// 프린터 설정 → the system's printer dialog → its further choices: last page first, copies and
// whether they are collated, as a clerk sets them there. The document that goes has its
// pages in that order; the copies of a file are in it, those of a queue go to the service as
// the job's copies (and no order goes with the job: the pages are in order already).
void TestPrintJob::printerDialogChoicesAct()
{
    QFETCH(bool, toFile);
    QFETCH(bool, reverse);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, order);
    const QString key = QStringLiteral("FrmRPT_car4");
    const QString title = QStringLiteral("월별 차량실적 현황");
    const QString inOrder = m_dir.path() + QStringLiteral("/in-order.pdf");
    const QString file = m_dir.path() + QStringLiteral("/chosen.pdf");
    QFile::remove(inOrder);
    QFile::remove(file);
    BoxAnswerer boxes;
    const QStringList before = m_cups->jobs();
    auto requests = [&] {
        QList<QByteArray> out;
        for (const QByteArray &r : m_proxy->jobs())
            if (ippValues(r, "job-name") == QStringList{title})
                out << r;
        return out;
    };
    const int earlier = requests().size();
    bool first = false, chosen = false, printed = false, open = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        first = choosePrinter(d, QStringLiteral("파일로 인쇄"), inOrder) && pressPrint(d, &open);
    }, m_three, key, title);
    QVERIFY(first);
    const QList<int> starts = firstRows(inOrder);
    QCOMPARE(starts.size(), 3);

    print([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, toFile ? QStringLiteral("파일로 인쇄") : QString::fromLatin1(kQueue), toFile ? file : QString(),
                               [&](QPrintDialog *pd) {
                                   showMoreChoices(pd);
                                   auto *count = pd->findChild<QSpinBox *>(QStringLiteral("copies"));
                                   auto *collated = pd->findChild<QCheckBox *>(QStringLiteral("collate"));
                                   auto *last = pd->findChild<QCheckBox *>(QStringLiteral("reverse"));
                                   QVERIFY(count && collated && last && last->isVisible());
                                   count->setFocus();
                                   count->selectAll();
                                   QTest::keyClicks(count, QString::number(copies));
                                   QCOMPARE(count->value(), copies);
                                   if (collated->isChecked() != collate)
                                       click(collated);
                                   if (last->isChecked() != reverse)
                                       click(last);
                                   QCOMPARE(last->isChecked(), reverse);
                               });
        printed = chosen && pressPrint(d, &open);
    }, m_three, key, title);
    QVERIFY(chosen);
    QVERIFY(printed);
    QCOMPARE(boxes.texts(), QStringList());
    QString pdf = file, name;
    if (!toFile) {
        QVERIFY(m_cups->waitForNewJob(before, &pdf, &name));
        QCOMPARE(name, title);
        const QList<QByteArray> jobs = requests();
        QCOMPARE(jobs.size(), earlier + 1);
        QCOMPARE(ippValues(jobs.last(), "copies"), copies > 1 ? QStringList{QString::number(copies)} : QStringList());
        QCOMPARE(ippValues(jobs.last(), "outputorder"), QStringList());
    } else {
        QCOMPARE(m_cups->jobs(), before);
    }
    QList<int> expected;
    for (int page : order)
        expected << starts[page - 1];
    QCOMPARE(firstRows(pdf), expected);
}

void TestPrintJob::printerDialogShowsOnlyWhatActs_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("a queue") << QString::fromLatin1(kQueue);
    QTest::newRow("a file") << QStringLiteral("파일로 인쇄");
}

// What the system's printer dialog offers, under its further choices and in its printer
// properties, is what the print acts on: copies, collation, last page first, the paper. Not
// a colour mode (the print dialog's 색상 is that choice), nor an orientation or margins (the
// print lays its pages out by those of 세부설정).
void TestPrintJob::printerDialogShowsOnlyWhatActs()
{
    QFETCH(QString, entry);
    const QStringList names{"copies", "collate", "reverse", "color", "grayscale", "pageSizeCombo", "portrait",
                            "landscape", "topMargin", "leftMargin", "rightMargin", "bottomMargin"};
    QStringList offered{"<no printer dialog>"}, inProperties{"<no properties>"};
    print([&](FrmSPPrint_PrintDlg *d) {
        onModal<QPrintDialog>([&](QPrintDialog *pd) {
            auto *list = pd->findChild<QComboBox *>(QStringLiteral("printers"));
            QVERIFY(list);
            list->setCurrentIndex(list->findText(entry, Qt::MatchStartsWith));
            showMoreChoices(pd);
            offered = choicesOffered(pd, names);
            onModal<QDialog>([&](QDialog *props) {
                if (props != pd)
                    inProperties = choicesOffered(props, names);
            });
            if (auto *properties = pd->findChild<QPushButton *>(QStringLiteral("properties")))
                QTest::mouseClick(properties, Qt::LeftButton);
            pd->reject();
        });
        QTest::mouseClick(d->Command4(), Qt::LeftButton);
    }, m_small, QStringLiteral("FrmRPT_car5"), QStringLiteral("일자별 여비지출 내역"));
    QCOMPARE(offered, (QStringList{"copies", "collate", "reverse"}));
    QCOMPARE(inProperties, QStringList{"pageSizeCombo"});
}

// A file chosen in 프린터 설정 is still the window's output when the program starts again:
// 프린터 설정 opens on it and the print goes into it (after asking, as the file is there).
void TestPrintJob::fileChoiceAfterARestart()
{
    const QString file = m_dir.path() + QStringLiteral("/보고서.pdf");
    const QStringList before = m_cups->jobs();
    BoxAnswerer boxes;
    bool chosen = false, printed = false, open = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        chosen = choosePrinter(d, QStringLiteral("파일로 인쇄"), file);
        printed = chosen && pressPrint(d, &open);
    }, m_small, QStringLiteral("FrmRPT_car3"));
    QVERIFY(chosen);
    QVERIFY(printed);
    QVERIFY(pdfText(file).contains(kTitle));

    QProcess again;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kSecondRun), file);
    again.setProcessEnvironment(env);
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QCoreApplication::applicationFilePath(), {QStringLiteral("secondRun")});
    QVERIFY(again.waitForFinished(300000));
    QVERIFY2(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0,
             qPrintable(QString::fromUtf8(again.readAll())));
    QVERIFY2(pdfText(file).contains(kSecondTitle), qPrintable(pdfText(file)));
    QCOMPARE(m_cups->jobs(), before);
    QCOMPARE(boxes.texts(), QStringList());
}

// The program started again by fileChoiceAfterARestart, on the same settings.
void TestPrintJob::secondRun()
{
    const QString file = qEnvironmentVariable(kSecondRun);
    if (file.isEmpty())
        QSKIP("runs in the program started again by fileChoiceAfterARestart");
    BoxAnswerer boxes;
    boxes.answer({QStringLiteral("Yes")});
    QString shown;
    bool printed = false, open = false;
    print([&](FrmSPPrint_PrintDlg *d) {
        shown = printerDialogShows(d);
        printed = pressPrint(d, &open);
    }, m_small, QStringLiteral("FrmRPT_car3"), kSecondTitle);
    QVERIFY2(shown.startsWith(QStringLiteral("파일로 인쇄")) && shown.endsWith(QStringLiteral(" → ") + file),
             qPrintable(shown));
    QVERIFY(printed);
    QCOMPARE(boxes.texts(), QStringList{replaceQuestion(file)});
}

PELMORA_TEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
