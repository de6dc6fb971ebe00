#include "app/startup.h"

#include "app/player_detection.h"
#include "app/program_folder.h"
#include "app/termination_signals.h"
#include "base/files.h"
#include "base/xdg_folders.h"
#include "settings/editor_settings.h"
#include "settings/file_association.h"

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tessarine::app {
namespace {

void printUsage(std::FILE* out)
{
    std::fputs("usage: tessarine [FILE.ss | --FILE.ss] [--root | --window-id ID] [--fps] [--screens span|mirror|each]\n"
               "                 [--frame-rate N]\n\n"
               "  (nothing)        start the editor\n"
               "  FILE.ss          play the module file\n"
               "  --FILE.ss        change the module file's player settings\n\n"
               "As a screensaver hack (XScreenSaver):\n"
               "  --root           draw into $XSCREENSAVER_WINDOW, else the root window\n"
               "  --window-id ID   draw into window ID (decimal, or hexadecimal after 0x)\n"
               "  --fps            show the frame rate\n"
               "  --frame-rate N   show N frames a second (1 to 1000), not the screen's rate\n\n"
               "On several monitors (a show of its own, not in a framework's window):\n"
               "  --screens span   one view over the whole desktop\n"
               "  --screens mirror the same picture on every screen (also --all-screens)\n"
               "  --screens each   every screen its own view of the scene\n",
               out);
}

// A folder given by the caller, else the XDG one; empty when neither is known
// (no home folder), and the step that needs it is then left out silently.
std::string folderOrDefault(const std::string& given, base::Result<std::string> (*fallback)())
{
    if (!given.empty())
        return given;
    base::Result<std::string> folder = fallback();
    return folder ? *folder : std::string();
}

} // namespace

std::string programPathOfProcess(const char* argv0)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !self.empty())
        return self.string();
    return argv0 ? argv0 : "";
}

base::Result<RunModeChoice> startShell(ProgramContext& context, const StartupArguments& arguments,
                                       const FileExists& fileExists)
{
    ShellState& shell = context.shell;
    shell.commandTail = arguments.commandTail;
    shell.programPath = arguments.programPath;
    shell.playerMode = detectPlayerMode(shell.programPath);
    // A packaged show carries everything it needs; only the editor and the
    // module player look beside the executable.
    if (!shell.playerMode) {
        shell.programFolder = findProgramFolder(shell.programPath);
        if (const std::string dataHome = folderOrDefault(arguments.dataHome, base::dataHome); !dataHome.empty())
            settings::registerFileType("SS", shell.programPath, shell.playerMode, dataHome);
    }

    base::Result<TempFolder> folder =
        arguments.tempParent.empty() ? TempFolder::create() : TempFolder::createIn(arguments.tempParent);
    if (!folder)
        return folder.error();
    context.tempFolder.emplace(std::move(*folder));
    shell.tempFolder = context.tempFolder->path();

    RunModeChoice choice = chooseRunMode(shell.playerMode, shell.commandTail, fileExists);
    if (choice.mode == RunMode::playModule)
        shell.playerMode = true;
    if (choice.mode == RunMode::editor) {
        if (const std::string config = folderOrDefault(arguments.configFolder, base::configFolder); !config.empty()) {
            context.editorSettingsPath = config + std::string(settings::editorSettingsFileName);
            // Without a writable config folder the editor runs on the defaults.
            (void)settings::loadEditorSettings(context.editorSettings, shell.programFolder,
                                               context.editorSettingsPath);
        }
    }
    return choice;
}

void shutDownShell(ProgramContext& context)
{
    if (!context.editorSettingsPath.empty())
        (void)settings::saveEditorSettings(context.editorSettings, context.shell.programFolder,
                                           context.editorSettingsPath);
    if (context.tempFolder)
        context.tempFolder->removeAtExit();
}

std::string describeRunMode(const RunModeChoice& choice)
{
    switch (choice.mode) {
    case RunMode::show: return "the show (player)";
    case RunMode::configure: return "configure (player)";
    case RunMode::preview: return "preview (player)";
    case RunMode::changePassword:
        if (choice.parentWindow == 0)
            return "change password (player)";
        return "change password for window " + std::to_string(choice.parentWindow) + " (player)";
    case RunMode::authorInfo: return "author information (player)";
    case RunMode::configureModule: return "configure module " + choice.modulePath;
    case RunMode::playModule: return "play module " + choice.modulePath;
    case RunMode::editor: return "the editor";
    }
    return "the editor";
}

int runTessarine(int argc, const char* const* argv, std::FILE* out, std::FILE* err, const WindowedRun& runWindow)
{
    StartupArguments arguments;
    arguments.programPath = programPathOfProcess(argc > 0 ? argv[0] : nullptr);
    // What a screensaver framework adds is not part of the tail.
    const HackArguments hack = takeHackOptions(argc, argv);
    std::vector<const char*> rest;
    for (const std::string& argument : hack.rest)
        rest.push_back(argument.c_str());
    arguments.commandTail = commandTailFromArguments(static_cast<int>(rest.size()), rest.data());
    arguments.hack = hack.options;
    return runTessarine(arguments, out, err, runWindow);
}

int runTessarine(const StartupArguments& arguments, std::FILE* out, std::FILE* err, const WindowedRun& runWindow)
{
    // A packaged show takes any tail as its own; only the editor answers --help.
    if (arguments.commandTail == "--help" && !detectPlayerMode(arguments.programPath)) {
        printUsage(out);
        return 0;
    }

    ProgramContext context;
    const base::Result<RunModeChoice> choice = startShell(context, arguments, base::isRegularFile);
    if (!choice) {
        std::fprintf(err, "tessarine: %s\n", choice.error().message.c_str());
        return 1;
    }
    // There is no preview, and the password is the screen locker's: both
    // modes end here.
    const bool nothingToDo = choice->mode == RunMode::preview || choice->mode == RunMode::changePassword;
    context.hack = arguments.hack;
    if (context.shell.playerMode)
        context.hostWindow = chooseHostWindow(arguments.hack, std::getenv("XSCREENSAVER_WINDOW"));
    if (runWindow && !nothingToDo) {
        const TerminationSignals termination;
        context.terminationNotifier = termination.notifier();
        const int status = runWindow(context, *choice);
        shutDownShell(context);
        return status;
    }
    if (!runWindow)
        std::fprintf(out, "tessarine: would start %s\n", describeRunMode(*choice).c_str());
    shutDownShell(context);
    return 0;
}

} // namespace tessarine::app
