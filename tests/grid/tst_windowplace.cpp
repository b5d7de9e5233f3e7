// A stored window place or size that does not fit (saved on a larger screen or on a monitor
// since removed): the list window opens within the main window's client area, whole where it
// fits, and the settings file keeps the stored value until the user moves or resizes the window.
#include "AppTest.h"
#include "BusinessWindows.h"
#include "MdiHost.h"
#include "TestEnv.h"
#include "core/db/DbConnection.h"
#include "core/util/modAreaPart.h"
#include "core/db/modMDB_Func.h"
#include "core/util/AppStart.h"
#include "core/forms/FormRegistry.h"
#include "slips/FrmSlip_sale.h"
#include "core/forms/modFormIni.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modMain.h"
#include "core/util/modTwips.h"
#include "grid/list/ListFrame.h"
#include "grid/sheet/fpSpread.h"
#include "platform/ChameleonButton.h"
#include "platform/ProfileIni.h"
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QtTest>

namespace {
class ReportLike : public ListFrame
{
public:
    ReportLike() : ListFrame(SetupFor("FrmRPT_car1")) {}
protected:
    void OnLoad() override { spList->SetMaxCols(3); }
};

struct Host : MdiHost
{
    Host() : MdiHost(QSize(1000, 700)) {}
};

void store(const QString &left, const QString &top, const QString &width, const QString &height)
{
    ProfileIni ini(FormIniPath("FrmRPT_car1"));
    ini.setValue("FormPosition", "Left", left);
    ini.setValue("FormPosition", "Top", top);
    ini.setValue("FormPosition", "Width", width);
    ini.setValue("FormPosition", "Height", height);
    ini.setValue("FormPosition", "WindowState", "0");
}

QStringList stored()
{
    ProfileIni ini(FormIniPath("FrmRPT_car1"));
    QStringList out;
    for (const char *k : {"Left", "Top", "Width", "Height"})
        out << ini.value("FormPosition", k);
    return out;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A business window, as the main window's menus make it.
QWidget *makeWindow(const QString &name)
{
    static const bool registered = (RegisterBusinessWindows(), true);
    Q_UNUSED(registered);
    return FormRegistry::Create(name);
}

// A real database with one office and a vehicle, for the windows that read them at load.
struct Db
{
    TestEnv env;
    bool ready = false;
    Db()
    {
        if (!env.createDatabase() || !env.openDatabase())
            return;
        gConn->exec("INSERT INTO office (code, name) VALUES (1, '본사')");
        gConn->exec("INSERT INTO car (code, part) VALUES ('0001', 1)");
        LoginUserCode = "00";
        LoadAreaPartNames();
        ready = true;
    }
};

// The main window maximised on a 1366 x 768 screen, less its title, menus, toolbar and status bar.
struct Screen1366 : MdiHost
{
    Screen1366() : MdiHost(QSize(1366, 660)) {}
};

QString seen(const QMdiSubWindow *sub, const QRect &area)
{
    return QString("%1,%2 %3x%4 in %5x%6").arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())
        .arg(area.width()).arg(area.height());
}
} // namespace

class TstWindowPlace : public QObject
{
    Q_OBJECT
private slots:
    void titleBarStaysInSight_data();
    void titleBarStaysInSight();
    void slipWindowFromLargerScreen_data();
    void slipWindowFromLargerScreen();
    void everyBusinessWindow_data();
    void everyBusinessWindow();
    void areaSmallerThanTheWindow();
    void movedWindowStoresItsNewPlace();
    void windowOfItsOwnFitsTheScreen();
    void screenEdges_data();
    void screenEdges();
    void dialogNextToAControlNearTheEdge();
};

void TstWindowPlace::titleBarStaysInSight_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("moved");
    // Twips; the client area is under 1000 x 700 pixels (15 000 x 10 500 twips at 96 dpi).
    QTest::newRow("in sight: kept as stored") << "600" << "300" << "9000" << "7000" << false;
    QTest::newRow("right of the area (second monitor)") << "40000" << "300" << "9000" << "7000" << true;
    QTest::newRow("below the area (larger screen)") << "600" << "30000" << "9000" << "7000" << true;
    QTest::newRow("both, far away") << "999999" << "999999" << "9000" << "7000" << true;
    QTest::newRow("wider than the area") << "20000" << "300" << "20000" << "7000" << true;
    QTest::newRow("1920 pixels wide at the left edge") << "15" << "300" << "28800" << "7000" << true;
    QTest::newRow("taller than the area") << "600" << "300" << "9000" << "16000" << true;
    QTest::newRow("larger both ways") << "600" << "300" << "28800" << "16000" << true;
}

