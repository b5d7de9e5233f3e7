// The main window: menus, toolbar, status bar, business windows as single children, and the
// shutdown through the exit-backup dialog with the backup program started last.
#include "AppTest.h"
#include "EventOrder.h"
#include "TestEnv.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/FrmLogin.h"
#include "core/forms/frmMain.h"
#include "core/forms/frmMsgBackUp.h"
#include "core/launch/modBackUp.h"
#include "core/util/modDate2.h"
#include "core/forms/modFrmCtrl.h"
#include "core/launch/modLaunch.h"
#include "core/db/modMDB_Func.h"
#include "core/util/modMain.h"
#include "platform/RegistryStore.h"
#include "platform/SSPanel.h"
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// Ordered record of child-window closes and program starts, each tagged with whether gConn was
// still set. Shutdown tests compare it to an exact list, so both order and wording matter.
static QStringList gLog;
// Counts TestChild constructions, which shows whether opening a business window created it again
// or reused the open one.
static int gLoads = 0;

// Counts visible MDI children, and 0 when there is no main window. The start observer logs this
// number, so a backup started after all children closed records children=0.
static int visibleChildren()
{
    frmMain *m = MainWindow();
    int n = 0;
    if (m)
        for (QMdiSubWindow *s : m->mdi()->subWindowList())
            n += s->isVisible() ? 1 : 0;
    return n;
}

// A business window that notes its load and its closing, and whether the database was
// still open when it closed (it must be, to save its settings).
class TestChild : public QWidget
{
public:
    explicit TestChild(const QString &caption)
    {
        setWindowTitle(caption);
        resize(200, 120);
        ++gLoads;
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // objectName is not set in this class; the expected logs show the registered form name,
        // such as FrmSlip_sale.
        gLog << "close:" + objectName() + (gConn ? "|db=open" : "|db=closed");
        QWidget::closeEvent(e);
    }
};

class TstMainWindow : public QObject
{
    Q_OBJECT
private:
    // Held by pointer so each test's environment lives from start() until cleanup() resets it,
    // after everything that might use it is gone.
    std::unique_ptr<TestEnv> env;

    // Builds a fresh database and points the DB globals at it. gCSType 0 lets the backup command
    // pass its server check; the "client" refusal row sets 1. Backup and start records are
    // cleared, and an observer logging each program start is installed. Returns null if the
    // database or window setup fails, so tests QVERIFY the result.
    frmMain *start()
    {
        env = std::make_unique<TestEnv>();
        if (!env->createDatabase() || !env->openDatabase())
            return nullptr;
        gDBPath = env->home() + "/DBS";
        gDBFile = env->dbFile();
        gCSType = 0;
        ResetBackUpState();
        ClearStartedPrograms();
        gLog.clear();
        gLoads = 0;
        qputenv("PELMORA_QUIET", "1");
        // Disk backups go to root/disk, where the shutdown and backupCommand tests look for the
        // copy.
        qputenv("PELMORA_BACKUP_TARGET", (env->root() + "/disk").toLocal8Bit());
        // Logs the program's file name, its arguments joined by commas, the connection state and
        // the visible child count at the moment of start. For example, a server backup expects
        // "start:Oxtavin|SERVERUP|db=closed|children=0".
        SetProgramStartObserver([](const ProgramStart &s) {
            gLog << "start:" + QFileInfo(s.program).fileName() + "|" + s.arguments.join(',')
                        + (gConn ? "|db=open" : "|db=closed") + "|children=" + QString::number(visibleChildren());
        });
        ShowMainWindow();
        frmMain *m = MainWindow();
        if (m && !QTest::qWaitForWindowExposed(m))
            return nullptr;
        return m;
    }

    // Separators become "-" and hidden actions are wrapped in parentheses, as with "(기사별)" in the
    // report menu.
    static QStringList menuTexts(QMenu *menu)
    {
        QStringList out;
        for (QAction *a : menu->actions()) {
            QString t = a->isSeparator() ? QStringLiteral("-") : a->text();
            if (!a->isVisible())
                t = "(" + t + ")";
            out << t;
        }
        return out;
    }

