#pragma once

#include "gamepadcontrol.h"

class Form1;

// The main window's screens as the pad sees them; builds the screens still missing.
GamepadControl::Widgets gamepadScreens(Form1 &window);
