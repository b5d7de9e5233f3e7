// The print entry's stored settings: what SpreadPreview prepares for the preview.
#include "AppTest.h"
#include "TestEnv.h"
#include "grid/print/FrmSPPrint_Preview.h"
#include "core/util/modMain.h"
#include "grid/print/cFpPreview.h"
#include "platform/RegistryStore.h"
#include "tst_printkit.h"
#include <QFile>

using namespace printkit;

namespace {
// Store name that SpreadPreview reads when the app name is "Pelmora": the app name followed by
// "_PritSetUp", as withoutAppName also shows with an empty app name.
const QString kApp = QStringLiteral("Pelmora_PritSetUp");
}

class TestPrintSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstPrint();
    void storedSettingsWinPerWindow();
    void storedZoomOpensThere();
    void badStoredValues_data();
    void badStoredValues();
    void headerAndFooterTexts();
    void noScalingMethodLeavesFitOff();
    void withoutAppName();

private:
    // SpreadPreview of a small grid; the preview is inspected and closed at once.
    void preview(const QString &key, double l, double r, double t, double b, int scaling = 1,
                 const QString &left = QString(), const QString &center = QStringLiteral("조건"),
                 bool printFoot = true, const QString &footText = QString());
    // Recreated in init and destroyed in cleanup, so each test gets its own TestEnv.
    std::unique_ptr<TestEnv> m_env;
    // Kept across tests; init sets its app name again because withoutAppName clears it.
    cFpPreview m_entry;
    // Owned by the test: created in init and deleted in cleanup.
    fpSpread *m_grid = nullptr;
    // Filled by the preview callback; -1 means no preview was seen since the last reset.
    int m_viewType = -1, m_percent = -1;
};

void TestPrintSettings::initTestCase() { prepare(); }

void TestPrintSettings::init()
{
    m_env = std::make_unique<TestEnv>();
    m_entry.SetAppName(QStringLiteral("Pelmora"));
    m_grid = new fpSpread;
    fillGrid(*m_grid, 5);
}

void TestPrintSettings::cleanup()
{
    delete m_grid;
    m_env.reset();
}

void TestPrintSettings::preview(const QString &key, double l, double r, double t, double b, int scaling,
                                const QString &left, const QString &center, bool printFoot, const QString &footText)
{
    // Reset first, so a later check cannot pass on values left over from an earlier preview in the
    // same test.
    m_viewType = m_percent = -1;
    // Registered before SpreadPreview is called, because the preview is modal; clicking Close is
    // what lets SpreadPreview return.
    onModal<FrmSPPrint_Preview>([this](FrmSPPrint_Preview *p) {
        m_viewType = p->PageView()->ViewType();
        m_percent = p->PageView()->ZoomPercentage();
        QTest::mouseClick(p->Button(FrmSPPrint_Preview::ColClose), Qt::LeftButton);
    });
    m_entry.SpreadPreview(m_grid, key, QStringLiteral("제목"), left, center, 1, l, r, t, b, printFoot, scaling, footText);
}

// With nothing stored for the key, every value comes from the caller or from fixed defaults. Each
// margin is the given value times 1440: 0.4 gives 576, 0.3 gives 432 and 0.5 gives 720.
void TestPrintSettings::firstPrint()
{
    preview(QStringLiteral("FrmRPT_car1"), 0.4, 0.3, 0.5, 0.5);
    QCOMPARE(gPrintProps.PrintMarginLeft, 576);
    QCOMPARE(gPrintProps.PrintMarginRight, 432);
    QCOMPARE(gPrintProps.PrintMarginTop, 720);
    QCOMPARE(gPrintProps.PrintMarginBottom, 720);
    QCOMPARE(gPrintProps.PrintOrientation, 1);
    QVERIFY(gPrintProps.PrintColHeaders && gPrintProps.PrintRowHeaders && gPrintProps.PrintGrid
            && gPrintProps.PrintBorder && gPrintProps.PrintColor && gPrintProps.PrintShadows);
    QCOMPARE(gPrintProps.PrintScalingMethod, 0); // fit to page is off although the caller offers it
    // The caller's scaling argument is kept here even though fit to page stays off.
    QCOMPARE(gPrintScaleMethod, 1);
    QCOMPARE(gPrintRegKey, QStringLiteral("FrmRPT_car1"));
    QCOMPARE(gPrintZoomType, 8);
    QCOMPARE(m_viewType, 4); // "Page Height"
    // Opening the preview writes nothing.
    QVERIFY(!QFile::exists(RegistryStore::FilePath(kApp)));
}

