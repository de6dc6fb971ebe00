// The one frame step every front end runs: what a runtime sets up, that
// its videos follow its clock, that it draws what the scene holds, and that
// the window's runtime leaves the program's scene context as it found it.

#include "runtime/scene_runtime.h"

#include "animation/playback.h"
#include "base/recording_user_interface.h"
#include "engine/viewport.h"
#include "engine/xfile/mesh_cache.h"
#include "plugins/plugin_host.h"
#include "plugins/recording_plugin_user_interface.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "scene/scene_object.h"
#include "support/headless_render.h"
#include "support/moving_scene.h"
#include "support/scratch_folder.h"
#include "video_test_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessarine::runtime {
namespace {

class OwnRuntime : public testing::Test {
protected:
    // A card showing a clip of second colours (15 frames a second), on a
    // runtime whose videos follow m_seconds.
    void SetUp() override
    {
        const std::string folder = m_folder.path().string();
        engine::TestClip clip;
        clip.pattern = engine::ClipPattern::secondColours;
        m_clip = m_folder.file("seconds.avi");
        ASSERT_TRUE(engine::writeTestClip(m_clip, clip));
        m_scenePath = support::writeCardScene(folder, "card.tss", support::CardTexture::video, m_clip);
        RuntimeSetup setup{folder + "/", "", true, 160, 120, [this] { return m_seconds; }};
        m_runtime = std::make_unique<SceneRuntime>(m_ui, std::move(setup));
    }

    const scene::VideoTexture* video() const { return m_runtime->scene().videoTextures.slot(0); }

