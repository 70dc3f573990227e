/*
 * Draws a bare frame along a widget's edge and lets mouse events through to what lies below.
 */
#include "shape.h"

#include <QPainter>

Shape::Shape(const QColor &border, QWidget *parent) : QWidget(parent), m_border(border)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_border);
    // With a one-pixel pen, drawRect() covers one pixel more than the given size, so without the
    // shrink the right and bottom lines would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
