#pragma once
// The back buffer of a view that covers a screen, or the whole desktop, of
// another shape than the display mode: the mode's height and the screen's
// shape, so the picture fills it instead of standing between black bars.
// The status texts keep the mode's scale.

#include "app/display_modes.h"

namespace tessarine::app {

// The widest side a view's back buffer is made with: the least every
// OpenGL 3.3 driver promises, as the main view's first buffer assumes.
inline constexpr int largestBufferSide = 4096;

// `mode` at the shape of width × height. Too wide for the renderer (past
// maxSide) it is scaled down to fit, keeping the shape; an empty screen
// leaves the mode as it is.
DisplayState displayForScreen(const DisplayState& mode, int width, int height, int maxSide);

} // namespace tessarine::app
