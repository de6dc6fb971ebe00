// Lighting on the CPU gives the colours the light programs give, for every
// kind of light and material, in both shade modes; and it keeps lighting
// exactly when the light programs would.

#include "render_fixture.h"

#include "engine/light.h"
#include "engine/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tessarine::engine::gl {
namespace {

// A ball of 8 × 8 quads with a normal at each vertex, clockwise seen from outside.
MeshBuilderPtr makeBall(float radius, Color color)
{
    constexpr int rings = 8;
    constexpr int segments = 8;
    std::vector<Vector3> vertices;
    for (int r = 0; r <= rings; ++r) {
        const float polar = 3.14159265f * static_cast<float>(r) / rings;
        for (int s = 0; s <= segments; ++s) {
            const float around = 6.2831853f * static_cast<float>(s) / segments;
            vertices.emplace_back(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
        }
    }
    std::vector<Vector3> positions;
    for (const Vector3& n : vertices)
        positions.push_back(n * radius);
    std::vector<std::uint32_t> data;
    auto index = [](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            data.push_back(4);
            for (const std::uint32_t v : {index(r, s), index(r, s + 1), index(r + 1, s + 1), index(r + 1, s)}) {
                data.push_back(v);
                data.push_back(v);
            }
        }
    }
    data.push_back(0);
    auto mesh = MeshBuilder::create();
    EXPECT_EQ(mesh->addFaces(positions, vertices, data), ok);
    mesh->setColor(color);
    return mesh;
}

struct LightingCase {
    const char* name;
    std::uint32_t shade; // the meshes' shade bits: flat or Gouraud
    bool shiny;
    bool emissive;
};

class LightingPlaces : public RenderTest, public testing::WithParamInterface<LightingCase> {
protected:
    // Two balls, one half clear, under a light of every kind; the spot
    // light's cone misses the right ball, which is then lit without it.
    void build()
    {
        const LightingCase& c = GetParam();
        auto material = std::make_shared<Material>(c.shiny ? 12.0f : 0.0f);
        if (c.shiny)
            material->setSpecular(0.7f, 0.6f, 0.5f);
        if (c.emissive)
            material->setEmissive(0.15f, 0.0f, 0.1f);
        for (const auto& [x, color] : {std::pair{-1.1f, Color{0xFFE0C0A0u}}, std::pair{1.1f, Color{0x80A0E0C0u}}}) {
            MeshBuilderPtr ball = makeBall(1.0f, color);
            ball->setQuality(0x080u | 0x008u | c.shade);
            ball->setMaterial(material);
            m_balls.push_back(show(ball, {x, 0.0f, 0.0f}));
        }
        const struct {
            LightType type;
            Vector3 at;
            Vector3 towards;
        } lights[] = {
            {LightType::directional, {0.0f, 0.0f, 0.0f}, {0.3f, -0.5f, 1.0f}},
            {LightType::point, {-2.0f, 2.0f, -3.0f}, {0.0f, 0.0f, 1.0f}},
            {LightType::spot, {-1.1f, 0.5f, -3.0f}, {0.0f, -0.15f, 1.0f}},
            {LightType::parallelPoint, {2.0f, -2.0f, -2.0f}, {0.0f, 0.0f, 1.0f}},
        };
        for (const auto& l : lights) {
            auto light = std::make_shared<Light>(l.type, 0.5f, 0.45f, 0.4f);
            light->setLinearAttenuation(0.05f);
            light->setUmbra(0.2f);
            light->setPenumbra(0.5f);
            FramePtr frame = Frame::create(*m_root);
            frame->setPosition(m_root.get(), l.at);
            ASSERT_EQ(frame->setOrientation(m_root.get(), l.towards, {0.0f, 1.0f, 0.0f}), ok);
            ASSERT_EQ(frame->addLight(light), ok);
        }
        ASSERT_EQ(m_root->addLight(std::make_shared<Light>(LightType::ambient, 0.15f, 0.15f, 0.15f)), ok);
    }

    std::vector<std::uint32_t> drawnWith(bool onCpu)
    {
        const auto device = makeDevice();
        EXPECT_TRUE(device);
        if (!device)
            return {};
        device->setLightingOnCpu(onCpu);
        EXPECT_EQ(device->renderFrame(*m_root, *m_viewport), ok);
        EXPECT_EQ(device->lastFrame().meshesLit, 2u);
        return m_context->readPixels();
    }

    std::vector<FramePtr> m_balls;
};

TEST_P(LightingPlaces, CpuAndLightProgramsGiveTheSameColours)
{
    build();
    m_camera->setPosition(m_root.get(), 0.0f, 0.0f, -6.0f);
    const std::vector<std::uint32_t> programs = drawnWith(false);
    const std::vector<std::uint32_t> cpu = drawnWith(true);
    ASSERT_EQ(cpu.size(), programs.size());
    int lit = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const Rgb a = at(cpu, x, y);
            ASSERT_TRUE(near(a, at(programs, x, y), 1)) << "at " << x << ", " << y;
            lit += a.r + a.g + a.b > 3 * 0x60 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 200); // not a picture of background and shadow
}

// Lit on the CPU, the balls are lit again when they move and not while they
// stand still, as with the light programs; and a device turned over to
// the light programs lights them anew.
TEST_P(LightingPlaces, CpuLightsAgainOnlyWhatMoved)
{
    build();
    m_device->setLightingOnCpu(true);
    renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, 2u);
    renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, 0u);
    ASSERT_EQ(m_balls[0]->addRotation(Combine::before, {0.0f, 1.0f, 0.3f}, 0.5f), ok);
    const std::vector<std::uint32_t> turned = renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit, 1u);
    const auto fresh = makeDevice();
    ASSERT_TRUE(fresh);
    fresh->setLightingOnCpu(false);
    ASSERT_EQ(fresh->renderFrame(*m_root, *m_viewport), ok);
    const std::vector<std::uint32_t> reference = m_context->readPixels();
    m_device->setLightingOnCpu(false);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            ASSERT_TRUE(near(at(turned, x, y), at(reference, x, y), 1)) << "at " << x << ", " << y;

    // Turned over to the light programs, its kept colours are made anew in buffers of their kind.
    // (The ball turned the frame before: a small mesh taken to move on, lit while drawn.)
    const std::vector<std::uint32_t> byPrograms = renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLit + m_device->lastFrame().meshesLitWhileDrawn, 2u);
    EXPECT_EQ(byPrograms, reference);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LightingPlaces,
                         testing::Values(LightingCase{"gouraud", 0x001u, false, false},
                                         LightingCase{"gouraudShiny", 0x001u, true, false},
                                         LightingCase{"gouraudShinyEmissive", 0x001u, true, true},
                                         LightingCase{"flat", 0x000u, false, true},
                                         LightingCase{"flatShiny", 0x000u, true, false}),
                         caseName<LightingCase>);

} // namespace
} // namespace tessarine::engine::gl
