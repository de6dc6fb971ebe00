// Wraps scaled to their mesh, scrolling textures and chrome that follows
// the camera.

#include "scene/wraps.h"

#include "engine/mesh_builder.h"
#include "scene/mesh_utilities.h"
#include "scene/textures.h"
#include "support/texture_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

struct WrapCase {
    std::string name;
    std::uint32_t wrapType;
    std::array<float, 3> expectedU; // at (2, 0, 0), (0, 2, 0), (-2, 0, 0)
};

class WrapScales : public testing::TestWithParam<WrapCase> {};

// A diamond 4 units wide and 4 high in the xy plane, wrapped along z with
// no texture origin, so u is the scale times the wrap's own measure.
TEST_P(WrapScales, SpanTheMeshOrTakeTheTiles)
{
    const WrapCase& wrapCase = GetParam();
    auto frame = engine::Frame::create();
    auto mesh = engine::MeshBuilder::create();
    const std::vector<engine::Vector3> corners{{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}};
    ASSERT_EQ(mesh->addFaces(corners, {}, std::vector<std::uint32_t>{4, 0, 3, 2, 1, 0}), engine::ok);
    frame->addVisual(mesh);
    MaterialRecord record;
    record.wrapType = wrapCase.wrapType;
    record.tileU = 2.0f;
    record.originU = 0.0f;
    record.originV = 0.0f;
    record.wrapDirection = {0.0f, 0.0f, 1.0f};
    record.wrapUp = {0.0f, 1.0f, 0.0f};
    auto texture = std::make_shared<engine::Texture>(1, 1, std::vector<std::uint32_t>{0xFFFFFFFFu});

    applyWrap(*frame, texture, record);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(mesh->textureCoordinates(i).x, wrapCase.expectedU[i], 1e-5f) << "vertex " << i;
    EXPECT_EQ(mesh->face(0).texture, texture);
}

// Flat: u = 0.5 x (tileU 2 over 4 units); cylinder: 0.5 turns of the
// angle; sphere: the tiles themselves, 2 turns.
INSTANTIATE_TEST_SUITE_P(Kinds, WrapScales, testing::Values(
    WrapCase{"FlatTileU2OverFourUnitsScalesByAHalf", wrapFlat, {1.0f, 0.0f, -1.0f}},
    WrapCase{"CylinderScalesByTheWidthToo", wrapCylinder, {0.0f, 0.125f, 0.25f}},
    WrapCase{"SphereTakesTileU2AsItIs", wrapSphere, {0.0f, 0.5f, 1.0f}}),
    caseName<WrapCase>);

TEST(WrapHeights, FlatVSpansTheLargerOfHeightAndDepthStretchedBy1Point4)
{
    auto frame = engine::Frame::create();
    auto mesh = engine::MeshBuilder::create();
    const std::vector<engine::Vector3> corners{{0, 1, 0}, {1, -1, 0}, {-1, -1, 4}};
    ASSERT_EQ(mesh->addFaces(corners, {}, std::vector<std::uint32_t>{3, 0, 1, 2, 0}), engine::ok);
    frame->addVisual(mesh);
    MaterialRecord record;
    record.originV = 0.0f;
    record.wrapDirection = {0.0f, 0.0f, 1.0f};
    record.wrapUp = {0.0f, 1.0f, 0.0f};
    applyWrap(*frame, nullptr, record);
    // v = 1 × 1.4 / 4 × y: the depth of 4 beats the height of 2.
    EXPECT_NEAR(mesh->textureCoordinates(0).y - mesh->textureCoordinates(1).y, 0.7f, 1e-5f);
}

class TextureMotion : public TextureFixture {
protected:
    void SetUp() override
    {
        cube = &loadCube();
        cube->material.textureFile.assign(writePicture("t.bmp", 2, 2, [](int, int) { return 0xFFFFFFu; }));
    }