    // Looks the action up by objectName among the main window's descendants and returns null if
    // there is none.
    static QAction *action(const char *name) { return MainWindow()->findChild<QAction *>(QLatin1String(name)); }

    // Answers the exit-backup dialog with one of its buttons, by a mouse click.
    static void answerExitDialog(BoxAnswerer &box, int button, QStringList *seen = nullptr)
    {
        // Ignores any modal that is not a visible frmMsgBackUp, so other message boxes are left to
        // the queued answers. Button indices are 0 server backup, 1 disk backup, 2 exit and 3
        // cancel.
        box.onOtherModal([button, seen](QWidget *w) {
            auto *d = qobject_cast<frmMsgBackUp *>(w);
            if (!d || !d->isVisible())
                return;
            if (seen)
                *seen << "dialog";
            QTest::mouseClick(d->cmdResult[button], Qt::LeftButton);
        });
    }

    // Allows up to 5 s for the main window to be deleted. A failure here returns only from this
    // helper, but it is still recorded.
    void waitGone(QPointer<frmMain> &m)
    {
        QTRY_VERIFY_WITH_TIMEOUT(m.isNull(), 5000);
        QVERIFY(!MainWindow());
    }

private slots:
    void initTestCase()
    {
        // Keeps the application running when a test closes its last window, so later tests still
        // have an event loop.
        QApplication::setQuitOnLastWindowClosed(false);
        // The caption check expects "Ver.1.33.5" from this version string, so the zeros leading
        // its last part are dropped.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.33.0005"));
        // Only these two names get a factory, each captioned like its menu item; any other form
        // name opens nothing.
        for (const char *f : {"FrmSlip_sale", "FBCar_admin"}) {
            const QString name = QLatin1String(f);
            FormRegistry::Register(name, [name] {
                return new TestChild(name == QLatin1String("FrmSlip_sale") ? QStringLiteral("운행전표")
                                                                           : QStringLiteral("차량코드 관리"));
            });
        }
    }
    void cleanup()
    {
        // The main window goes first, then app state and the injected hooks; the environment is
        // reset last.
        if (frmMain *m = MainWindow())
            delete m;
        DestroyApp();
        SetProgramStartObserver(nullptr);
        frmMain::SetClockSource(nullptr);
        env.reset();
    }

    void captionAndMenus();
    void toolbarAndPanel();
    void statusBar();
    void weekdayKeepsStartDay();
    void businessWindowSingleInstance();
    void windowMenuAndCloseAll();
    void exitDialogKeys();
    void shutdown_data();
    void shutdown();
    void cancelKeepsEverythingOpen();
    void backupCommand();
    void backupCommandRefusals_data();
    void backupCommandRefusals();
    void missingBackupProgramInExitDialog();
    void updateCommandSkipsExitBackup();
    void screenshots();
};

