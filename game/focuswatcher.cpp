#include "focuswatcher.h"

#include <QApplicationStateChangeEvent>
#include <QCoreApplication>
#include <QWidget>

#include <utility>

FocusWatcher::FocusWatcher(QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    // The platform tells the program's state as the focus moves (X11 focus, Wayland keyboard focus);
    // a minimised window may keep the focus on some desktops, so its own state counts too.
    QCoreApplication::instance()->installEventFilter(this);
}

FocusWatcher::~FocusWatcher()
{
    // The application may be gone before a watcher it owned no more.
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool FocusWatcher::eventFilter(QObject *watched, QEvent *event)
{
    bool away = false;
    if (event->type() == QEvent::ApplicationStateChange && watched == QCoreApplication::instance()) {
        away = static_cast<QApplicationStateChangeEvent *>(event)->applicationState() != Qt::ApplicationActive;
    } else if (event->type() == QEvent::WindowStateChange && watched == m_window) {
        away = m_window->isMinimized();
        if (std::exchange(m_minimised, away) && !away)
            QMetaObject::invokeMethod(this, &FocusWatcher::backInSight, Qt::QueuedConnection);
    } else {
        return false;
    }
    m_away = away;
    if (m_away && !m_pending) {
        m_pending = true;
        QMetaObject::invokeMethod(this, &FocusWatcher::tell, Qt::QueuedConnection);
    }
    return false;
}

void FocusWatcher::tell()
{
    m_pending = false;
    // The player may be back before the event loop got here.
    if (m_away)
        emit lookedAway();
}
