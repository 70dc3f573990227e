#pragma once

#include <QObject>

// The game tick. It asks to run as often as it can, but runs only when
// something it tests may have changed: a handler calls poke(), and the tick
// follows once that handler has finished. Nothing polls while nothing moves.
class EventTick : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(int interval READ interval)

public:
    explicit EventTick(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return 1; }

    void poke();

signals:
    void timeout();

private:
    void fire();

    bool m_enabled = false;
    bool m_pending = false;
};
