// A virtual pad has no device file to wake the game: when TARVELOX_TEST_PAD_EVENTS names a FIFO,
// SDL is made to name that FIFO as the pad's device, and every change of the pad writes to it.
// Linked into the test and preloaded into the game with the virtual pad.

#include "virtualpad.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using Dlsym = void *(*)(void *, const char *);
using Path = const char *(*)(SDL_GameController *);

Dlsym realDlsym()
{
    static const Dlsym real = [] {
        for (const char *version : {"GLIBC_2.34", "GLIBC_2.2.5", "GLIBC_2.17"}) {
            if (void *found = dlvsym(RTLD_NEXT, "dlsym", version))
                return reinterpret_cast<Dlsym>(found);
        }
        std::abort();
    }();
    return real;
}

Path realPath = nullptr;

const char *path(SDL_GameController *controller)
{
    const char *own = realPath(controller);
    return own ? own : std::getenv("TARVELOX_TEST_PAD_EVENTS");
}

} // namespace

extern "C" void *dlsym(void *handle, const char *name)
{
    void *found = realDlsym()(handle, name);
    if (found && std::strcmp(name, "SDL_GameControllerPath") == 0) {
        realPath = reinterpret_cast<Path>(found);
        return reinterpret_cast<void *>(&path);
    }
    return found;
}

void virtualPadChanged()
{
    const char *fifo = std::getenv("TARVELOX_TEST_PAD_EVENTS");
    if (!fifo)
        return;
    // Held open for the process's life: a FIFO without a writer would tell its readers forever.
    static const int writer = open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        (void)!write(writer, "!", 1);
}
