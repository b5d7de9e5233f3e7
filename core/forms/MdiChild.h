#pragma once
#include <QMdiSubWindow>
#include <QPointer>

// The frame of a business window inside the main window, and the one owner of the window's
// keyboard focus. While the window is in front it notes the control that has the keys; however
// the window comes forward again (a click on its title or frame, the window menu, the
// child-window keys, the close of the window in front, a closed message box), maximised, normal
// or restored from minimised, that control takes them back.
class MdiChild : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit MdiChild(QWidget *form);

    // The control the window gives the keys to: the one it had; for a part of a control that
    // has gone meanwhile (a grid's closed cell editor), the control it belongs to; else the
    // window's first control.
    QWidget *control() const;
    // Shows the window, restores it when minimised and puts it in front with its control.
    void bringForward();
    // The control of the window that has the keys now is its choice (the clerk's click that
    // brought the program back put them there).
    void noteFocus();
    // A window shown while the one in front is maximised shows maximised too; its normal place
    // is the one the window takes as it is shown.
    void setVisible(bool visible) override;
    // While one lives, the moves of the keys are nobody's choice and no window notes them: the
    // main window is away or coming back, a child window changes its state. They nest.
    class NoteHold
    {
    public:
        NoteHold();
        ~NoteHold();
        NoteHold(const NoteHold &) = delete;
        NoteHold &operator=(const NoteHold &) = delete;
    };

signals:
    // The window in front was minimised (its own title button, the one in the menu bar when
    // maximised): the main window gives the activation to another.
    void minimisedInFront();

protected:
    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    void activated();
    void note(QWidget *control);
    void focusMoved(QWidget *now);
    void giveControl(bool keepChosen = true);
    bool inFront() const;

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_controlParent; // stands for m_control once that is gone
    bool m_titleFocus = false;
};
