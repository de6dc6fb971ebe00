#pragma once
// The show on every screen: the main window covers the screen it starts
// on, and each other screen gets a window of its own that shows the same
// frame, scaled to fit, as soon as the view has drawn it. The scene runs
// once, in the main view; the other windows only show its back buffer.

namespace tessarine::app {

class MainWindow;

// One full-screen window on every screen but the main window's, owned by
// it. Does nothing without a 3D view.
void mirrorOnEveryScreen(MainWindow& window);

} // namespace tessarine::app
