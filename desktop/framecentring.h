#pragma once

class QWidget;

// Centres a window that is not shown yet on its screen, frame included, where
// the X11 window manager tells the frame it will draw around it: before it is
// mapped (_NET_REQUEST_FRAME_EXTENTS, answered in _NET_FRAME_EXTENTS), or else
// once, as it frames it. Window managers put the frame's corner where the
// window asks to be, so without the frame's size the window sits a title bar
// low. Elsewhere (no X11, a window manager that does not tell, or not in
// time) the window is left where it is.
namespace FrameCentring {

void centre(QWidget &window);

} // namespace FrameCentring
