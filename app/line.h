#pragma once

#include <QWidget>

// A straight one-pixel line between two points of its parent.
class Line : public QWidget
{
    Q_OBJECT

public:
    Line(QPoint from, QPoint to, const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
    QColor m_colour;
};
