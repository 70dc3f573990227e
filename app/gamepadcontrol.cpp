#include "gamepadcontrol.h"

#include "pausebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int ArrowKeys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};

// The keyboard's own repeat rate, keys a second.
int repeatInterval()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const qreal rate = QGuiApplication::styleHints()->keyboardAutoRepeatRateF();
#else
    const qreal rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
#endif
    return rate > 0 ? qMax(1, qRound(1000 / rate)) : 40;
}

} // namespace

GamepadControl::GamepadControl(std::function<Widgets()> widgets, QObject *parent)
    : QObject(parent)
    , m_resolve(std::move(widgets))
{
    m_repeat.setSingleShot(true);
    connect(&m_repeat, &QTimer::timeout, this, [this] { step(true); });
    // Away, nothing stays held; back, a held direction counts from its next press.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            release();
    });
}

void GamepadControl::follow(Gamepad *pads)
{
    connect(pads, &Gamepad::added, this, &GamepadControl::padAdded);
    connect(pads, &Gamepad::removed, this, &GamepadControl::padRemoved);
    connect(pads, &Gamepad::buttonChanged, this, &GamepadControl::button);
    connect(pads, &Gamepad::axisChanged, this, &GamepadControl::axis);
    const auto read = [pads](Qt::ApplicationState state) { pads->setActive(state == Qt::ApplicationActive); };
    connect(qApp, &QGuiApplication::applicationStateChanged, pads, read);
    read(QGuiApplication::applicationState());
}

const GamepadControl::Widgets &GamepadControl::widgets()
{
    if (!std::exchange(m_resolved, true))
        m_widgets = m_resolve();
    return m_widgets;
}

void GamepadControl::padAdded(int pad)
{
    if (std::find(m_pads.begin(), m_pads.end(), pad) == m_pads.end())
        m_pads.push_back(pad);
}

void GamepadControl::padRemoved(int pad)
{
    const auto at = std::find(m_pads.begin(), m_pads.end(), pad);
    if (at == m_pads.end())
        return;
    const bool playing = at == m_pads.begin();
    m_pads.erase(at);
    if (!playing)
        return;
    release();
    m_stick[0] = m_stick[1] = None;
    // The player's pad went: a running game waits, as when the player looks away.
    if (gameRuns())
        key(widgets().window, Qt::Key_Escape);
}

void GamepadControl::button(int pad, Gamepad::Button button, bool down)
{
    if (pad != playingPad())
        return;
    using B = Gamepad::Button;
    switch (button) {
    case B::Left:
    case B::Up:
    case B::Right:
    case B::Down: {
        constexpr Direction Of[] = {Up, Down, Left, Right}; // in the order of Gamepad::Button
        const Direction d = Of[int(button) - int(B::Up)];
        if (down)
            direction(DPad, d);
        else if (m_heldBy == DPad && m_held == d)
            release();
        return;
    }
    default:
        break;
    }
    if (!down || !looking())
        return;
    if (QWidget *box = pauseBox()) {
        if (button == B::A || button == B::Start)
            key(box, Qt::Key_Return);
        return;
    }
    switch (button) {
    case B::Start:
        if (gameRuns())
            key(widgets().window, Qt::Key_Escape);
        break;
    case B::Back:
        if (gameRuns())
            key(widgets().window, Qt::Key_Delete);
        break;
    case B::A:
        confirm();
        break;
    case B::B:
        if (const PadScreen *screen = frontScreen(); screen && screen->back)
            screen->back->click();
        break;
    default:
        break;
    }
}

void GamepadControl::axis(int pad, Gamepad::Axis axis, int value)
{
    if (pad != playingPad())
        return;
    const int n = axis == Gamepad::Axis::LeftX ? 0 : 1;
    const Direction negative = n == 0 ? Left : Up;
    const Direction positive = n == 0 ? Right : Down;
    Direction now = m_stick[n];
    // Past half the travel it counts; it stops only well inside, so a stick resting near
    // the line does not chatter.
    if (value <= -StickOn)
        now = negative;
    else if (value >= StickOn)
        now = positive;
    else if ((now == negative && value > -StickOff) || (now == positive && value < StickOff))
        now = None;
    if (now == m_stick[n])
        return;
    const Source source = n == 0 ? StickX : StickY;
    m_stick[n] = now;
    if (now != None)
        direction(source, now);
    else if (m_heldBy == source)
        release();
}

