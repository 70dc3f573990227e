#include "framecentring.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Window managers answer at once; a start-up must not wait long for one that does not.
constexpr int AnswerMs = 250;
constexpr int PollMs = 5;
// From the window's show: a window manager that frames it sets the extents as it maps it.
constexpr int MappedMs = 1000;

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Reply<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type, uint32_t longs)
{
    return {xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr),
            &std::free};
}

bool supported(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t wanted)
{
    const auto reply = property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// Left, right, top and bottom, in the screen's pixels, once the window manager has set them.
std::optional<QMargins> extentsOf(xcb_connection_t *connection, xcb_window_t window)
{
    const auto reply = property(connection, window, atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32
        || xcb_get_property_value_length(reply.get()) != 4 * int(sizeof(uint32_t)))
        return std::nullopt;
    const auto *ltrb = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return QMargins(int(ltrb[0]), int(ltrb[2]), int(ltrb[1]), int(ltrb[3]));
}

// Asks the window manager for the frame of a window not mapped yet, where it says it answers.
std::optional<QMargins> requestExtents(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window)
{
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || !supported(connection, root, request))
        return std::nullopt;

    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);

    // Qt's own thread reads the connection's events: the answer is looked for, not waited for.
    const QDeadlineTimer deadline(AnswerMs);
    do {
        if (auto extents = extentsOf(connection, window))
            return extents;
        QThread::msleep(PollMs);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

void centreFramed(QWidget &window, const QMargins &frame)
{
    const QScreen *screen = window.screen();
    const qreal ratio = window.devicePixelRatioF();
    const QRectF outer(0, 0, window.width() + (frame.left() + frame.right()) / ratio,
                       window.height() + (frame.top() + frame.bottom()) / ratio);
    const QPointF corner = QRectF(screen->availableGeometry()).center() - outer.center();
    const QPoint client = (corner + QPointF(frame.left() / ratio, frame.top() / ratio)).toPoint();
    window.move(window.pos() + client - window.geometry().topLeft()); // move() places the frame
}

} // namespace

void FrameCentring::centre(QWidget &window)
{
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window.screen())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The window manager answers for the window as it will be mapped: with its hints, which Qt sets as it creates it.
    const auto id = xcb_window_t(window.winId());
    if (const auto frame = requestExtents(connection, root, id)) {
        centreFramed(window, *frame);
        return;
    }
    // Some tell the frame only once the window is mapped (KWin): it moves into the middle then, once.
    auto *poll = new QTimer(&window);
    poll->setInterval(PollMs);
    const QDeadlineTimer deadline(MappedMs);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, connection, id, deadline] {
        const auto frame = window.isVisible() ? extentsOf(connection, id) : std::nullopt;
        if (frame && !frame->isNull())
            centreFramed(window, *frame);
        if (frame || deadline.hasExpired())
            poll->deleteLater();
    });
    poll->start();
}
