#include "core/forms/frmMain.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/MdiChild.h"
#include "core/forms/frmCngPwd.h"
#include "core/launch/modBackUp.h"
#include "core/util/modBasic.h"
#include "core/util/modCompileEnv.h"
#include "core/util/modDate2.h"
#include "core/forms/modFrmCtrl.h"
#include "core/launch/modGoURL.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "core/launch/modReInst.h"
#include "core/util/modTwips.h"
#include "platform/SSPanel.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#ifndef PELMORA_FIRM_NAME
#define PELMORA_FIRM_NAME "Dalvoren"
#endif
#ifndef PELMORA_BUILD_FILE
#define PELMORA_BUILD_FILE "dalvo_ravik.exe"
#endif

static frmMain *gMain = nullptr;

QString FirmName() { return QStringLiteral(PELMORA_FIRM_NAME); }
QString BuildFileName() { return QStringLiteral(PELMORA_BUILD_FILE); }

static std::function<QDateTime()> &clockSource()
{
    static std::function<QDateTime()> c = [] { return QDateTime::currentDateTime(); };
    return c;
}

void frmMain::SetClockSource(std::function<QDateTime()> clock)
{
    clockSource() = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

// "1.33.0005" reads 1.33.5: major, minor and revision as numbers.
static QString versionText()
{
    QString v = QCoreApplication::applicationVersion();
#ifdef PELMORA_VERSION
    if (v.isEmpty())
        v = QStringLiteral(PELMORA_VERSION);
#endif
    QStringList parts = v.split('.');
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    QStringList out;
    for (int i = 0; i < 3; ++i)
        out << QString::number(parts[i].toInt());
    return out.join('.');
}

QString frmMain::CaptionText()
{
    return gAppTitle + QStringLiteral(" Ver.") + versionText() + QString(11, ' ') + QStringLiteral("홈페이지 - ")
           + HomePageHost();
}

namespace {
struct FormItem
{
    const char *menu;     // menu item's name
    const char *caption;
    const char *form;     // business window's name
};
const FormItem kBasic[] = {
    {"mnu1_1_0", "사업장 관리", "FBOffice_admin"},
    {"mnu1_1_5", "차량코드 관리", "FBCar_admin"},
};
const FormItem kSlips[] = {
    {"mnu2_1_0", "운행전표", "FrmSlip_sale"},
    {"mnu2_1_1", "여비지출", "FrmSlip_exp"},
};
const FormItem kReports1[] = {
    {"mnu3_1_1_0", "차량별 수입지출 현황", "FrmRPT_car1"},
    {"mnu3_1_1_1", "일자별 차량 운행일보", "FrmRPT_car2"},
    {"mnu3_1_1_2", "차량별 기간집계", "FrmRPT_car3"},
    {"mnu3_1_1_3", "월   별 차량실적 현황", "FrmRPT_car4"},
};
const FormItem kReports2[] = {
    {"mnu3_1_2_0", "일자별 여비지출 내역", "FrmRPT_car5"},
    {"mnu3_1_2_1", "차량별 여비지출 내역", "FrmRPT_car6"},
    {"mnu3_1_2_2", "일자별 총수입    현황", "FrmRPT_car7"},
};
// Toolbar keys and the windows they open.
const char *const kToolbarForms[][2] = {
    {"차량관리", "FBCar_admin"}, {"운행전표", "FrmSlip_sale"}, {"여비지출", "FrmSlip_exp"}};
}

namespace {
// The keys of the menu bar that the window system leaves to the program: Alt pressed and
// released alone, and F10, select the first menu; an Alt+letter that no access key took types
// nothing, in a box or a grid cell alike.
class MenuKeys : public QObject
{
public:
    explicit MenuKeys(frmMain *main) : QObject(main), m_main(main) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!o->isWidgetType()) // the window system's window sees the keys before the widgets
            return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            const auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Alt) {
                if (!k->isAutoRepeat())
                    m_altAlone = inMainWindow(o) && !m_main->menuBar()->activeAction();
                return false;
            }
            m_altAlone = false;
            if (k->key() == Qt::Key_F10 && !(k->modifiers() & ~Qt::KeypadModifier) && inMainWindow(o)) {
                selectFirstMenu();
                return true;
            }
            return typesWithAlt(k) && !qobject_cast<QMenu *>(o) && !qobject_cast<QMenuBar *>(o);
        }
        case QEvent::KeyRelease: {
            const auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Alt && m_altAlone) {
                m_altAlone = false;
                if (inMainWindow(o))
                    selectFirstMenu();
            }
            break;
        }
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent *>(e)->key() != Qt::Key_Alt)
                m_altAlone = false;
            break;
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            m_altAlone = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A key of the main window itself, with no menu, pop-up list or dialog open over it.
    bool inMainWindow(QObject *o) const
    {
        if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
            return false;
        return static_cast<QWidget *>(o)->window() == m_main;
    }
    static bool typesWithAlt(const QKeyEvent *k)
    {
        const Qt::KeyboardModifiers m = k->modifiers();
        if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier)))
            return false; // Ctrl+Alt is AltGr on some keyboards, and types
        const QString t = k->text();
        return !t.isEmpty() && t[0].isPrint();
    }
    // Opens the first menu: a selection the style draws only on an open menu would not be seen.
    void selectFirstMenu()
    {
        QMenuBar *bar = m_main->menuBar();
        QAction *first = bar->activeAction(); // the style's own Alt navigation may have chosen it
        for (QAction *a : bar->actions()) {
            if (first)
                break;
            if (a->isVisible() && a->isEnabled() && !a->isSeparator())
                first = a;
        }
        if (first && !(first->menu() && first->menu()->isVisible()))
            bar->setActiveAction(first);
    }

    frmMain *m_main;
    bool m_altAlone = false;
};

} // namespace

