// Pixels drawn by the real renderer on llvmpipe.

#include "render_fixture.h"

#include "engine/light.h"
#include "engine/material.h"
#include "engine/texture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tessarine::engine::gl {
namespace {

constexpr int centre = side / 2;

TEST_F(RenderTest, EmissiveTriangleCoversTheCentre)
{
    auto mesh = MeshBuilder::create();
    const std::vector<Vector3> corners{{-1.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}};
    ASSERT_EQ(mesh->addFaces(corners, {}, std::vector<std::uint32_t>{3, 0, 1, 2, 0}), ok);
    mesh->setColor(0xFF000000u);
    auto glow = std::make_shared<Material>();
    glow->setEmissive(1.0f, 0.0f, 0.0f);
    mesh->setMaterial(glow);
    show(mesh);

    const auto pixels = renderPixels();
    EXPECT_TRUE(near(at(pixels, centre, centre), {255, 0, 0}));
    EXPECT_TRUE(near(at(pixels, 2, 2), backgroundRgb)); // the clear, outside the triangle
    EXPECT_EQ(m_device->lastFrame().triangles, 1u);
}

TEST_F(RenderTest, BackFacesAreNotDrawn)
{
    auto mesh = makeSquare(1.0f, 0xFFFFFFFFu);
    mesh->setQuality(unlitSolid);
    FramePtr frame = show(mesh);
    ASSERT_EQ(frame->setOrientation(m_root.get(), {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}), ok);
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), backgroundRgb));
}

