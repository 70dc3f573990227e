#include "screenkeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

ScreenKeys::ScreenKeys(QWidget *window) : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ScreenKeys::~ScreenKeys()
{
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ScreenKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        // A screen is panels shown and hidden one by one: it is looked at once it is complete.
        if (watched->parent() == m_window && !std::exchange(m_pending, true))
            QMetaObject::invokeMethod(this, &ScreenKeys::moveFocus, Qt::QueuedConnection);
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        break;
    default:
        return false;
    }
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control || control == m_window || control->window() != m_window)
        return false;
    if (!control->isVisible()) {
        moveFocus();
        return true;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return false;
    // A held Enter presses once.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        button->click();
    return event->type() != QEvent::ShortcutOverride;
}

void ScreenKeys::moveFocus()
{
    m_pending = false;
    QWidget *focus = m_window->focusWidget();
    if (focus && focus != m_window && focus->isVisible())
        return;
    // The first control of the shown screen in the tab order, as Qt picks one when the window
    // is activated again.
    for (QWidget *next = m_window->nextInFocusChain(); next != m_window; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (focus != m_window)
        m_window->setFocus(Qt::OtherFocusReason);
}
