#pragma once
// Reading the command line: the program's own path, the argument text and
// the run mode they select. Pure functions; whether a file exists is asked
// through a predicate so the choice can be tried without files.

#include "player/screen_policy.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::app {

enum class RunMode {
    show,            // play the packaged scene list
    configure,       // the player's settings dialog
    preview,         // the system's preview request: there is no preview
    changePassword,  // the screensaver password change
    authorInfo,      // the show's author information
    configureModule, // the settings dialog of a module file
    playModule,      // play a module file
    editor,
};

struct RunModeChoice {
    RunMode mode = RunMode::editor;
    // The module file of configureModule and playModule.
    std::string modulePath;
    // The window number given after the player's letter; 0 when none.
    int parentWindow = 0;
};

using FileExists = std::function<bool(const std::string& path)>;

// The program's path from a whole process command line: the text between the
// first two double quotes when it starts with one, else the text up to the
// first blank. Only the first 255 characters are looked at. This is how the
// Windows version found itself; Linux asks /proc (programPathOfProcess).
std::string splitProgramPath(std::string_view processCommandLine);

// Linux hands over the arguments already split by the shell, its quotes
// removed; the Windows version got the text after the program name as one
// string. Joining the arguments with single blanks gives that text back, so a
// module path with blanks, passed as one argument, still names its file.
std::string commandTailFromArguments(int argc, const char* const* argv);

// The run mode for a player (own file carries a package) or for the editor.
// Player: the letter after the switch character, lower case only. Editor:
// "--" and a module file configures that module, an existing module file
// plays it, anything else is ignored.
RunModeChoice chooseRunMode(bool playerMode, std::string_view commandTail, const FileExists& fileExists);

// What a desktop screensaver framework (XScreenSaver and the ones that copy
// its hack conventions) passes to the program it runs: where to draw and
// whether to show the frame rate. Taken out of the arguments before the
// run mode is chosen, so "show.ss --root" still names its module.
struct HackOptions {
    bool root = false;          // --root: the framework's window, else the root window
    std::uint32_t windowId = 0; // --window-id ID: draw into this window; 0 when not given
    bool showFps = false;       // --fps
    // --screens span|mirror|each, --all-screens for mirror; none when not
    // given, and the show's own setting holds.
    std::optional<player::ScreenPolicy> screens;
    int frameRate = 0;          // --frame-rate N: frames per second, 1 to 1000; 0: the screen's refresh rate
};

struct HackArguments {
    HackOptions options;
    // The arguments left, the program's name first, as argv gives them.
    std::vector<std::string> rest;
};

// Both "--root" and XScreenSaver's older "-root" are taken, and so for the
// others; an ID is decimal or hexadecimal after "0x". A --window-id whose ID
// is no X window number (missing, zero, past 32 bits) is taken and ignored,
// and so is a --screens word that names no policy.
HackArguments takeHackOptions(int argc, const char* const* argv);

// A frame rate as --frame-rate takes it; 0 for anything but 1 to maxFrameRate.
inline constexpr int maxFrameRate = 1000;
int parseFrameRate(std::string_view text);

// An X window number as the framework writes it ("0x2a00007", "44040199");
// 0 for anything else.
std::uint32_t parseWindowId(std::string_view text);

// Where a show draws. A window given on the command line comes first, then
// XSCREENSAVER_WINDOW (`environmentWindow`, null when unset), then the root
// window for --root; otherwise the show opens its own window.
struct HostWindow {
    enum class Kind { none, window, root };
    Kind kind = Kind::none;
    std::uint32_t id = 0; // the window of Kind::window
    bool operator==(const HostWindow&) const = default;
};
HostWindow chooseHostWindow(const HackOptions& options, const char* environmentWindow);

} // namespace tessarine::app
