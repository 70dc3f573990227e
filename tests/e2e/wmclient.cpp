// What the window manager tests ask of the X server, as a pager or a panel would:
//   wmclient window TITLE    maps a 498 by 60 window of that title, prints its id, lives until killed
//   wmclient maximize ID     asks the window manager to maximise the window
//   wmclient close ID        asks the window manager to close the window
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int window(xcb_connection_t *connection, xcb_screen_t *screen, const char *title)
{
    const xcb_window_t id = xcb_generate_id(connection);
    const uint32_t background = screen->white_pixel;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, 498, 60, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
    const auto length = uint32_t(std::strlen(title));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_NAME"),
                        atom(connection, "UTF8_STRING"), 8, length, title);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, length, title);
    xcb_map_window(connection, id);
    xcb_flush(connection);
    std::printf("%u\n", id);
    std::fflush(stdout);
    // Until killed, or until the server goes.
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection))
        std::free(event);
    return 0;
}

// A client message to the root window, as the window manager's clients send them.
int request(xcb_connection_t *connection, xcb_screen_t *screen, xcb_window_t window, const char *type,
            const uint32_t (&data)[5])
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, type);
    std::memcpy(event.data.data32, data, sizeof data);
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, sent),
                                                                           &std::free);
    return error ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s window TITLE | maximize ID | close ID\n", argv[0]);
        return 2;
    }
    const Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const char *command = argv[1];
    if (!std::strcmp(command, "window"))
        return window(connection.get(), screen, argv[2]);

    char *end = nullptr;
    const auto id = xcb_window_t(std::strtoul(argv[2], &end, 0));
    if (!id || !end || *end) {
        std::fprintf(stderr, "%s: not a window id: %s\n", argv[0], argv[2]);
        return 2;
    }
    // Source 2: a pager or a panel, which window managers obey.
    if (!std::strcmp(command, "maximize")) {
        const uint32_t add = 1;
        return request(connection.get(), screen, id, "_NET_WM_STATE",
                       {add, atom(connection.get(), "_NET_WM_STATE_MAXIMIZED_VERT"),
                        atom(connection.get(), "_NET_WM_STATE_MAXIMIZED_HORZ"), 2, 0});
    }
    if (!std::strcmp(command, "close"))
        return request(connection.get(), screen, id, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2, 0, 0, 0});
    std::fprintf(stderr, "%s: unknown command %s\n", argv[0], command);
    return 2;
}