// The clerk's presses of a button of the mouse in the program, counted: a press while the
// program comes back decides where the keys go, not the give-back.
class PressCount : public QObject
{
public:
    explicit PressCount(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }
    quint64 count() const { return m_count; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) && e->spontaneous()
            && o->isWindowType())
            ++m_count;
        return false;
    }

private:
    quint64 m_count = 0;
};

frmMain::frmMain(QWidget *parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(ProgramIcon());
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QApplication::palette().color(QPalette::Dark));
    // Closing a child window brings forward the one used last before it.
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdi);
    resize(TwipsToPxX(13530), TwipsToPxY(8520));
    buildMenus();
    buildToolbar();
    buildStatusBar();
    buildWindowKeys();

    // Loading, in order: caption, status panels, firm panel, background, toolbar pictures.
    setWindowTitle(CaptionText());
    StatusPanel[1]->setText(GetWeekdayName(clockSource()().date(), true));
    StatusPanel[3]->setText(gDBFile);
    UpdateClock();
    pnlUserName->setCaption(FirmName());
    SetTitlePanelStyle(pnlUserName);
    LoadMainBG(this);
    m_mdi->viewport()->installEventFilter(this);
    m_presses = new PressCount(this);
    // The order of use, for the child-window keys.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // The window in front as the user and the program chose it. What the window system and
        // Qt do as the main window is minimised, left or comes back (the area lets go of its
        // active window, Qt's pick of a control brings another forward) is no choice; a window
        // the program brings forward meanwhile (after a question) is.
        if (m_holding || isMinimized())
            ;
        else if (sub)
            m_front = sub;
        else if (isActiveWindow())
            m_front = nullptr;
        if (!sub)
            return;
        m_used.removeAll(sub);
        m_used.prepend(sub);
    });
    new MenuKeys(this);
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto addForms = [this](QMenu *menu, const FormItem *items, int n) {
        for (int i = 0; i < n; ++i) {
            QAction *a = menu->addAction(QString::fromUtf8(items[i].caption));
            a->setObjectName(QLatin1String(items[i].menu));
            const QString form = QLatin1String(items[i].form);
            // A window that is not part of this build keeps its place in the menu.
            a->setEnabled(FormRegistry::IsRegistered(form));
            connect(a, &QAction::triggered, this, [this, form] { OpenForm(form); });
        }
    };
    auto separator = [](QMenu *menu, const char *name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };

    QMenu *m1 = bar->addMenu(QStringLiteral("기초관리"));
    m1->setObjectName(QStringLiteral("mnu1"));
    addForms(m1, kBasic, 2);
    separator(m1, "mnu1_bar_10");
    QAction *pwd = m1->addAction(QStringLiteral("로그인 암호변경"));
    pwd->setObjectName(QStringLiteral("mnu1_2"));
    connect(pwd, &QAction::triggered, this, [this] {
        frmCngPwd dlg(this);
        dlg.exec();
    });

    QMenu *m2 = bar->addMenu(QStringLiteral("전표관리"));
    m2->setObjectName(QStringLiteral("mnu2"));
    addForms(m2, kSlips, 2);

    QMenu *m3 = bar->addMenu(QStringLiteral("보고서"));
    m3->setObjectName(QStringLiteral("mnu3"));
    addForms(m3, kReports1, 4);
    separator(m3, "mnu3_bar10");
    QAction *drivers = m3->addAction(QStringLiteral("기사별"));
    drivers->setObjectName(QStringLiteral("mnu3_1_1"));
    drivers->setVisible(false);
    addForms(m3, kReports2, 3);

    QMenu *etc = bar->addMenu(QStringLiteral("보조관리(&T)"));
    etc->setObjectName(QStringLiteral("mnuETCRoot"));
    QMenu *bg = etc->addMenu(QStringLiteral("바탕화면 설정"));
    bg->setObjectName(QStringLiteral("mnuTool_bgsetup_root"));
    struct BgItem { const char *name; const char *caption; int command; };
    static const BgItem bgItems[] = {
        {"mnuTool_bgsetup1", "Logo 타일형 배치", 1}, {"mnuTool_bgsetup2", "Logo 가운데 배치", 2},
        {"mnuTool_bgsetup_bar10", "-", 0},
        {"mnuTool_bgsetup3", "Logo 이미지 변경", 3}, {"mnuTool_bgsetup4", "Logo 없애기", 4},
        {"mnuTool_bgsetup5", "Logo 기본 이미지", 5},
        {"mnuTool_bgsetup_bar20", "-", 0},
        {"mnuTool_bgsetup6", "배경색 변경", 6}, {"mnuTool_bgsetup7", "기본 배경색", 7},
    };
    for (const BgItem &it : bgItems) {
        if (it.command == 0) {
            separator(bg, it.name);
            continue;
        }
        QAction *a = bg->addAction(QString::fromUtf8(it.caption));
        a->setObjectName(QLatin1String(it.name));
        const int command = it.command;
        connect(a, &QAction::triggered, this, [this, command] { MainBGSetup(command, this); });
    }
    QAction *backup = etc->addAction(QStringLiteral("자료백업"));
    backup->setObjectName(QStringLiteral("mnuBackup"));
    connect(backup, &QAction::triggered, this, &frmMain::BackupCommand);
    separator(etc, "mnuTool_Bar");
    QAction *reinst = etc->addAction(QStringLiteral("최신버전 업데이트"));
    reinst->setObjectName(QStringLiteral("mnuReInstall"));
    connect(reinst, &QAction::triggered, this, &frmMain::ReInstallCommand);

    QAction *support = bar->addAction(QStringLiteral("원격지원(&E)"));
    support->setObjectName(QStringLiteral("mnuSupport"));
    connect(support, &QAction::triggered, this, [] { GoRemoteSupport(); });
    QAction *home = bar->addAction(QStringLiteral("홈페이지(&H)"));
    home->setObjectName(QStringLiteral("mnuHomePage"));
    connect(home, &QAction::triggered, this, [] { GoHomePage(); });

    mnuWindow = bar->addMenu(QStringLiteral("창(&W)"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::RebuildWindowMenu);
    RebuildWindowMenu();

    QAction *exit = bar->addAction(QStringLiteral("종료(&X)"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

void frmMain::RebuildWindowMenu()
{
    mnuWindow->clear();
    QAction *all = mnuWindow->addAction(QStringLiteral("모든 창 닫기(&C)"));
    all->setObjectName(QStringLiteral("mnuWindow_AllClose"));
    connect(all, &QAction::triggered, this, [this] { UnloadFormsExcept(objectName()); });
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    QList<QMdiSubWindow *> shown;
    for (QMdiSubWindow *s : subs)
        if (s->isVisible() || s->isMinimized())
            shown << s;
    if (shown.isEmpty())
        return;
    mnuWindow->addSeparator();
    int n = 0;
    for (QMdiSubWindow *s : shown) {
        ++n;
        const QString title = s->widget() ? s->widget()->windowTitle() : s->windowTitle();
        QAction *a = mnuWindow->addAction((n < 10 ? QStringLiteral("&%1 ").arg(n) : QString()) + title);
        a->setObjectName(QStringLiteral("mnuWindowList"));
        a->setCheckable(true);
        a->setChecked(s == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, s] {
            if (m_mdi->subWindowList().contains(s))
                FormFocus(s->widget() ? s->widget() : s);
        });
    }
}

void frmMain::buildWindowKeys()
{
    // Shortcuts of the main window: they come before the keys that a child window sees first,
    // and a modal dialog or an open list keeps them from the windows behind it.
    auto add = [this](const char *name, const QList<QKeySequence> &keys, auto slot) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    add("actWindowClose", {QKeySequence(Qt::CTRL | Qt::Key_F4)}, [this] { CloseActiveWindow(); });
    add("actWindowNext", {QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        [this] { NextWindow(false); });
    add("actWindowPrevious",
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
        [this] { NextWindow(true); });
}

void frmMain::CloseActiveWindow()
{
    if (QMdiSubWindow *s = m_mdi->activeSubWindow())
        s->close();
}

void frmMain::NextWindow(bool back)
{
    // In the order of use, the window in front first: forward goes to the window used before the
    // active one and puts the active one last, so that each press goes on to the next; back
    // brings up the last one. A minimised window counts as any other and is restored on arrival.
    m_used.removeAll(nullptr);
    QList<QMdiSubWindow *> order;
    for (QMdiSubWindow *s : std::as_const(m_used))
        if (s->isVisible())
            order << s;
    for (QMdiSubWindow *s : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (s->isVisible() && !order.contains(s))
            order << s;
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    order.removeOne(active);
    if (order.isEmpty())
        return;
    QMdiSubWindow *to = back ? order.last() : order.first();
    FormFocus(to->widget() ? to->widget() : to);
    if (!back && active && m_mdi->activeSubWindow() == to) {
        m_used.removeAll(active);
        m_used.append(active);
        active->lower();
    }
}

// A window minimised while in front gives the activation to the window used before it that is
// not minimised, which takes the keys with its control; with none, no child window is active and
// the main window keeps the keys for its menu and toolbar.
void frmMain::childMinimised(QMdiSubWindow *sub)
{
    m_used.removeAll(nullptr);
    QList<QMdiSubWindow *> order;
    for (QMdiSubWindow *s : std::as_const(m_used))
        order << s;
    for (QMdiSubWindow *s : m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder))
        if (!order.contains(s))
            order << s;
    for (QMdiSubWindow *s : std::as_const(order))
        if (s != sub && s->isVisible() && !s->isMinimized()) {
            FormFocus(s->widget() ? s->widget() : s);
            return;
        }
    m_mdi->setActiveSubWindow(nullptr);
    QWidget *fw = QApplication::focusWidget();
    if (fw && (fw == sub || sub->isAncestorOf(fw)))
        fw->clearFocus();
}

void frmMain::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(22, 22));
    Toolbar1->setMinimumHeight(TwipsToPxY(555));
    struct Button { const char *key; const char *picture; bool separatorBefore; };
    static const Button buttons[] = {
        {"차량관리", "tb_car.png", false}, {"운행전표", "tb_sale.png", true}, {"여비지출", "tb_expense.png", false},
        {"자료백업", "tb_backup.png", true}, {"종료", "tb_exit.png", true},
    };
    for (const Button &b : buttons) {
        if (b.separatorBefore)
            Toolbar1->addSeparator();
        const QString key = QString::fromUtf8(b.key);
        QAction *a = Toolbar1->addAction(QIcon(ProgramPicture(QLatin1String(b.picture))), key);
        a->setObjectName(QStringLiteral("tb_") + key);
        a->setData(key);
        for (const auto &f : kToolbarForms)
            if (key == QString::fromUtf8(f[0]))
                a->setEnabled(FormRegistry::IsRegistered(QLatin1String(f[1])));
        connect(a, &QAction::triggered, this, [this, key] { ToolbarClick(key); });
    }
    // The firm panel stays at the right end of the toolbar.
    auto *spacer = new QWidget(Toolbar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar1->addWidget(spacer);
    pnlUserName = new SSPanel(QString(), Toolbar1);
    pnlUserName->setObjectName(QStringLiteral("pnlUserName"));
    pnlUserName->setFixedSize(TwipsToPxX(3885), TwipsToPxY(540));
    pnlUserName->setAlignment(Qt::AlignCenter);
    Toolbar1->addWidget(pnlUserName);
}

void frmMain::buildStatusBar()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    sb->setSizeGripEnabled(false);
    sb->setFixedHeight(TwipsToPxY(330));
    static const int widths[4] = {90, 40, 80, 0};
    for (int i = 0; i < 4; ++i) {
        StatusPanel[i] = new QLabel(this);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i + 1));
        StatusPanel[i]->setFrameShape(QFrame::Panel);
        StatusPanel[i]->setFrameShadow(QFrame::Sunken);
        StatusPanel[i]->setAlignment(Qt::AlignCenter);
        if (widths[i])
            StatusPanel[i]->setMinimumWidth(widths[i]);
        else
            StatusPanel[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        sb->addWidget(StatusPanel[i], widths[i] ? 0 : 1);
    }
    StatusPanel[3]->setText(QStringLiteral("DB Name"));
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &frmMain::UpdateClock);
    timer->start(1000);
}

