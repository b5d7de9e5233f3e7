#pragma once
#include <QFont>
#include <QVariantMap>
#include <QWidget>

class DateBox;

// The date control: a date box "YYYY-MM-DD" with a calendar button. Hosts read and set Text,
// call ToDay and handle Change. Set Enabled, Visible and Font through the widget itself.
class VXDate : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
public:
    explicit VXDate(QWidget *parent = nullptr);

    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 v);
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int v);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int v);
    Q_INVOKABLE void Refresh() {}
    QString Text() const;
    void setText(const QString &text);
    Q_INVOKABLE void ToDay();
    // The focus into the box, caret at its first character (as a host gives it the focus).
    void SetFocus();
    bool Enabled() const;
    QWidget *hWnd() { return this; }
    bool FocusEffect() const;
    void setFocusEffect(bool v);
    quint32 FocusEffectParam() const;
    void setFocusEffectParam(quint32 v);
    quint32 BackColor() const;
    void setBackColor(quint32 v);
    QFont Font() const;
    bool AutoTab() const;
    void setAutoTab(bool v);
    bool AllowEmpty() const;
    void setAllowEmpty(bool v);

    // Design data of the host window.
    void InitProperties();
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

    bool TabStop() const;
    void setTabStop(bool v);

    DateBox *dateBox() const { return m_core; }

signals:
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void Change();
    void Click();
    void DateClick();
    void DblClick();
    void MouseDown(int Button, int Shift, float x, float y);
    void MouseMove(int Button, int Shift, float x, float y);
    void MouseUp(int Button, int Shift, float x, float y);
    // Container events: the focus comes in or goes out; Validate before it leaves.
    void GotFocus();
    void LostFocus();
    void Validate(bool &Cancel);
    // A saved property was set.
    void PropertyChanged(const QString &name);

protected:
    VXDate(bool withSpinner, QWidget *parent);
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    DateBox *m_core;
    quint32 m_foreColor = 0;
    int m_backStyle = 0;
    int m_borderStyle = 0;
};

// The date control with a day spinner between box and calendar button, in a grey frame.
class VXDateAdv : public VXDate
{
    Q_OBJECT
public:
    explicit VXDateAdv(QWidget *parent = nullptr);
};
