// The scene's procedural texture slots in step with the generators: what
// objects find by "*" and an id, what a new scene ends, what "Setup" hands
// the objects, and a card textured by the plasma plug-in drawn by the real
// renderer.

#include "plugins/scene_generators.h"

#include "engine/gl/device.h"
#include "engine/headless/headless_context.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "scene/scene_object.h"
#include "scene/textures.h"
#include "support/plugin_test_support.h"
#include "support/scene_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::plugins {
namespace {

class SceneGeneratorsTest : public PluginFixture {
protected:
    SceneGeneratorsTest() : m_context(ui, m_colors) {}

    void SetUp() override
    {
        PluginFixture::SetUp();
        installPlugin("recording", "recording.ptx");
        m_context.frames.sceneFrame = engine::Frame::create();
        const engine::FramePtr rig = engine::Frame::create(*m_context.frames.sceneFrame);
        m_context.frames.cameraFrame = engine::Frame::create(*rig);
        m_context.frames.viewport = std::make_shared<engine::Viewport>(m_context.frames.cameraFrame, 800, 600);
        // The helper meshes a picture card is made from.
        m_context.environment.programFolder = std::string(TESSARINE_RESOURCES) + "/";
        support::installTextureHooks(m_context);
        scene::newScene(m_context);
        m_bridge = std::make_unique<SceneGenerators>(generators(), m_context);
    }
    void TearDown() override
    {
        m_bridge.reset();
        PluginFixture::TearDown();
    }

    // A recording generator with an id of its own; its slot.
    std::size_t addRecording()
    {
        const std::int32_t slot = generators().addGenerator(programFolder() + "plugins/recording.ptx");
        EXPECT_GE(slot, 0);
        generators().drawGeneratorId(static_cast<std::size_t>(slot));
        return static_cast<std::size_t>(slot);
    }

    // A picture card whose texture is "*" + `generatorId`.
    scene::SceneObject& card(std::int32_t generatorId, int pictureSide = 64)
    {
        const std::string picture = programFolder() + "card" + std::to_string(m_cards++) + ".bmp";
        writeFile(picture, solidBmp(static_cast<std::uint32_t>(pictureSide), static_cast<std::uint32_t>(pictureSide),
                                    0x808080));
        const int slot = scene::loadObject(m_context, picture);
        EXPECT_GE(slot, 0) << testing::PrintToString(messages());
        static scene::SceneObject none;
        if (slot < 0)
            return none;
        scene::SceneObject& object = *m_context.scene.objects[static_cast<std::size_t>(slot)];
        object.material.useTexture = 1;
        scene::setProceduralTexture(object.material, generatorId);
        EXPECT_EQ(scene::applyTexture(m_context, object), scene::textureApplied) << testing::PrintToString(messages());
        return object;
    }

    const scene::TextureGeneratorInstance* shown(std::size_t slot) const
    {
        return m_context.scene.textureGenerators[slot].get();
    }

    scene::RecordingColorChooser m_colors;
    scene::SceneContext m_context;
    std::unique_ptr<SceneGenerators> m_bridge;
    int m_cards = 0;
};

TEST_F(SceneGeneratorsTest, TheScenesSlotsShowTheGeneratorsOfTheSameSlots)
{
    for (int i = 0; i < 3; ++i)
        addRecording();
    generators().setEnabled(2, false);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        ASSERT_NE(shown(slot), nullptr) << slot;
        EXPECT_EQ(shown(slot)->instanceNumber(), static_cast<std::uint32_t>(at(slot).generatorId));
        EXPECT_EQ(shown(slot)->texture(), at(slot).texture);
        EXPECT_EQ(shown(slot)->displayLine(), generators().displayLine(slot));
    }
    EXPECT_EQ(shown(2)->displayLine(), "recording (recording)  - Disabled");
    EXPECT_EQ(shown(3), nullptr);