void frmMain::UpdateClock()
{
    const QDateTime now = clockSource()();
    StatusPanel[0]->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    StatusPanel[2]->setText(QLocale(QLocale::Korean, QLocale::SouthKorea).toString(now.time(), QStringLiteral("AP h:mm")));
}

void frmMain::OpenForm(const QString &name)
{
    QWidget *w = FindForm(name);
    if (!w) {
        w = FormRegistry::Create(name);
        if (!w)
            return;
        if (w->objectName().isEmpty())
            w->setObjectName(name);
        w->setAttribute(Qt::WA_DeleteOnClose);
        const bool sized = w->testAttribute(Qt::WA_Resized);
        const QSize size = w->size();
        auto *sub = new MdiChild(w);
        connect(sub, &MdiChild::minimisedInFront, this, [this, sub] { childMinimised(sub); });
        m_mdi->addSubWindow(sub);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A window that set its own size keeps it inside the frame.
        if (sized) {
            const QMargins f = sub->contentsMargins();
            sub->resize(size.width() + f.left() + f.right(), size.height() + f.top() + f.bottom());
        }
        sub->setWindowIcon(windowIcon());
    }
    FormFocus(w);
}

void frmMain::ToolbarClick(const QString &key)
{
    for (const auto &f : kToolbarForms)
        if (key == QString::fromUtf8(f[0])) {
            if (FormRegistry::IsRegistered(QLatin1String(f[1])))
                OpenForm(QLatin1String(f[1]));
            return;
        }
    if (key == QStringLiteral("자료백업"))
        BackupCommand();
    else if (key == QStringLiteral("종료"))
        close();
}

