// A virtual pad has no device file to wake the game: when TARVELOX_TEST_PAD_EVENTS names a FIFO,
// SDL is made to name that FIFO as the pad's device, and every change of the pad writes to it.
// Linked into the test and preloaded into the game with the virtual pad; x86-64 only.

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

Path realPath = nullptr;

const char *path(SDL_GameController *controller)
{
    const char *own = realPath(controller);
    return own ? own : std::getenv("TARVELOX_TEST_PAD_EVENTS");
}

} // namespace

extern "C" {

// Hidden: the assembly below reaches them directly, from a shared object too.
#define PAD_HIDDEN __attribute__((visibility("hidden")))

// glibc's own dlsym, found once.
PAD_HIDDEN Dlsym padRealDlsym = nullptr;

PAD_HIDDEN Dlsym padFindDlsym()
{
    for (const char *version : {"GLIBC_2.34", "GLIBC_2.2.5"}) {
        if (void *found = dlvsym(RTLD_NEXT, "dlsym", version))
            return padRealDlsym = reinterpret_cast<Dlsym>(found);
    }
    std::abort();
}

// Lookups in a library's own handle: SDL's path function comes back as ours.
PAD_HIDDEN void *padDlsym(void *handle, const char *name)
{
    void *found = (padRealDlsym ? padRealDlsym : padFindDlsym())(handle, name);
    if (found && std::strcmp(name, "SDL_GameControllerPath") == 0) {
        realPath = reinterpret_cast<Path>(found);
        return reinterpret_cast<void *>(&path);
    }
    return found;
}
}

// dlsym itself. Lookups in RTLD_DEFAULT and RTLD_NEXT (the sanitizers' runtime finds the functions
// it wraps so) jump on to glibc's with the caller's own return address, which RTLD_NEXT goes by.
asm(R"(
    .text
    .globl dlsym
    .type dlsym, @function
dlsym:
    cmpq $0, %rdi
    je 1f
    cmpq $-1, %rdi
    je 1f
    jmp padDlsym
1:
    movq padRealDlsym(%rip), %rax
    testq %rax, %rax
    jnz 2f
    pushq %rdi
    pushq %rsi
    subq $8, %rsp
    call padFindDlsym
    addq $8, %rsp
    popq %rsi
    popq %rdi
2:
    jmp *%rax
    .size dlsym, .-dlsym
)");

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