// Settings are looked up by window key. Stored "1" margins give 1440 and orientation 2 for
// FrmRPT_car1, while FrmRPT_car2 has nothing stored and falls back to 576 and orientation 1.
void TestPrintSettings::storedSettingsWinPerWindow()
{
    for (const char *k : {"PrintMarginTop", "PrintMarginBottom", "PrintMarginLeft", "PrintMarginRight"})
        RegistryStore::SaveSetting(kApp, QStringLiteral("FrmRPT_car1"), QLatin1String(k), QStringLiteral("1"));
    RegistryStore::SaveSetting(kApp, QStringLiteral("FrmRPT_car1"), QStringLiteral("PrintOrientation"), QStringLiteral("2"));
    preview(QStringLiteral("FrmRPT_car1"), 0.4, 0.3, 0.5, 0.5);
    QCOMPARE(gPrintProps.PrintMarginLeft, 1440);
    QCOMPARE(gPrintProps.PrintMarginRight, 1440);
    QCOMPARE(gPrintProps.PrintMarginTop, 1440);
    QCOMPARE(gPrintProps.PrintMarginBottom, 1440);
    QCOMPARE(gPrintProps.PrintOrientation, 2);
    preview(QStringLiteral("FrmRPT_car2"), 0.4, 0.3, 0.5, 0.5);
    QCOMPARE(gPrintProps.PrintMarginLeft, 576);
    QCOMPARE(gPrintProps.PrintOrientation, 1);
}

// A stored zoom type changes both the global and the page view the preview opens with: 3 gives
// view type 2 at 75 percent.
void TestPrintSettings::storedZoomOpensThere()
{
    RegistryStore::SaveSetting(kApp, QStringLiteral("FBCar_admin"), QStringLiteral("PrintZoomType"), QStringLiteral("3"));
    preview(QStringLiteral("FBCar_admin"), 0.5, 0.5, 0.5, 0.5);
    QCOMPARE(gPrintZoomType, 3);
    QCOMPARE(m_viewType, 2);
    QCOMPARE(m_percent, 75);
}

// Each row stores one raw value, then reads back the field named in "what". Rejected margins keep
// the caller's value (top 0.5 gives 720, left 0.4 gives 576), and "0.25" is accepted as 360. Only
// "0" turns the grid off. Fit to page takes "1" but not "yes". Zoom values 14, -1 and "big" fall
// back to 8, while "3.6" is rounded to 4.
void TestPrintSettings::badStoredValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("expected");
    QTest::newRow("margin not a number") << "PrintMarginTop" << "abc" << "top" << 720;
    QTest::newRow("margin with letters") << "PrintMarginTop" << "1x" << "top" << 720;
    QTest::newRow("margin below 0") << "PrintMarginTop" << "-1" << "top" << 720;
    QTest::newRow("margin above 9.99") << "PrintMarginLeft" << "12" << "left" << 576;
    QTest::newRow("margin in range") << "PrintMarginLeft" << "0.25" << "left" << 360;
    QTest::newRow("orientation 3") << "PrintOrientation" << "3" << "orientation" << 1;
    QTest::newRow("orientation empty") << "PrintOrientation" << "" << "orientation" << 1;
    QTest::newRow("check box 7") << "CheckBox_2" << "7" << "grid" << 1;
    QTest::newRow("check box text") << "CheckBox_2" << "no" << "grid" << 1;
    QTest::newRow("check box 0") << "CheckBox_2" << "0" << "grid" << 0;
    QTest::newRow("fit to page text") << "CheckBox_7" << "yes" << "fit" << 0;
    QTest::newRow("fit to page 1") << "CheckBox_7" << "1" << "fit" << 1;
    QTest::newRow("zoom 14") << "PrintZoomType" << "14" << "zoom" << 8;
    QTest::newRow("zoom -1") << "PrintZoomType" << "-1" << "zoom" << 8;
    QTest::newRow("zoom text") << "PrintZoomType" << "big" << "zoom" << 8;
    QTest::newRow("zoom 3.6") << "PrintZoomType" << "3.6" << "zoom" << 4;
}

