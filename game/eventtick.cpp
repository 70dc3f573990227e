/*
 * Folds pokes made before the event loop runs into one timeout.
 */
#include "eventtick.h"

EventTick::EventTick(QObject *parent) : QObject(parent) {}

void EventTick::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        poke();
}

void EventTick::poke()
{
    if (!m_enabled || m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &EventTick::fire, Qt::QueuedConnection);
}

void EventTick::fire()
{
    // Cleared before the signal, so a poke from a handler queues another tick.
    m_pending = false;
    if (m_enabled)
        emit timeout();
}
