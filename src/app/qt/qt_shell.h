#pragma once
// The windowed run of the program: the Qt application, the helper-mesh
// check of the editor, the scene and the main window, and the loop.

#include "app/command_line.h"
#include "app/program_context.h"

#include <functional>
#include <string>

namespace tessarine::base {
class UserInterface;
}
namespace tessarine::plugins {
class PluginUserInterface;
}
namespace tessarine::scene {
struct SceneContext;
}

namespace tessarine::app {

class MainWindow;

// Asks for OpenGL 3.3 core for every window; must run before the
// application object exists.
void requestOpenGlFormat();

// The helper mesh that is missing from the program folder, first in the
// order they are checked, or empty when all are there.
std::string missingHelperMesh(const std::string& programFolder);

// The program's music player and plug-in host with its texture generators,
// made once the user interface and the scene exist (policy by run mode),
// and let go again before they end.
void startProgramParts(ProgramContext& program, const RunModeChoice& choice, scene::SceneContext& scene,
                       base::UserInterface& ui, plugins::PluginUserInterface& pluginUi);
void endProgramParts(ProgramContext& program);

// The editor, a show or a module, or the player's settings and author
// information (player_run.h): runs until the loop or dialog ends and
// answers the exit code. Fits runTessarine's WindowedRun.
int runWindowed(ProgramContext& program, const RunModeChoice& choice);

// runWindowed, with `started` called once the main window is shown and
// before the loop runs: how a test drives the whole program from inside.
using WindowStarted = std::function<void(MainWindow& window, scene::SceneContext& scene)>;
int runWindowedWith(ProgramContext& program, const RunModeChoice& choice, const WindowStarted& started);

} // namespace tessarine::app
