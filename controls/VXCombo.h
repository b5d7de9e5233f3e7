#pragma once
#include <QFont>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QKeyEvent;

// The two-column combo: a pick-only drop-down list whose rows each carry a hidden code and a
// 32-bit item number (filled in when the row text is a number). Choosing a row by mouse or key
// selects the same row of the codes. It opens its list when it gets the focus (AutoShowItem) and
// moves on with Right or Enter, back with Left (AutoTab). Set Enabled and Font through the widget.
class VXCombo : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString Text2 READ Text2 WRITE setText2)
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(int ListCount READ ListCount)
public:
    explicit VXCombo(QWidget *parent = nullptr);

    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int v);
    Q_INVOKABLE void AddItem(const QString &Item, const QVariant &Index = QVariant(), const QString &Item2 = QString());
    Q_INVOKABLE void Clear();
    int ListCount() const;
    int ListIndex() const;
    Q_INVOKABLE void setListIndex(int index);
    bool AutoTab() const { return m_autoTab; }
    void setAutoTab(bool v);
    bool AutoShowItem() const { return m_autoShowItem; }
    void setAutoShowItem(bool v);
    // The opened list at most TwipHeight high (selection field included) and at least TwipWidth wide.
    Q_INVOKABLE void SetListSize(int TwipWidth, int TwipHeight);
    QString Text() const;
    void setText(const QString &v);
    QString Text2() const { return m_text2; }
    void setText2(const QString &v);
    QString List(int Index) const;
    void setList(int Index, const QString &v);
    QString List2(int Index) const;
    void setList2(int Index, const QString &v);
    // Index -2 reads the selected row.
    qint32 ItemData(int Index = -2) const;
    void setItemData(int Index, qint32 v);
    int NewIndex() const { return m_newIndex; }
    Q_INVOKABLE int FindItemData(qint32 nItem) const;
    Q_INVOKABLE int FindCODE(const QString &code, bool bMoveListidx = false);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 v);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 v);
    bool Enabled() const { return isEnabled(); }
    QFont Font() const;
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int v);
    QWidget *hWnd() { return this; }
    bool FocusEffect() const { return m_focusEffect; }
    void setFocusEffect(bool v);
    quint32 FocusEffectParam() const { return m_focusParam; }
    void setFocusEffectParam(quint32 v);

    void InitProperties();
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

    bool TabStop() const;
    void setTabStop(bool v);

    QComboBox *cmbMain() const { return m_cmb; }
    // The size SetListSize gave the opened list, in pixels (0 before).
    int droppedHeight() const { return m_dropHeight; }
    int droppedWidth() const { return m_dropWidth; }
    // The item number a row text gives: its value rounded half to even, 0 for no number or one
    // beyond ±2147483647.
    static qint32 ItemNumberOf(const QString &item);

    // Keys of the list box, also while its list is open (called by the list).
    bool listKeyPress(QKeyEvent *e, bool listOpen);
    void listKeyRelease(QKeyEvent *e);
    void applyDroppedSize();

signals:
    void DblClick();
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void MouseDown(int &Button, int &Shift, float &x, float &y);
    void Click();
    void MouseMove(int &Button, int &Shift, float &x, float &y);
    void MouseUp(int &Button, int &Shift, float &x, float &y);
    void GotFocus();
    void LostFocus();
    void Validate(bool &Cancel);
    void PropertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void onSelectionChange();
    void setListColour(quint32 ole);
    void fitHeight();
    void report(const char *name) { emit PropertyChanged(QLatin1String(name)); }

    QComboBox *m_cmb;
    QStringList m_codes; // the hidden second column
    QString m_text2 = QStringLiteral("Combo2");
    int m_borderStyle = 0;
    int m_backStyle = 0;
    bool m_autoTab = true;
    bool m_autoShowItem = true;
    bool m_focusEffect = false;
    quint32 m_focusParam = 0x00C0E0FFu;
    quint32 m_backColor = 0x80000005u;
    quint32 m_foreColor = 0x80000008u;
    int m_newIndex = -1;
    int m_dropHeight = 0;
    int m_dropWidth = 0;
};