// The database folder as the outside programs read it: a local path with its closing separator.
static QString handOffDBFolder() { return LocalDBPath() + "/"; }

void frmMain::BackupCommand()
{
    if (gCSType != 0) {
        MsgInfo(QStringLiteral("이기능은 서버에서만 가능합니다."));
        return;
    }
    if (MsgYesNo(QStringLiteral("모든 클라이언트를 종료후 처리하세요.") + "\r\n" + QStringLiteral("모두 종료하였습니까?"))
        != vbYes)
        return;
    if (ExecBackUp(0, true, handOffDBFolder()))
        close();
}

void frmMain::ReInstallCommand()
{
    if (GoReInst(QStringLiteral("DBS"), BuildFileName())) {
        SkipExitBackup = true;
        close();
    }
}

void frmMain::closeEvent(QCloseEvent *e)
{
    if (m_closed) {
        e->accept();
        return;
    }
    if (!SkipExitBackup && !ExecBackUpAuto(handOffDBFolder())) {
        e->ignore();
        return;
    }
    // The child windows close first, each with its own unload handling; one that refuses
    // keeps the program open.
    m_mdi->closeAllSubWindows();
    for (QMdiSubWindow *s : m_mdi->subWindowList())
        if (s->isVisible()) {
            e->ignore();
            return;
        }
    UnloadFormsExcept(objectName());
    UnloadMainBG();
    m_closed = true;
    e->accept();
    DestroyApp();
    // Only now, with the database closed, may the backup program copy it.
    StartPendingBackUp();
}

