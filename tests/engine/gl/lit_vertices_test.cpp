// Lit colours kept between frames: an object is lit again exactly when
// something its colours depend on changed, and the picture is the one a
// fresh light would give.

#include "render_fixture.h"

#include "engine/light.h"
#include "engine/material.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tessarine::engine::gl {
namespace {

constexpr int centre = side / 2;

// What a change may touch.
struct Parts {
    MeshBuilderPtr square;
    MaterialPtr material;
    FramePtr object;
    LightPtr light;
    FramePtr lightFrame;
    FramePtr camera;
};

// A square facing the camera, lit per vertex by a point light beside the
// camera, shiny when asked.
class LitScene : public RenderTest {
protected:
    void build(bool shiny)
    {
        Parts& p = m_parts;
        p.camera = m_camera;
        p.square = makeSquare(1.5f, 0xFFFFFFFFu);
        p.square->setQuality(0x080u | 0x008u | 0x001u); // Gouraud, lit, solid
        p.material = std::make_shared<Material>(shiny ? 5.0f : 0.0f);
        if (shiny)
            p.material->setSpecular(0.5f, 0.5f, 0.5f);
        p.square->setMaterial(p.material);
        p.object = show(p.square);
        p.light = std::make_shared<Light>(LightType::point, 0.6f, 0.6f, 0.6f);
        p.lightFrame = Frame::create(*m_root);
        p.lightFrame->setPosition(m_root.get(), 1.0f, 1.0f, -4.0f);
        ASSERT_EQ(p.lightFrame->addLight(p.light), ok);
    }

    Parts m_parts;
};

TEST_F(LitScene, AStillFrameIsNotLitAgain)
{
    build(false);
    const Rgb first = at(renderPixels(), centre, centre);
    EXPECT_EQ(m_device->lastFrame().meshesLit, 1u);
    EXPECT_GT(first.g, 60);
    const Rgb second = at(renderPixels(), centre, centre);
    EXPECT_EQ(m_device->lastFrame().meshesLit, 0u);
    EXPECT_TRUE(near(second, first, 0));
}

struct ChangeCase {
    const char* name;
    bool shiny;
    std::function<void(Parts&)> change;
    bool litAgain;
};

class LitSceneChange : public LitScene, public testing::WithParamInterface<ChangeCase> {};

// After the change, the kept colours must give what lighting anew gives: a
// second device, which has never seen the scene, draws the reference.
TEST_P(LitSceneChange, LightsAgainExactlyWhenItMatters)
{
    const ChangeCase& c = GetParam();
    build(c.shiny);
    renderPixels();
    renderPixels();
    ASSERT_EQ(m_device->lastFrame().meshesLit, 0u);
    c.change(m_parts);
    const auto kept = renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, c.litAgain ? 1u : 0u);

    const auto fresh = makeDevice();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->renderFrame(*m_root, *m_viewport), ok);
    const auto reference = m_context->readPixels();
    for (const auto& [x, y] : {std::pair{centre, centre}, std::pair{centre - 12, centre - 12},
                               std::pair{centre + 12, centre + 12}, std::pair{centre + 12, centre - 12}})
        EXPECT_TRUE(near(at(kept, x, y), at(reference, x, y), 1)) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LitSceneChange,
    testing::Values(
        ChangeCase{"objectMoves", false,
                   [](Parts& p) { p.object->setPosition(nullptr, 0.5f, 0.0f, 0.0f); }, true},
        ChangeCase{"objectTurns", false,
                   [](Parts& p) {
                       EXPECT_EQ(p.object->addRotation(Combine::before, {0.0f, 1.0f, 0.0f}, 0.4f), ok);
                   },
                   true},
        ChangeCase{"lightMoves", false,
                   [](Parts& p) { p.lightFrame->setPosition(nullptr, -1.0f, 0.0f, -2.0f); }, true},
        ChangeCase{"lightColour", false, [](Parts& p) { p.light->setColorRGB(0.2f, 0.9f, 0.2f); }, true},
        // Lighting leaves out what a light does not use: taking it up must light anew with it.
        ChangeCase{"lightFallsOff", false, [](Parts& p) { p.light->setLinearAttenuation(0.3f); }, true},
        ChangeCase{"lightBecomesSpot", false,
                   [](Parts& p) {
                       p.light->setType(LightType::spot);
                       p.light->setUmbra(0.1f);
                       p.light->setPenumbra(0.8f);
                       EXPECT_EQ(p.lightFrame->setOrientation(nullptr, {-0.3f, -0.2f, 1.0f}, {0.0f, 1.0f, 0.0f}), ok);
                   },
                   true},
        ChangeCase{"lightBecomesDirectional", false,
                   [](Parts& p) {
                       p.light->setType(LightType::directional);
                       EXPECT_EQ(p.lightFrame->setOrientation(nullptr, {-0.3f, -0.2f, 1.0f}, {0.0f, 1.0f, 0.0f}), ok);
                   },
                   true},
        ChangeCase{"materialEmissive", false,
                   [](Parts& p) { p.material->setEmissive(0.3f, 0.0f, 0.0f); }, true},
        ChangeCase{"meshColour", false, [](Parts& p) { p.square->setColor(0xFF00FFFFu); }, true},
        ChangeCase{"cameraMovesDull", false,
                   [](Parts& p) { p.camera->setPosition(nullptr, 0.3f, 0.2f, -4.0f); }, false},
        ChangeCase{"cameraMovesShiny", true,
                   [](Parts& p) { p.camera->setPosition(nullptr, 0.3f, 0.2f, -4.0f); }, true},
        ChangeCase{"nothing", true, [](Parts&) {}, false}),
    caseName<ChangeCase>);