void TstMainWindow::captionAndMenus()
{
    frmMain *m = start();
    QVERIFY(m);
    // Eleven blanks separate the version from the homepage part, whose host comes from a build
    // macro.
    QCOMPARE(m->windowTitle(), QStringLiteral("Pelmora Ver.1.33.5") + QString(11, ' ') + QStringLiteral("홈페이지 - ")
                                   + QStringLiteral(PELMORA_HOMEPAGE_HOST));
    QStringList bar;
    for (QAction *a : m->menuBar()->actions())
        bar << a->text();
    QCOMPARE(bar, (QStringList{"기초관리", "전표관리", "보고서", "보조관리(&T)", "원격지원(&E)", "홈페이지(&H)",
                               "창(&W)", "종료(&X)"}));
    auto menu = [m](const char *n) { return m->findChild<QMenu *>(QLatin1String(n)); };
    QCOMPARE(menuTexts(menu("mnu1")), (QStringList{"사업장 관리", "차량코드 관리", "-", "로그인 암호변경"}));
    QCOMPARE(menuTexts(menu("mnu2")), (QStringList{"운행전표", "여비지출"}));
    QCOMPARE(menuTexts(menu("mnu3")),
             (QStringList{"차량별 수입지출 현황", "일자별 차량 운행일보", "차량별 기간집계", "월   별 차량실적 현황", "-",
                          "(기사별)", "일자별 여비지출 내역", "차량별 여비지출 내역", "일자별 총수입    현황"}));
    QCOMPARE(menuTexts(menu("mnuETCRoot")), (QStringList{"바탕화면 설정", "자료백업", "-", "최신버전 업데이트"}));
    QCOMPARE(menuTexts(menu("mnuTool_bgsetup_root")),
             (QStringList{"Logo 타일형 배치", "Logo 가운데 배치", "-", "Logo 이미지 변경", "Logo 없애기",
                          "Logo 기본 이미지", "-", "배경색 변경", "기본 배경색"}));
    QCOMPARE(menuTexts(menu("mnuWindow")), (QStringList{"모든 창 닫기(&C)"}));

    // Windows of this build are enabled, the others keep their place disabled.
    const QList<QPair<const char *, bool>> enabled{
        {"mnu1_1_0", false}, {"mnu1_1_5", true}, {"mnu1_2", true}, {"mnu2_1_0", true}, {"mnu2_1_1", false},
        {"mnu3_1_1_0", false}, {"mnu3_1_1_3", false}, {"mnu3_1_2_2", false}, {"mnuBackup", true},
        {"mnuReInstall", true}};
    // Each named action must exist (QVERIFY2 reports its name) and have exactly the expected
    // enabled state.
    for (const auto &e : enabled) {
        QVERIFY2(action(e.first), e.first);
        QVERIFY2(action(e.first)->isEnabled() == e.second, e.first);
    }
}

void TstMainWindow::toolbarAndPanel()
{
    frmMain *m = start();
    QVERIFY(m);
    QStringList keys;
    // Separators are written "|" and actions without text are skipped. Disabled ones get "(off)"
    // and those without an icon "(no picture)". The expected list has no "(no picture)", so every
    // listed button carries an icon.
    for (QAction *a : m->Toolbar1->actions())
        if (a->isSeparator())
            keys << "|";
        else if (!a->text().isEmpty())
            keys << a->text() + (a->isEnabled() ? "" : "(off)") + (a->icon().isNull() ? "(no picture)" : "");
    QCOMPARE(keys, (QStringList{"차량관리", "|", "운행전표", "여비지출(off)", "|", "자료백업", "|", "종료"}));
    QCOMPARE(m->pnlUserName->Caption(), FirmName());
    QCOMPARE(m->pnlUserName->BackColor(), QColor(234, 233, 233));
    // The firm panel stays at the right end, also after a restore.
    auto rightGap = [m] {
        // geometry().right() is the panel's last pixel column, hence the +1 before taking the gap
        // to the toolbar's edge.
        return m->Toolbar1->width() - (m->pnlUserName->geometry().right() + 1);
    };
    QVERIFY(rightGap() < 12);
    // Minimise, flush, restore and resize, then wait, because the panel is placed again only after
    // the layout settles.
    m->showMinimized();
    QVERIFY(eventorder::runQueued());
    m->showNormal();
    m->resize(900, 500);
    QTRY_VERIFY(rightGap() < 12);

    // The toolbar's car button opens the vehicle window; "종료" closes through the dialog.
    QToolButton *car = qobject_cast<QToolButton *>(m->Toolbar1->widgetForAction(m->findChild<QAction *>("tb_차량관리")));
    QVERIFY(car);
    QTest::mouseClick(car, Qt::LeftButton);
    QVERIFY(FindForm("FBCar_admin"));
}

void TstMainWindow::statusBar()
{
    frmMain *m = start();
    QVERIFY(m);
    const QDate today = QDate::currentDate();
    QCOMPARE(m->StatusPanel[0]->text(), today.toString("yyyy-MM-dd"));
    QCOMPARE(m->StatusPanel[1]->text(), GetWeekdayName(today, true));
    QVERIFY(m->StatusPanel[2]->text().contains(':'));
    // The four status panels hold the date, the weekday, a time containing ':' and the database
    // file path.
    QCOMPARE(m->StatusPanel[3]->text(), env->dbFile());
}

