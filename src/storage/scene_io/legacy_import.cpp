#include "storage/scene_io/legacy_import.h"

#include "scene/material_record.h"
#include "scene/mesh_files.h"
#include "storage/legacy_scene.h"
#include "storage/scene_io/scene_loader.h"

#include <string>
#include <vector>

namespace tessarine::storage {

bool importLegacyScene(scene::SceneContext& context, std::string_view path)
{
    const auto newMaterial = scene::encodeMaterialRecord(scene::MaterialRecord{});
    base::Result<LegacyScene> imported = importLegacySceneFile(std::string(path), newMaterial);
    if (!imported) {
        context.ui.showMessage(imported.error().message);
        return false;
    }
    scene::clearScene(context);
    for (const std::string& warning : imported->warnings)
        context.ui.showMessage(warning);

    SceneFileContent& content = imported->content;
    // The old program only took meshes that were there, so a missing one
    // is no news to the user.
    std::erase_if(content.objects, [](const auto& entry) {
        return !scene::existingFile(entry.second.record.fileName);
    });
    std::vector<std::string> skipped; // the image is read whole: nothing goes here
    applySceneFileContent(context, content, nullptr, skipped);
    context.scene.musicFile = imported->musicFile;
    context.scene.musicStereo = imported->musicStereo != 0;
    return true;
}

} // namespace tessarine::storage
