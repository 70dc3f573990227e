#pragma once

#include <QObject>
#include <QTimer>

#include <map>

class QFileSystemWatcher;
struct SdlLibrary;
struct _SDL_GameController;

// Game controllers through SDL2's game controller API, which names the buttons of common pads
// alike. Reports what the pads do, each pad by a number of its own; what that means for the game
// is the application's. Quiet and idle where SDL2 is missing. Nothing is read while inactive; with
// no pad nothing wakes until the system adds an input device.
class Gamepad : public QObject
{
    Q_OBJECT

public:
    enum class Button { A, B, Back, Start, Up, Down, Left, Right };
    Q_ENUM(Button)
    enum class Axis { LeftX, LeftY };
    Q_ENUM(Axis)

    static constexpr int ReadsPerSecond = 60;

    explicit Gamepad(QObject *parent = nullptr);
    ~Gamepad() override;

    // While active the pads are read; the first time SDL2 is loaded. Inputs made while
    // inactive are dropped, not reported late.
    void setActive(bool active);
    // Whether the pads' events are being read, at most ReadsPerSecond times a second.
    bool isReading() const { return m_reading.isActive(); }

signals:
    void added(int pad);
    void removed(int pad);
    void buttonChanged(int pad, Gamepad::Button button, bool down);
    // -32768 (left, up) to 32767 (right, down).
    void axisChanged(int pad, Gamepad::Axis axis, int value);

private:
    bool start();
    void read(bool report);
    void devicesChanged();
    void settle();
    void schedule();

    const SdlLibrary *m_sdl = nullptr;
    bool m_tried = false;
    bool m_active = false;
    QTimer m_reading;
    // A new device node comes before udev has finished with it: read a few times after.
    QTimer m_settling;
    int m_settleReads = 0;
    QFileSystemWatcher *m_devices = nullptr;
    std::map<int, _SDL_GameController *> m_open;
};
