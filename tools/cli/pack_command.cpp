// tessarine-cli pack: the scene manager's "Make" without a window. The list
// file gives the scenes and the settings; --out stands for the output file
// entered in the dialog, and the kind for the checked radio button.

#include "command.h"

#include "base/terminal_user_interface.h"
#include "player/package_builder.h"
#include "player/scene_list_file.h"
#include "player/screensaver_hack.h"
#include "program_files.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::cli {
namespace {

// "ss" is the bare module file the player opens; the other three are the
// dialog's kinds, the installer ones written as ".run" beside --out (".exe"
// with --windows-name).
enum class PackKind { Exe, Installer, Module, ModuleFile };

std::optional<PackKind> packKind(std::string_view name)
{
    if (name == "exe")
        return PackKind::Exe;
    if (name == "installer")
        return PackKind::Installer;
    if (name == "module")
        return PackKind::Module;
    if (name == "ss")
        return PackKind::ModuleFile;
    return std::nullopt;
}

int usage()
{
    std::fputs("usage: tessarine-cli pack LIST.TSL --kind exe|installer|module|ss [--out PATH]\n"
               "                          [--program PATH] [--program-folder DIR] [--xscreensaver] [--windows-name]\n",
               stderr);
    return 2;
}

// The settings file XScreenSaver reads, beside a packaged screensaver, and
// the line to add to ~/.xscreensaver.
int writeScreensaverHack(const std::string& made, const std::string& program, const std::string& showName,
                         base::UserInterface& ui)
{
    std::error_code error;
    const std::filesystem::path show = std::filesystem::absolute(made, error);
    const std::string player = program.empty() ? std::string() : std::filesystem::absolute(program, error).string();
    const base::Result<player::ScreensaverHack> hack = player::screensaverHack(show.string(), player, showName);
    if (!hack) {
        ui.showMessage(hack.error().message);
        return 1;
    }
    // A module plays under the player's own settings file.
    if (!program.empty()) {
        std::printf("%s", player::hackInstructions(*hack, {}).c_str());
        return 0;
    }
    const base::Result<std::string> xml = player::writeHackSettings(*hack, show.parent_path().string());
    if (!xml) {
        ui.showMessage(xml.error().message);
        return 1;
    }
    std::printf("%s\n%s", xml->c_str(), player::hackInstructions(*hack, *xml).c_str());
    return 0;
}

} // namespace

int runPack(std::span<char* const> args)
{
    std::string listPath;
    std::optional<PackKind> kind;
    std::optional<std::string> out;
    std::string program = defaultPlayerProgram();
    std::optional<std::string> programFolder;
    bool xscreensaver = false;
    player::InstallerName installerName = player::InstallerName::run;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--kind" && hasValue) {
            if (!(kind = packKind(args[++i])))
                return usage();
        } else if (arg == "--out" && hasValue) {
            out = args[++i];
        } else if (arg == "--program" && hasValue) {
            program = args[++i];
        } else if (arg == "--program-folder" && hasValue) {
            programFolder = args[++i];
        } else if (arg == "--xscreensaver") {
            xscreensaver = true;
        } else if (arg == "--windows-name") {
            installerName = player::InstallerName::exe;
        } else if (listPath.empty() && !arg.starts_with("--")) {
            listPath = arg;
        } else {
            return usage();
        }
    }
    if (listPath.empty() || !kind)
        return usage();
    // Installers are run once, not by the screensaver framework.
    if (xscreensaver && *kind != PackKind::Exe && *kind != PackKind::ModuleFile)
        return usage();

    base::TerminalUserInterface ui;
    player::SceneList scenes;
    player::ListSettings settings;
    if (const base::Status loaded = player::loadSceneListFile(listPath, scenes, settings); !loaded) {
        ui.showMessage(loaded.message());
        return 1;
    }
    if (out)
        settings.outputFile = *out;

    player::PackageSources sources;
    sources.programImage = program;
    sources.programFolder = programFolder ? *programFolder : programFolderOf(program);
    if (!sources.programFolder.ends_with('/'))
        sources.programFolder += '/';
    // No temporary folder: nothing has been unpacked for this run.

    const base::Result<std::string> made = [&] {
        switch (*kind) {
        case PackKind::Exe:
            return player::makePackage(player::OutputKind::ScreensaverOrDemo, scenes, settings, sources, ui);
        case PackKind::Installer:
            return player::makePackage(player::OutputKind::Installer, scenes, settings, sources, ui, {}, installerName);
        case PackKind::Module:
            return player::makePackage(player::OutputKind::Module, scenes, settings, sources, ui, {}, installerName);
        case PackKind::ModuleFile:
            break;
        }
        return player::makeModuleFile(settings.outputFile, scenes, settings, sources, ui);
    }();
    if (!made)
        return 1;
    std::printf("%s\n", made->c_str());
    return xscreensaver ? writeScreensaverHack(*made, *kind == PackKind::ModuleFile ? program : "", settings.showName, ui)
                        : 0;
}

} // namespace tessarine::cli
