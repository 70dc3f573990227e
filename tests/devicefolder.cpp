// The folder the game watches for new input devices, in a test's own place: the folder named by
// TARVELOX_TEST_DEVICES stands in for /dev/input (or /dev, where that is missing), so a test
// tells the game of a virtual pad as the system tells it of a real one.

#include <dlfcn.h>
#include <sys/inotify.h>

#include <cstdlib>
#include <cstring>

extern "C" int inotify_add_watch(int fd, const char *path, uint32_t mask)
{
    using Add = int (*)(int, const char *, uint32_t);
    static const auto real = reinterpret_cast<Add>(dlsym(RTLD_NEXT, "inotify_add_watch"));
    const char *folder = std::getenv("TARVELOX_TEST_DEVICES");
    if (folder && (std::strcmp(path, "/dev/input") == 0 || std::strcmp(path, "/dev") == 0))
        path = folder;
    return real(fd, path, mask);
}
