#pragma once

#include <span>

// Whether a game controller may be plugged in, told from the input devices alone, without SDL:
// SDL2 with its controller subsystem costs some 2 MB, which a game played with the keyboard
// should not carry. Errs on the side of a pad; SDL has the last word.
namespace PadDevices {

// A joystick node of the kernel's (js*, which joydev makes for every pad), or an event device
// (event*) that reports a pad's buttons. Devices that cannot be opened are not counted: SDL could
// not read them either.
bool anyIn(const char *folder = "/dev/input");

// Whether an event device's key bits (EVIOCGBIT(EV_KEY, ...), byte i holding keys 8i to 8i+7)
// hold a joystick's or a gamepad's buttons.
bool reportsPadButtons(std::span<const unsigned char> keyBits);

} // namespace PadDevices
