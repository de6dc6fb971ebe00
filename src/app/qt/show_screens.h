#pragma once
// Where a show appears when it has the screens to itself (no screensaver
// framework gave it a window): on the screen it starts on, over the whole
// desktop, mirrored on every screen, or with a view of its own on each.

#include "player/screen_policy.h"

class QScreen;

namespace tessarine::app {

class MainWindow;

// Shows the player's window on `home` (the screen under the pointer) as
// the policy says, with the windows of the other screens. For span and
// each, the back buffer takes the shape it covers (screen_layout.h).
void showOnScreens(MainWindow& window, QScreen* home, player::ScreenPolicy policy);

} // namespace tessarine::app
