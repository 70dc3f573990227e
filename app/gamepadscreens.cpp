#include "gamepadscreens.h"

#include "chase.h"
#include "form1.h"
#include "panel.h"

#include <QAbstractButton>

namespace {

QAbstractButton *button(const Form1 &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    Q_ASSERT_X(button, "gamepadScreens", name);
    return button;
}

} // namespace

GamepadControl::Widgets gamepadScreens(Form1 &window)
{
    window.complete();
    GamepadControl::Widgets w;
    w.window = &window;
    w.board = window.Picture[1];
    w.menu = window.Picture[2];
    w.newGame = button(window, "Command1");
    w.pursuit = window.chase->Timer1;
    // Front to back as the panels are drawn; the score and the artwork panels hold no buttons.
    w.screens = {
        {window.Picture[8], button(window, "Command18")},  // victory
        {window.Picture[9], button(window, "Command17")},  // caught
        {window.Picture[10], button(window, "Command16")}, // gave up
        {window.Picture[7], button(window, "Command9")},   // settings: back without saving
        {window.Picture[6], button(window, "Command7")},   // information
        {window.Picture[5], button(window, "Command6")},   // help
        {window.Picture[2], nullptr},                      // menu
        {window.Picture[1], nullptr},                      // board
    };
    return w;
}
