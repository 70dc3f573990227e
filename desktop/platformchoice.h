#pragma once

#include <vector>

// The window system the program asks Qt for. On a Wayland session that also
// offers XWayland (DISPLAY set beside WAYLAND_DISPLAY) it prefers X11: there
// the window manager draws the frame from the window's hints (no maximise
// button, fixed size, centred) and hands a close over a box to
// CloseRequestWatcher, while Qt's own Wayland decoration offers to maximise
// and drops its close click under a box. Native Wayland stays the fallback.
// A platform the user chose (QT_QPA_PLATFORM, -platform) is left alone, and
// so is the environment, which the mail and web links pass on.
class PlatformChoice
{
public:
    PlatformChoice(int argc, char *argv[]);

    PlatformChoice(const PlatformChoice &) = delete;
    PlatformChoice &operator=(const PlatformChoice &) = delete;

    // For QApplication, which keeps both for the program's life.
    int &argc() { return m_argc; }
    char **argv() { return m_argv.data(); }

private:
    int m_argc;
    std::vector<char *> m_argv;
};
