#pragma once

#include "boardwidgets.h"

#include <QObject>

class EventTick;
class FocusWatcher;
class KeyboardPreview;
class PauseBox;
class QTimer;

// The chase on the board: new game, the keys, the pursuit and the game tick.
// Every handler reads the state from the widgets and writes it back there.
class Chase : public QObject
{
    Q_OBJECT

public:
    explicit Chase(const BoardWidgets &widgets, QObject *parent = nullptr);

    QTimer *pursuit;          // the policeman's steps
    EventTick *tick;          // the meeting and the coins, after each change
    KeyboardPreview *preview; // key-downs of the main window
    FocusWatcher *focus;      // the player looking away from the window

    void newGame();
    void keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers);
    void pursue();
    void checkBoard();
    void lookedAway();
    void caught();
    void backInSight();
    // A game runs while both game timers do.
    bool isRunning() const;

private:
    void giveUp();
    void pause();

    BoardWidgets w;
    PauseBox *lookAwayBox = nullptr; // the pause box open because the player looked away
    bool waitingForWindow = false;   // paused while minimised, the box still to show
};
