/*
 * Keeps an inner widget fitted inside a sunken frame and keeps the panel's colour in its palette.
 */
#include "panel.h"

Panel::Panel(QWidget *parent) : QFrame(parent), m_inner(new QWidget(this))
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    m_inner->setObjectName(QStringLiteral("inner"));
}

QColor Panel::background() const { return palette().color(QPalette::Window); }

void Panel::setBackground(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

void Panel::layoutInner()
{
    // A panel of 100 by 50 gets an inner area of 96 by 46 at (2, 2).
    m_inner->setGeometry(rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth));
}

void Panel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutInner();
}
