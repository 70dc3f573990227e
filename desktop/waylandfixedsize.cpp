// A native Wayland window keeps its one size. Qt draws the frame there and offers to maximise
// (its button, a double click on its title) whatever the window's flags say; Weston 10 then ends
// the program (the fixed size does not match the maximised state), Weston 14 stretches the window
// over the screen. The request never leaves the program: xdg_toplevel.set_maximized is dropped on
// its way to the compositor, and the window's state is set back to what the compositor knows.
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

struct wl_interface;
struct wl_proxy;
union wl_argument;

namespace {

using MarshalArray = wl_proxy *(*)(wl_proxy *, uint32_t, const wl_interface *, uint32_t, uint32_t, wl_argument *);

constexpr uint32_t SetMaximized = 9; // xdg_toplevel's request, the same in every version

// Qt's Wayland plugin loads libwayland for itself alone, out of the program's sight.
template<typename F>
F fromLibwayland(const char *name)
{
    static void *const handle = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

void unmaximise(wl_proxy *toplevel)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (native->nativeResourceForWindow("xdg_toplevel", window) == toplevel)
            window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
    }
}

} // namespace

// libwayland's own, exported by the program so that every request passes here first: Qt's
// generated requests go through libwayland's wl_proxy_marshal_flags, which calls this one.
extern "C" __attribute__((visibility("default"))) wl_proxy *
wl_proxy_marshal_array_flags(wl_proxy *proxy, uint32_t opcode, const wl_interface *interface, uint32_t version,
                             uint32_t flags, wl_argument *args)
{
    static const auto real = fromLibwayland<MarshalArray>("wl_proxy_marshal_array_flags");
    static const auto classOf = fromLibwayland<const char *(*)(wl_proxy *)>("wl_proxy_get_class");
    if (opcode == SetMaximized && classOf && std::strcmp(classOf(proxy), "xdg_toplevel") == 0) {
        const auto reset = [proxy] { unmaximise(proxy); };
        if (auto *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, reset, Qt::QueuedConnection);
        return nullptr;
    }
    return real ? real(proxy, opcode, interface, version, flags, args) : nullptr;
}
