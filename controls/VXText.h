#pragma once
#include <QFont>
#include <QVariantMap>
#include <QWidget>

class QLineEdit;
class QKeyEvent;
class QInputMethodEvent;

// The program's single-line text box: an input class (AcceptType) that admits the typed
// characters and rewrites the text on leaving, case conversion, live separators and decimals of
// number boxes, a length limit in bytes of the Korean code page, an input-method mode per box
// and a changed flag. Set Enabled, Visible and Font through the widget itself.
class VXText : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
public:
    explicit VXText(QWidget *parent = nullptr);

    void UserControl_Resize();
    bool Enabled() const { return isEnabled(); }
    QWidget *hWnd() const;
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 v);
    QString Text() const;
    void setText(const QString &v);
    int ConvertCase() const { return m_convertCase; }
    void setConvertCase(int v);
    int AcceptType() const { return m_acceptType; }
    void setAcceptType(int v);
    bool ShowSeparate() const { return m_showSeparate; }
    void setShowSeparate(bool v);
    void UserControl_InitProperties();
    void UserControl_ReadProperties(const QVariantMap &PropBag);
    QVariantMap UserControl_WriteProperties() const;
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int v);
    bool Locked() const;
    void setLocked(bool v);
    // Read only: the text changed since the box last got the focus.
    bool bChanged() const { return m_bChanged; }
    // Input-method mode: 0 left alone, 8 (ImeLatin) Latin letters and digits, 10 Hangul.
    enum { ImeLatin = 8 };
    int IMEMode() const { return m_imeMode; }
    void setIMEMode(int v);
    int DecPlace() const { return m_decPlace; }
    void setDecPlace(int v);
    QString PasswordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString &v);
    // The time form; shows its own message for a text that is no time of day.
    Q_INVOKABLE QString FormatTime(const QString &sTime);
    bool AutoTab() const { return m_autoTab; }
    void setAutoTab(bool v);
    int Appearance() const { return m_appearance; }
    void setAppearance(int v);
    QFont Font() const;
    bool FocusEffect() const { return m_focusEffect; }
    void setFocusEffect(bool v);
    quint32 FocusEffectParam() const { return m_focusParam; }
    void setFocusEffectParam(quint32 v);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 v);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int v);
    int TopMagin() const { return m_topMagin; }
    void setTopMagin(int v);

    bool TabStop() const;
    void setTabStop(bool v);

    QLineEdit *txtBox() const { return m_box; }
    // The control's own back colour, seen around the box when it has a margin.
    QColor ownBackColour() const { return m_ownBack; }

    // Handling of the inner box's events (called by the box).
    void boxKeyPress(QKeyEvent *e);
    void boxKeyRelease(QKeyEvent *e);
    void boxInputMethod(QInputMethodEvent *e);
    void boxClicked(bool doubleClick);
    void boxPaste();

signals:
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void KeyDown(int &KeyCode, int &Shift);
    void Change();
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void Validate(bool &Cancel);
    void PropertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void onChange();
    void enterBox();
    void leaveBox();
    void cutToMaxLength();
    void setBoxColour(quint32 ole);
    void setOwnColour(const QColor &c);
    bool typeChar(int ascii, QKeyEvent *e);
    bool roomFor(const QString &s) const;
    QString textAfterInsert(const QString &s) const;
    void report(const char *name) { emit PropertyChanged(QLatin1String(name)); }

    QLineEdit *m_box;
    int m_acceptType = 0;
    int m_convertCase = 0;
    bool m_showSeparate = false;
    int m_decPlace = 0;
    bool m_autoTab = true;
    bool m_focusEffect = false;
    quint32 m_focusParam = 0x00C0E0FFu;
    int m_topMagin = 0;
    bool m_bChanged = false;
    int m_imeMode = 0;
    int m_maxLength = 0;
    quint32 m_foreColor = 0x80000008u;
    quint32 m_backColor = 0x00FFFFFFu;
    QString m_passwordChar;
    int m_appearance = 1;
    int m_borderStyle = 1;
    QColor m_ownBack;
    bool m_composing = false;
    bool m_loading = false;
};
