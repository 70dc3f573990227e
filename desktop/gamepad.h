#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <map>

class QFileSystemWatcher;
class QSocketNotifier;
struct SdlLibrary;
struct _SDL_GameController;

// Game controllers through SDL2's game controller API, which names the buttons of common pads
// alike. Reports what the pads do, each pad by a number of its own; what that means for the game
// is the application's. Quiet and idle where SDL2 is missing.
//
// Nothing is read while inactive. With no pad SDL2 is not even loaded, and nothing wakes until
// the system adds an input device; with one, SDL is read when the pad's device has something new,
// at most ReadsPerSecond times a second, and so often only while the pad is being set up or where
// SDL names no device.
class Gamepad : public QObject
{
    Q_OBJECT

public:
    enum class Button { A, B, Back, Start, Up, Down, Left, Right };
    Q_ENUM(Button)
    enum class Axis { LeftX, LeftY };
    Q_ENUM(Axis)

    static constexpr int ReadsPerSecond = 60;
    // After a pad comes SDL is read steadily for so long: some pads answer only once set up.
    static constexpr int SetUpMs = 3000;

    explicit Gamepad(QObject *parent = nullptr);
    ~Gamepad() override;

    // While active the pads are read; SDL2 is loaded the first time a pad may be there. Inputs
    // made while inactive are dropped, not reported late.
    void setActive(bool active);
    // Whether a pad is there and its inputs are followed.
    bool isReading() const { return m_active && !m_open.empty(); }
    // Whether SDL is read on a timer, not when a device tells.
    bool isPolling() const { return m_polling.isActive(); }
    // Whether SDL2 is loaded and its game controllers followed.
    bool isStarted() const { return m_sdl; }

signals:
    void added(int pad);
    void removed(int pad);
    void buttonChanged(int pad, Gamepad::Button button, bool down);
    // -32768 (left, up) to 32767 (right, down).
    void axisChanged(int pad, Gamepad::Axis axis, int value);

private:
    struct Pad
    {
        _SDL_GameController *controller = nullptr;
        int device = -1; // our own reader of the pad's device, only to be woken
        QSocketNotifier *told = nullptr;
        int stick[2] = {0, 0}; // the left stick as last reported, by Axis
    };

    void watch();
    bool padMayBeThere() const;
    bool start();
    void read(bool report);
    void devicesChanged();
    void settle();
    void schedule();
    void opened(int pad, _SDL_GameController *controller);
    void closed(Pad &pad);
    void deviceTold(int device);

    const SdlLibrary *m_sdl = nullptr;
    bool m_tried = false;
    bool m_active = false;
    QTimer m_polling;
    // A device's news is read no sooner than a read interval after the last read.
    QTimer m_next;
    QElapsedTimer m_lastRead;
    QElapsedTimer m_setUpSince;
    // A new device node comes before udev has finished with it: read a few times after.
    QTimer m_settling;
    int m_settleReads = 0;
    QFileSystemWatcher *m_devices = nullptr;
    std::map<int, Pad> m_open;
};
