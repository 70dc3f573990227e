#include "waylandcloserequests.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>

#include <cstring>
#include <mutex>

struct wl_proxy;

namespace {

using Listener = void (*)(void);
using CloseHandler = void (*)(void *, wl_proxy *);
using AddListener = int (*)(wl_proxy *, Listener *, void *);

// The events of an xdg_toplevel up to version 7: configure, close, configure_bounds, wm_capabilities.
// A newer toplevel is left alone: its listener may have more than these.
constexpr unsigned KnownVersion = 7;
constexpr int EventCount = 4;
constexpr int CloseEvent = 1;

// Qt's listener with its close handler in front of it. All of Qt's toplevels share one listener.
struct Forwarder
{
    Listener events[EventCount];
    const Listener *qt;
    CloseHandler qtClose;
};

QPointer<QWidget> watched;

// Qt's Wayland plugin loads libwayland for itself alone, out of the program's sight.
template<typename F>
F libwayland(const char *name)
{
    // Kept loaded: Qt's plugin holds it until the program ends.
    static void *const handle = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

int eventsOf(unsigned version) { return version >= 5 ? 4 : version == 4 ? 3 : 2; }

bool isWatchedToplevel(wl_proxy *proxy)
{
    if (!watched || !watched->windowHandle())
        return false;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native && native->nativeResourceForWindow("xdg_toplevel", watched->windowHandle()) == proxy;
}

void onClose(void *data, wl_proxy *proxy)
{
    static const auto listenerOf = libwayland<const void *(*)(wl_proxy *)>("wl_proxy_get_listener");
    const auto *forwarder = static_cast<const Forwarder *>(listenerOf(proxy));
    // Without a box Qt closes the window itself, and the last window closed ends the program;
    // a box's own close stays the box's.
    if (QApplication::activeModalWidget() && isWatchedToplevel(proxy)) {
        // Every nested loop returns (the pause box, a dialog), then the main one.
        QCoreApplication::quit();
        return;
    }
    forwarder->qtClose(data, proxy);
}

Forwarder *forwarderFor(const Listener *qt, int events)
{
    // Qt uses one listener for every toplevel, so this holds one or two.
    static std::mutex mutex;
    static Forwarder forwarders[4];
    static int used = 0;
    std::lock_guard lock(mutex);
    for (int i = 0; i < used; ++i)
        if (forwarders[i].qt == qt)
            return &forwarders[i];
    if (used == int(std::size(forwarders)))
        return nullptr;
    Forwarder &f = forwarders[used++];
    std::memcpy(f.events, qt, sizeof(Listener) * size_t(events));
    f.qt = qt;
    f.qtClose = reinterpret_cast<CloseHandler>(qt[CloseEvent]);
    f.events[CloseEvent] = reinterpret_cast<Listener>(&onClose);
    return &f;
}

} // namespace

void WaylandCloseRequests::watch(QWidget *window) { watched = window; }

// libwayland's own, exported by the program so that Qt's Wayland client calls this one
// first. Only xdg_toplevel's listener is changed, and only its close handler.
extern "C" __attribute__((visibility("default"))) int wl_proxy_add_listener(wl_proxy *proxy, Listener *implementation,
                                                                            void *data)
{
    static const auto real = libwayland<AddListener>("wl_proxy_add_listener");
    static const auto classOf = libwayland<const char *(*)(wl_proxy *)>("wl_proxy_get_class");
    static const auto versionOf = libwayland<unsigned (*)(wl_proxy *)>("wl_proxy_get_version");
    if (!real)
        return -1;
    if (classOf && versionOf && std::strcmp(classOf(proxy), "xdg_toplevel") == 0) {
        const unsigned version = versionOf(proxy);
        if (version >= 1 && version <= KnownVersion)
            if (Forwarder *f = forwarderFor(implementation, eventsOf(version)))
                return real(proxy, f->events, data);
    }
    return real(proxy, implementation, data);
}
