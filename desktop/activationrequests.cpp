// A window shown without activating (Qt::WA_ShowWithoutActivating) stays so on X11. Qt's X11 client
// still asks the window manager to activate every modal window once it is mapped, and KWin (openbox,
// depending on the timestamps) obeys: the pause box opened while the player is in another program
// took the focus from it. Those requests are dropped on their way to the X server; the window
// manager hands the window the focus when the player comes back to it.
#include <QApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

using SendEvent = xcb_void_cookie_t (*)(xcb_connection_t *, uint8_t, xcb_window_t, uint32_t, const char *);

constexpr uint32_t FromAnApplication = 1; // _NET_ACTIVE_WINDOW's source indication

xcb_atom_t activeWindowAtom(xcb_connection_t *connection)
{
    static std::atomic<xcb_atom_t> atom{XCB_ATOM_NONE};
    if (atom == XCB_ATOM_NONE) {
        static const char name[] = "_NET_ACTIVE_WINDOW";
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, sizeof name - 1, name);
        if (xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            atom = reply->atom;
            std::free(reply);
        }
    }
    return atom;
}

bool showsWithoutActivating(xcb_window_t id)
{
    // The widgets live in the main thread.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return false;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // winId() would create the native window of one that has none yet.
        const QWindow *window = top->windowHandle();
        if (window && window->handle() && window->winId() == id)
            return top->testAttribute(Qt::WA_ShowWithoutActivating);
    }
    return false;
}

bool dropped(xcb_connection_t *connection, const char *event)
{
    xcb_client_message_event_t message;
    std::memcpy(&message, event, sizeof message);
    return (message.response_type & 0x7f) == XCB_CLIENT_MESSAGE && message.format == 32
           && message.data.data32[0] == FromAnApplication && message.type == activeWindowAtom(connection)
           && showsWithoutActivating(message.window);
}

} // namespace

// libxcb's own, exported by the program so that Qt's X11 client calls this one first.
extern "C" __attribute__((visibility("default"))) xcb_void_cookie_t xcb_send_event(xcb_connection_t *connection,
                                                                                   uint8_t propagate,
                                                                                   xcb_window_t destination,
                                                                                   uint32_t mask, const char *event)
{
    static const auto real = reinterpret_cast<SendEvent>(dlsym(RTLD_NEXT, "xcb_send_event"));
    if (!real || (event && dropped(connection, event)))
        return {0};
    return real(connection, propagate, destination, mask, event);
}
