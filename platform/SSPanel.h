#pragma once
#include <QColor>
#include <QLabel>

// The label and title panel of every window: a caption on a coloured, raised panel.
class SSPanel : public QLabel
{
    Q_OBJECT
public:
    explicit SSPanel(const QString &caption = QString(), QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    void setCaption(const QString &c) { setText(c); }
    QColor BackColor() const { return m_back; }
    void setBackColor(const QColor &c);
    QColor ForeColor() const { return m_fore; }
    void setForeColor(const QColor &c);
    int Font3D() const { return m_font3d; }
    void setFont3D(int v) { m_font3d = v; update(); }

private:
    void applyColours();
    QColor m_back;
    QColor m_fore;
    int m_font3d = 0;
};

