#include "scene_snapshot.h"

#include "animation/playback.h"
#include "base/paths.h"
#include "base/terminal_user_interface.h"
#include "player/package_reader.h"
#include "runtime/scene_runtime.h"
#include "scene/scene.h"

#include <stdlib.h> // Required for: mkdtemp()

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tessarine::cli {

namespace {

// Removes the folder and what was unpacked into it on every way out.
class PrivateFolder {
public:
    PrivateFolder()
    {
        const char* parent = std::getenv("TMPDIR");
        std::string name = std::string(parent && *parent ? parent : "/tmp") + "/tessarine-XXXXXX";
        if (::mkdtemp(name.data()))
            m_path = name + "/";
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

base::Status drawScene(HeadlessTarget& target, const std::string& scenePath, const std::string& programFolder,
                       const std::string& tempFolder, const SnapshotOptions& options)
{
    base::TerminalUserInterface ui;
    runtime::SceneRuntime show(ui, {programFolder, tempFolder, true, target.width, target.height, {}});
    const bool legacy = base::hasExtension(scenePath, ".scn");
    // A refused import has said why and leaves the scene empty.
    if (!show.open(scenePath) && !legacy)
        return base::fail(scenePath + ": the scene could not be loaded");
    // The loader takes what is whole in a damaged file, which for a file that
    // is no scene at all is nothing: the icon says more than the background.
    const auto& objects = show.scene().scene.objects;
    if (options.emptyIsFailure
        && std::none_of(objects.begin(), objects.end(), [](const auto& object) { return object != nullptr; }))
        return base::fail(scenePath + ": the scene shows no object");
    // Everything posed for the moment asked; key 0 is the show's first frame.
    // The scene does not play, so the step moves nothing the keys placed:
    // it brings the videos, the procedural textures and the scrolling to
    // that first frame, as the player's first frame shows them.
    animation::setAnimationTime(show.scene(), options.animationTime);
    if (!show.advance(0.0f) || !show.draw(*target.device))
        return base::fail("Rendering failed.");
    return {};
}

} // namespace

base::Status renderSceneSnapshot(HeadlessTarget& target, const std::string& scenePath, const std::string& programFolder,
                                 const SnapshotOptions& options)
{
    return drawScene(target, scenePath, programFolder, {}, options);
}

base::Status renderPackageSnapshot(HeadlessTarget& target, const std::string& packagePath,
                                   const std::string& programFolder)
{
    const PrivateFolder folder;
    if (folder.path().empty())
        return base::fail("no temporary folder to unpack into");
    auto package = player::loadPackage(packagePath, folder.path(), false);
    if (!package)
        return base::fail(packagePath + ": " + package.error().message);
    // The scene the runner plays first: the lowest slot it plays.
    const player::SceneList::Scene* first = nullptr;
    const auto scenes = package->scenes.scenes();
    for (const auto& entry : scenes) {
        if (entry.slot < player::SceneList::playedSlots && (!first || entry.slot < first->slot))
            first = &entry;
    }
    if (!first)
        return base::fail(packagePath + ": the package holds no scene to show");
    return drawScene(target, first->path, programFolder, folder.path(), {});
}

} // namespace tessarine::cli
