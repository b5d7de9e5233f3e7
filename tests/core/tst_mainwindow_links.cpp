// The web links: the question first, then the https address in the browser.
#include "AppTest.h"
#include "TestEnv.h"
#include "core/forms/frmMain.h"
#include "core/launch/modGoURL.h"
#include "core/util/modMain.h"
#include <QDesktopServices>
#include <QMenuBar>
#include <QtTest>

// Records, in order, every address handed to the desktop services for opening, so the test can
// check what would have gone to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TstLinks : public QObject
{
    Q_OBJECT
private:
    UrlCatcher catcher;
private slots:
    void initTestCase()
    {
        // Registering both schemes routes any http or https open to `open` here, so no browser
        // starts during the test.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        QDesktopServices::setUrlHandler("http", &catcher, "open");
    }
    void cleanupTestCase()
    {
        // Handlers are removed before the test object, and with it `catcher`, goes away.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    void links_data();
    void links();
};

void TstLinks::links_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("url");
    const QString home = "https://" + QStringLiteral(PELMORA_HOMEPAGE_HOST);
    const QString support = "https://" + QStringLiteral(PELMORA_REMOTESUPPORT_HOST) + "/kestrova";
    QTest::newRow("home page, Yes") << "mnuHomePage" << "Yes" << "고객지원센터 홈페이지로 이동하시겠습니까?" << home;
    // An empty url marks a row whose answer declines, so nothing may be opened.
    QTest::newRow("home page, No") << "mnuHomePage" << "No" << "고객지원센터 홈페이지로 이동하시겠습니까?" << "";
    QTest::newRow("remote support, Yes") << "mnuSupport" << "Yes" << "원격지원서비스를 실행하시겠습니까?" << support;
    QTest::newRow("remote support, No") << "mnuSupport" << "No" << "원격지원서비스를 실행하시겠습니까?" << "";
    // No answer is queued here; the row expects the box's default to open the support address just
    // as Yes does.
    QTest::newRow("Enter takes Yes") << "mnuSupport" << "" << "원격지원서비스를 실행하시겠습니까?" << support;
}

void TstLinks::links()
{
    QFETCH(QString, menu);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(QString, url);
    TestEnv env;
    frmMain m;
    // `catcher` lives across rows, so addresses from the previous row are dropped first.
    catcher.urls.clear();
    BoxAnswerer box;
    if (!answer.isEmpty())
        box.answer({answer});
    m.findChild<QAction *>(menu)->trigger();
    // Exactly one question box must come before any address is opened.
    QCOMPARE(box.boxes.size(), 1);
    QCOMPARE(box.boxes[0].text, question);
    QCOMPARE(box.boxes[0].title, gAppTitle);
    QCOMPARE(box.boxes[0].icon, QStringLiteral("question"));
    if (url.isEmpty())
        QVERIFY(catcher.urls.isEmpty());
    else
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(url)});
}

PELMORA_TEST_MAIN(TstLinks)
#include "tst_mainwindow_links.moc"