void frmMain::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::WindowStateChange) {
        const bool wasMinimised = static_cast<QWindowStateChangeEvent *>(e)->oldState() & Qt::WindowMinimized;
        if (isMinimized() && !wasMinimised) {
            // Qt hides the windows as the main window goes: the cell editor closes and the keys
            // move on to the next control. Nobody chose that.
            m_away = Away::ForOtherProgram;
            holdNotes();
        } else if (!isMinimized() && wasMinimised)
            giveBackLater();
    }
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && !isMinimized())
        ReDrawMainBG(this);
}

bool frmMain::event(QEvent *e)
{
    // Before the child-window area, which lets go of the window in front as the main window
    // is left. A window of the program's own coming forward (a message box, a dialog) is
    // active by now; another program's is none of them.
    if (e->type() == QEvent::WindowDeactivate && m_away == Away::No)
        m_away = QApplication::activeWindow() ? Away::ForDialog : Away::ForOtherProgram;
    else if (e->type() == QEvent::WindowActivate) {
        // Back from another program or from minimised: the window in front takes its control
        // before Qt picks one, so that no pick moves the keys through a box that checks what it
        // holds as they leave it.
        auto *front = qobject_cast<MdiChild *>(m_front.data());
        if (m_away == Away::ForOtherProgram && front && front->isVisible() && !front->isMinimized())
            front->bringForward();
        giveBackLater();
    }
    return QMainWindow::event(e);
}

