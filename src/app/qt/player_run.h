#pragma once
// The player's runs under Qt: the show (a packaged program's own package
// or a module file played) in a full-screen window driven by the list
// runner, and the runs that end without one: the settings dialog of a
// show or module, and its author information.

#include "app/command_line.h"
#include "app/program_context.h"
#include "app/qt/qt_shell.h"
#include "player/player_settings.h"

#include <memory>

namespace tessarine::scene {
struct SceneContext;
}

namespace tessarine::app {

class MainWindow;
class QtUserInterface;

// The run modes this file runs: every one but the editor.
bool isPlayerRun(RunMode mode);

// A player run; the QApplication must not exist yet. `started` as for
// runWindowedWith (a show only).
int runPlayer(ProgramContext& program, const RunModeChoice& choice, const WindowStarted& started);

// The show's window: without menus and bars, on the screen the pointer is
// on, full screen, the back buffer at the player settings' mode, the
// cursor hidden. All of the window's making is here, so that a window to
// draw into can be handed in.
std::unique_ptr<MainWindow> openShowWindow(ProgramContext& program, scene::SceneContext& scene, QtUserInterface& ui,
                                           const player::PlayerSettings& settings);

// The extracted author information in the desktop's viewer, when it is a
// text, picture or web page; anything else is not opened.
void showAuthorInfo(const ProgramContext& program);

} // namespace tessarine::app
