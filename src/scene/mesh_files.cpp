#include "scene/mesh_files.h"

#include "base/folder_lookup.h"
#include "base/paths.h"
#include "engine/xfile/x_file_reader.h"
#include "scene/scene_context.h"

namespace tessarine::scene {
namespace {

// Textures named in the file go to the scene's texture loader with the
// file's own folder, so a name written relative to the mesh finds its
// picture beside it without the program changing its working folder.
engine::xfile::LoadOptions loadOptions(SceneContext& context, const std::string& file, std::uint32_t colorArgument)
{
    engine::xfile::LoadOptions options;
    if (!context.hooks.loadMeshTexture)
        return options;
    const std::string folder(base::folderOf(file));
    options.loadTexture = [&hook = context.hooks.loadMeshTexture, folder, colorArgument](const std::string& name) {
        return hook ? hook(name, colorArgument, folder) : nullptr;
    };
    return options;
}

} // namespace

std::optional<std::string> findHelperMesh(const SceneEnvironment& environment, std::string_view name,
                                          bool alsoInTempFolder)
{
    if (!environment.programFolder.empty()) {
        if (auto found = base::findInFolder(environment.programFolder, name))
            return found->string();
    }
    if (alsoInTempFolder && !environment.tempFolder.empty()) {
        if (auto found = base::findInFolder(environment.tempFolder, name))
            return found->string();
    }
    return std::nullopt;
}

std::optional<std::string> existingFile(std::string_view path)
{
    if (auto found = base::resolveFile(path))
        return found->string();
    return std::nullopt;
}

engine::FramePtr loadFrameFile(SceneContext& context, std::string_view path, std::uint32_t colorArgument)
{
    if (!context.frames.sceneFrame)
        return nullptr;
    const std::optional<std::string> file = existingFile(path);
    if (!file)
        return nullptr;
    auto loaded = engine::xfile::loadXFileIntoFrame(*file, *context.frames.sceneFrame,
                                                   loadOptions(context, *file, colorArgument));
    if (!loaded)
        return nullptr;
    return *loaded;
}

engine::MeshBuilderPtr loadMeshes(SceneContext& context, std::string_view path, std::uint32_t colorArgument)
{
    const std::optional<std::string> file = existingFile(path);
    if (!file)
        return nullptr;
    auto loaded = context.meshCache.load(*file, loadOptions(context, *file, colorArgument).loadTexture,
                                         engine::xfile::MeshCache::FileMaterials::leftOut);
    if (!loaded)
        return nullptr;
    return *loaded;
}

bool loadMeshFile(SceneContext& context, engine::MeshBuilder& builder, std::string_view path,
                  std::uint32_t colorArgument)
{
    const std::optional<std::string> file = existingFile(path);
    if (!file)
        return false;
    return engine::xfile::loadXFileIntoMeshBuilder(*file, builder, loadOptions(context, *file, colorArgument)).ok();
}

} // namespace tessarine::scene
