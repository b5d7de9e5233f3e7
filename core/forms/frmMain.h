#pragma once
#include "core/forms/MdiChild.h"
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>

class PressCount;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class SSPanel;

// The program's main window: menus, toolbar, status bar and the business windows as
// child windows.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    QMdiArea *mdi() const { return m_mdi; }

    // Set when the update manager has started: closing then skips the exit backup.
    bool SkipExitBackup = false;

    QToolBar *Toolbar1 = nullptr;
    SSPanel *pnlUserName = nullptr;
    QLabel *StatusPanel[4] = {};
    QMenu *mnuWindow = nullptr;

    // Opens a business window by name as the one instance (a name nobody registered does nothing).
    void OpenForm(const QString &name);
    void BackupCommand();
    void ReInstallCommand();
    // The toolbar's click, by the button's key.
    void ToolbarClick(const QString &key);
    // Date and time panels; the weekday panel keeps the day of the load.
    void UpdateClock();
    void RebuildWindowMenu();
    // The child-window keys of a multi-window program: Ctrl+F4 closes the active child window
    // by its own close; Ctrl+F6 and Ctrl+Tab go to the window used before it, on through all of
    // them, Shift with either goes back.
    void CloseActiveWindow();
    void NextWindow(bool back);

    // The clock the status bar shows (tests put another in place).
    static void SetClockSource(std::function<QDateTime()> clock);
    static QString CaptionText();

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void buildWindowKeys();
    void childMinimised(QMdiSubWindow *sub);
    void holdNotes();
    void giveBackLater();
    QMdiArea *m_mdi;
    // The child window in front, as the user left it: it gets the keys back when the main window
    // is back from another window or from minimised (m_away meanwhile).
    QPointer<QMdiSubWindow> m_front;
    enum class Away { No, ForDialog, ForOtherProgram };
    Away m_away = Away::No;
    bool m_holding = false; // away or coming back: no activation meanwhile is a choice
    // Back from minimised or from another program, until the keys are given back: the child
    // windows note no focus move.
    std::optional<MdiChild::NoteHold> m_heldNotes;
    PressCount *m_presses = nullptr; // counts the clerk's presses of the mouse
    // The child windows in the order of their use, the one in front first.
    QList<QPointer<QMdiSubWindow>> m_used;
    bool m_closed = false;
};

// The one main window of the run; nullptr before login.
frmMain *MainWindow();
// Creates (once) and shows the main window after a successful login.
void ShowMainWindow();
// The firm name of the title panel and this build's file name for the update manager.
QString FirmName();
QString BuildFileName();
