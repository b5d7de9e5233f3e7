#pragma once
#include <QPushButton>

// The command button of the business windows; MousePointer 0 is the default arrow.
class ChameleonButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ChameleonButton(const QString &text = QString(), QWidget *parent = nullptr)
        : QPushButton(text, parent) {}
    int MousePointer() const { return m_pointer; }
    void setMousePointer(int p)
    {
        m_pointer = p;
        if (p == 0)
            unsetCursor();
        else
            setCursor(Qt::PointingHandCursor);
    }

private:
    int m_pointer = 99;
};
