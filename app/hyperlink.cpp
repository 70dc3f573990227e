#include "hyperlink.h"

#include <QDesktopServices>
#include <QMouseEvent>

Hyperlink::Hyperlink(const QString &caption, const QUrl &target, QWidget *parent)
    : QLabel(caption, parent)
    , m_target(target)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setToolTip(target.toString());
}

void Hyperlink::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void Hyperlink::mouseReleaseEvent(QMouseEvent *event)
{
    // Like a button: only a click that ends on the link opens it.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        QDesktopServices::openUrl(m_target);
    m_pressed = false;
}
