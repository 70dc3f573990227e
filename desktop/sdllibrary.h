#pragma once

#include <SDL.h>

// SDL2, loaded when a game controller may first be there: only its headers are used
// at build time, so the game starts and plays with the keyboard where SDL2 is missing.
struct SdlLibrary
{
    // The loaded library, or nullptr when it cannot be loaded.
    static const SdlLibrary *get();

    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_PumpEvents) PumpEvents = nullptr;
    decltype(&::SDL_PeepEvents) PeepEvents = nullptr;
    decltype(&::SDL_FlushEvents) FlushEvents = nullptr;
    decltype(&::SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&::SDL_GameControllerClose) GameControllerClose = nullptr;
    decltype(&::SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
    decltype(&::SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
    // Since SDL 2.24; nullptr before.
    decltype(&::SDL_GameControllerPath) GameControllerPath = nullptr;

private:
    bool load();
};