// The cube from −1 to 1, six quads wound clockwise seen from outside.
MeshBuilderPtr makeCube()
{
    std::vector<Vector3> vertices;
    for (int i = 0; i < 8; ++i)
        vertices.emplace_back((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    const std::vector<std::uint32_t> faces{
        4, 0, 2, 3, 1, /* -z */ 4, 5, 7, 6, 4, /* +z */ 4, 4, 6, 2, 0, /* -x */
        4, 1, 3, 7, 5, /* +x */ 4, 1, 5, 4, 0, /* -y */ 4, 2, 6, 7, 3, /* +y */ 0};
    auto mesh = MeshBuilder::create();
    EXPECT_EQ(mesh->addFaces(vertices, {}, faces), ok);
    return mesh;
}

struct LightCase {
    const char* name;
    LightType type;
    Vector3 position;
};

class CubeLitFromPlusX : public RenderTest, public testing::WithParamInterface<LightCase> {};

// Each kind of light, standing out along +x and shining toward −x.
TEST_P(CubeLitFromPlusX, IsBrighterOnItsPlusXFace)
{
    const LightCase& c = GetParam();
    show(makeCube());
    auto light = std::make_shared<Light>(c.type, 1.0f, 1.0f, 1.0f);
    light->setUmbra(0.8f);
    light->setPenumbra(1.2f);
    FramePtr lightFrame = Frame::create(*m_root);
    lightFrame->setPosition(m_root.get(), c.position);
    ASSERT_EQ(lightFrame->setOrientation(m_root.get(), {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), ok);
    ASSERT_EQ(lightFrame->addLight(light), ok);
    ASSERT_EQ(m_root->addLight(std::make_shared<Light>(LightType::ambient, 0.2f, 0.2f, 0.2f)), ok);

    auto faceSeenFrom = [&](float x) {
        m_camera->setPosition(m_root.get(), x, 0.0f, 0.0f);
        EXPECT_EQ(m_camera->setOrientation(m_root.get(), {-x, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), ok);
        return at(renderPixels(), centre, centre);
    };
    const Rgb plusX = faceSeenFrom(5.0f);
    const Rgb minusX = faceSeenFrom(-5.0f);
    EXPECT_GT(plusX.g, minusX.g + 100);
    EXPECT_TRUE(near(minusX, {51, 51, 51})); // ambient 0.2 alone
}

INSTANTIATE_TEST_SUITE_P(Lights, CubeLitFromPlusX,
                         testing::Values(LightCase{"directional", LightType::directional, {10.0f, 0.0f, 0.0f}},
                                         LightCase{"point", LightType::point, {10.0f, 0.0f, 0.0f}},
                                         LightCase{"spot", LightType::spot, {10.0f, 0.0f, 0.0f}},
                                         LightCase{"parallelPoint", LightType::parallelPoint, {10.0f, 0.0f, 0.0f}}),
                         caseName<LightCase>);

// A spot light at the camera, aimed down the view: lit inside half the
// umbra, dark beyond half the penumbra, and dimmer with attenuation. Lit per
// pixel (Phong); per vertex (Gouraud) the square's corners all lie outside
// the cone, so it stays dark throughout, as the platform drew it.
TEST_F(RenderTest, SpotConeAndAttenuation)
{
    auto square = makeSquare(2.4f, 0xFFFFFFFFu, 0.0f);
    square->setQuality(0x080u | 0x008u | 0x002u); // Phong, lit, solid
    show(square);
    auto spot = std::make_shared<Light>(LightType::spot, 1.0f, 1.0f, 1.0f);
    spot->setUmbra(0.2f);    // ±0.1 rad: ±0.5 units at the square, 6 pixels
    spot->setPenumbra(0.3f); // ±0.15 rad: ±0.75 units, 10 pixels
    ASSERT_EQ(m_camera->addLight(spot), ok);

    auto pixels = renderPixels();
    EXPECT_TRUE(near(at(pixels, centre, centre), {255, 255, 255}, 3));
    EXPECT_TRUE(near(at(pixels, centre + 20, centre), {0, 0, 0}));

    spot->setLinearAttenuation(1.0f); // at distance 5: a sixth of the light
    pixels = renderPixels();
    EXPECT_TRUE(near(at(pixels, centre, centre), {43, 43, 43}, 3));

    square->setQuality(0x080u | 0x008u | 0x001u); // Gouraud
    spot->setLinearAttenuation(0.0f);
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), {0, 0, 0}));
}

struct FogCase {
    const char* name;
    float depth;       // of the square, from the camera
    float fogShare;    // how much of the fog colour it takes
};

class FogDepth : public RenderTest, public testing::WithParamInterface<FogCase> {};

TEST_P(FogDepth, BlendsLinearlyFromStartToEnd)
{
    const FogCase& c = GetParam();
    auto square = makeSquare(50.0f, 0xFFFFFFFFu, c.depth - 5.0f); // fills the view at any of these depths
    square->setQuality(unlitSolid);
    show(square);
    m_viewport->setBack(1000.0f);
    m_root->setSceneFogEnable(true);
    m_root->setSceneFogColor(0xFF00FF00u);
    ASSERT_EQ(m_root->setSceneFogParams(10.0f, 50.0f, 1.0f), ok);

    const Rgb pixel = at(renderPixels(), centre, centre);
    const int white = static_cast<int>(255.0f * (1.0f - c.fogShare) + 0.5f);
    EXPECT_TRUE(near(pixel, {white, 255, white}));
}

INSTANTIATE_TEST_SUITE_P(Depths, FogDepth,
                         testing::Values(FogCase{"beforeStart", 6.0f, 0.0f}, FogCase{"atStart", 10.0f, 0.0f},
                                         FogCase{"halfway", 30.0f, 0.5f}, FogCase{"atEnd", 50.0f, 1.0f},
                                         FogCase{"beyondEnd", 80.0f, 1.0f}),
                         caseName<FogCase>);

struct FogModeCase {
    const char* name;
    bool enabled;
    FogMode mode;
    float fogShare; // at depth 20: start 10, end 50, density 0.05
};

class FogModes : public RenderTest, public testing::WithParamInterface<FogModeCase> {};

// Each mode is drawn by a program of its own; after another mode's frame too.
TEST_P(FogModes, EachModeBlendsByItsOwnRule)
{
    const FogModeCase& c = GetParam();
    auto square = makeSquare(50.0f, 0xFFFFFFFFu, 15.0f);
    square->setQuality(unlitSolid);
    show(square);
    m_root->setSceneFogColor(0xFF00FF00u);
    ASSERT_EQ(m_root->setSceneFogParams(10.0f, 50.0f, 0.05f), ok);
    m_root->setSceneFogEnable(true);
    ASSERT_EQ(m_root->setSceneFogMode(FogMode::linear), ok);
    renderPixels();
    m_root->setSceneFogEnable(c.enabled);
    ASSERT_EQ(m_root->setSceneFogMode(c.mode), ok);

    const Rgb pixel = at(renderPixels(), centre, centre);
    const int white = static_cast<int>(255.0f * (1.0f - c.fogShare) + 0.5f);
    EXPECT_TRUE(near(pixel, {white, 255, white}));
}

// exp(-0.05 · 20) and exp(-(0.05 · 20)²) both leave e⁻¹ of the surface.
INSTANTIATE_TEST_SUITE_P(Modes, FogModes,
                         testing::Values(FogModeCase{"off", false, FogMode::linear, 0.0f},
                                         FogModeCase{"linear", true, FogMode::linear, 0.25f},
                                         FogModeCase{"exponential", true, FogMode::exponential, 0.6321f},
                                         FogModeCase{"exponentialSquared", true, FogMode::exponentialSquared, 0.6321f}),
                         caseName<FogModeCase>);

TEST_F(RenderTest, ClearTexelsShowTheBackground)
{
    // Left texel clear, right texel opaque red.
    auto picture = std::make_shared<Texture>(2, 1, std::vector<std::uint32_t>{0x00FFFFFFu, 0xFF0000FFu});
    auto square = makeSquare(2.5f, 0xFFFFFFFFu);
    square->setQuality(unlitSolid);
    square->setTexture(picture);
    show(square);
    ASSERT_EQ(m_device->setTextureQuality(TextureQuality::nearest), ok);

    const auto pixels = renderPixels();
    EXPECT_TRUE(near(at(pixels, 10, centre), backgroundRgb));
    EXPECT_TRUE(near(at(pixels, 54, centre), {255, 0, 0}));
}

TEST_F(RenderTest, WireframeLeavesTheInsideOfItsFaces)
{
    auto square = makeSquare(1.0f, 0xFFFFFFFFu);
    square->setQuality(static_cast<std::uint32_t>(FillMode::wireframe) | 1u); // unlit Gouraud wireframe
    show(square);

    const auto pixels = renderPixels();
    EXPECT_TRUE(near(at(pixels, centre, centre), backgroundRgb)); // no diagonal across the quad either
    EXPECT_TRUE(near(at(pixels, centre + 6, centre - 6), backgroundRgb));
    // The right edge, x = 1, lies 12.8 pixels right of the centre.
    bool edge = false;
    for (int x = centre + 11; x <= centre + 14; ++x)
        edge = edge || near(at(pixels, x, centre), {255, 255, 255}, 8);
    EXPECT_TRUE(edge);
}

struct BlendCase {
    const char* name;
    Color nearColor;
    Color farColor;
    bool nearFirstInTree; // the renderer must not depend on the tree's order
    Rgb expected;
};

class Translucency : public RenderTest, public testing::WithParamInterface<BlendCase> {};

TEST_P(Translucency, BlendsBackToFront)
{
    const BlendCase& c = GetParam();
    auto nearSquare = makeSquare(1.5f, c.nearColor, -1.0f);
    auto farSquare = makeSquare(1.5f, c.farColor, 1.0f);
    nearSquare->setQuality(unlitSolid);
    farSquare->setQuality(unlitSolid);
    m_root->setSceneBackground(0xFF000000u);
    if (c.nearFirstInTree) {
        show(nearSquare);
        show(farSquare);
    } else {
        show(farSquare);
        show(nearSquare);
    }
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), c.expected, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Planes, Translucency,
    testing::Values(
        // Half-transparent red over opaque blue: purple.
        BlendCase{"redOverBlue", 0x80FF0000u, 0xFF0000FFu, true, {128, 0, 127}},
        BlendCase{"redOverBlueFarFirst", 0x80FF0000u, 0xFF0000FFu, false, {128, 0, 127}},
        // Both half transparent over black: blue first, then red over it.
        BlendCase{"bothTranslucent", 0x80FF0000u, 0x800000FFu, true, {128, 0, 64}},
        BlendCase{"bothTranslucentFarFirst", 0x80FF0000u, 0x800000FFu, false, {128, 0, 64}}),
    caseName<BlendCase>);

