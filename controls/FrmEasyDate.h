#pragma once
#include <QDialog>

class DateBox;
class QPushButton;

// The quick period picker "기간 간편설정": two date boxes, 27 presets that set a period from
// today and confirm at once, 12 shifts that move the shown period, "확인(&O)" and "닫기(&C)".
// It is a drop-down of its period box: a click outside it, or another window coming forward,
// closes it as 닫기 does, the click then going on to what it clicked once the picker's owner
// is done with it (when the picker object is destroyed). Opened without a parent window, as
// the calendar is.
class FrmEasyDate : public QDialog
{
    Q_OBJECT
public:
    explicit FrmEasyDate(QWidget *parent = nullptr);
    ~FrmEasyDate() override;

    bool OK() const { return m_ok; }
    QString Text1() const { return m_text1; }
    // A valid date is kept and shown in the start box; anything else is ignored.
    void setText1(const QString &sText1);
    QString Text2() const { return m_text2; }
    void setText2(const QString &sText2);

    DateBox *meDate(int i) const { return m_box[i]; }
    QPushButton *cmdTermCng(int i) const { return m_preset[i]; }
    QPushButton *cmdMvDate(int j) const { return m_shift[j]; }
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdClose = nullptr;

    // A preset sets both boxes and confirms; a shift moves both boxes and the window stays.
    void TermChange(int i);
    void MoveDate(int j);

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void setBox(int i, const QString &text, QString *member);
    void confirm();
    DateBox *m_box[2] = {};
    QPushButton *m_preset[27] = {};
    QPushButton *m_shift[12] = {};
    bool m_ok = false;
    QString m_text1, m_text2;
};