struct MovingCase {
    const char* name;
    bool shiny;
    std::uint32_t shade; // the mesh's shade bits: flat or Gouraud
};

class MovingObject : public LitScene, public testing::WithParamInterface<MovingCase> {};

// An object that moves frame after frame is lit as it is drawn instead of
// into kept colours; when it stops, it is lit into them again. Both ways
// must give the very same pixels.
TEST_P(MovingObject, IsLitWhileDrawnToTheColoursKeptOnceItStops)
{
    const MovingCase& c = GetParam();
    build(c.shiny);
    m_parts.square->setQuality(0x080u | 0x008u | c.shade);
    renderPixels();
    m_parts.object->setPosition(nullptr, 0.2f, 0.1f, 0.0f);
    renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, 1u); // one change may be the last: kept
    ASSERT_EQ(m_parts.object->addRotation(Combine::before, {0.0f, 1.0f, 0.2f}, 0.3f), ok);
    const auto moving = renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, 0u);
    EXPECT_EQ(m_device->lastFrame().meshesLitWhileDrawn, 1u);
    const auto stopped = renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, 1u);
    EXPECT_EQ(m_device->lastFrame().meshesLitWhileDrawn, 0u);
    EXPECT_GT(at(stopped, centre, centre).g, 60);
    EXPECT_EQ(moving, stopped);
    renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, 0u);
}

INSTANTIATE_TEST_SUITE_P(Lighting, MovingObject,
                         testing::Values(MovingCase{"gouraud", false, 0x001u}, MovingCase{"gouraudShiny", true, 0x001u},
                                         MovingCase{"flat", false, 0x000u}, MovingCase{"flatShiny", true, 0x000u}),
                         caseName<MovingCase>);

// A big mesh that moves on is lit into kept colours every frame all the
// same: lighting while drawing pays for small meshes only.
TEST_F(LitScene, ABigMovingMeshKeepsBeingLitBeforeItIsDrawn)
{
    build(false);
    constexpr int cells = 12; // 13 × 13 vertices
    auto grid = MeshBuilder::create();
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x)
            (void)grid->addVertex({-1.0f + 2.0f * static_cast<float>(x) / cells, -1.0f + 2.0f * static_cast<float>(y) / cells, 0.0f});
    auto corner = [](int x, int y) { return static_cast<std::uint32_t>(y * (cells + 1) + x); };
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            Face face; // clockwise seen from the camera
            for (const std::uint32_t v : {corner(x, y), corner(x, y + 1), corner(x + 1, y + 1), corner(x + 1, y)})
                face.corners.push_back({v});
            face.color = 0xFFFFFFFFu;
            ASSERT_EQ(grid->addFace(std::move(face)), ok);
        }
    }
    grid->setQuality(0x080u | 0x008u | 0x001u); // Gouraud, lit, solid
    const FramePtr moving = show(grid, {0.0f, 0.0f, 1.0f});
    renderPixels();
    for (int step = 1; step <= 3; ++step) {
        moving->setPosition(nullptr, 0.1f * static_cast<float>(step), 0.0f, 1.0f);
        renderPixels();
        EXPECT_EQ(m_device->lastFrame().meshesLit, 1u);
        EXPECT_EQ(m_device->lastFrame().meshesLitWhileDrawn, 0u);
    }
}

// Batches with highlights and without are lit by programs of their own;
// in one mesh each must keep to its own. Black faces: only highlights show.
TEST_F(RenderTest, HighlightsOnlyWhereTheMaterialHasThem)
{
    auto mesh = MeshBuilder::create();
    auto shiny = std::make_shared<Material>(1.0f);
    shiny->setSpecular(1.0f, 1.0f, 1.0f);
    for (const float left : {-2.0f, 0.0f}) {
        Face face;
        for (const auto& [x, y] :
             {std::pair{0.0f, -2.0f}, std::pair{0.0f, 2.0f}, std::pair{2.0f, 2.0f}, std::pair{2.0f, -2.0f}})
            face.corners.push_back({mesh->addVertex({left + x, y, 0.0f})});
        face.color = 0xFF000000u;
        face.material = left < 0.0f ? shiny : std::make_shared<Material>(1.0f);
        ASSERT_EQ(mesh->addFace(std::move(face)), ok);
    }
    mesh->setQuality(0x080u | 0x008u | 0x001u); // Gouraud, lit, solid
    show(mesh);
    ASSERT_EQ(m_camera->addLight(std::make_shared<Light>(LightType::directional, 1.0f, 1.0f, 1.0f)), ok);
    const auto pixels = renderPixels();
    EXPECT_GT(at(pixels, centre - 10, centre).g, 200);
    EXPECT_TRUE(near(at(pixels, centre + 10, centre), {0, 0, 0}, 0));
    EXPECT_EQ(m_device->lastFrame().meshesLit, 1u);
}

TEST_F(LitScene, OneMeshShownTwiceIsLitForEachFrame)
{
    build(false);
    show(m_parts.square, {0.0f, 0.0f, 20.0f}); // far behind, in the light's dim
    renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, 2u);
    renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, 0u);
}

} // namespace
} // namespace tessarine::engine::gl