// Two half-transparent squares in one mesh, one behind the other, each
// drawn from both sides.
MeshBuilderPtr makeTwoSidedPair(Color nearColor, Color farColor)
{
    auto mesh = MeshBuilder::create();
    for (const auto& [z, color] : {std::pair{-1.0f, nearColor}, std::pair{1.0f, farColor}}) {
        const std::uint32_t a = mesh->addVertex({-1.5f, -1.5f, z});
        const std::uint32_t b = mesh->addVertex({-1.5f, 1.5f, z});
        const std::uint32_t c = mesh->addVertex({1.5f, 1.5f, z});
        const std::uint32_t d = mesh->addVertex({1.5f, -1.5f, z});
        for (const std::vector<FaceCorner>& corners :
             {std::vector<FaceCorner>{{a}, {b}, {c}, {d}}, std::vector<FaceCorner>{{d}, {c}, {b}, {a}}}) {
            Face face;
            face.corners = corners;
            face.color = color;
            EXPECT_EQ(mesh->addFace(std::move(face)), ok);
        }
    }
    mesh->setQuality(unlitSolid);
    return mesh;
}

TEST_F(RenderTest, TranslucentFacesAreSortedAgainWhenTheirObjectTurns)
{
    m_root->setSceneBackground(0xFF000000u);
    FramePtr object = show(makeTwoSidedPair(0x80FF0000u, 0x800000FFu));
    // Blue first, then red over it; a still frame keeps that order.
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), {128, 0, 64}, 3));
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), {128, 0, 64}, 3));
    // Half a turn brings blue to the front: red first now.
    ASSERT_EQ(object->setOrientation(m_root.get(), {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}), ok);
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), {64, 0, 128}, 3));
}

