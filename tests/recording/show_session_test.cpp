// The switch from one scene of a list to the next, frame by frame on the
// session's own clock: the frame right after the last one of a scene is
// the next scene's first, objects drawn, with nothing (no black, no empty
// background) between them.

#include "recording/show_session.h"

#include "base/recording_user_interface.h"
#include "player/list_settings.h"
#include "player/scene_list.h"
#include "support/moving_scene.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::recording {
namespace {

constexpr int width = 160;
constexpr int height = 120;
// As the renderer leaves them in memory: red in bits 0..7.
constexpr std::uint32_t firstBackground = 0xFF302010u;  // 0x102030
constexpr std::uint32_t secondBackground = 0xFF104030u; // 0x304010

TEST(ShowSessionSwitch, TheNextScenesFirstFrameFollowsTheLastFrameOfThePrevious)
{
    auto target = openHeadlessTarget(width, height);
    if (!target)
        GTEST_SKIP() << target.error().message;
    support::ScratchFolder folder;
    // The same meshes in both, so the second finds them in the cache.
    constexpr const char* meshes[] = {"teapot.x", "Cube.x"};
    support::writeMeshGridScene(folder.file("one.tss"), meshes, 4, 0x102030);
    support::writeMeshGridScene(folder.file("two.tss"), meshes, 4, 0x304010);
    player::SceneList list;
    ASSERT_TRUE(list.add(folder.file("one.tss")));
    ASSERT_TRUE(list.add(folder.file("two.tss")));
    player::ListSettings settings;
    settings.atEnd = player::AtEnd::GoToFirstScene;

    base::RecordingUserInterface ui;
    const auto session = ShowSession::open(*target, folder.folder(), folder.folder(), ui);
    session->keepKeyPaceAt(100.0);
    ASSERT_TRUE(session->playList(list, settings));

    std::vector<std::uint32_t> shown; // each frame's background
    for (int frame = 0; frame < 160; ++frame) {
        ASSERT_TRUE(session->advanceAndDraw(1.0f));
        const std::vector<std::uint32_t> pixels = target->context->readPixels();
        const std::uint32_t background = pixels.front();
        ASSERT_TRUE(background == firstBackground || background == secondBackground)
            << "frame " << frame << " shows neither scene: " << std::hex << background;
        const auto objects = std::count_if(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p != background; });
        ASSERT_GT(objects, 20) << "frame " << frame << " shows the scene without its objects";
        shown.push_back(background);
    }
    // Both scenes came, and back again: the frames were a switch each way.
    const auto second = std::find(shown.begin(), shown.end(), secondBackground);
    ASSERT_NE(second, shown.end());
    EXPECT_NE(std::find(second, shown.end(), firstBackground), shown.end());
    EXPECT_TRUE(ui.texts(base::UiEventKind::Message).empty());
}

} // namespace
} // namespace tessarine::recording
