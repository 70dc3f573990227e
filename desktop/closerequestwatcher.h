#pragma once

#include <QAbstractNativeEventFilter>

class QWidget;

// Ends the program when the window manager asks to close the main window
// while a modal box is open over it. Qt drops such a request for a blocked
// window, so closing the game would do nothing until the box is gone.
// X11's WM_DELETE_WINDOW is seen here; Wayland's close in waylandcloserequests.
class CloseRequestWatcher : public QAbstractNativeEventFilter
{
public:
    explicit CloseRequestWatcher(QWidget *window);
    ~CloseRequestWatcher() override;

    CloseRequestWatcher(const CloseRequestWatcher &) = delete;
    CloseRequestWatcher &operator=(const CloseRequestWatcher &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QWidget *m_window;
    quint32 m_protocols = 0;
    quint32 m_deleteWindow = 0;
};