void TstWindowPlace::titleBarStaysInSight()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, moved);
    TestEnv env;
    store(left, top, width, height);
    const QByteArray before = fileBytes(FormIniPath("FrmRPT_car1"));
    {
        Host host;
        auto *w = new ReportLike;
        QMdiSubWindow *sub = host.open(w);
        QTRY_VERIFY(w->IsLoaded());
        const QRect area = host.mdi->viewport()->rect();
        // The whole frame, its title buttons at the right end and its bottom edge included.
        QVERIFY2(area.contains(sub->geometry()), qPrintable(seen(sub, area)));
        // The stored size where the area has room for it, else the area's.
        QCOMPARE(sub->width(), qMin(TwipsToPxX(width.toDouble()), area.width()));
        QCOMPARE(sub->height(), qMin(TwipsToPxY(height.toDouble()), area.height()));
        if (!moved) {
            QCOMPARE(sub->x(), TwipsToPxX(left.toDouble()));
            QCOMPARE(sub->y(), TwipsToPxY(top.toDouble()));
        }
        QCOMPARE(fileBytes(FormIniPath("FrmRPT_car1")), before);
        // Closed without being moved: the stored value is left alone.
        sub->close();
    }
    QCOMPARE(fileBytes(FormIniPath("FrmRPT_car1")), before);
}

void TstWindowPlace::slipWindowFromLargerScreen_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("expectedLeft"); // "centred", "stored" or a pixel count
    QTest::addColumn<QString>("expectedTop");  // "bottom", "stored" or a pixel count
    // Twips at 96 dpi (15 a pixel); the slip window is 11175 x 9195.
    QTest::newRow("top 9000: grid and total bar below") << "600" << "9000" << "11175" << "stored" << "bottom";
    QTest::newRow("top 12000: all but the title below") << "600" << "12000" << "11175" << "stored" << "bottom";
    QTest::newRow("left 15000: right of the area") << "15000" << "300" << "11175" << "right" << "stored";
    QTest::newRow("both") << "15000" << "12000" << "11175" << "right" << "bottom";
    QTest::newRow("wider than the area") << "3000" << "300" << "30000" << "0" << "stored";
    QTest::newRow("in reach: as stored") << "600" << "300" << "11175" << "stored" << "stored";
    QTest::newRow("stored 0: centred at the top") << "0" << "0" << "11175" << "centred" << "0";
    QTest::newRow("negative: centred at the top") << "-120" << "-120" << "11175" << "centred" << "0";
}

// The trip-slip window with a place stored on a larger screen, at 1366 x 768: it opens where
// every part of it can be reached, and the settings file is not written by opening nor by
// closing it unmoved.
void TstWindowPlace::slipWindowFromLargerScreen()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QString, width);
    QFETCH(QString, expectedLeft);
    QFETCH(QString, expectedTop);
    Db db;
    QVERIFY(db.ready);
    const QString path = FormIniPath("FrmSlip_sale");
    {
        ProfileIni ini(path);
        ini.setValue("FormPosition", "WindowState", "0");
        ini.setValue("FormPosition", "Left", left);
        ini.setValue("FormPosition", "Top", top);
        ini.setValue("FormPosition", "Width", width);
        ini.setValue("FormPosition", "Height", "9195");
    }
    const QByteArray before = fileBytes(path);
    {
        Screen1366 host;
        auto *w = new FrmSlip_sale;
        QMdiSubWindow *sub = host.open(w);
        QTRY_VERIFY(w->IsLoaded());
        const QRect area = host.mdi->viewport()->rect();
        QVERIFY2(area.contains(sub->geometry()), qPrintable(seen(sub, area)));
        QCOMPARE(sub->height(), TwipsToPxY(9195));
        QCOMPARE(sub->width(), qMin(TwipsToPxX(width.toDouble()), area.width()));
        if (expectedLeft == "stored")
            QCOMPARE(sub->x(), TwipsToPxX(left.toDouble()));
        else if (expectedLeft == "right")
            QCOMPARE(sub->geometry().right(), area.right());
        else if (expectedLeft == "centred")
            QCOMPARE(sub->x(), int((area.width() * TwipsPerPixelX() - 11175) / 2 / TwipsPerPixelX()));
        else
            QCOMPARE(sub->x(), expectedLeft.toInt());
        if (expectedTop == "stored")
            QCOMPARE(sub->y(), TwipsToPxY(top.toDouble()));
        else if (expectedTop == "bottom")
            QCOMPARE(sub->geometry().bottom(), area.bottom());
        else
            QCOMPARE(sub->y(), expectedTop.toInt());
        // The grid and the total bar lie in the area.
        QVERIFY(area.contains(QRect(w->spTotal->mapTo(host.mdi->viewport(), QPoint(0, 0)), w->spTotal->size())));
        QCOMPARE(fileBytes(path), before);
        w->btnClose->click();
        QTRY_VERIFY(host.mdi->subWindowList().isEmpty());
    }
    QCOMPARE(fileBytes(path), before);
}

void TstWindowPlace::everyBusinessWindow_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &n : BusinessWindows())
        QTest::newRow(qPrintable(n)) << n;
}

