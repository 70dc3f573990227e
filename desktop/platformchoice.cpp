#include "platformchoice.h"

#include <cstdlib>
#include <cstring>

namespace {

bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// Qt reads "-platform" and "--platform"; its own default comes only when neither is given.
bool platformChosen(int argc, char *argv[])
{
    if (isSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] && (!std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform")))
            return true;
    }
    return false;
}

char platformOption[] = "-platform";
// Qt tries each in turn: when XWayland is gone, xcb fails to connect and Wayland is used.
char xcbThenWayland[] = "xcb;wayland";

} // namespace

PlatformChoice::PlatformChoice(int argc, char *argv[]) : m_argc(argc), m_argv(argv, argv + argc)
{
    if (argc > 0 && isSet("WAYLAND_DISPLAY") && isSet("DISPLAY") && !platformChosen(argc, argv)) {
        // Right after the program's name, so it cannot become the value of an option before it.
        m_argv.insert(m_argv.begin() + 1, {platformOption, xcbThenWayland});
        m_argc += 2;
    }
    m_argv.push_back(nullptr);
}
