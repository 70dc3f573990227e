#include "sdllibrary.h"

#include <dlfcn.h>

#include <type_traits>

const SdlLibrary *SdlLibrary::get()
{
    static const SdlLibrary *const library = [] {
        static SdlLibrary loaded;
        return loaded.load() ? &loaded : nullptr;
    }();
    return library;
}

bool SdlLibrary::load()
{
    // Never closed: FluidSynth's drivers may hold the same library, and it keeps threads' keys.
    // Local, so that none of its symbols stands in for another library's.
    void *handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    bool complete = true;
    const auto resolve = [&](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        complete = complete && function;
    };
    resolve(SetHint, "SDL_SetHint");
    resolve(InitSubSystem, "SDL_InitSubSystem");
    resolve(QuitSubSystem, "SDL_QuitSubSystem");
    resolve(PumpEvents, "SDL_PumpEvents");
    resolve(PeepEvents, "SDL_PeepEvents");
    resolve(FlushEvents, "SDL_FlushEvents");
    resolve(GameControllerOpen, "SDL_GameControllerOpen");
    resolve(GameControllerClose, "SDL_GameControllerClose");
    resolve(GameControllerGetJoystick, "SDL_GameControllerGetJoystick");
    resolve(JoystickInstanceID, "SDL_JoystickInstanceID");
    GameControllerPath = reinterpret_cast<decltype(GameControllerPath)>(dlsym(handle, "SDL_GameControllerPath"));
    return complete;
}