// Each business window stored right of and below the area opens in its bottom-right corner.
void TstWindowPlace::everyBusinessWindow()
{
    QFETCH(QString, name);
    Db db;
    QVERIFY(db.ready);
    const QString path = FormIniPath(name);
    {
        ProfileIni ini(path);
        ini.setValue("FormPosition", "Left", "15000");
        ini.setValue("FormPosition", "Top", "12000");
    }
    const QByteArray before = fileBytes(path);
    Screen1366 host;
    QWidget *w = makeWindow(name);
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(static_cast<ListFrame *>(w)->IsLoaded());
    const QRect area = host.mdi->viewport()->rect();
    QVERIFY2(area.contains(sub->geometry()), qPrintable(seen(sub, area)));
    QCOMPARE(sub->geometry().bottomRight(), area.bottomRight());
    sub->close();
    QTRY_VERIFY(host.mdi->subWindowList().isEmpty());
    QCOMPARE(fileBytes(path), before);
}

// A main window smaller than the least size of a list window: its top-left corner, with the
// caption and the system menu, stays in the area.
void TstWindowPlace::areaSmallerThanTheWindow()
{
    TestEnv env;
    store("9000", "9000", "9000", "7000");
    const QByteArray before = fileBytes(FormIniPath("FrmRPT_car1"));
    MdiHost host(QSize(280, 240));
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    QCOMPARE(sub->pos(), QPoint(0, 0));
    sub->close();
    QCOMPARE(fileBytes(FormIniPath("FrmRPT_car1")), before);
}

void TstWindowPlace::movedWindowStoresItsNewPlace()
{
    TestEnv env;
    store("40000", "30000", "9000", "7000");
    Host host;
    auto *w = new ReportLike;
    QMdiSubWindow *sub = host.open(w);
    QTRY_VERIFY(w->IsLoaded());
    sub->move(sub->x() - 20, sub->y() - 10);
    const FormGeometry g = CurrentFormGeometry(w);
    sub->close();
    QCOMPARE(stored().mid(0, 2), (QStringList{QString::number(g.left, 'g', 7), QString::number(g.top, 'g', 7)}));
}

// A window of its own (not in the main window) stored larger than the screen fits the screen.
void TstWindowPlace::windowOfItsOwnFitsTheScreen()
{
    TestEnv env;
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const double twX = TwipsPerPixelX(), twY = TwipsPerPixelY();
    store(QString::number(avail.width() * twX / 2), QString::number(avail.height() * twY / 3),
          QString::number(avail.width() * twX * 3), QString::number(avail.height() * twY * 2));
    QWidget w;
    w.setObjectName("FrmRPT_car1");
    w.setGeometry(avail.left() + 40, avail.top() + 40, 300, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    LoadFormIni(&w);
    QTRY_VERIFY2(avail.contains(w.frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4").arg(w.frameGeometry().x()).arg(w.frameGeometry().y())
                                .arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
    QVERIFY(w.width() > avail.width() * 3 / 4);
}

void TstWindowPlace::screenEdges_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside") << QRect(100, 100, 600, 400) << QRect(100, 100, 600, 400);
    QTest::newRow("left of it") << QRect(-2000, 100, 600, 400) << QRect(0, 100, 600, 400);
    QTest::newRow("above it") << QRect(100, -50, 600, 400) << QRect(100, 0, 600, 400);
    QTest::newRow("right edge") << QRect(1200, 100, 600, 400) << QRect(840, 100, 600, 400);
    QTest::newRow("partly below the bottom") << QRect(100, 800, 600, 400) << QRect(100, 500, 600, 400);
    QTest::newRow("under the bottom") << QRect(100, 2000, 600, 400) << QRect(100, 500, 600, 400);
    QTest::newRow("right of and below it") << QRect(3000, 2000, 600, 400) << QRect(840, 500, 600, 400);
    QTest::newRow("wider than the screen") << QRect(300, 100, 2000, 400) << QRect(0, 100, 2000, 400);
    QTest::newRow("taller than the screen") << QRect(300, 700, 600, 1200) << QRect(300, 0, 600, 1200);
}

// The rule itself, on a 1440 x 900 screen: the same down as across.
void TstWindowPlace::screenEdges()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    QCOMPARE(KeepFrameInside(frame, QRect(0, 0, 1440, 900)), expected);
}

// An edit dialog is placed under a bar of its list window: with the list low on the screen it
// stays whole on the screen.
void TstWindowPlace::dialogNextToAControlNearTheEdge()
{
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget host;
    host.setGeometry(avail.right() - 300, avail.bottom() - 60, 300, 60);
    auto *anchor = new QWidget(&host);
    anchor->setGeometry(0, 30, 300, 30);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QWidget dlg;
    dlg.resize(489, 135);
    MoveFormNearControl(&dlg, anchor, 2, 3, 0, 0);
    QVERIFY(avail.contains(QRect(dlg.pos(), dlg.frameGeometry().size())));
}

PELMORA_TEST_MAIN(TstWindowPlace)
#include "tst_windowplace.moc"