void TstMainWindow::weekdayKeepsStartDay()
{
    // The clock is injected, so the midnight step below needs no waiting.
    QDateTime now(QDate(2024, 3, 4), QTime(23, 59, 58)); // a Monday
    frmMain::SetClockSource([&now] { return now; });
    frmMain *m = start();
    QVERIFY(m);
    QCOMPARE(m->StatusPanel[0]->text(), QStringLiteral("2024-03-04"));
    const QString monday = GetWeekdayName(QDate(2024, 3, 4), true);
    QCOMPARE(m->StatusPanel[1]->text(), monday);
    // Just past midnight, UpdateClock moves the date on, but the weekday panel keeps Monday.
    // 00:00:03 is shown as 12:00 in the 12-hour form, with the seconds dropped.
    now = QDateTime(QDate(2024, 3, 5), QTime(0, 0, 3));
    m->UpdateClock();
    QCOMPARE(m->StatusPanel[0]->text(), QStringLiteral("2024-03-05"));
    QCOMPARE(m->StatusPanel[1]->text(), monday);
    QCOMPARE(m->StatusPanel[2]->text(), QStringLiteral("오전 12:00"));
}

void TstMainWindow::businessWindowSingleInstance()
{
    frmMain *m = start();
    QVERIFY(m);
    // Two triggers give one load and one subwindow: the second call reuses the open window.
    action("mnu2_1_0")->trigger();
    action("mnu2_1_0")->trigger();
    QCOMPARE(gLoads, 1);
    QCOMPARE(m->mdi()->subWindowList().size(), 1);
    QWidget *slip = FindForm("FrmSlip_sale");
    QVERIFY(slip);
    // Minimised, it comes back restored on the next call; its load does not run again.
    QMdiSubWindow *sub = m->mdi()->subWindowList().first();
    // A minimised child is restored by the toolbar button without constructing it again.
    sub->showMinimized();
    QTest::mouseClick(qobject_cast<QToolButton *>(m->Toolbar1->widgetForAction(m->findChild<QAction *>("tb_운행전표"))),
                      Qt::LeftButton);
    QVERIFY(!sub->isMinimized());
    QCOMPARE(gLoads, 1);
    // A window not in this build: its item does nothing.
    m->OpenForm("FrmRPT_car1");
    // The unregistered form name leaves the subwindow count unchanged.
    QCOMPARE(m->mdi()->subWindowList().size(), 1);
    // Closed and opened again, it starts afresh.
    sub->close();
    // The closed form disappears asynchronously, hence the wait. Opening it again constructs a new
    // one, so gLoads reaches 2.
    QTRY_VERIFY(!FindForm("FrmSlip_sale"));
    action("mnu2_1_0")->trigger();
    QCOMPARE(gLoads, 2);
}

void TstMainWindow::windowMenuAndCloseAll()
{
    frmMain *m = start();
    QVERIFY(m);
    action("mnu2_1_0")->trigger();
    action("mnu1_1_5")->trigger();
    // The menu is rebuilt explicitly before reading it: close-all, a separator, then one numbered
    // entry per open child.
    m->RebuildWindowMenu();
    const QStringList items = menuTexts(m->mnuWindow);
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0], QStringLiteral("모든 창 닫기(&C)"));
    QCOMPARE(items[1], QStringLiteral("-"));
    QVERIFY(items.contains("&1 운행전표"));
    QVERIFY(items.contains("&2 차량코드 관리"));
    // Choosing one brings it forward.
    QAction *first = nullptr;
    for (QAction *a : m->mnuWindow->actions())
        if (a->text() == "&1 운행전표")
            first = a;
    QVERIFY(first);
    first->trigger();
    // Triggering an entry makes that child the active subwindow.
    QCOMPARE(m->mdi()->activeSubWindow()->widget()->objectName(), QStringLiteral("FrmSlip_sale"));
    m->RebuildWindowMenu();
    // Close-all closes both children but keeps the main window and the connection, with two close
    // entries logged.
    m->findChild<QAction *>("mnuWindow_AllClose")->trigger();
    QTRY_COMPARE(visibleChildren(), 0);
    QVERIFY(m->isVisible());
    QVERIFY(gConn);
    QCOMPARE(gLog.filter("close:").size(), 2);
}

