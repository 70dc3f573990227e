// Start-up time as a player sees it: from just before exec to the first
// moment the program's top-level window is mapped and shows painted pixels.
//   startwatch TITLE DIR PROGRAM [ARGS...]
// Prints the milliseconds, then ends the program. The root is first filled
// with magenta, which neither window uses: an unpainted Qt window has no
// background of its own and shows the root through it, so a window counts as
// painted once nearly all of its pixels differ from magenta.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double PaintedShare = 0.9; // both windows paint an opaque background
constexpr double TimeoutSeconds = 20.0;
constexpr unsigned long Magenta = 0xff00ff; // as a 24-bit TrueColor pixel

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::string nameOf(Display *dpy, Window w)
{
    char *name = nullptr;
    std::string result;
    if (XFetchName(dpy, w, &name) && name)
        result = name;
    if (name)
        XFree(name);
    return result;
}

bool painted(Display *dpy, Window w)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || a.width <= 0 || a.height <= 0)
        return false;
    XImage *image = XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    long lit = 0;
    for (int y = 0; y < a.height; ++y) {
        if (image->bits_per_pixel == 32) {
            // The usual 24-bit screen: read the rows directly, XGetPixel is slow.
            const auto *row = reinterpret_cast<const unsigned *>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < a.width; ++x)
                lit += (row[x] & 0xffffff) != Magenta;
        } else {
            for (int x = 0; x < a.width; ++x)
                lit += XGetPixel(image, x, y) != Magenta;
        }
    }
    XDestroyImage(image);
    return double(lit) >= PaintedShare * a.width * a.height;
}

int ignoreErrors(Display *, XErrorEvent *) { return 0; }

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: startwatch TITLE DIR PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string title = argv[1];
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "startwatch: no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors); // windows may vanish while we look at them
    const Window root = DefaultRootWindow(dpy);
    XSetWindowBackground(dpy, root, Magenta);
    XClearWindow(dpy, root);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(argv[2]) != 0)
            _exit(127);
        execv(argv[3], argv + 3);
        _exit(127);
    }

    Window window = 0;
    double result = -1;
    while (now() - start < TimeoutSeconds) {
        if (!window) {
            // Top-level windows are the root's children; wait for the named one to map.
            while (XPending(dpy)) {
                XEvent e;
                XNextEvent(dpy, &e);
                if (e.type == MapNotify && nameOf(dpy, e.xmap.window) == title)
                    window = e.xmap.window;
            }
        }
        if (window && painted(dpy, window)) {
            result = (now() - start) * 1000.0;
            break;
        }
        usleep(window ? 500 : 200);
    }

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(dpy);
    if (result < 0) {
        std::fprintf(stderr, "startwatch: no painted window \"%s\"\n", title.c_str());
        return 1;
    }
    std::printf("%.2f\n", result);
    return 0;
}
