#include "keyboardpreview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

KeyboardPreview::KeyboardPreview(QWidget *window, QObject *parent) : QObject(parent), m_window(window) {}

KeyboardPreview::~KeyboardPreview() { setEnabled(false); }

void KeyboardPreview::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // The application may be gone before a preview it owned no more.
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    if (enabled)
        app->installEventFilter(this);
    else
        app->removeEventFilter(this);
}

bool KeyboardPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The window's own QWindow sees each key once, before the focused widget.
    if (event->type() == QEvent::KeyPress && watched == m_window->windowHandle()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        emit keyDown(Qt::Key(key->key()), key->modifiers());
    }
    return false;
}
