#include "app/qt/scene_manager_command.h"

#include "app/command_ids.h"
#include "app/qt/dialogs/scene_manager_dialog.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_user_interface.h"
#include "app/shell_parts.h"

namespace tessarine::app {

void installSceneManagerCommand(MainWindow& window, ProgramContext& program, QtUserInterface& ui)
{
    window.shell().commands().setHandler(commandSceneManager, [&window, &program, &ui] {
        SceneManagerActions actions;
        actions.sources.programFolder = program.shell.programFolder;
        actions.sources.tempFolder = program.shell.tempFolder;
        // The running executable itself, even when its file was replaced
        // since it started.
        actions.sources.programImage = "/proc/self/exe";
        actions.loadScene = [&window](const std::string& path) {
            if (ShellParts* parts = window.parts())
                (void)parts->runtime().open(path);
        };
        SceneManagerDialog dialog(&window, ui, program.sceneList, program.listSettings, std::move(actions));
        dialog.exec();
    });
}

} // namespace tessarine::app
