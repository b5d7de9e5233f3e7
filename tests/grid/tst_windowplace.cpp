// A stored window position that lies out of sight (saved on a larger screen or on a monitor
// since removed): the list window opens with its title bar on the main window's client area,
// and the settings file keeps the stored value until the user moves the window.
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
    void screenEdges_data();
    void screenEdges();
    void dialogNextToAControlNearTheEdge();
};

void TstWindowPlace::titleBarStaysInSight_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("width");
    QTest::addColumn<bool>("moved");
    // Twips; the client area is under 1000 x 700 pixels (15 000 x 10 500 twips at 96 dpi).
    QTest::newRow("in sight: kept as stored") << "600" << "300" << "9000" << false;
    QTest::newRow("right of the area (second monitor)") << "40000" << "300" << "9000" << true;
    QTest::newRow("below the area (larger screen)") << "600" << "30000" << "9000" << true;
    QTest::newRow("both, far away") << "999999" << "999999" << "9000" << true;
    QTest::newRow("wider than the area: its left end shows") << "20000" << "300" << "20000" << true;
}

void TstWindowPlace::titleBarStaysInSight()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QString, width);
    QFETCH(bool, moved);
    TestEnv env;
    store(left, top, width, "7000");
    const QStringList before = stored();
    {
        Host host;
        auto *w = new ReportLike;
        QMdiSubWindow *sub = host.open(w);
        QTRY_VERIFY(w->IsLoaded());
        const QRect area = host.mdi->viewport()->rect();
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        const QRect bar(sub->x(), sub->y(), qMin(sub->width(), area.width()), title);
        QVERIFY2(area.contains(bar), qPrintable(QString("%1,%2 in %3x%4").arg(sub->x()).arg(sub->y()).arg(area.width()).arg(area.height())));
        // The size stays as stored.
        QCOMPARE(sub->width(), TwipsToPxX(width.toDouble()));
        QCOMPARE(sub->height(), TwipsToPxY(7000));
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