void TestPrintSettings::badStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, what);
    QFETCH(int, expected);
    RegistryStore::SaveSetting(kApp, QStringLiteral("FrmSlip_salesel"), key, value);
    preview(QStringLiteral("FrmSlip_salesel"), 0.4, 0.3, 0.5, 0.5);
    // Maps the "what" column to the global it names, so one test body covers margins, orientation,
    // grid, fit and zoom.
    const QMap<QString, int> got{{"top", gPrintProps.PrintMarginTop},
                                 {"left", gPrintProps.PrintMarginLeft},
                                 {"orientation", gPrintProps.PrintOrientation},
                                 {"grid", int(gPrintProps.PrintGrid)},
                                 {"fit", gPrintProps.PrintScalingMethod},
                                 {"zoom", gPrintZoomType}};
    QCOMPARE(got.value(what), expected);
    // The stored value stays as it was.
    QCOMPARE(RegistryStore::GetSetting(kApp, QStringLiteral("FrmSlip_salesel"), key), value);
}

// With printFoot false, the footer is the caller's text alone, with "\r\n" turned into "/n" and no
// font prefix. With printFoot true and no footer text, a page-number and date footer is built
// instead. The date is taken here, so a run that crosses midnight could differ.
void TestPrintSettings::headerAndFooterTexts()
{
    const QString F = PrintFontLiterals();
    preview(QStringLiteral("FBOffice_admin"), 0.5, 0.5, 0.5, 0.5, 1, QString(), QString(), false,
            QStringLiteral("A\r\nB"));
    QCOMPARE(gPrintProps.PrintHeader, F + QStringLiteral("/f1/c제목/n/n/f2/l/f4/c/n"));
    QCOMPARE(gPrintProps.PrintFooter, QStringLiteral("A/nB"));
    preview(QStringLiteral("FBOffice_admin"), 0.5, 0.5, 0.5, 0.5, 1, QStringLiteral("왼쪽"), QStringLiteral("가운데"));
    QCOMPARE(gPrintProps.PrintHeader, F + QStringLiteral("/f1/c제목/n/n/f2/l왼쪽/f4/c가운데/n"));
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    QCOMPARE(gPrintProps.PrintFooter, F + QStringLiteral("/n/f3/lPage:/p///pc/f5/r출력일:") + date);
}

// A stored fit-to-page "1" is applied only when the caller passes scaling 1. With scaling 0, fit
// to page stays off whatever is stored.
void TestPrintSettings::noScalingMethodLeavesFitOff()
{
    RegistryStore::SaveSetting(kApp, QStringLiteral("FrmRPT_car3"), QStringLiteral("CheckBox_7"), QStringLiteral("1"));
    preview(QStringLiteral("FrmRPT_car3"), 0.5, 0.5, 0.5, 0.5, 0);
    QCOMPARE(gPrintProps.PrintScalingMethod, 0);
    preview(QStringLiteral("FrmRPT_car3"), 0.5, 0.5, 0.5, 0.5, 1);
    QCOMPARE(gPrintProps.PrintScalingMethod, 1);
}

// With an empty app name, every preview shows the warning box with the app title, yet the settings
// are still read from "_PritSetUp". The stored top margin of 2 then gives 2880.
void TestPrintSettings::withoutAppName()
{
    m_entry.SetAppName(QString());
    RegistryStore::SaveSetting(QStringLiteral("_PritSetUp"), QStringLiteral("FrmRPT_car4"), QStringLiteral("PrintMarginTop"),
                               QStringLiteral("2"));
    // Answers the warning boxes so the previews are not blocked, and records their texts and
    // titles.
    BoxAnswerer boxes;
    preview(QStringLiteral("FrmRPT_car4"), 0.5, 0.5, 0.5, 0.5);
    preview(QStringLiteral("FrmRPT_car4"), 0.5, 0.5, 0.5, 0.5);
    QCOMPARE(boxes.texts(), QStringList({QStringLiteral("사용 프로그램이 설정되지 않았습니다."),
                                         QStringLiteral("사용 프로그램이 설정되지 않았습니다.")}));
    QCOMPARE(boxes.boxes.first().title, gAppTitle);
    QCOMPARE(gPrintProps.PrintMarginTop, 2880);
}

PELMORA_TEST_MAIN(TestPrintSettings)
#include "tst_printsettings.moc"
