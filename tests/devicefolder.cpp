// The folder the game watches for new input devices, in a test's own place: the folder named by
// TARVELOX_TEST_DEVICES stands in for /dev/input (or /dev, where that is missing), so a test
// tells the game of a virtual pad as the system tells it of a real one: a file js0 there is the
// kernel's joystick node of a pad, and any file made and removed there is news of a device.

#include <dirent.h>
#include <dlfcn.h>
#include <sys/inotify.h>

#include <cstdlib>
#include <cstring>

namespace {

const char *standIn(const char *path)
{
    const char *folder = std::getenv("TARVELOX_TEST_DEVICES");
    return folder && (std::strcmp(path, "/dev/input") == 0 || std::strcmp(path, "/dev") == 0) ? folder : path;
}

} // namespace

extern "C" int inotify_add_watch(int fd, const char *path, uint32_t mask)
{
    using Add = int (*)(int, const char *, uint32_t);
    static const auto real = reinterpret_cast<Add>(dlsym(RTLD_NEXT, "inotify_add_watch"));
    return real(fd, standIn(path), mask);
}

extern "C" DIR *opendir(const char *path)
{
    using Open = DIR *(*)(const char *);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "opendir"));
    return real(standIn(path));
}
