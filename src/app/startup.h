#pragma once
// The start of the program up to the run-mode branch, and the step of the
// exit that clears the temporary folder. The window, the engine and the loop
// come after this and are not started here yet.

#include "app/command_line.h"
#include "app/program_context.h"
#include "base/result.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace tessarine::app {

// The running executable: /proc/self/exe's target, or argv[0] when /proc
// cannot say.
std::string programPathOfProcess(const char* argv0);

struct StartupArguments {
    std::string programPath;
    std::string commandTail;
    // Where the temporary folder is made; empty for $TMPDIR or /tmp.
    std::filesystem::path tempParent;
    // The user's config folder (for the editor settings) and data folder (for
    // the desktop's file association), with a trailing '/'; empty for the XDG
    // defaults.
    std::string configFolder;
    std::string dataHome;
    // What a screensaver framework passed beside the command tail.
    HackOptions hack;
};

// Stores the tail and the program path, detects player mode, finds the
// program folder and registers the module file type outside it, creates the
// temporary folder and chooses the run mode. A module to play turns the start
// into player mode here; the editor loads its settings.
base::Result<RunModeChoice> startShell(ProgramContext& context, const StartupArguments& arguments,
                                       const FileExists& fileExists);

// The editor saves its settings; then the temporary folder is emptied and
// removed by the exit rule.
void shutDownShell(ProgramContext& context);

// The run mode in a few words: "the editor", "play module /x/y.ss".
std::string describeRunMode(const RunModeChoice& choice);

// Runs a mode with a window or dialog (the editor, the show, a module to
// play, the player's settings and author information) and answers the exit
// code; the shutdown that follows is runTessarine's.
using WindowedRun = std::function<int(ProgramContext& context, const RunModeChoice& choice)>;

// The program: starts, runs the window of the chosen mode through
// `runWindow` and shuts down again. Without `runWindow` it says on `out`
// which run mode it would enter.
// Failures go to `err`.
int runTessarine(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                 const WindowedRun& runWindow = {});
// The same from arguments already taken apart: how a test starts a packaged
// program it did not start as a process.
int runTessarine(const StartupArguments& arguments, std::FILE* out, std::FILE* err,
                 const WindowedRun& runWindow = {});

} // namespace tessarine::app