void GamepadControl::direction(Source source, Direction direction)
{
    m_heldBy = source;
    m_held = direction;
    step(false);
}

void GamepadControl::release()
{
    m_held = None;
    m_repeat.stop();
}

void GamepadControl::step(bool repeated)
{
    if (m_held == None || !looking() || pauseBox()) {
        release();
        return;
    }
    if (gameRuns())
        key(widgets().window, ArrowKeys[m_held], repeated);
    else
        moveFocus(m_held);
    m_repeat.start(repeated ? repeatInterval() : RepeatDelay);
}

bool GamepadControl::looking()
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    const QWidget *active = QApplication::activeWindow();
    return active && (active == widgets().window || active == pauseBox());
}

QWidget *GamepadControl::pauseBox() const
{
    auto *box = qobject_cast<PauseBox *>(QApplication::activeModalWidget());
    return box && m_resolved && box->parentWidget() == m_widgets.window ? box : nullptr;
}

const GamepadControl::PadScreen *GamepadControl::frontScreen()
{
    for (const PadScreen &screen : widgets().screens) {
        if (screen.panel->isVisible())
            return &screen;
    }
    return nullptr;
}

bool GamepadControl::gameRuns()
{
    const PadScreen *front = frontScreen();
    return front && front->panel == widgets().board && widgets().pursuit->isActive();
}

// The button the pad moved the focus to on the screen in front, if it still has it. A screen
// that comes to the front starts with none, whatever Qt gave the focus to as the last one hid.
QAbstractButton *GamepadControl::padFocus()
{
    const PadScreen *screen = frontScreen();
    if (!screen || screen->panel != m_focusScreen) {
        m_focusScreen = screen ? screen->panel : nullptr;
        m_padFocus = nullptr;
    }
    return m_padFocus && m_padFocus->hasFocus() && m_padFocus->isVisible() ? m_padFocus.data() : nullptr;
}

void GamepadControl::moveFocus(Direction direction)
{
    QAbstractButton *focused = padFocus();
    const PadScreen *screen = frontScreen();
    if (!screen)
        return;
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *button : screen->panel->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus))
            buttons.append(button);
    }
    if (buttons.isEmpty())
        return;
    // In reading order: up and left go back, down and right on.
    std::sort(buttons.begin(), buttons.end(), [](const QAbstractButton *a, const QAbstractButton *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    const qsizetype at = buttons.indexOf(focused);
    const bool on = direction == Right || direction == Down;
    qsizetype next;
    if (at < 0)
        next = on ? 0 : buttons.size() - 1;
    else
        next = (at + (on ? 1 : buttons.size() - 1)) % buttons.size();
    m_padFocus = buttons[next];
    m_padFocus->setFocus(Qt::TabFocusReason);
}

void GamepadControl::confirm()
{
    if (gameRuns())
        return;
    const PadScreen *screen = frontScreen();
    if (padFocus()) {
        // Space presses a focused button, and goes through the window as a key would.
        key(widgets().window, Qt::Key_Space);
    } else if (screen && screen->panel == widgets().menu && widgets().newGame) {
        // The menu's first button is the pad's until it moves: A starts a game at once.
        widgets().newGame->click();
    }
}

void GamepadControl::key(QWidget *window, int key, bool autoRepeat)
{
    // Posted: the key may open the pause box, whose loop must not run inside a pad's read.
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    const QString text = key == Qt::Key_Space    ? QStringLiteral(" ")
                         : key == Qt::Key_Return ? QStringLiteral("\r")
                                                 : QString();
    QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat));
    QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat));
}
