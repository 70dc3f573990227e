/*
 * Turns a window manager's close request into a program quit while a modal box is up. The
 * constructor registers the window for Wayland, then, on X11, looks up two atoms and installs the
 * object as an application-wide event filter. The filter matches client messages against those
 * atoms and leaves other events to Qt.
 */
#include "closerequestwatcher.h"
#include "waylandcloserequests.h"

#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

quint32 atom(xcb_connection_t *connection, const char *name)
{
    // The 1 means only-if-exists: a name nobody has interned yields 0, the same as a failed reply.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : 0;
}

} // namespace

CloseRequestWatcher::CloseRequestWatcher(QWidget *window) : m_window(window)
{
    WaylandCloseRequests::watch(window);
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    m_protocols = atom(x11->connection(), "WM_PROTOCOLS");
    m_deleteWindow = atom(x11->connection(), "WM_DELETE_WINDOW");
    if (m_protocols && m_deleteWindow)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

CloseRequestWatcher::~CloseRequestWatcher()
{
    WaylandCloseRequests::watch(nullptr);
    // The application object may already be gone when this runs.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CloseRequestWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client, as these requests are, so it is masked
    // off.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    // Other protocols, such as focus or ping, share the WM_PROTOCOLS type; data32[0] tells them
    // apart.
    if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow
        || client->window != m_window->internalWinId())
        return false;
    // Without a modal box Qt closes the window itself, and the last window closed ends the program.
    if (!QApplication::activeModalWidget())
        return false;
    // Every nested loop returns (the pause box, a dialog), then the main one.
    QCoreApplication::quit();
    return true;
}