void TstMainWindow::exitDialogKeys()
{
    // Focus starts on "exit"; Tab goes to cancel, server and disk backup; Enter takes the
    // focused button, Esc and the close box cancel.
    frmMsgBackUp d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("데이터 백업"));
    // Before any button is pressed, Result already reports 3, the same as cancel.
    QCOMPARE(d.Result(), 3);
    QCOMPARE(QApplication::focusWidget(), d.cmdResult[2]);
    QStringList order;
    // Four Tabs go round the four buttons and arrive back on exit.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"cmdResult_3", "cmdResult_0", "cmdResult_1", "cmdResult_2"}));
    // Enter presses the focused exit button, which gives 2 and hides the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(d.Result(), 2);
    QVERIFY(!d.isVisible());

    frmMsgBackUp esc;
    esc.show();
    QVERIFY(QTest::qWaitForWindowActive(&esc));
    // Esc hides the dialog with 3, and the close box below also gives 3.
    QTest::keyClick(&esc, Qt::Key_Escape);
    QVERIFY(!esc.isVisible());
    QCOMPARE(esc.Result(), 3);

    frmMsgBackUp box;
    box.show();
    box.close();
    QCOMPARE(box.Result(), 3);
}

void TstMainWindow::shutdown_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("started");
    // A server backup passes SERVERUP. A disk backup passes no arguments, hence the empty field
    // between the bars. Exit starts nothing.
    QTest::newRow("server backup") << 0 << "start:Oxtavin|SERVERUP|db=closed|children=0";
    QTest::newRow("disk backup") << 1 << "start:Oxtavin||db=closed|children=0";
    QTest::newRow("exit without backup") << 2 << "";
}