TEST_F(RenderTest, NearestAndLinearFilteringDiffer)
{
    // 2 × 2 checker of black and white across the whole view.
    auto checker = std::make_shared<Texture>(
        2, 2, std::vector<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u}, false);
    auto square = makeSquare(2.5f, 0xFFFFFFFFu);
    square->setQuality(unlitSolid);
    square->setTexture(checker);
    show(square);

    auto levels = [&](TextureQuality quality) {
        EXPECT_EQ(m_device->setTextureQuality(quality), ok);
        std::set<int> seen;
        for (const std::uint32_t pixel : renderPixels())
            seen.insert(rgbOf(pixel).g);
        return seen;
    };
    const std::set<int> nearest = levels(TextureQuality::nearest);
    const std::set<int> linear = levels(TextureQuality::linear);
    EXPECT_EQ(nearest, (std::set<int>{0, 255}));
    EXPECT_GT(linear.size(), 20u); // a ramp of greys between the texel centres
}

TEST_F(RenderTest, ChangedMeshesAndTexturesAreUploadedAgain)
{
    auto picture = std::make_shared<Texture>(1, 1, std::vector<std::uint32_t>{0xFFFFFFFFu});
    auto square = makeSquare(2.5f, 0xFFFFFFFFu);
    square->setQuality(unlitSolid);
    square->setTexture(picture);
    show(square);

    EXPECT_TRUE(near(at(renderPixels(), centre, centre), {255, 255, 255}));
    EXPECT_EQ(m_device->lastFrame().meshUploads, 1u);
    EXPECT_EQ(m_device->lastFrame().textureUploads, 1u);
    renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshUploads, 0u);
    EXPECT_EQ(m_device->lastFrame().textureUploads, 0u);

    square->setColor(0xFF00FF00u); // the face colour tints the texture
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), {0, 255, 0}));
    EXPECT_EQ(m_device->lastFrame().meshUploads, 1u);

    picture->pixels()[0] = 0xFF000000u;
    picture->changed(true, false);
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), {0, 0, 0}));
    EXPECT_EQ(m_device->lastFrame().textureUploads, 1u);

    square->translate(10.0f, 0.0f, 0.0f); // out of view
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), backgroundRgb));
}

// Copies of one mesh share its geometry until they change it; each is still
// drawn with its own looks and its own GPU copy, and a change on one shows
// on that one alone.
TEST_F(RenderTest, ClonesSharingGeometryDrawTheirOwnLooks)
{
    auto left = makeSquare(1.0f, 0xFFFF0000u);
    left->setQuality(unlitSolid);
    auto right = left->clone();
    right->setColor(0xFF00FF00u);
    show(left, {-1.25f, 0.0f, 0.0f});
    show(right, {1.25f, 0.0f, 0.0f});
    constexpr int offset = 16; // 1.25 units from the centre

    auto pixels = renderPixels();
    EXPECT_TRUE(near(at(pixels, centre - offset, centre), {255, 0, 0}));
    EXPECT_TRUE(near(at(pixels, centre + offset, centre), {0, 255, 0}));
    EXPECT_EQ(m_device->lastFrame().meshUploads, 2u);

    right->translate(0.0f, 10.0f, 0.0f); // out of view
    left->setColor(0xFF0000FFu);
    pixels = renderPixels();
    EXPECT_TRUE(near(at(pixels, centre - offset, centre), {0, 0, 255}));
    EXPECT_TRUE(near(at(pixels, centre + offset, centre), backgroundRgb));
}

struct VertexColorCase {
    const char* name;
    std::uint32_t quality;
    Color vertexColor;
    Rgb expected;
};

class VertexColors : public RenderTest, public testing::WithParamInterface<VertexColorCase> {};

