#pragma once
#include <QFont>
#include <QVariantMap>
#include <QWidget>

class DateBox;
class QToolButton;

// The period control: a start and an end date box, each with day spinner and calendar button,
// and between them "▼", which opens the quick period picker. Hosts read and set Text1 and
// Text2 and preset the period with ToDay, ThisMonth or ThisYear.
class VXTerm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text1 READ Text1 WRITE setText1)
    Q_PROPERTY(QString Text2 READ Text2 WRITE setText2)
public:
    enum { ShowPosLeft = 0, ShowPosRight = 1, ShowPosCenter = 2 };
    explicit VXTerm(QWidget *parent = nullptr);

    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 v);
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int v);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int v);
    Q_INVOKABLE void Refresh() {}
    QString Text1() const;
    void setText1(const QString &New_Text);
    QString Text2() const;
    void setText2(const QString &New_Text);
    // Both dates complete and real; otherwise the date message, the focus here, and false
    // (an incomplete date would compare as text and find a wrong period).
    bool CheckPeriod();
    // The focus into the start box, caret at its first character (as a host gives it the focus).
    void SetFocus();
    int EasyDateShowPos() const { return m_showPos; }
    void setEasyDateShowPos(int New_EasyDateShowPos);
    Q_INVOKABLE void ToDay();
    Q_INVOKABLE void ThisMonth();
    Q_INVOKABLE void ThisYear();
    QWidget *hWnd() { return this; }
    bool FocusEffect() const;
    void setFocusEffect(bool v);
    quint32 FocusEffectParam() const;
    void setFocusEffectParam(quint32 v);
    QFont Font() const;
    bool AutoTab() const;
    void setAutoTab(bool v);
    bool AllowEmpty() const;
    void setAllowEmpty(bool v);

    void InitProperties();
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

    bool TabStop() const;
    void setTabStop(bool v);

    DateBox *meDate(int i) const { return m_half[i]; }
    QToolButton *cmdAdvn() const { return m_advn; }
    // Opens the quick period picker and takes its period.
    void OpenEasyDate();
    // Left edge of the picker in twips for a control whose left edge is at x (twips):
    // false when the picker is not moved.
    static bool EasyDateLeft(int showPos, int x, int pickerWidth, int controlWidth, int *left);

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
    void GotFocus();
    void LostFocus();
    void Validate(bool &Cancel);
    void PropertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    DateBox *m_half[2];
    QToolButton *m_advn;
    quint32 m_foreColor = 0;
    int m_backStyle = 0;
    int m_borderStyle = 0;
    int m_showPos = 0;
};
