/*
 * Sizes a widget to the line's two end points and paints the line in it.
 */
#include "line.h"

#include <QPainter>

Line::Line(QPoint from, QPoint to, const QColor &colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // QRect includes both corners, so a level line from (8, 40) to (200, 40) still gets a height
    // of 1.
    const QRect bounds = QRect(from, to).normalized();
    setGeometry(bounds);
    m_from = from - bounds.topLeft();
    m_to = to - bounds.topLeft();
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_colour);
    painter.drawLine(m_from, m_to);
}