// Vertex colours stand in for the face's colour as the diffuse colour, their
// alpha included; a full white ambient light shows the diffuse colour as it is.
TEST_P(VertexColors, ReplaceTheFaceColour)
{
    const VertexColorCase& c = GetParam();
    auto square = makeSquare(2.5f, 0xFFFFFFFFu);
    square->setQuality(c.quality);
    for (std::uint32_t v = 0; v < 4; ++v)
        ASSERT_EQ(square->setVertexColor(v, c.vertexColor), ok);
    show(square);
    m_root->setSceneBackground(0xFF000000u);
    ASSERT_EQ(m_root->addLight(std::make_shared<Light>(LightType::ambient, 1.0f, 1.0f, 1.0f)), ok);
    EXPECT_TRUE(near(at(renderPixels(), centre, centre), c.expected, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Shades, VertexColors,
    testing::Values(VertexColorCase{"unlit", unlitSolid, 0xFFFF0000u, {255, 0, 0}},
                    VertexColorCase{"gouraud", 0x080u | 0x008u | 0x001u, 0xFF00FF00u, {0, 255, 0}},
                    VertexColorCase{"flat", 0x080u | 0x008u, 0xFF0000FFu, {0, 0, 255}},
                    VertexColorCase{"phong", 0x080u | 0x008u | 0x002u, 0xFFFFFF00u, {255, 255, 0}},
                    VertexColorCase{"translucent", unlitSolid, 0x80FF0000u, {128, 0, 0}}),
    caseName<VertexColorCase>);

TEST_F(RenderTest, VerticesWithoutColourKeepTheFaceColour)
{
    // The left square's vertices are red over its green face; of the blue
    // triangle on the right only the shared corner d has a colour.
    auto mesh = MeshBuilder::create();
    const std::uint32_t a = mesh->addVertex({-2.5f, -2.5f, 0.0f});
    const std::uint32_t b = mesh->addVertex({-2.5f, 2.5f, 0.0f});
    const std::uint32_t c = mesh->addVertex({0.0f, 2.5f, 0.0f});
    const std::uint32_t d = mesh->addVertex({0.0f, -2.5f, 0.0f});
    const std::uint32_t e = mesh->addVertex({2.5f, 2.5f, 0.0f});
    const std::uint32_t f = mesh->addVertex({2.5f, -2.5f, 0.0f});
    for (const std::uint32_t v : {a, b, c, d})
        ASSERT_EQ(mesh->setVertexColor(v, 0xFFFF0000u), ok);
    Face left;
    left.corners = {{a}, {b}, {c}, {d}};
    left.color = 0xFF00FF00u;
    ASSERT_EQ(mesh->addFace(std::move(left)), ok);
    Face right;
    right.corners = {{d}, {e}, {f}};
    right.color = 0xFF0000FFu;
    ASSERT_EQ(mesh->addFace(std::move(right)), ok);
    mesh->setQuality(unlitSolid);
    show(mesh);
    const auto pixels = renderPixels();
    EXPECT_TRUE(near(at(pixels, 10, centre), {255, 0, 0}));
    // Beside the uncoloured corners e and f the face's blue shows, a little
    // of d's red blended in across the triangle.
    const Rgb beside = at(pixels, side - 3, centre + 10);
    EXPECT_GT(beside.b, 220);
    EXPECT_LT(beside.r, 40);
}

TEST_F(RenderTest, SpecularHighlightFollowsPower)
{
    // A directional light straight along the view: the highlight's half-way
    // vector meets the square's normal at the centre.
    auto square = makeSquare(2.5f, 0xFF000000u);
    auto shiny = std::make_shared<Material>(50.0f);
    shiny->setSpecular(1.0f, 1.0f, 1.0f);
    square->setMaterial(shiny);
    square->setQuality(0x080u | 0x008u | 0x002u); // Phong, lit, solid
    show(square);
    ASSERT_EQ(m_camera->addLight(std::make_shared<Light>(LightType::directional, 1.0f, 1.0f, 1.0f)), ok);
    const auto pixels = renderPixels();
    EXPECT_TRUE(near(at(pixels, centre, centre), {255, 255, 255}, 3));
    // Off the axis it falls off: n·h is about 0.96 at the corner, and 0.96^50 is 0.12.
    EXPECT_LT(at(pixels, 2, 2).g, 60);
}

TEST_F(RenderTest, LightsBeyondTheLimitAreCountedOut)
{
    show(makeSquare(1.0f, 0xFFFFFFFFu));
    for (int i = 0; i < maxLights + 3; ++i)
        ASSERT_EQ(m_root->addLight(std::make_shared<Light>(LightType::point, 0.01f, 0.01f, 0.01f)), ok);
    ASSERT_EQ(m_root->addLight(std::make_shared<Light>(LightType::ambient, 0.1f, 0.1f, 0.1f)), ok);
    renderPixels();
    EXPECT_EQ(m_device->lastFrame().lightsLeftOut, 3u);
}

TEST_F(RenderTest, SmallerViewportSitsTopLeft)
{
    auto square = makeSquare(20.0f, 0xFFFFFFFFu);
    square->setQuality(unlitSolid);
    show(square);
    m_viewport = std::make_unique<Viewport>(m_camera, side / 2, side / 2);
    m_root->setSceneBackground(0xFF000000u);
    ASSERT_EQ(m_device->fillBackground(*m_root), ok);
    ASSERT_EQ(m_device->renderFrame(*m_root, *m_viewport), ok);
    const auto pixels = m_context->readPixels();
    EXPECT_TRUE(near(at(pixels, 10, 10), {255, 255, 255}));
    EXPECT_TRUE(near(at(pixels, 50, 50), {0, 0, 0}));
    EXPECT_TRUE(near(at(pixels, 50, 10), {0, 0, 0}));
}

TEST_F(RenderTest, FillAtSixteenBitsShowsThePackedColour)
{
    m_device.reset(); // its GL objects belong to the old context
    m_context.reset();
    auto context = headless::HeadlessContext::create(side, side);
    ASSERT_TRUE(context) << context.error().message;
    m_context = std::move(*context);
    auto device = Device::create(side, side, m_context->framebuffer(), 16);
    ASSERT_TRUE(device) << device.error().message;
    m_root->setSceneBackground(0xFFC86432u);
    ASSERT_EQ((*device)->fillBackground(*m_root), ok);
    const auto pixels = m_context->readPixels();
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0x3165CEu); // R 0xCE, G 0x65, B 0x31 in memory order
}

// A rectangle of `across` × `across` quads facing the camera, unlit.
MeshBuilderPtr makeGrid(float left, float right, float half, float z, Color color, int across)
{
    auto mesh = MeshBuilder::create();
    auto vertex = [&](int i, int j) {
        return static_cast<std::uint32_t>(i * (across + 1) + j);
    };
    for (int i = 0; i <= across; ++i)
        for (int j = 0; j <= across; ++j)
            mesh->addVertex({left + (right - left) * static_cast<float>(j) / static_cast<float>(across),
                             -half + 2.0f * half * static_cast<float>(i) / static_cast<float>(across), z});
    for (int i = 0; i < across; ++i) {
        for (int j = 0; j < across; ++j) {
            Face face;
            face.corners = {{vertex(i, j)}, {vertex(i + 1, j)}, {vertex(i + 1, j + 1)}, {vertex(i, j + 1)}};
            face.color = color;
            EXPECT_EQ(mesh->addFace(std::move(face)), ok);
        }
    }
    mesh->setQuality(unlitSolid);
    return mesh;
}

// A frame big enough to go to the rasterizer in two parts draws as one: the
// far plane drawn after the flush stays behind the near one drawn before it,
// and the translucent square blends over what the first part left.
TEST_F(RenderTest, AFrameHandedOnInTwoPartsKeepsDepthAndBlending)
{
    m_root->setSceneBackground(0xFF000000u);
    show(makeGrid(-3.0f, 0.0f, 3.0f, -1.0f, 0xFF00FF00u, 71)); // near green, the left half
    show(makeGrid(-3.0f, 3.0f, 3.0f, 1.0f, 0xFF0000FFu, 71));  // far blue, everywhere
    auto glass = makeSquare(0.6f, 0x80FF0000u, -2.0f);
    glass->setQuality(unlitSolid);
    show(glass, {1.5f, 0.0f, 0.0f});
    const auto pixels = renderPixels();
    EXPECT_EQ(m_device->lastFrame().earlyFlushes, 1u);
    EXPECT_TRUE(near(at(pixels, 10, centre), {0, 255, 0}));
    EXPECT_TRUE(near(at(pixels, 54, 10), {0, 0, 255}));
    EXPECT_TRUE(near(at(pixels, centre + 19, centre), {128, 0, 127}, 3));
}

} // namespace
} // namespace tessarine::engine::gl
