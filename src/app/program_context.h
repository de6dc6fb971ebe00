#pragma once
// Everything the program owns from start to exit, built once by the entry
// point and freely by tests. The program's other single records join it as
// members; code is handed what it needs by reference.

#include "app/command_line.h"
#include "app/shell_state.h"
#include "app/temp_folder.h"
#include "music/music_player.h"
#include "player/list_settings.h"
#include "player/scene_list.h"
#include "plugins/plugin_host.h"
#include "plugins/texture_generators.h"
#include "settings/editor_settings.h"
#include "storage/material_list.h"

#include <memory>
#include <optional>
#include <string>

namespace tessarine::app {

struct ProgramContext {
    ShellState shell;
    // Owns the folder named by shell.tempFolder.
    std::optional<TempFolder> tempFolder;
    settings::EditorSettings editorSettings;
    // The named materials of the object properties dialog: kept for the
    // whole run, whatever scenes come and go.
    storage::MaterialList materials;
    // Where the editor read its settings and writes them back at exit; empty
    // outside the editor, which is the only run mode that keeps them.
    std::string editorSettingsPath;
    // The play list and what to build from it: edited by the scene manager,
    // replaced by the package's in the player.
    player::SceneList sceneList;
    player::ListSettings listSettings;
    // How a screensaver framework runs the show: the options it passed and
    // the window it draws into (none outside player mode).
    HackOptions hack;
    HostWindow hostWindow;
    // Readable once SIGTERM (or SIGINT, SIGHUP) came during the windowed
    // run, which then ends as if asked to; -1 when not watched.
    int terminationNotifier = -1;
    // The music and the procedural textures need the user interface, so the
    // windowed run makes them once it has one and lets them go before it.
    std::unique_ptr<music::MusicPlayer> music;
    std::unique_ptr<plugins::PluginHost> pluginHost;
    // Declared after the host: ending a generator calls into it.
    std::unique_ptr<plugins::TextureGenerators> textureGenerators;
};

} // namespace tessarine::app
