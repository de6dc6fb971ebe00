#include "app/editing_commands.h"

#include "animation/object_editing.h"
#include "app/command_ids.h"

namespace tessarine::app {

void installEditingCommands(EditorShell& shell, const animation::Grid& grid)
{
    CommandTable& table = shell.commands();
    scene::SceneContext& scene = shell.sceneContext();
    ShellWindow& window = shell.window();

    table.setHandler(commandAlignToScene, [&scene] { animation::alignToScene(scene); });
    table.setHandler(commandFixToCamera, [&scene, &grid, &window] {
        const engine::FramePtr& frame = scene.selection.selectedFrame;
        const bool usable = frame && !animation::isGridFrame(grid, *frame);
        const bool fixed = animation::fixSelectionToCamera(scene, grid);
        // The selection warning leaves the item as it was.
        if (usable)
            window.setChecked(commandFixToCamera, fixed);
    });
    table.setHandler(commandSaveSceneAsObject, [&scene] {
        // The file the user named and did not get is worth a word.
        if (const base::Status saved = animation::saveSceneAsObject(scene); !saved)
            scene.ui.showMessage(saved.message());
    });
}

void storeGridSettings(const animation::Grid& grid, settings::EditorSettings& settings)
{
    settings.gridSize = grid.settings.gridSize;
    settings.gridCount = grid.settings.gridCount;
    settings.gridColor = static_cast<std::int32_t>(grid.settings.gridColor);
    settings.gridOn = grid.settings.gridOn;
}

} // namespace tessarine::app
