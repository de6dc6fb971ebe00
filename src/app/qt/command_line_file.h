#pragma once
// The scene or play list the desktop opens the editor on ("Open with", a
// double click on a ".TSS" or ".TSL"): a scene is loaded as Load Scene
// loads it, a list goes into the scene manager, which opens on it.

#include "app/program_context.h"

#include <string>

namespace tessarine::app {

class MainWindow;

// Does nothing for an empty tail or a file of another kind; a tail naming
// no file says so as Load Scene does.
void openCommandLineFile(MainWindow& window, ProgramContext& program, const std::string& path);

} // namespace tessarine::app
