#include "gamepad.h"
#include "virtualpad.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

// SDL's pads as the game reads them, with a virtual pad of SDL's own: found when the system
// tells of a new device, its buttons and the left stick reported, nothing read while inactive.
// Each test twice: SDL read on a timer, as for a pad without a device file, and SDL read when
// the pad's device tells, which a FIFO stands in for.
class TestGamepad : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir devices;
    QTemporaryDir events;
    std::unique_ptr<Gamepad> pads;
    std::unique_ptr<VirtualPad> pad;

    // A device node comes and goes, as udev makes and removes them.
    void deviceAppears()
    {
        QFile node(devices.filePath(QStringLiteral("event99")));
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        node.remove();
    }

    // The kernel's joystick node of a pad, which tells the game a pad may be there.
    void joystickNode(bool there)
    {
        QFile node(devices.filePath(QStringLiteral("js0")));
        if (there)
            QVERIFY(node.open(QIODevice::WriteOnly));
        else
            node.remove();
    }

    // The pad's node makes the game start SDL; SDL's virtual pad is then there for it to find.
    void plugIn()
    {
        joystickNode(true);
        QTRY_VERIFY(pads->isStarted());
        pad = std::make_unique<VirtualPad>(true);
        if (!pad->controllersStarted())
            QSKIP("no SDL2 with virtual joysticks here");
        QSignalSpy added(pads.get(), &Gamepad::added);
        QVERIFY(pad->attach());
        deviceAppears();
        QTRY_COMPARE(added.size(), 1);
        QTRY_VERIFY(pads->isReading());
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("told");
        // clang-format off
        QTest::newRow("polled") << false;
        QTest::newRow("told") << true;
        // clang-format on
    }

    void initTestCase()
    {
        QVERIFY(devices.isValid() && events.isValid());
        qputenv("TARVELOX_TEST_DEVICES", QFile::encodeName(devices.path()));
        const QByteArray fifo = QFile::encodeName(events.filePath(QStringLiteral("pad-events")));
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    }

    void init()
    {
        QFETCH_GLOBAL(bool, told);
        if (told)
            qputenv("TARVELOX_TEST_PAD_EVENTS", QFile::encodeName(events.filePath(QStringLiteral("pad-events"))));
        else
            qunsetenv("TARVELOX_TEST_PAD_EVENTS");
        pads = std::make_unique<Gamepad>();
        pads->setActive(true);
        if (!VirtualPad(false).usable())
            QSKIP("no SDL2 with virtual joysticks here");
    }

    void cleanup()
    {
        pad.reset();
        pads.reset();
        joystickNode(false);
    }

    // No pad, no SDL: neither news of a device nor an event file that is no device starts it.
    void noPadNoSdl()
    {
        deviceAppears();
        QFile notADevice(devices.filePath(QStringLiteral("event98")));
        QVERIFY(notADevice.open(QIODevice::WriteOnly));
        QTest::qWait(400);
        notADevice.remove();
        QVERIFY(!pads->isStarted());
        QVERIFY(!pads->isReading());
    }

    void buttons_data()
    {
        QTest::addColumn<int>("sdl");
        QTest::addColumn<Gamepad::Button>("button");
        // clang-format off
        QTest::newRow("a") << int(SDL_CONTROLLER_BUTTON_A) << Gamepad::Button::A;
        QTest::newRow("b") << int(SDL_CONTROLLER_BUTTON_B) << Gamepad::Button::B;
        QTest::newRow("back") << int(SDL_CONTROLLER_BUTTON_BACK) << Gamepad::Button::Back;
        QTest::newRow("start") << int(SDL_CONTROLLER_BUTTON_START) << Gamepad::Button::Start;
        QTest::newRow("up") << int(SDL_CONTROLLER_BUTTON_DPAD_UP) << Gamepad::Button::Up;
        QTest::newRow("down") << int(SDL_CONTROLLER_BUTTON_DPAD_DOWN) << Gamepad::Button::Down;
        QTest::newRow("left") << int(SDL_CONTROLLER_BUTTON_DPAD_LEFT) << Gamepad::Button::Left;
        QTest::newRow("right") << int(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) << Gamepad::Button::Right;
        // clang-format on
    }

    void buttons()
    {
        QFETCH(int, sdl);
        QFETCH(Gamepad::Button, button);
        plugIn();
        QSignalSpy changed(pads.get(), &Gamepad::buttonChanged);
        pad->button(SDL_GameControllerButton(sdl), true);
        QTRY_COMPARE(changed.size(), 1);
        pad->button(SDL_GameControllerButton(sdl), false);
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(1).value<Gamepad::Button>(), button);
        QCOMPARE(changed.at(0).at(2).toBool(), true);
        QCOMPARE(changed.at(1).at(2).toBool(), false);
    }

    // The left stick is reported; the other buttons and the right stick are not the game's.
    void leftStickOnly()
    {
        plugIn();
        QSignalSpy buttons(pads.get(), &Gamepad::buttonChanged);
        QSignalSpy axes(pads.get(), &Gamepad::axisChanged);
        pad->button(SDL_CONTROLLER_BUTTON_X, true);
        pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
        QTRY_COMPARE(axes.size(), 1);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
        QTRY_COMPARE(axes.size(), 2);
        QCOMPARE(axes.at(0).at(1).value<Gamepad::Axis>(), Gamepad::Axis::LeftY);
        QCOMPARE(axes.at(0).at(2).toInt(), -30000);
        QCOMPARE(axes.at(1).at(1).value<Gamepad::Axis>(), Gamepad::Axis::LeftX);
        QCOMPARE(axes.at(1).at(2).toInt(), 20000);
        QCOMPARE(buttons.size(), 0);
    }

    // Away, nothing is read; what was pressed meanwhile is not told on return.
    void inactive()
    {
        plugIn();
        QSignalSpy changed(pads.get(), &Gamepad::buttonChanged);
        pads->setActive(false);
        QVERIFY(!pads->isReading());
        pad->button(SDL_CONTROLLER_BUTTON_START, true);
        QTest::qWait(100);
        pads->setActive(true);
        QVERIFY(pads->isReading());
        QTest::qWait(100);
        QCOMPARE(changed.size(), 0);
        pad->button(SDL_CONTROLLER_BUTTON_A, true);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(1).value<Gamepad::Button>(), Gamepad::Button::A);
    }

    void unplugged()
    {
        plugIn();
        QSignalSpy removed(pads.get(), &Gamepad::removed);
        pad->detach();
        QTRY_COMPARE(removed.size(), 1);
        QVERIFY(!pads->isReading());
    }

    // Plugged in while the player looked away: there once the window is active again, the first
    // pad and a later one alike.
    void pluggedInWhileAway()
    {
        pads->setActive(false);
        joystickNode(true);
        QTest::qWait(300);
        QVERIFY(!pads->isStarted());
        pads->setActive(true);
        QVERIFY(pads->isStarted());

        pad = std::make_unique<VirtualPad>(true);
        QSignalSpy added(pads.get(), &Gamepad::added);
        pads->setActive(false);
        QVERIFY(pad->attach());
        deviceAppears();
        QTest::qWait(300);
        QCOMPARE(added.size(), 0);
        pads->setActive(true);
        QCOMPARE(added.size(), 1);
        QVERIFY(pads->isReading());
    }

    // Set up, a pad with a device is read when the device tells, the other on a timer.
    void settled()
    {
        QFETCH_GLOBAL(bool, told);
        plugIn();
        QVERIFY(pads->isPolling());
        QTest::qWait(Gamepad::SetUpMs + 300);
        QCOMPARE(pads->isPolling(), !told);
        QSignalSpy changed(pads.get(), &Gamepad::buttonChanged);
        pad->button(SDL_CONTROLLER_BUTTON_B, true);
        QTRY_COMPARE(changed.size(), 1);
        pad->button(SDL_CONTROLLER_BUTTON_B, false);
        QTRY_COMPARE(changed.size(), 2);
        QSignalSpy removed(pads.get(), &Gamepad::removed);
        pad->detach();
        QTRY_COMPARE(removed.size(), 1);
        QVERIFY(!pads->isPolling());
    }

    // Two pads, each by its own number.
    void twoPads()
    {
        plugIn();
        VirtualPad second(true);
        QSignalSpy added(pads.get(), &Gamepad::added);
        QSignalSpy changed(pads.get(), &Gamepad::buttonChanged);
        QVERIFY(second.attach());
        QTRY_COMPARE(added.size(), 1);
        pad->button(SDL_CONTROLLER_BUTTON_A, true);
        QTRY_COMPARE(changed.size(), 1);
        second.button(SDL_CONTROLLER_BUTTON_A, true);
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(changed.at(1).at(0).toInt(), added.at(0).at(0).toInt());
        QVERIFY(changed.at(0).at(0).toInt() != changed.at(1).at(0).toInt());
    }
};

QTEST_MAIN(TestGamepad)
#include "tst_gamepad.moc"
