// Spot lights whose cone misses all of an object are left out of lighting
// it, and only those: the colours are the ones every light gives.

#include "render_fixture.h"

#include "engine/gl/frame_lights.h"
#include "engine/light.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace tessarine::engine::gl {
namespace {

// A spot light at the origin shining along +z, its cone 0.9 across (half
// of it about 26°), and a sphere.
struct MissCase {
    const char* name;
    Vector3 centre;
    float radius;
    bool missed;
};

class SpotMiss : public testing::TestWithParam<MissCase> {};

TEST_P(SpotMiss, LeavesOutOnlyASphereWhollyOutsideTheCone)
{
    const MissCase& c = GetParam();
    Light spot(LightType::spot, 1.0f, 1.0f, 1.0f);
    spot.setUmbra(0.6f);
    spot.setPenumbra(0.9f);
    Light sun(LightType::directional, 1.0f, 1.0f, 1.0f);
    LightUniforms lights;
    lights.count = 2;
    putLight(lights, 0, sun, Matrix4(1.0f));
    putLight(lights, 1, spot, Matrix4(1.0f));
    EXPECT_EQ(lightsMissing(lights, c.centre, c.radius), c.missed ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Spheres, SpotMiss,
                         testing::Values(MissCase{"onTheAxis", {0.0f, 0.0f, 10.0f}, 1.0f, false},
                                         MissCase{"wellAside", {10.0f, 0.0f, 10.0f}, 1.0f, true},
                                         MissCase{"behind", {0.0f, 0.0f, -10.0f}, 1.0f, true},
                                         // Its centre out of the cone (tan 0.45 × 10 ≈ 4.8), its edge in.
                                         MissCase{"acrossTheEdge", {5.5f, 0.0f, 10.0f}, 1.5f, false},
                                         MissCase{"roundTheLight", {0.0f, 0.0f, -1.0f}, 2.0f, false}),
                         caseName<MissCase>);

TEST(LeaveOut, KeepsTheOtherLightsInOrderWithTheirForms)
{
    Light spot(LightType::spot, 0.1f, 0.1f, 0.1f);
    Light lamp(LightType::point, 0.2f, 0.2f, 0.2f);
    Light sun(LightType::directional, 0.3f, 0.3f, 0.3f);
    LightUniforms lights;
    lights.count = 3;
    lights.ambient = Vector3(0.5f);
    putLight(lights, 0, spot, Matrix4(1.0f));
    putLight(lights, 1, lamp, glm::translate(Matrix4(1.0f), Vector3(1.0f, 2.0f, 3.0f)));
    putLight(lights, 2, sun, Matrix4(1.0f));
    LightUniforms expected;
    expected.count = 2;
    expected.ambient = Vector3(0.5f);
    putLight(expected, 0, lamp, glm::translate(Matrix4(1.0f), Vector3(1.0f, 2.0f, 3.0f)));
    putLight(expected, 1, sun, Matrix4(1.0f));
    LightUniforms left;
    leaveOut(lights, 1u, left);
    EXPECT_EQ(left, expected);
}

// Two squares under a point light and a spot light that shines on the
// right one only: the left one looks as it does without the spot light.
class SpotLitScene : public RenderTest {
protected:
    void build()
    {
        for (const float x : {-1.2f, 1.2f}) {
            MeshBuilderPtr square = makeSquare(0.5f, 0xFFC0C0C0u);
            square->setQuality(0x080u | 0x008u | 0x001u); // Gouraud, lit, solid
            show(square, {x, 0.0f, 0.0f});
        }
        auto lamp = Frame::create(*m_root);
        lamp->setPosition(m_root.get(), -1.0f, 1.0f, -3.0f);
        ASSERT_EQ(lamp->addLight(std::make_shared<Light>(LightType::point, 0.4f, 0.3f, 0.3f)), ok);
        m_spot = std::make_shared<Light>(LightType::spot, 0.2f, 0.6f, 0.3f);
        m_spot->setUmbra(0.5f);
        m_spot->setPenumbra(0.7f);
        m_spotFrame = Frame::create(*m_root);
        m_spotFrame->setPosition(m_root.get(), 1.2f, 0.0f, -3.0f);
        ASSERT_EQ(m_spotFrame->setOrientation(m_root.get(), {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}), ok);
        ASSERT_EQ(m_spotFrame->addLight(m_spot), ok);
    }

    LightPtr m_spot;
    FramePtr m_spotFrame;
};

TEST_F(SpotLitScene, ColoursWhatTheConeMissesAsWithoutIt)
{
    build();
    const auto withSpot = renderPixels();
    ASSERT_EQ(m_spotFrame->deleteLight(*m_spot), ok);
    const auto fresh = makeDevice();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->renderFrame(*m_root, *m_viewport), ok);
    const auto withoutSpot = m_context->readPixels();
    int covered = 0;
    int brighter = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const auto k = static_cast<std::size_t>(y * side + x);
            if (x < side / 2) {
                covered += near(at(withSpot, x, y), backgroundRgb, 0) ? 0 : 1;
                ASSERT_EQ(withSpot[k], withoutSpot[k]) << x << ", " << y;
            } else {
                brighter += at(withSpot, x, y).g > at(withoutSpot, x, y).g + 20 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(covered, 20);
    EXPECT_GT(brighter, 20);
}

} // namespace
} // namespace tessarine::engine::gl
