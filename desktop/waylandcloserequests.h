#pragma once

class QWidget;

// The compositor's close request for a native Wayland window (xdg_toplevel.close).
// Qt 6.8 hands it to the window as a close event, which Qt drops while a modal box
// blocks the window, so closing the game would do nothing until the box is gone
// (Qt 6.4 closed the window itself). The requests are seen on their way into Qt:
// the toplevels' event listeners pass through here.
namespace WaylandCloseRequests {
// Ends the program on a close request for window while a modal box is open; nullptr stops.
void watch(QWidget *window);
} // namespace WaylandCloseRequests
