#pragma once

#include <QWidget>

// A rectangle outline, one pixel wide, drawn over whatever lies beneath.
class Shape : public QWidget
{
    Q_OBJECT

public:
    explicit Shape(const QColor &border, QWidget *parent = nullptr);

    QColor borderColour() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border;
};
