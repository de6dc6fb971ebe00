#include "storage/scene_io/scene_used_files.h"

#include "storage/scene_io/scene_writer.h"

namespace tessarine::storage {

namespace {

std::string withSeparator(std::string folder)
{
    if (!folder.empty() && !folder.ends_with('/'))
        folder += '/';
    return folder;
}

} // namespace

UsedFileFolders editorUsedFileFolders(const scene::SceneContext& context)
{
    return {withSeparator(context.environment.programFolder), withSeparator(context.environment.tempFolder), {}};
}

UsedFiles scanCurrentScene(scene::SceneContext& context, ProceduralTextureStore& proceduralTextures)
{
    return scanUsedFiles(sceneFileContent(context, proceduralTextures), editorUsedFileFolders(context), context.ui);
}

} // namespace tessarine::storage
