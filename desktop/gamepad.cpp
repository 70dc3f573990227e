#include "gamepad.h"

#include "paddevices.h"
#include "sdllibrary.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <span>

namespace {

constexpr int SettleInterval = 250; // ms
constexpr int SettleReads = 12;     // udev takes well under three seconds to set a pad up

constexpr const char *InputDevices = "/dev/input";
constexpr int ReadInterval = (1000 + Gamepad::ReadsPerSecond - 1) / Gamepad::ReadsPerSecond; // ms

bool buttonOf(Uint8 sdlButton, Gamepad::Button &button)
{
    using B = Gamepad::Button;
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
        button = B::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        button = B::B;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        button = B::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        button = B::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        button = B::Up;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        button = B::Down;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        button = B::Left;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        button = B::Right;
        return true;
    default:
        return false;
    }
}

} // namespace

Gamepad::Gamepad(QObject *parent) : QObject(parent)
{
    m_polling.setInterval(ReadInterval);
    m_next.setSingleShot(true);
    m_settling.setInterval(SettleInterval);
    connect(&m_polling, &QTimer::timeout, this, [this] { read(true); });
    connect(&m_next, &QTimer::timeout, this, [this] { read(true); });
    connect(&m_settling, &QTimer::timeout, this, &Gamepad::settle);
}

Gamepad::~Gamepad()
{
    if (!m_sdl)
        return;
    for (auto &[id, pad] : m_open)
        closed(pad);
    // Never SDL_Quit: FluidSynth's drivers may have started other parts of the same library.
    m_sdl->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepad::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active)
        m_settling.stop();
    if (active && !m_devices && !m_tried)
        watch();
    // A pad may have come while the player looked away.
    if (active && !m_sdl && padMayBeThere())
        start();
    if (!m_sdl)
        return;
    // Back: pads may have come or gone meanwhile; what was pressed meanwhile is not the player's.
    if (active)
        read(false);
    schedule();
}

// New pads are noticed from the system: the device folder changes, or else it appears.
void Gamepad::watch()
{
    m_devices = new QFileSystemWatcher(this);
    const QString devices = QString::fromLatin1(InputDevices);
    m_devices->addPath(QFileInfo::exists(devices) ? devices : QFileInfo(devices).path());
    connect(m_devices, &QFileSystemWatcher::directoryChanged, this, &Gamepad::devicesChanged);
}

bool Gamepad::padMayBeThere() const { return !m_tried && PadDevices::anyIn(InputDevices); }

// SDL is loaded and started once, when a pad may be there; with none it costs nothing.
bool Gamepad::start()
{
    m_tried = true;
    const SdlLibrary *sdl = SdlLibrary::get();
    // The game handles its own signals; SDL would otherwise turn SIGINT and SIGTERM into events no one reads.
    if (sdl)
        sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!sdl || sdl->InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // No pad can be read: nothing more to watch for. Told from the watcher's own signal, maybe.
        m_devices->deleteLater();
        m_devices = nullptr;
        m_settling.stop();
        return false;
    }
    m_sdl = sdl;
    return true;
}

void Gamepad::devicesChanged()
{
    if (!m_devices)
        return;
    const QString devices = QString::fromLatin1(InputDevices);
    if (!m_devices->directories().contains(devices) && QFileInfo::exists(devices))
        m_devices->addPath(devices);
    if (!m_active || m_polling.isActive())
        return;
    m_settleReads = SettleReads;
    m_settling.start();
    settle();
}

// A device came or went: while udev sets it up, looked at a few times, first for whether it may
// be a pad, then by SDL.
void Gamepad::settle()
{
    if (m_sdl || (padMayBeThere() && start()))
        read(true);
    if (--m_settleReads <= 0 || !m_open.empty())
        m_settling.stop();
}

void Gamepad::schedule()
{
    bool poll = false;
    for (auto &[id, pad] : m_open) {
        poll = poll || pad.device < 0;
        if (pad.told)
            pad.told->setEnabled(m_active && !m_next.isActive());
    }
    if (m_setUpSince.isValid() && m_setUpSince.hasExpired(SetUpMs))
        m_setUpSince.invalidate();
    poll = m_active && (poll || m_setUpSince.isValid()) && !m_open.empty();
    if (poll) {
        m_settling.stop();
        if (!m_polling.isActive())
            m_polling.start();
    } else {
        m_polling.stop();
    }
    if (!m_active) {
        m_settling.stop();
        m_next.stop();
    }
}

// The pad's device has news: SDL reads it, no sooner than a read interval after the last time.
void Gamepad::deviceTold(int device)
{
    char drained[512];
    ssize_t got;
    while ((got = ::read(device, drained, sizeof drained)) > 0) {
    }
    for (auto &[id, pad] : m_open) {
        if (pad.device != device)
            continue;
        pad.told->setEnabled(false);
        // Gone or broken: SDL tells which, and is read on a timer meanwhile.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            delete pad.told;
            pad.told = nullptr;
            ::close(pad.device);
            pad.device = -1;
        }
    }
    if (m_polling.isActive() || m_next.isActive())
        return;
    const qint64 since = m_lastRead.isValid() ? m_lastRead.elapsed() : ReadInterval;
    m_next.start(int(qMax<qint64>(0, ReadInterval - since)));
    schedule();
}

void Gamepad::opened(int id, _SDL_GameController *controller)
{
    Pad pad;
    pad.controller = controller;
    // A reader of our own, never read by SDL: each reader of an input device gets every event.
    const char *path = m_sdl->GameControllerPath ? m_sdl->GameControllerPath(controller) : nullptr;
    if (path)
        pad.device = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pad.device >= 0) {
        pad.told = new QSocketNotifier(pad.device, QSocketNotifier::Read, this);
        connect(pad.told, &QSocketNotifier::activated, this,
                [this](QSocketDescriptor device) { deviceTold(int(device)); });
    }
    m_open.emplace(id, pad);
    m_setUpSince.start();
}

void Gamepad::closed(Pad &pad)
{
    delete pad.told;
    if (pad.device >= 0)
        ::close(pad.device);
    m_sdl->GameControllerClose(pad.controller);
}

void Gamepad::read(bool report)
{
    m_lastRead.start();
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
                if (m_open.count(pad)) {
                    m_sdl->GameControllerClose(controller);
                    break;
                }
                opened(pad, controller);
                emit added(pad);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                const auto open = m_open.find(event.cdevice.which);
                if (open == m_open.end())
                    break;
                closed(open->second);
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
            case SDL_CONTROLLERAXISMOTION: {
                const auto open = m_open.find(event.caxis.which);
                const bool leftX = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
                if (!report || open == m_open.end() || !(leftX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY))
                    break;
                const Axis axis = leftX ? Axis::LeftX : Axis::LeftY;
                // Only changes: SDL 3 beneath sdl2-compat tells each motion twice, and a centred stick on opening.
                int &last = open->second.stick[int(axis)];
                if (event.caxis.value == last)
                    break;
                last = event.caxis.value;
                emit axisChanged(event.caxis.which, axis, event.caxis.value);
                break;
            }
            default:
                break;
            }
        }
        if (count < int(events.size()))
            break;
    }
    schedule();
}
