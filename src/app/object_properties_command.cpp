#include "app/object_properties_command.h"

#include "app/command_ids.h"
#include "scene/scene.h"
#include "scene/scene_context.h"
#include "scene/scene_object.h"

namespace tessarine::app {

void installObjectPropertiesCommand(CommandTable& table, scene::SceneContext& scene,
                                    storage::MaterialList& materials, ObjectPropertiesDialogMaker makeDialog)
{
    CommandTable::Handler otherwise = table.handler(commandProperties);
    table.setHandler(commandProperties, [&scene, &materials, makeDialog = std::move(makeDialog),
                                         otherwise = std::move(otherwise)] {
        const int slot = scene::findObjectByFrame(scene.scene, scene.selection.selectedFrame.get());
        if (slot < 0) {
            if (otherwise)
                otherwise();
            return;
        }
        scene::SceneObject& object = *scene.scene.objects[static_cast<std::size_t>(slot)];
        const std::unique_ptr<dialogs::ObjectPropertiesDialog> dialog = makeDialog(object);
        if (dialog)
            dialogs::editObjectProperties(scene, object, materials, *dialog);
    });
}

} // namespace tessarine::app