    const std::int32_t third = at(2).generatorId;
    generators().deleteGenerator(1);
    ASSERT_NE(shown(1), nullptr);
    EXPECT_EQ(shown(1)->instanceNumber(), static_cast<std::uint32_t>(third));
    EXPECT_EQ(shown(2), nullptr);
    generators().deleteAll();
    EXPECT_EQ(shown(0), nullptr);
}

TEST_F(SceneGeneratorsTest, GeneratorsReadFromAFileAreInTheScenesSlotsWithTheirIds)
{
    ASSERT_TRUE(generators().readBlock(sceneBlock({{"recording.ptx", "lava", 321}, {"recording.ptx", "sea", -7}})));
    ASSERT_NE(shown(1), nullptr);
    EXPECT_EQ(shown(0)->instanceNumber(), 321u);
    EXPECT_EQ(shown(1)->instanceNumber(), static_cast<std::uint32_t>(-7));
    EXPECT_EQ(card(-7).texture, at(1).texture);
}

TEST_F(SceneGeneratorsTest, ANewSceneEndsEveryGeneratorAndTheSlotsFillAgainAfterwards)
{
    for (int i = 0; i < 3; ++i)
        addRecording();
    const PluginLibrary* library = at(0).library;
    clearCalls(at(0));
    scene::newScene(m_context);
    EXPECT_EQ(generators().count(), 0u);
    EXPECT_EQ(calls(library), "pDelete(100) pDelete(101) pDelete(102) ");
    EXPECT_EQ(shown(0), nullptr);

    addRecording();
    ASSERT_NE(shown(0), nullptr);
    EXPECT_EQ(shown(0)->texture(), at(0).texture);
}

TEST_F(SceneGeneratorsTest, AnObjectShowsTheTextureOfTheGeneratorItsNameRefersTo)
{
    addRecording();
    const std::size_t second = addRecording();
    const scene::SceneObject& object = card(at(second).generatorId);
    EXPECT_EQ(object.texture, at(second).texture);
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());

    // No generator of that id: the reference is broken, and said so.
    std::int32_t unused = 0;
    while (unused == at(0).generatorId || unused == at(1).generatorId)
        ++unused;
    scene::SceneObject& broken = *m_context.scene.objects[static_cast<std::size_t>(object.slotIndex)];
    scene::setProceduralTexture(broken.material, unused);
    EXPECT_EQ(scene::applyTexture(m_context, broken), scene::textureRefused);
    EXPECT_EQ(messages(), std::vector<std::string>{"Tex ERROR #01 !"});
}

TEST_F(SceneGeneratorsTest, SetupGivesItsNewTextureToTheObjectsOfItsIdOnly)
{
    const std::size_t first = addRecording();
    const std::size_t second = addRecording();
    const scene::SceneObject& mine = card(at(first).generatorId);
    const scene::SceneObject& other = card(at(second).generatorId);
    const engine::TexturePtr before = mine.texture;

    generators().setup(first);
    EXPECT_NE(at(first).texture, before);
    EXPECT_EQ(mine.texture, at(first).texture);
    EXPECT_EQ(mine.texture->width(), 8u); // what the plug-in's setup makes
    EXPECT_EQ(other.texture, at(second).texture);
}

TEST_F(SceneGeneratorsTest, WithoutTheBridgeTheSceneHoldsNoGeneratorButTheyGoOn)
{
    addRecording();
    m_bridge.reset();
    EXPECT_EQ(shown(0), nullptr);
    EXPECT_EQ(generators().count(), 1u);
    // Nobody mirrors them now; a new scene leaves them be.
    addRecording();
    scene::newScene(m_context);
    EXPECT_EQ(generators().count(), 2u);
}

// --- drawn by the renderer ---------------------------------------------

constexpr int viewWidth = 160;
constexpr int viewHeight = 120;

int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8)
        largest = std::max(largest,
                           std::abs(static_cast<int>(a >> shift & 0xFFu) - static_cast<int>(b >> shift & 0xFFu)));
    return largest;
}

