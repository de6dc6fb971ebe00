#include "app/object_commands.h"

#include "app/command_ids.h"
#include "app/dialogs/light_dialog.h"
#include "base/format.h"
#include "base/user_interface.h"
#include "scene/scene.h"
#include "scene/scene_context.h"
#include "scene/scene_light.h"
#include "scene/scene_object.h"

namespace tessarine::app {
namespace {

scene::SceneObject* selectedObject(scene::SceneContext& scene)
{
    const int slot = scene::findObjectByFrame(scene.scene, scene.selection.selectedFrame.get());
    return slot < 0 ? nullptr : scene.scene.objects[static_cast<std::size_t>(slot)].get();
}

scene::SceneLight* selectedLight(scene::SceneContext& scene)
{
    const int slot = scene::findLightByFrame(scene.scene, scene.selection.selectedFrame.get());
    return slot < 0 ? nullptr : scene.scene.lights[static_cast<std::size_t>(slot)].get();
}

} // namespace

void installObjectCommands(CommandTable& table, scene::SceneContext& scene, ObjectDialogs dialogs)
{
    table.setHandler(commandSaveObject, [&scene] {
        const scene::SceneObject* object = selectedObject(scene);
        if (!object)
            return;
        // The writer's refusal is told: a file the user believes saved and
        // is not there loses their work.
        if (const base::Status saved = scene::saveAsX(scene, *object); !saved)
            scene.ui.showMessage(base::formatMessage("Can`t save file: %s", saved.message()));
    });

    table.setHandler(commandClone, [&scene] {
        const int slot = scene::findObjectByFrame(scene.scene, scene.selection.selectedFrame.get());
        if (slot < 0) {
            base::warnNotSelected(scene.ui);
            return;
        }
        scene::clone(scene, slot);
    });

    table.setHandler(commandGenerateNormals, [&scene, ask = dialogs.creaseAngle] {
        scene::SceneObject* object = selectedObject(scene);
        if (!object)
            return;
        if (!ask) {
            scene::generateNormals(scene, *object);
            return;
        }
        if (const std::optional<std::string> angle = ask(scene::creaseAngleLabel, scene::initialCreaseAngle))
            scene::generateNormalsWithAngle(*object, *angle);
    });

    CommandTable::Handler otherwise = table.handler(commandProperties);
    table.setHandler(commandProperties, [&scene, makeDialog = std::move(dialogs.lightDialog),
                                         otherwise = std::move(otherwise)] {
        scene::SceneLight* light = selectedLight(scene);
        if (!light) {
            if (otherwise)
                otherwise();
            return;
        }
        if (const std::unique_ptr<dialogs::LightDialog> dialog = makeDialog ? makeDialog() : nullptr)
            dialogs::editLight(scene, *light, *dialog);
    });
}

} // namespace tessarine::app
