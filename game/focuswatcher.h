#pragma once

#include <QObject>

class QWidget;

// Tells when a window stops being the one the player looks at: another
// program's window took the focus, or the window was minimised. Focus that
// moves between the program's own windows (a box, a dialog) leaves the
// program active, and is not that. Told once the event has been handled,
// so a handler may open a box.
class FocusWatcher : public QObject
{
    Q_OBJECT

public:
    explicit FocusWatcher(QWidget *window, QObject *parent = nullptr);
    ~FocusWatcher() override;

signals:
    void lookedAway();
    // The window minimised before is shown again; told once the event has been handled.
    void backInSight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tell();

    QWidget *m_window;
    bool m_away = false;
    bool m_pending = false;
    bool m_minimised = false;
};