    void move() { ASSERT_EQ(context.frames.sceneFrame->move(1.0f), engine::ok); }
    std::vector<glm::vec2> coordinates() const
    {
        std::vector<glm::vec2> out;
        for (std::size_t i = 0; i < cube->meshBuilder->vertexCount(); ++i)
            out.push_back(cube->meshBuilder->textureCoordinates(i));
        return out;
    }

    SceneObject* cube = nullptr;
};

TEST_F(TextureMotion, ScrollingWrapsTheOriginToItsFractionPast0999)
{
    cube->material.moveTexture = 1;
    cube->material.moveX = 0.4f;
    ASSERT_EQ(applyTexture(context, *cube), textureApplied);
    EXPECT_EQ(cube->material.originU, 0.0f) << "a moving axis starts again from 0";
    EXPECT_EQ(cube->material.originV, 0.5f) << "a still one keeps its origin";

    const std::vector<glm::vec2> still = coordinates();
    move();
    EXPECT_NEAR(cube->material.originU, 0.4f, 1e-6f);
    EXPECT_NE(coordinates(), still);
    move();
    EXPECT_NEAR(cube->material.originU, 0.8f, 1e-6f);
    move();
    EXPECT_NEAR(cube->material.originU, 0.2f, 1e-5f);
    EXPECT_EQ(cube->material.originV, 0.5f);
}

TEST_F(TextureMotion, ScrollingStopsTheFrameAfterMoveTextureGoesOff)
{
    cube->material.moveTexture = 1;
    cube->material.moveY = -0.25f;
    ASSERT_EQ(applyTexture(context, *cube), textureApplied);
    move();
    cube->material.moveTexture = 0;
    move();
    EXPECT_NEAR(cube->material.originV, -0.5f, 1e-6f) << "the frame that finds it off still scrolls";
    EXPECT_EQ(cube->scrollCallback, 0u);
    move();
    EXPECT_NEAR(cube->material.originV, -0.5f, 1e-6f);
}

TEST_F(TextureMotion, ApplyingAgainDoesNotScrollTwiceAsFast)
{
    cube->material.moveTexture = 1;
    cube->material.moveX = 0.1f;
    ASSERT_EQ(applyTexture(context, *cube), textureApplied);
    ASSERT_EQ(applyTexture(context, *cube), textureApplied);
    move();
    EXPECT_NEAR(cube->material.originU, 0.1f, 1e-6f);
}

TEST_F(TextureMotion, AChromeWrapFollowsTheCameraUntilTheWrapChanges)
{
    cube->material.wrapType = wrapChrome;
    cube->material.moveTexture = 1; // chrome does not scroll
    cube->material.moveX = 0.3f;
    ASSERT_EQ(applyTexture(context, *cube), textureApplied);
    EXPECT_EQ(cube->scrollCallback, 0u);
    move();
    const std::vector<glm::vec2> before = coordinates();
    move();
    EXPECT_EQ(coordinates(), before) << "nothing moved, nothing changes";

    context.frames.cameraFrame->setPosition(context.frames.sceneFrame.get(), 15.0f, 5.0f, -20.0f);
    move();
    const std::vector<glm::vec2> moved = coordinates();
    EXPECT_NE(moved, before);

    cube->material.wrapType = wrapFlat;
    move();
    EXPECT_EQ(cube->chromeCallback, 0u);
    context.frames.cameraFrame->setPosition(context.frames.sceneFrame.get(), -15.0f, 0.0f, -20.0f);
    move();
    EXPECT_EQ(coordinates(), moved);
}

TEST_F(TextureMotion, ADeletedObjectsCallbacksDoNothing)
{
    cube->material.wrapType = wrapChrome;
    ASSERT_EQ(applyTexture(context, *cube), textureApplied);
    const engine::FramePtr frame = cube->frame; // kept alive past the object
    deleteSelected(context, frame.get());
    ASSERT_FALSE(context.scene.objects[0]);
    EXPECT_EQ(frame->move(1.0f), engine::ok);
}

} // namespace
} // namespace tessarine::scene
