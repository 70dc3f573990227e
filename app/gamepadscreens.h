#pragma once

#include "gamepadcontrol.h"

class MainWindow;

// The main window's screens as the pad sees them; builds the screens still missing.
GamepadControl::Widgets gamepadScreens(MainWindow &window);
