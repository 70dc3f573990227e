#pragma once

#include "gamepad.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

// A game controller does what the keys do. In a running game the D-pad and the left stick are the
// arrow keys, Start is Esc and Back is Delete; on the pause box Start or A is its OK; on the other
// screens the D-pad moves the focus between the screen's buttons, A presses the focused one and B
// the screen's way back. One pad plays at a time, and only while the window is the active one.
class GamepadControl : public QObject
{
    Q_OBJECT

public:
    struct PadScreen
    {
        QWidget *panel = nullptr;
        QAbstractButton *back = nullptr; // B; none on the menu and the board
    };
    struct Widgets
    {
        QWidget *window = nullptr;
        QWidget *board = nullptr;
        QWidget *menu = nullptr;
        QAbstractButton *newGame = nullptr; // what A presses on the menu before a button has the focus
        const QTimer *pursuit = nullptr;    // runs while a game runs
        std::vector<PadScreen> screens;     // the panels with buttons, front to back as drawn
    };

    static constexpr int RepeatDelay = 500; // ms, as a held key's
    // The stick counts past half its travel and stops counting below 40 %.
    static constexpr int StickOn = 16384;
    static constexpr int StickOff = 13107;

    // The widgets are asked for at the first input: the screens behind the menu may come later.
    explicit GamepadControl(std::function<Widgets()> widgets, QObject *parent = nullptr);

    // Takes the pads' inputs, and reads them only while the application is active; SDL2 is
    // loaded the first time it is.
    void follow(Gamepad *pads);

    // The pad that plays, or -1.
    int playingPad() const { return m_pads.empty() ? -1 : m_pads.front(); }

public slots:
    void padAdded(int pad);
    void padRemoved(int pad);
    void button(int pad, Gamepad::Button button, bool down);
    void axis(int pad, Gamepad::Axis axis, int value);

private:
    enum Direction { None = -1, Left, Up, Right, Down };
    // What holds a direction down: a D-pad button or a stick axis.
    enum Source { DPad, StickX, StickY };

    const Widgets &widgets();
    bool looking();
    QWidget *pauseBox() const;
    const PadScreen *frontScreen();
    bool gameRuns();
    void direction(Source source, Direction direction);
    void release();
    void step(bool repeated);
    QAbstractButton *padFocus();
    void moveFocus(Direction direction);
    void confirm();
    void key(QWidget *window, int key, bool autoRepeat = false);

    std::function<Widgets()> m_resolve;
    Widgets m_widgets;
    bool m_resolved = false;
    std::vector<int> m_pads; // in the order they came
    Direction m_stick[2] = {None, None};
    Source m_heldBy = DPad;
    Direction m_held = None;
    QTimer m_repeat;
    QWidget *m_focusScreen = nullptr;
    QPointer<QAbstractButton> m_padFocus;
};
