#pragma once

#include <QLabel>
#include <QUrl>

// A label that opens its mail or web target in the desktop's handler.
class Hyperlink : public QLabel
{
    Q_OBJECT

public:
    Hyperlink(const QString &caption, const QUrl &target, QWidget *parent = nullptr);

    QUrl target() const { return m_target; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QUrl m_target;
    bool m_pressed = false;
};
