#include "storage/scene_io/scene_used_files.h"

#include "scene_io_fixture.h"

#include <filesystem>

namespace tessarine::storage {
namespace {

using Paths = std::vector<std::string>;

class SceneUsedFiles : public SceneIoFixture {};

TEST_F(SceneUsedFiles, TheSceneInTheEditorListsEachMeshOnceAndTellsOfAMissingOne)
{
    const std::string cube = writeCube("cube.x");
    const std::string gone = writeCube("gone.x");
    loadObject(cube);
    loadObject(cube);
    loadObject(gone);
    std::filesystem::remove(gone);

    const UsedFiles files = scanCurrentScene(context, store);
    EXPECT_EQ(files.list(UsedFileList::Objects), Paths{std::filesystem::absolute(cube).string()});
    EXPECT_TRUE(files.list(UsedFileList::Textures).empty());
    EXPECT_EQ(messages(), Paths{"Can`t find object :" + gone});
}

} // namespace
} // namespace tessarine::storage
