// Textured objects drawn by the real renderer: a picture card shows its
// picture, the transparent colour lets the background through, and a
// chrome wrap reflects differently once the camera has moved.

#include "engine/image/picture.h"
#include "scene/scene_object.h"
#include "scene/textures.h"
#include "support/headless_render.h"
#include "support/texture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

constexpr int width = 160;
constexpr int height = 120;
constexpr engine::Color blue = 0xFF0000FFu;

// The test pattern of the BMP corpus, 127 × 64 pixels.
const std::string& corpusPicture()
{
    static const std::string path = std::string(TESSARINE_CORPUS) + "/bmp/g/rgb24.bmp";
    return path;
}

int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8)
        largest = std::max(largest, std::abs(static_cast<int>(a >> shift & 0xFFu) - static_cast<int>(b >> shift & 0xFFu)));
    return largest;
}

class TextureRender : public TextureFixture {
protected:
    void SetUp() override
    {
        m_render.open(width, height);
        if (!m_render.isOpen())
            return;
        ASSERT_EQ(m_render.device().setRenderMode(0x23u), engine::ok);
        context.frames.viewport = std::make_shared<engine::Viewport>(context.frames.cameraFrame, width, height);
        newScene(context);
        // Full white ambient light: a lit texel is the picture's own colour.
        context.scene.ambientLight->setColor(0xFFFFFFFFu);
    }

    void cameraAt(float x, float y, float z)
    {
        context.frames.cameraFrame->setPosition(context.frames.sceneFrame.get(), x, y, z);
    }

    std::vector<std::uint32_t> render()
    {
        return m_render.render(*context.frames.sceneFrame, *context.frames.viewport);
    }

    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu;
    }

    support::HeadlessRender m_render;
};

TEST_F(TextureRender, APictureCardShowsThePicturesColourAtItsCentre)
{
    const std::string& path = corpusPicture();
    const auto picture = engine::image::loadPicture(path);
    ASSERT_TRUE(picture);
    const int slot = load(path);
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(object(slot).texture) << testing::PrintToString(messages());
    // Close enough that a texel covers a few pixels: the card is 3 units
    // wide, 80 pixels a unit at this distance.
    cameraAt(0.0f, 0.0f, -2.0f);

    const std::vector<std::uint32_t> pixels = render();
    const std::uint32_t centre = picture->pixel(picture->width / 2, picture->height / 2) & 0xFFFFFFu;
    EXPECT_LE(channelDistance(at(pixels, width / 2, height / 2), centre), 48)
        << std::hex << at(pixels, width / 2, height / 2) << " against " << centre;
    // The card fills the view; a white face without its picture would show
    // nothing but white.
    const auto coloured = std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t pixel) {
        return channelDistance(pixel, 0xFFFFFFu) > 64 && channelDistance(pixel, 0) > 64;
    });
    EXPECT_GT(coloured, width * height / 10);
}

TEST_F(TextureRender, TheTransparentColourShowsTheBackgroundThrough)
{
    // Black on the left, red on the right.
    const int slot = load(writePicture("card.bmp", 64, 64, [](int x, int) { return x < 32 ? 0x000000u : 0xFF0000u; }));
    ASSERT_GE(slot, 0);
    context.scene.sceneFrame->setSceneBackground(blue);
    cameraAt(0.0f, 0.0f, -5.0f);
    // The card is 1.5 units wide, 32 pixels a unit at this distance.
    const int left = width / 2 - 12;
    const int right = width / 2 + 12;

    const std::vector<std::uint32_t> plain = render();
    EXPECT_EQ(at(plain, left, height / 2), 0x000000u);
    EXPECT_EQ(at(plain, right, height / 2), 0x0000FFu);

    SceneObject& card = object(slot);
    card.material.transparencyOn = transparentColorInUse;
    card.material.transparentColor = 0xFF000000u;
    ASSERT_EQ(applyTexture(context, card), textureApplied);
    const std::vector<std::uint32_t> keyed = render();
    EXPECT_EQ(at(keyed, left, height / 2), 0xFF0000u) << "the background, blue";
    EXPECT_EQ(at(keyed, right, height / 2), 0x0000FFu) << "the card, red";
}

TEST_F(TextureRender, AChromeWrapReflectsAnewWhenTheCameraMoves)
{
    SceneObject& cube = loadCube();
    cube.material.textureFile.assign(corpusPicture());
    cube.material.wrapType = wrapChrome;
    ASSERT_EQ(applyTexture(context, cube), textureApplied);
    cameraAt(0.0f, 0.0f, -8.0f);
    render();
    const std::vector<std::uint32_t> first = render();
    const glm::vec2 before = cube.meshBuilder->textureCoordinates(0);

    cameraAt(3.0f, 2.0f, -8.0f);
    context.frames.cameraFrame->lookAt(*cube.frame, context.frames.sceneFrame.get(), engine::LookAtConstraint::z);
    const std::vector<std::uint32_t> second = render();
    EXPECT_NE(cube.meshBuilder->textureCoordinates(0), before);
    EXPECT_NE(at(second, width / 2, height / 2), 0u) << "the cube is still in the middle of the view";
    EXPECT_NE(first, second);
}

} // namespace
} // namespace tessarine::scene
