// Preloaded into the real game by the pad test: a virtual pad of SDL's own inside the game,
// driven by lines written to the FIFO named by TARVELOX_TEST_PAD:
//   attach | detach | press BUTTON | release BUTTON | axis leftx|lefty VALUE
// with BUTTON one of a b back start up down left right. A pad is told to the game through the
// device folder of devicefolder.cpp: its joystick node, then the news of its device. What went
// wrong goes to the FIFO's name plus ".log", never to the game's output, which the tests expect
// empty.

#include "../virtualpad.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Named
{
    const char *name;
    int value;
};
constexpr Named Buttons[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};
constexpr Named Axes[] = {{"leftx", SDL_CONTROLLER_AXIS_LEFTX}, {"lefty", SDL_CONTROLLER_AXIS_LEFTY}};

template<std::size_t N>
int valueOf(const Named (&table)[N], const std::string &name)
{
    for (const Named &entry : table) {
        if (name == entry.name)
            return entry.value;
    }
    return -1;
}

std::string inDevices(const char *name)
{
    const char *folder = std::getenv("TARVELOX_TEST_DEVICES");
    return folder ? std::string(folder) + "/" + name : std::string();
}

void deviceAppears()
{
    const std::string node = inDevices("event99");
    if (node.empty())
        return;
    std::ofstream(node).close();
    std::remove(node.c_str());
}

// The kernel's joystick node of the pad, which tells the game a pad may be there.
void joystickNode(bool there)
{
    const std::string node = inDevices("js0");
    if (node.empty())
        return;
    if (there)
        std::ofstream(node).close();
    else
        std::remove(node.c_str());
}

// SDL as the game loaded it, once it has started its game controllers: it does when its window
// is active and a pad may be there.
std::unique_ptr<VirtualPad> sdl(std::ofstream &log)
{
    for (int tries = 0; tries < 100; ++tries) {
        auto pad = std::make_unique<VirtualPad>(true);
        if (pad->controllersStarted())
            return pad;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    log << "SDL2 was not started by the game" << std::endl;
    return nullptr;
}

void serve(std::string fifo)
{
    std::ofstream log(fifo + ".log");
    std::unique_ptr<VirtualPad> pad;
    for (;;) {
        // Each writer's lines; the next writer opens it again.
        std::ifstream commands(fifo);
        std::string line;
        while (std::getline(commands, line)) {
            std::istringstream words(line);
            std::string verb, name;
            int value = 0;
            words >> verb >> name >> value;
            if (verb == "attach")
                joystickNode(true);
            bool done = true;
            if (!pad && !(pad = sdl(log)))
                done = false;
            else if (verb == "attach")
                done = pad->attach(), deviceAppears();
            else if (verb == "detach")
                pad->detach(), joystickNode(false);
            else if ((verb == "press" || verb == "release") && valueOf(Buttons, name) >= 0 && pad->attached())
                pad->button(SDL_GameControllerButton(valueOf(Buttons, name)), verb == "press");
            else if (verb == "axis" && valueOf(Axes, name) >= 0 && pad->attached())
                pad->axis(SDL_GameControllerAxis(valueOf(Axes, name)), value);
            else
                done = false;
            log << (done ? "done: " : "failed: ") << line << std::endl;
        }
    }
}

__attribute__((constructor)) void start()
{
    if (const char *fifo = std::getenv("TARVELOX_TEST_PAD"))
        std::thread(serve, std::string(fifo)).detach();
}

} // namespace
