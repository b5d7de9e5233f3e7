/*
 * Shows a caption on a raised, centred panel whose background and text colours are kept in two
 * fields and copied into the palette on each change.
 */
#include "platform/SSPanel.h"

SSPanel::SSPanel(const QString &caption, QWidget *parent)
    : QLabel(caption, parent), m_back(0x80, 0x80, 0x00), m_fore(Qt::black)
{
    setObjectName(QString());
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    // The starting colour is replaced by the palette's own window colour, so a new panel has the
    // default background.
    m_back = palette().color(QPalette::Window);
    applyColours();
}

void SSPanel::setBackColor(const QColor &c) { m_back = c; applyColours(); }
void SSPanel::setForeColor(const QColor &c) { m_fore = c; applyColours(); }

void SSPanel::applyColours()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, m_back);
    p.setColor(QPalette::WindowText, m_fore);
    setPalette(p);
}
