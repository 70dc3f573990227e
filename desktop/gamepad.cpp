#include "gamepad.h"

#include "sdllibrary.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

#include <array>
#include <span>

namespace {

constexpr int SettleInterval = 250; // ms
constexpr int SettleReads = 12;     // udev takes well under three seconds to set a pad up

constexpr const char *InputDevices = "/dev/input";

bool buttonOf(Uint8 sdlButton, Gamepad::Button &button)
{
    using B = Gamepad::Button;
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: button = B::A; return true;
    case SDL_CONTROLLER_BUTTON_B: button = B::B; return true;
    case SDL_CONTROLLER_BUTTON_BACK: button = B::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: button = B::Start; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: button = B::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = B::Down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = B::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = B::Right; return true;
    default: return false;
    }
}

} // namespace

Gamepad::Gamepad(QObject *parent)
    : QObject(parent)
{
    m_reading.setInterval((1000 + ReadsPerSecond - 1) / ReadsPerSecond);
    m_settling.setInterval(SettleInterval);
    connect(&m_reading, &QTimer::timeout, this, [this] { read(true); });
    connect(&m_settling, &QTimer::timeout, this, &Gamepad::settle);
}

Gamepad::~Gamepad()
{
    if (!m_sdl)
        return;
    for (const auto &[pad, controller] : m_open)
        m_sdl->GameControllerClose(controller);
    // Never SDL_Quit: FluidSynth's drivers may have started other parts of the same library.
    m_sdl->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepad::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active && !m_tried && !start())
        return;
    if (!m_sdl)
        return;
    // Back: pads may have come or gone meanwhile; what was pressed meanwhile is not the player's.
    if (active)
        read(false);
    schedule();
}

bool Gamepad::start()
{
    m_tried = true;
    const SdlLibrary *sdl = SdlLibrary::get();
    if (!sdl)
        return false;
    // The game handles its own signals; SDL would otherwise turn SIGINT and SIGTERM into events no one reads.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl->InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    m_sdl = sdl;
    // New pads are noticed from the system: the device folder changes, or else it appears.
    m_devices = new QFileSystemWatcher(this);
    const QString devices = QString::fromLatin1(InputDevices);
    m_devices->addPath(QFileInfo::exists(devices) ? devices : QFileInfo(devices).path());
    connect(m_devices, &QFileSystemWatcher::directoryChanged, this, &Gamepad::devicesChanged);
    return true;
}

void Gamepad::devicesChanged()
{
    const QString devices = QString::fromLatin1(InputDevices);
    if (!m_devices->directories().contains(devices) && QFileInfo::exists(devices))
        m_devices->addPath(devices);
    if (!m_active || m_reading.isActive())
        return;
    m_settleReads = SettleReads;
    m_settling.start();
    settle();
}

void Gamepad::settle()
{
    read(true);
    if (--m_settleReads <= 0 || !m_open.empty())
        m_settling.stop();
}

void Gamepad::schedule()
{
    if (m_active && !m_open.empty()) {
        m_settling.stop();
        if (!m_reading.isActive())
            m_reading.start();
    } else {
        m_reading.stop();
        if (!m_active)
            m_settling.stop();
    }
}

void Gamepad::read(bool report)
{
    m_sdl->PumpEvents();
    std::array<SDL_Event, 32> events;
    int count;
    while ((count = m_sdl->PeepEvents(events.data(), int(events.size()), SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT))
           > 0) {
        for (const SDL_Event &event : std::span(events.data(), count)) {
            switch (event.type) {
            case SDL_CONTROLLERDEVICEADDED: {
                SDL_GameController *controller = m_sdl->GameControllerOpen(event.cdevice.which);
                if (!controller)
                    break;
                const int pad = m_sdl->JoystickInstanceID(m_sdl->GameControllerGetJoystick(controller));
                // Told once at start-up and again as the joystick it is: open once.
                if (!m_open.emplace(pad, controller).second) {
                    m_sdl->GameControllerClose(controller);
                    break;
                }
                emit added(pad);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                const auto open = m_open.find(event.cdevice.which);
                if (open == m_open.end())
                    break;
                m_sdl->GameControllerClose(open->second);
                m_open.erase(open);
                emit removed(event.cdevice.which);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                Button button;
                if (report && m_open.count(event.cbutton.which) && buttonOf(event.cbutton.button, button))
                    emit buttonChanged(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (!report || !m_open.count(event.caxis.which))
                    break;
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    emit axisChanged(event.caxis.which, Axis::LeftX, event.caxis.value);
                else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    emit axisChanged(event.caxis.which, Axis::LeftY, event.caxis.value);
                break;
            default:
                break;
            }
        }
        if (count < int(events.size()))
            break;
    }
    schedule();
}