void TstMainWindow::shutdown()
{
    QFETCH(int, button);
    QFETCH(QString, started);
    QPointer<frmMain> m = start();
    QVERIFY(m);
    m->findChild<QAction *>("mnu2_1_0")->trigger();
    QCOMPARE(visibleChildren(), 1);
    BoxAnswerer box;
    QStringList seen;
    answerExitDialog(box, button, &seen);
    // Once the dialog is answered with anything but cancel, close() succeeds; the dialog appears
    // exactly once.
    QVERIFY(m->close());
    QCOMPARE(seen, QStringList{"dialog"});
    waitGone(m);
    QVERIFY(!gConn);
    // The child closed with the database still open; the backup program only after the end.
    QStringList expected{"close:FrmSlip_sale|db=open"};
    if (!started.isEmpty())
        expected << started;
    QCOMPARE(gLog, expected);
    if (button == 2) {
        QVERIFY(StartedPrograms().isEmpty());
        return;
    }
    QCOMPARE(StartedPrograms().size(), 1);
    QVERIFY(StartedPrograms().first().started);
    // The hand-off setting holds the database folder with a trailing slash.
    QCOMPARE(RegistryStore::GetSetting("Backup", "DB경로", "경로"), env->home() + "/DBS/");
    // The backup program really ran on the closed database and left a copy.
    const QString copyFolder = button == 0 ? env->home() + "/Backup" : env->root() + "/disk";
    auto copyFound = [&] {
        QDirIterator it(copyFolder, {"dbMain.mdb"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext();
    };
    // The backup program runs on its own, so the copy may take up to 20 s to appear.
    QTRY_VERIFY_WITH_TIMEOUT(copyFound(), 20000);
}

void TstMainWindow::cancelKeepsEverythingOpen()
{
    QPointer<frmMain> m = start();
    QVERIFY(m);
    m->findChild<QAction *>("mnu2_1_0")->trigger();
    BoxAnswerer box;
    answerExitDialog(box, 3);
    // Cancel makes close() return false. The child, the connection and the log are untouched.
    QVERIFY(!m->close());
    QVERIFY(m->isVisible());
    QCOMPARE(visibleChildren(), 1);
    QVERIFY(gConn);
    QVERIFY(gLog.isEmpty());
    // Esc in the dialog is a cancel as well.
    box.onOtherModal([](QWidget *w) {
        if (auto *d = qobject_cast<frmMsgBackUp *>(w); d && d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(!m->close());
    QVERIFY(m->isVisible() && gConn);
}

void TstMainWindow::backupCommand()
{
    // Yes to both questions: the program closes without the exit dialog, then the disk backup starts.
    QPointer<frmMain> m = start();
    QVERIFY(m);
    m->findChild<QAction *>("mnu2_1_0")->trigger();
    BoxAnswerer box;
    QStringList seen;
    answerExitDialog(box, 2, &seen);
    // Both questions are answered Yes. The exit-dialog handler would record "dialog", so an empty
    // seen proves the dialog never appeared.
    box.answer({"Yes", "Yes"});
    m->findChild<QAction *>("mnuBackup")->trigger();
    waitGone(m);
    QVERIFY(seen.isEmpty());
    QCOMPARE(box.boxes.size(), 2);
    QCOMPARE(box.boxes[0].text, QStringLiteral("모든 클라이언트를 종료후 처리하세요.\r\n모두 종료하였습니까?"));
    QCOMPARE(box.boxes[1].title, QStringLiteral("데이터 백업(하드)"));
    QCOMPARE(box.boxes[1].text, QStringLiteral("안전한 백업을 위하여 현재 사용중인 Pelmora 프로그램을 종료합니다.\r\n계속하시겠습니까?"));
    QCOMPARE(gLog, (QStringList{"close:FrmSlip_sale|db=open", "start:Oxtavin||db=closed|children=0"}));
    // A second request in the same run starts nothing more.
    QVERIFY(!ExecBackUp(0, false, "x"));
    QCOMPARE(StartedPrograms().size(), 1);
    // The disk copy is placed directly in root/disk.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(env->root() + "/disk/dbMain.mdb"), 20000);
}

void TstMainWindow::backupCommandRefusals_data()
{
    QTest::addColumn<int>("csType");
    QTest::addColumn<QString>("binDir");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("lastMessage");
    // The last column is the message expected last. A client build refuses at once. A No to either
    // question stops there. Any non-empty binDir points PELMORA_BIN_DIR at an empty folder, and %1
    // stands for that folder's path.
    QTest::newRow("client") << 1 << "" << QStringList{} << "이기능은 서버에서만 가능합니다.";
    QTest::newRow("clients not closed") << 0 << "" << QStringList{"No"} << "모든 클라이언트를 종료후 처리하세요.\r\n모두 종료하였습니까?";
    QTest::newRow("question answered No") << 0 << "" << QStringList{"Yes", "No"}
                                         << "안전한 백업을 위하여 현재 사용중인 Pelmora 프로그램을 종료합니다.\r\n계속하시겠습니까?";
    QTest::newRow("program missing") << 0 << "empty" << QStringList{"Yes"} << "데이터백업 프로그램을 찾을 수 없습니다.\r\n경로) %1/Oxtavin";
}

void TstMainWindow::backupCommandRefusals()
{
    QFETCH(int, csType);
    QFETCH(QString, binDir);
    QFETCH(QStringList, answers);
    QFETCH(QString, lastMessage);
    frmMain *m = start();
    QVERIFY(m);
    gCSType = csType;
    const QByteArray oldBin = qgetenv("PELMORA_BIN_DIR");
    const QString empty = env->root() + "/emptybin";
    QDir().mkpath(empty);
    if (!binDir.isEmpty())
        qputenv("PELMORA_BIN_DIR", empty.toLocal8Bit());
    BoxAnswerer box;
    box.answer(answers);
    m->BackupCommand();
    // The previous bin directory is put back right after the command, so later steps find the
    // backup program again.
    qputenv("PELMORA_BIN_DIR", oldBin);
    QVERIFY(!box.boxes.isEmpty());
    QCOMPARE(box.boxes.last().text, lastMessage.contains("%1") ? lastMessage.arg(empty) : lastMessage);
    // Nothing started, nothing closed, no hand-off written.
    QVERIFY(m->isVisible());
    QVERIFY(gConn);
    // A refusal leaves no started flag, no pending backup and no hand-off key.
    QVERIFY(!gBackupStarted);
    QVERIFY(!IsBackUpPending());
    QVERIFY(!RegistryStore::HasSetting("Backup", "DB경로", "경로"));
}

void TstMainWindow::missingBackupProgramInExitDialog()
{
    // The dialog's backup with the program missing: its message, and the program still closes.
    QPointer<frmMain> m = start();
    QVERIFY(m);
    const QByteArray oldBin = qgetenv("PELMORA_BIN_DIR");
    const QString empty = env->root() + "/emptybin";
    QDir().mkpath(empty);
    qputenv("PELMORA_BIN_DIR", empty.toLocal8Bit());
    BoxAnswerer box;
    // Server backup with the program missing shows one message and starts nothing, yet the program
    // still closes.
    answerExitDialog(box, 0);
    QVERIFY(m->close());
    qputenv("PELMORA_BIN_DIR", oldBin);
    waitGone(m);
    QCOMPARE(box.texts(), QStringList{"데이터백업 프로그램을 찾을 수 없습니다.\r\n경로) " + empty + "/Oxtavin"});
    QVERIFY(StartedPrograms().isEmpty());
    QVERIFY(!gConn);
}

void TstMainWindow::updateCommandSkipsExitBackup()
{
    QPointer<frmMain> m = start();
    QVERIFY(m);
    BoxAnswerer box;
    QStringList seen;
    // Cancel is set up only so that seen would record the dialog if it appeared. The update
    // command, answered Yes once, closes without it and starts Tamrisk.
    answerExitDialog(box, 3, &seen);
    box.answer({"Yes"});
    m->findChild<QAction *>("mnuReInstall")->trigger();
    waitGone(m);
    QVERIFY(seen.isEmpty());
    QCOMPARE(StartedPrograms().size(), 1);
    QCOMPARE(QFileInfo(StartedPrograms().first().program).fileName(), QStringLiteral("Tamrisk"));
    // The hand-off for Tamrisk holds BuildFileName() and the database folder name DBS.
    QCOMPARE(RegistryStore::GetSetting("Tamrisk", "Config", "FileURL"), BuildFileName());
    QCOMPARE(RegistryStore::GetSetting("Tamrisk", "Config", "DBFoldName"), QStringLiteral("DBS"));
}

void TstMainWindow::screenshots()
{
    // Pictures for a person to look at, when asked for.
    const QString dir = qEnvironmentVariable("PELMORA_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("PELMORA_SHOT_DIR not set");
    frmMain *m = start();
    QVERIFY(m);
    m->showNormal();
    m->resize(1000, 620);
    m->findChild<QAction *>("mnu2_1_0")->trigger();
    // Each grab follows a flush of queued events, so pending layout and painting have run.
    QVERIFY(eventorder::runQueued());
    QVERIFY(m->grab().save(dir + "/mainwindow.png"));
    frmMsgBackUp d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(eventorder::runQueued());
    QVERIFY(d.grab().save(dir + "/exitbackup.png"));
    FrmLogin login;
    login.Load();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY(eventorder::runQueued());
    QVERIFY(login.grab().save(dir + "/login.png"));
    login.hide();
    // PELMORA_SHOT_HOLD gives milliseconds to keep the arranged windows on screen.
    if (qEnvironmentVariableIsSet("PELMORA_SHOT_HOLD")) {
        m->move(0, 0);
        d.move(500, 300);
        d.raise();
        QTest::qWait(qEnvironmentVariableIntValue("PELMORA_SHOT_HOLD"));
    }
}

PELMORA_TEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
