#include "recording/show_source.h"

#include "base/paths.h"
#include "player/list_music.h"
#include "player/package_reader.h"
#include "player/scene_list_file.h"
#include "player/show_file_kind.h"

#include <stdlib.h> // Required for: mkdtemp()

#include <cstdlib>
#include <filesystem>

namespace tessarine::recording {

namespace {

std::string makePrivateFolder()
{
    const char* parent = std::getenv("TMPDIR");
    std::string name = std::string(parent && *parent ? parent : "/tmp") + "/tessarine-XXXXXX";
    return ::mkdtemp(name.data()) ? name + "/" : std::string();
}

} // namespace

ShowSource::~ShowSource()
{
    std::error_code ignored;
    if (!tempFolder.empty())
        std::filesystem::remove_all(tempFolder, ignored);
}

base::Result<std::string> ShowSource::firstScene() const
{
    if (!isList)
        return scenePath;
    const player::SceneList::Scene* first = nullptr;
    const auto entries = scenes.scenes();
    for (const auto& entry : entries) {
        if (entry.slot < player::SceneList::playedSlots && (!first || entry.slot < first->slot))
            first = &entry;
    }
    if (!first)
        return base::fail("the list holds no scene to play");
    return runnerPath(first->path);
}

std::string ShowSource::runnerPath(const std::string& stored) const
{
    return tempFolder + std::string(base::fileName(stored));
}

std::string ShowSource::listMusic(const std::string& sceneFolder) const
{
    return player::findListMusic(settings, {tempFolder, sceneFolder, listFolder});
}

base::Result<std::unique_ptr<ShowSource>> openShowSource(const std::string& input)
{
    auto source = std::make_unique<ShowSource>();
    switch (player::showFileKind(input)) {
    case player::ShowFileKind::mesh:
        return base::fail(input + ": an X file holds a mesh, not a show (tessarine-cli render draws it)");
    case player::ShowFileKind::scene:
        if (!std::filesystem::is_regular_file(input))
            return base::fail(input + ": no such file");
        source->scenePath = input;
        return source;
    case player::ShowFileKind::list: {
        player::SceneList list;
        player::ListSettings settings;
        const base::Status loaded = player::loadSceneListFile(input, list, settings);
        if (!loaded)
            return base::fail(loaded.message());
        return openListSource(list, settings, std::filesystem::absolute(input).parent_path().string() + "/");
    }
    case player::ShowFileKind::package: {
        source->isList = true;
        source->tempFolder = makePrivateFolder();
        if (source->tempFolder.empty())
            return base::fail("no temporary folder to unpack into");
        auto package = player::loadPackage(input, source->tempFolder, false);
        if (!package)
            return base::fail(input + ": " + package.error().message);
        source->scenes = std::move(package->scenes);
        source->settings = std::move(package->settings);
        return source;
    }
    }
    return base::fail(input + ": unknown kind of file");
}

base::Result<std::unique_ptr<ShowSource>> openListSource(const player::SceneList& list,
                                                         const player::ListSettings& settings,
                                                         const std::string& listFolder)
{
    auto source = std::make_unique<ShowSource>();
    source->isList = true;
    source->scenes = list;
    source->settings = settings;
    source->listFolder = listFolder;
    source->tempFolder = makePrivateFolder();
    if (source->tempFolder.empty())
        return base::fail("no temporary folder to copy the scenes into");
    // Each scene where the list names it, else beside the list. One that is
    // in neither place is left out, and the runner's load says so.
    for (const auto& scene : source->scenes.scenes()) {
        const std::string name(base::fileName(scene.path));
        std::error_code error;
        const std::string from = std::filesystem::is_regular_file(scene.path, error) ? scene.path : listFolder + name;
        std::filesystem::copy_file(from, source->tempFolder + name, std::filesystem::copy_options::overwrite_existing,
                                   error);
    }
    return source;
}

} // namespace tessarine::recording
