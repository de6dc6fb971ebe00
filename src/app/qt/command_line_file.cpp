#include "app/qt/command_line_file.h"

#include "app/command_ids.h"
#include "app/qt/main_window.h"
#include "app/shell_parts.h"
#include "base/format.h"
#include "base/paths.h"
#include "player/scene_list_file.h"

#include <filesystem>
#include <system_error>

namespace tessarine::app {

void openCommandLineFile(MainWindow& window, ProgramContext& program, const std::string& path)
{
    const bool scene = base::hasExtension(path, ".tss");
    const bool list = base::hasExtension(path, ".tsl");
    if (path.empty() || (!scene && !list))
        return;
    base::UserInterface& ui = window.shell().sceneContext().ui;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        ui.showMessage(base::formatMessage("Can`t load file: %s", path));
        return;
    }
    if (scene) {
        if (ShellParts* parts = window.parts())
            parts->loadSceneFile(path);
        return;
    }
    if (const base::Status loaded = player::loadSceneListFile(path, program.sceneList, program.listSettings); !loaded) {
        ui.showMessage(loaded.message());
        return;
    }
    window.shell().dispatch(commandSceneManager);
}

} // namespace tessarine::app
