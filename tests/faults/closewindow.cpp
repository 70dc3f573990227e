// Asks a window to close as a window manager does: a WM_DELETE_WINDOW message.
//   closewindow WINDOW_ID
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 0 asks the server to create the atom if it does not exist yet, so XCB_ATOM_NONE comes
    // back only when the request itself fails.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

int main(int argc, char *argv[])
{
    char *end = nullptr;
    // Base 0 takes both 20971523 and 0x1400003. With a wrong argument count the result is 0 and
    // end stays null, so the check below catches that along with text that has trailing
    // characters.
    const unsigned long window = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
    if (!window || !end || *end) {
        std::fprintf(stderr, "usage: %s WINDOW_ID\n", argv[0]);
        return 2;
    }
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                  &xcb_disconnect);
    // xcb_connect returns an object even when it fails, so the error has to be asked for here.
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    const xcb_atom_t protocols = atom(connection.get(), "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection.get(), "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE)
        return 1;

    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the data five 32-bit words, of which the first two are filled and the rest
    // stay zero.
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server sends the event to the client that created the window.
    // The check below waits for the server's verdict, so the message has been handled before the
    // connection closes, and a window id that does not exist comes back as an error.
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        connection.get(), 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection.get(), sent),
                                                                           &std::free);
    if (error) {
        std::fprintf(stderr, "%s: no window 0x%lx\n", argv[0], window);
        return 1;
    }
    return 0;
}
