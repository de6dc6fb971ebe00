// The scene model drawn by the real renderer: an object loaded from a real X
// file as "Load Object" places it, in front of the default camera, with a
// point light added as the "Lights" menu adds one.

#include "scene/scene_light.h"
#include "scene/scene_object.h"
#include "support/headless_render.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

constexpr int width = 160;
constexpr int height = 120;

int brightness(std::uint32_t pixel)
{
    return static_cast<int>((pixel & 0xFFu) + (pixel >> 8 & 0xFFu) + (pixel >> 16 & 0xFFu));
}

class SceneRender : public SceneFixture {
protected:
    void SetUp() override
    {
        m_render.open(width, height);
        if (!m_render.isOpen())
            return;
        // As the shell sets up its device.
        ASSERT_EQ(m_render.device().setRenderMode(0x23u), engine::ok);
        ASSERT_EQ(m_render.device().setShadeMode(engine::ShadeMode::phong), engine::ok);
        context.frames.viewport = std::make_shared<engine::Viewport>(context.frames.cameraFrame, width, height);
        newScene(context);
    }

    std::vector<std::uint32_t> render()
    {
        return m_render.render(*context.frames.sceneFrame, *context.frames.viewport);
    }

    // The brightest pixel of the middle of the view, where the object stands.
    static int middleBrightness(const std::vector<std::uint32_t>& pixels)
    {
        int brightest = 0;
        for (int y = height / 2 - 10; y < height / 2 + 10; ++y) {
            for (int x = width / 2 - 10; x < width / 2 + 10; ++x)
                brightest = std::max(brightest, brightness(pixels[static_cast<std::size_t>(y * width + x)]));
        }
        return brightest;
    }

    support::HeadlessRender m_render;
};

TEST_F(SceneRender, AnObjectInFrontOfTheDefaultCameraIsLitByAPointLight)
{
    ui.queueFileChoice(std::string(TESSARINE_CORPUS) + "/x/dxsdk/teapot.x");
    const int slot = loadObject(context, "-");
    ASSERT_EQ(slot, 0);

    const std::vector<std::uint32_t> ambientOnly = render();
    // The background is black: whatever is not black is the teapot.
    EXPECT_EQ(brightness(ambientOnly[0]), 0);
    const int dim = middleBrightness(ambientOnly);
    EXPECT_GT(dim, 0) << "the object is not in view";

    const int lightSlot = addLight(context, commandPointLight);
    ASSERT_EQ(lightSlot, 0);
    // The light stands between the camera and the object; its box would
    // hide the middle of the view, so it is taken off for the picture.
    toggleLightBoxes(context, 0);
    const std::vector<std::uint32_t> lit = render();
    EXPECT_EQ(brightness(lit[0]), 0);
    EXPECT_GT(middleBrightness(lit), dim + 100) << "the point light does not light the object";
}

} // namespace
} // namespace tessarine::scene
