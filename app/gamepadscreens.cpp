#include "gamepadscreens.h"

#include "chase.h"
#include "layout.h"
#include "mainwindow.h"
#include "panel.h"

GamepadControl::Widgets gamepadScreens(MainWindow &window)
{
    window.complete();
    const Layout::Navigation &buttons = window.buttons;
    GamepadControl::Widgets w;
    w.window = &window;
    w.board = window.screens[Screen::Board];
    w.menu = window.screens[Screen::Menu];
    w.newGame = buttons.newGame;
    w.pursuit = window.chase->pursuit;
    // Front to back as the panels are drawn; the score and the artwork panels hold no buttons.
    w.screens = {
        {window.screens[Screen::Victory], buttons.victoryBack},
        {window.screens[Screen::Caught], buttons.caughtBack},
        {window.screens[Screen::GaveUp], buttons.gaveUpBack},
        {window.screens[Screen::Settings], Layout::settingsControls(&window).discard}, // back without saving
        {window.screens[Screen::Information], buttons.informationBack},
        {window.screens[Screen::Help], buttons.helpBack},
        {window.screens[Screen::Menu], nullptr},
        {window.screens[Screen::Board], nullptr},
    };
    return w;
}
