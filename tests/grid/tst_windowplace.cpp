// A stored window place or size that does not fit (saved on a larger screen or on a monitor
// since removed): the list window opens within the main window's client area with its whole
// title bar in sight, and the settings file keeps the stored value until the user moves or
// resizes the window.
#include "MdiHost.h"
#include "TestEnv.h"
#include "core/modFormIni.h"
#include "core/modFrmCtrl.h"
#include "core/modMain.h"
#include "core/modTwips.h"
#include "grid/ListFrame.h"
#include "grid/fpSpread.h"
#include "platform/ProfileIni.h"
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
    ReportLike() : ListFrame(SpecFor("FrmRPT_car1")) {}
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
} // namespace

class TstWindowPlace : public QObject
{
    Q_OBJECT
private slots:
    void titleBarStaysInSight_data();
    void titleBarStaysInSight();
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
    const QStringList before = stored();
    {
        Host host;
        auto *w = new ReportLike;
        QMdiSubWindow *sub = host.open(w);
        QTRY_VERIFY(w->IsLoaded());
        const QRect area = host.mdi->viewport()->rect();
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        // The whole title bar, its buttons at the right end included.
        const QRect bar(sub->x(), sub->y(), sub->width(), title);
        const QString seen = QString("%1,%2 %3x%4 in %5x%6").arg(sub->x()).arg(sub->y()).arg(sub->width())
                                 .arg(sub->height()).arg(area.width()).arg(area.height());
        QVERIFY2(area.contains(bar), qPrintable(seen));
        // The stored size where the area has room for it, else the area's.
        QCOMPARE(sub->width(), qMin(TwipsToPxX(width.toDouble()), area.width()));
        QCOMPARE(sub->height(), qMin(TwipsToPxY(height.toDouble()), area.height()));
        if (sub->height() == area.height())
            QVERIFY2(area.contains(sub->geometry()), qPrintable(seen));
        if (!moved) {
            QCOMPARE(sub->x(), TwipsToPxX(left.toDouble()));
            QCOMPARE(sub->y(), TwipsToPxY(top.toDouble()));
        }
        // Closed without being moved: the stored value is left alone.
        sub->close();
    }
    QCOMPARE(stored(), before);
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
    QTest::newRow("only the title bar must fit below") << QRect(100, 800, 600, 400) << QRect(100, 800, 600, 400);
    QTest::newRow("under the bottom") << QRect(100, 2000, 600, 400) << QRect(100, 870, 600, 400);
    QTest::newRow("wider than the screen") << QRect(300, 100, 2000, 400) << QRect(0, 100, 2000, 400);
}

// The rule itself, for a top-level window on a 1440 x 900 screen with a 30 pixel title bar.
void TstWindowPlace::screenEdges()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    QCOMPARE(KeepTitleBarVisible(frame, QRect(0, 0, 1440, 900), 30), expected);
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

QTEST_MAIN(TstWindowPlace)
#include "tst_windowplace.moc"