    support::ScratchFolder m_folder;
    base::RecordingUserInterface m_ui;
    std::string m_clip;
    std::string m_scenePath;
    double m_seconds = 0.0;
    std::unique_ptr<SceneRuntime> m_runtime;
};

TEST_F(OwnRuntime, StartsOnAnEmptySceneShownAsThePlayerShowsIt)
{
    const scene::SceneContext& context = m_runtime->scene();
    EXPECT_TRUE(context.environment.playerMode);
    ASSERT_TRUE(context.frames.sceneFrame && context.frames.cameraFrame && context.frames.viewport);
    EXPECT_EQ(context.frames.viewport->width(), 160u);
    EXPECT_EQ(context.frames.viewport->height(), 120u);
    EXPECT_TRUE(std::none_of(context.scene.objects.begin(), context.scene.objects.end(),
                             [](const auto& object) { return object != nullptr; }));
    // The texture hooks are in place before any scene loads.
    EXPECT_TRUE(context.hooks.applyTexture && context.hooks.loadMeshTexture && context.hooks.dropUnusedVideoTextures);
    EXPECT_TRUE(context.hooks.animationTick);
}

TEST_F(OwnRuntime, VideosFollowTheRuntimesClockFromTheFirstStep)
{
    ASSERT_TRUE(m_runtime->open(m_scenePath));
    ASSERT_TRUE(video() && video()->source) << "the card opened no video";
    EXPECT_EQ(video()->source->position(), -1);

    m_seconds = 5.0; // the loop begins at the first step, whenever that is
    ASSERT_TRUE(m_runtime->advance(0.0f));
    EXPECT_EQ(video()->source->position(), 0);
    m_seconds = 6.5;
    ASSERT_TRUE(m_runtime->advance(0.0f));
    EXPECT_EQ(video()->source->position(), 22); // 1.5 s at 15 frames a second
}

TEST_F(OwnRuntime, PlayingMovesTheKeysByTheSpeedInEveryStep)
{
    ASSERT_TRUE(m_runtime->open(m_scenePath));
    scene::Scene& scene = m_runtime->scene().scene;
    // Loaded in the player: half the stored 0.02.
    EXPECT_FLOAT_EQ(scene.playSpeed, 0.01f);
    animation::play(m_runtime->animation(), scene::PlayMode::playLooping);
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(m_runtime->advance(1.0f));
    EXPECT_NEAR(scene.animTime, 0.03f, 1e-6f);
}

TEST_F(OwnRuntime, DrawsTheVideosPictureOfTheMoment)
{
    support::HeadlessRender gl;
    gl.open(160, 120);
    if (!gl.isOpen())
        return;
    ASSERT_TRUE(m_runtime->open(m_scenePath));
    const auto middleLeft = [&] {
        const std::vector<std::uint32_t> pixels = gl.pixels();
        // Red in bits 0..7: back to 0xRRGGBB.
        const std::uint32_t pixel = pixels[60u * 160u + 70u];
        return (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | (pixel >> 16 & 0xFFu);
    };
    ASSERT_TRUE(m_runtime->advance(0.0f));
    ASSERT_TRUE(m_runtime->draw(gl.device()));
    EXPECT_EQ(middleLeft(), engine::clipSecondColours(0).left);
    m_seconds = 1.5;
    ASSERT_TRUE(m_runtime->advance(0.0f));
    ASSERT_TRUE(m_runtime->draw(gl.device()));
    EXPECT_EQ(middleLeft(), engine::clipSecondColours(1).left);
}

TEST_F(OwnRuntime, SavesWhatItOpenedAndOpensItAgain)
{
    ASSERT_TRUE(m_runtime->open(m_scenePath));
    const std::string copy = m_folder.file("copy.tss");
    ASSERT_TRUE(m_runtime->save(copy));
    ASSERT_TRUE(m_runtime->open(copy));
    const auto& objects = m_runtime->scene().scene.objects;
    ASSERT_TRUE(objects[0]);
    EXPECT_EQ(objects[0]->material.textureFile.text(), m_clip);
    ASSERT_TRUE(video() && video()->source);
}

// The grid scene's objects, copies of five meshes with colours of their
// own, drawn by a runtime that keeps no mesh (each object parses its file)
// and by one whose objects came out of the cache.
TEST(MeshCacheRuntime, AScenesObjectsFromTheCacheDrawTheSamePixels)
{
    support::HeadlessRender gl;
    gl.open(320, 240);
    if (!gl.isOpen())
        return;
    support::ScratchFolder folder;
    const std::string scene = folder.file("grid.tss");
    constexpr const char* meshes[] = {"teapot.x", "tiger.x", "Cube.x", "sphere0.x", "heli.x"};
    support::writeMeshGridScene(scene, meshes, 10);
    base::RecordingUserInterface ui;
    const auto frame = [&](SceneRuntime& runtime) {
        EXPECT_TRUE(runtime.advance(0.0f));
        EXPECT_TRUE(runtime.draw(gl.device()));
        return gl.pixels();
    };
    const RuntimeSetup setup{folder.folder(), "", true, 320, 240, {}};

    SceneRuntime parsing(ui, setup);
    parsing.scene().meshCache.setByteBudget(0);
    ASSERT_TRUE(parsing.open(scene));
    const std::vector<std::uint32_t> parsed = frame(parsing);

    SceneRuntime cached(ui, setup);
    ASSERT_TRUE(cached.open(scene));
    ASSERT_TRUE(cached.open(scene)); // every object now a copy
    const engine::xfile::MeshCache& cache = cached.scene().meshCache;
    EXPECT_EQ(cache.counts().misses, 5u);
    EXPECT_EQ(cache.counts().hits, 15u);
    const std::vector<std::uint32_t> fromCache = frame(cached);

    // Red in bits 0..7; the background is 0x102030.
    const std::uint32_t background = 0xFF302010u;
    const auto shown = std::count_if(parsed.begin(), parsed.end(), [&](std::uint32_t p) { return p != background; });
    EXPECT_GT(shown, 1000) << "the objects are not in view";
    EXPECT_EQ(fromCache, parsed);
}

// The window's context outlives the runtime (its dialogs hold it): the
// runtime's hooks go with the runtime.
TEST(WindowRuntime, LeavesTheProgramsContextWithoutItsHooks)
{
    support::ScratchFolder folder;
    base::RecordingUserInterface ui;
    scene::RecordingColorChooser colors;
    scene::SceneContext context(ui, colors);
    plugins::RecordingPluginUserInterface pluginUi;
    plugins::PluginHost host({folder.path().string() + "/", ""}, plugins::PluginPolicy::Editor, ui, pluginUi);
    plugins::TextureGenerators generators(host);
    {
        SceneRuntime runtime(context, generators);
        EXPECT_EQ(&runtime.scene(), &context);
        EXPECT_TRUE(context.hooks.applyTexture && context.hooks.animationTick);
        // The shell makes the frames and the first scene.
        EXPECT_FALSE(context.frames.sceneFrame);
    }
    EXPECT_FALSE(context.hooks.applyTexture || context.hooks.loadMeshTexture || context.hooks.dropUnusedVideoTextures
                 || context.hooks.animationTick);
}

} // namespace
} // namespace tessarine::runtime