class ProceduralCardRender : public SceneGeneratorsTest {
protected:
    void SetUp() override
    {
        SceneGeneratorsTest::SetUp();
        auto gl = engine::headless::HeadlessContext::create(viewWidth, viewHeight);
        if (!gl && gl.error().message.rfind("EGL is not available", 0) == 0)
            GTEST_SKIP() << gl.error().message;
        ASSERT_TRUE(gl) << gl.error().message;
        m_gl = std::move(*gl);
        auto device = engine::gl::Device::create(viewWidth, viewHeight, m_gl->framebuffer());
        ASSERT_TRUE(device) << device.error().message;
        m_device = std::move(*device);
        ASSERT_EQ(m_device->setRenderMode(0x23u), engine::ok);
        m_context.frames.viewport =
            std::make_shared<engine::Viewport>(m_context.frames.cameraFrame, viewWidth, viewHeight);
        // Full white ambient light: a lit texel is the texture's own colour.
        m_context.scene.ambientLight->setColor(0xFFFFFFFFu);
    }
    void TearDown() override
    {
        m_device.reset();
        m_gl.reset();
        SceneGeneratorsTest::TearDown();
    }

    // One frame as the frame step makes it: generators first, then the scene.
    std::vector<std::uint32_t> frameAt(float animTime)
    {
        m_context.scene.animTime = animTime;
        generators().updateGenerators({viewWidth, viewHeight, 32, m_context.scene.animTime});
        EXPECT_EQ(m_context.frames.sceneFrame->move(1.0f), engine::ok);
        EXPECT_EQ(m_device->renderFrame(*m_context.frames.sceneFrame, *m_context.frames.viewport), engine::ok);
        EXPECT_EQ(m_device->update(), engine::ok);
        return m_gl->readPixels();
    }

    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<std::size_t>(y * viewWidth + x)] & 0xFFFFFFu;
    }

    std::unique_ptr<engine::headless::HeadlessContext> m_gl;
    std::unique_ptr<engine::gl::Device> m_device;
};

TEST_F(ProceduralCardRender, APlasmaCardShowsThePlasmaAndFlowsWithTheAnimationTime)
{
    installSample("plasma");
    const std::int32_t slot = generators().addGenerator(programFolder() + "plugins/plasma.ptx");
    ASSERT_EQ(slot, 0) << testing::PrintToString(messages());
    generators().drawGeneratorId(0);
    // 3 units a side, 80 pixels a unit from here: the card fills the view.
    const scene::SceneObject& object = card(PluginFixture::at(0).generatorId, 128);
    m_context.frames.cameraFrame->setPosition(m_context.frames.sceneFrame.get(), 0.0f, 0.0f, -2.0f);
    const engine::TexturePtr plasma = PluginFixture::at(0).texture;
    ASSERT_TRUE(plasma);
    ASSERT_EQ(object.texture, plasma);

    const std::vector<std::uint32_t> early = frameAt(1.0f);
    const std::uint32_t centre = plasma->pixel(plasma->width() / 2, plasma->height() / 2) & 0xFFFFFFu;
    EXPECT_LE(channelDistance(at(early, viewWidth / 2, viewHeight / 2), centre), 48)
        << std::hex << at(early, viewWidth / 2, viewHeight / 2) << " against " << centre;
    // The card's own grey would be one colour: the plasma has many.
    std::vector<std::uint32_t> colours(early.begin(), early.end());
    std::transform(colours.begin(), colours.end(), colours.begin(), [](std::uint32_t p) { return p & 0xF0F0F0u; });
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 20);

    const std::vector<std::uint32_t> later = frameAt(3.0f);
    int changed = 0;
    for (std::size_t i = 0; i < early.size(); ++i)
        changed += channelDistance(early[i], later[i]) > 16 ? 1 : 0;
    EXPECT_GT(changed, viewWidth * viewHeight / 4);
    // Played back to the same time, the same picture.
    EXPECT_EQ(frameAt(1.0f), early);
}

} // namespace
} // namespace tessarine::plugins
