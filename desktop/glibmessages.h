#pragma once

// GLib's messages, from the desktop's dialogs (GTK's platform theme) and the libraries below
// them (AT-SPI, dconf), follow Qt's: a program that drops Qt's drops these too. GLib is not
// linked for it: the writer is installed through the GLib already loaded, by Qt or the theme.
namespace GLibMessages {

// From now on GLib's messages are dropped, but for fatal ones; false while no GLib is loaded,
// and then nothing is done. Once done, later calls do nothing.
bool discard();

} // namespace GLibMessages