// The main window is back: restored, or active again after another program or a dialog of its
// own. Qt gives the keys to the control the main window had, or, when that has gone meanwhile
// (a grid's cell editor, closed as the program was left), to another control of the window in
// front, or to the first control of any child window, which brings that one forward. Once Qt is
// done, the window that was in front gets them back: the control it had, the cell with its
// editor. After a dialog or message box of the program's own, a control that the program gave
// them to meanwhile is its choice and is kept. Back from minimised or from another program,
// nobody chose anything meanwhile: until the keys are given back, the child windows note none
// of Qt's moves.
void frmMain::holdNotes()
{
    if (m_holding)
        return;
    m_holding = true;
    if (m_away == Away::ForOtherProgram)
        m_heldNotes.emplace();
}

void frmMain::giveBackLater()
{
    if (m_away == Away::No)
        return;
    holdNotes();
    const quint64 pressesBefore = m_presses->count();
    QTimer::singleShot(0, this, [this, pressesBefore] {
        if (m_away == Away::No || !isActiveWindow() || isMinimized() || QApplication::activeModalWidget())
            return; // still away: the next activation gives them back
        const bool fromOtherProgram = m_away == Away::ForOtherProgram;
        m_away = Away::No;
        m_holding = false;
        m_heldNotes.reset();
        auto *front = qobject_cast<MdiChild *>(m_front.data());
        if (!front || !front->isVisible() || front->isMinimized())
            return;
        // Back by a click into the program: the control clicked has the keys, as the click gave
        // them, and is the window's choice from now on.
        if (m_presses->count() != pressesBefore) {
            if (auto *active = qobject_cast<MdiChild *>(m_mdi->activeSubWindow()))
                active->noteFocus();
            return;
        }
        QWidget *fw = QApplication::focusWidget();
        QWidget *form = front->widget();
        if (!fromOtherProgram && m_mdi->activeSubWindow() == front && form && fw && form->isAncestorOf(fw)
            && CanTakeFocus(fw, form))
            return;
        front->bringForward();
    });
}

bool frmMain::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_mdi->viewport() && e->type() == QEvent::Resize)
        ReDrawMainBG(this);
    return QMainWindow::eventFilter(watched, e);
}

frmMain *MainWindow() { return gMain; }

void ShowMainWindow()
{
    if (!gMain) {
        gMain = new frmMain;
        gMain->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(gMain, &QObject::destroyed, [] { gMain = nullptr; });
        // Logging off or shutting down the computer closes the program the same way.
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, gMain, [](QSessionManager &manager) {
            if (gMain && !gMain->close())
                manager.cancel();
        });
    }
    gMain->showMaximized();
}
