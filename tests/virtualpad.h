#pragma once

// A game controller of SDL's own in the process, for tests without hardware: attached,
// pressed and taken away as a player would. SDL2 is found as the game loads it, by its name.

#include <SDL.h>

#include <dlfcn.h>

// Tells the game the pad changed, where a test stands a device in for it (padevents.cpp).
void virtualPadChanged();

class VirtualPad
{
public:
    // SDL2 as loaded already (the game's, from a preloaded helper), or loaded here.
    explicit VirtualPad(bool loadedAlready)
    {
        m_sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL | (loadedAlready ? RTLD_NOLOAD : 0));
        if (!m_sdl)
            return;
        resolve(attachVirtual, "SDL_JoystickAttachVirtualEx");
        resolve(detachVirtual, "SDL_JoystickDetachVirtual");
        resolve(numJoysticks, "SDL_NumJoysticks");
        resolve(deviceInstance, "SDL_JoystickGetDeviceInstanceID");
        resolve(instanceId, "SDL_JoystickInstanceID");
        resolve(open, "SDL_JoystickOpen");
        resolve(close, "SDL_JoystickClose");
        resolve(setButton, "SDL_JoystickSetVirtualButton");
        resolve(setAxis, "SDL_JoystickSetVirtualAxis");
        resolve(wasInit, "SDL_WasInit");
    }
    ~VirtualPad() { detach(); }

    bool usable() const { return m_complete && m_sdl; }
    // Whether the game has started SDL's game controllers: only then is a virtual pad its to see.
    bool controllersStarted() const { return usable() && wasInit(SDL_INIT_GAMECONTROLLER); }

    // A pad with every button and axis the game controller API names, as SDL maps virtual ones.
    bool attach()
    {
        if (!usable() || m_joystick)
            return false;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.axis_mask = (1u << desc.naxes) - 1;
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.name = "Tarvelox test pad";
        const int index = attachVirtual(&desc);
        if (index < 0)
            return false;
        m_joystick = open(index);
        virtualPadChanged();
        return m_joystick != nullptr;
    }

    void detach()
    {
        if (!m_joystick)
            return;
        SDL_Joystick *joystick = m_joystick;
        m_joystick = nullptr;
        const SDL_JoystickID id = instanceId(joystick);
        close(joystick);
        for (int i = 0; i < numJoysticks(); ++i) {
            if (deviceInstance(i) == id) {
                detachVirtual(i);
                virtualPadChanged();
                return;
            }
        }
    }

    bool attached() const { return m_joystick; }
    void button(SDL_GameControllerButton button, bool down)
    {
        setButton(m_joystick, button, down ? 1 : 0);
        virtualPadChanged();
    }
    void axis(SDL_GameControllerAxis axis, int value)
    {
        setAxis(m_joystick, axis, Sint16(value));
        virtualPadChanged();
    }

private:
    template<typename F>
    void resolve(F &function, const char *name)
    {
        function = reinterpret_cast<F>(dlsym(m_sdl, name));
        m_complete = m_complete && function;
    }

    void *m_sdl = nullptr;
    bool m_complete = true;
    SDL_Joystick *m_joystick = nullptr;
    decltype(&::SDL_JoystickAttachVirtualEx) attachVirtual = nullptr;
    decltype(&::SDL_JoystickDetachVirtual) detachVirtual = nullptr;
    decltype(&::SDL_NumJoysticks) numJoysticks = nullptr;
    decltype(&::SDL_JoystickGetDeviceInstanceID) deviceInstance = nullptr;
    decltype(&::SDL_JoystickInstanceID) instanceId = nullptr;
    decltype(&::SDL_JoystickOpen) open = nullptr;
    decltype(&::SDL_JoystickClose) close = nullptr;
    decltype(&::SDL_JoystickSetVirtualButton) setButton = nullptr;
    decltype(&::SDL_JoystickSetVirtualAxis) setAxis = nullptr;
    decltype(&::SDL_WasInit) wasInit = nullptr;
};
