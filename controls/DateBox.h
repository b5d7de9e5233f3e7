#pragma once
#include <QWidget>

class QLineEdit;
class QToolButton;
class QKeyEvent;
class QInputMethodEvent;

// The date box that every date control and the period picker are built of: a masked box of ten
// characters "####-##-##" with the prompt "_", a calendar button and, in the framed kind, a day
// spinner between them inside a grey frame. It keeps the box's rules: the text form, entering
// (today's date), leaving (the date check through the validation gate), the keys and the
// calendar picker. The owner re-raises its events under its own name.
class DateBox : public QWidget
{
    Q_OBJECT
public:
    explicit DateBox(bool framedWithSpinner, QWidget *parent = nullptr);

    QLineEdit *box() const { return m_box; }
    QWidget *spinner() const { return m_spinner; }
    QToolButton *spinUp() const { return m_up; }
    QToolButton *spinDown() const { return m_down; }
    QToolButton *calendarButton() const { return m_caln; }

    // "" for the blank box, else the box text as it stands (an incomplete one included).
    QString Text() const;
    // A valid date (year-month-day, short fields too) is written "YYYY-MM-DD"; anything else blanks the box.
    void setText(const QString &text);
    // The box text itself, "____-__-__" when blank.
    QString boxText() const;
    // Puts a text into the box without the date check; a text not in the box's form blanks it.
    void setBoxText(const QString &text);
    void ToDay();
    bool isValidDate() const;
    bool isBlank() const;

    bool AutoTab = true;
    bool AllowEmpty = false;
    bool FocusEffect = false;
    quint32 FocusEffectParam = 0x00C0E0FFu;
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 ole);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 ole);

    // The spinner's day step: a valid date moves one day, the blank box takes today.
    void MoveDay(int step);
    // Opens the calendar picker under the box and takes its date.
    void OpenCalendar();
    // The focus into the box with the caret at its first character, also when it is there already.
    void SetFocus();
    // The rules of entering the box (also after the calendar picker).
    void enterBox();
    // The date check of leaving the box; shows the message and refuses an invalid date.
    bool checkLeave();

    // Key handling of the inner box (called by the box itself).
    void boxKeyPress(QKeyEvent *e);
    void boxKeyRelease(QKeyEvent *e);
    void boxInputMethod(QInputMethodEvent *e);
    void boxPaste();
    void boxCopy(bool cut);

signals:
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void Change();
    void DateClick();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void typeChar(int ascii, QKeyEvent *e);
    void typeDigit(QChar digit);
    void clearRange(int from, int to, int caret);
    void applyColour(quint32 ole);
    void leaveBox();

    bool m_framed;
    QLineEdit *m_box;
    QWidget *m_spinner = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    QToolButton *m_caln;
    quint32 m_backColor = 0x80000005u;
    quint32 m_foreColor = 0x80000008u;
};
