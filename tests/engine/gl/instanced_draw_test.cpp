// Objects that show one small mesh are drawn together in one instanced
// draw, moving or not, and the picture is the one drawing them one by one
// with kept colours gives.

#include "render_fixture.h"

#include "engine/light.h"
#include "engine/material.h"
#include "engine/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessarine::engine::gl {
namespace {

struct InstancedCase {
    const char* name;
    std::uint32_t shade; // the mesh's shade bits: flat or Gouraud
    bool shiny;
    bool textured;
};

class InstancedDraw : public RenderTest, public testing::WithParamInterface<InstancedCase> {
protected:
    // The square of the case.
    static MeshBuilderPtr makeCopy()
    {
        const InstancedCase& c = GetParam();
        MeshBuilderPtr square = makeSquare(0.5f, 0xFFC0A080u);
        square->setQuality(0x080u | 0x008u | c.shade);
        auto material = std::make_shared<Material>(c.shiny ? 4.0f : 0.0f);
        if (c.shiny)
            material->setSpecular(0.6f, 0.6f, 0.6f);
        square->setMaterial(material);
        if (c.textured) {
            std::vector<std::uint32_t> pixels = {0xFFFFFFFFu, 0xFF808080u, 0xFF808080u, 0xFFFFFFFFu};
            square->setTexture(std::make_shared<Texture>(2, 2, std::move(pixels), false));
        }
        return square;
    }

    // Four copies of one square in a row, lit by a point light and a directional one.
    void build()
    {
        m_square = makeCopy();
        for (int i = 0; i < 4; ++i)
            m_copies.push_back(show(m_square, place(i, 0)));
        auto lamp = Frame::create(*m_root);
        lamp->setPosition(m_root.get(), 1.0f, 1.5f, -3.0f);
        ASSERT_EQ(lamp->addLight(std::make_shared<Light>(LightType::point, 0.7f, 0.6f, 0.5f)), ok);
        ASSERT_EQ(m_camera->addLight(std::make_shared<Light>(LightType::directional, 0.3f, 0.3f, 0.4f)), ok);
    }

    // The same squares in the same places, each a mesh of its own: nothing to
    // draw together, each drawn with its kept colours.
    void giveEachCopyItsOwnMesh()
    {
        for (const FramePtr& copy : m_copies) {
            ASSERT_EQ(copy->deleteVisual(*m_square), ok);
            ASSERT_EQ(copy->addVisual(makeCopy()), ok);
        }
    }

    static Vector3 place(int copy, int step)
    {
        return {-1.8f + 1.2f * static_cast<float>(copy), 0.1f * static_cast<float>(step), 0.3f * static_cast<float>(copy)};
    }

    void moveAll(int step)
    {
        for (std::size_t i = 0; i < m_copies.size(); ++i)
            m_copies[i]->setPosition(m_root.get(), place(static_cast<int>(i), step));
    }

    MeshBuilderPtr m_square;
    std::vector<FramePtr> m_copies;
};

TEST_P(InstancedDraw, GivesThePictureOfDrawingOneByOne)
{
    build();
    for (int step = 0; step < 3; ++step) {
        moveAll(step);
        renderPixels();
    }
    moveAll(3);
    const auto together = renderPixels();
    EXPECT_EQ(m_device->lastFrame().meshesLitWhileDrawn, 4u);
    EXPECT_EQ(m_device->lastFrame().drawCalls, 1u);
    EXPECT_EQ(m_device->lastFrame().triangles, 8u);

    giveEachCopyItsOwnMesh();
    const auto fresh = makeDevice();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->renderFrame(*m_root, *m_viewport), ok);
    EXPECT_EQ(fresh->lastFrame().drawCalls, 4u);
    EXPECT_EQ(fresh->lastFrame().meshesLit, 4u);
    const auto oneByOne = m_context->readPixels();
    int covered = 0; // the copies are in the picture
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            covered += near(at(together, x, y), backgroundRgb, 0) ? 0 : 1;
    EXPECT_GT(covered, side * side / 10);
    EXPECT_EQ(together, oneByOne);
}

INSTANTIATE_TEST_SUITE_P(Copies, InstancedDraw,
                         testing::Values(InstancedCase{"gouraud", 0x001u, false, false},
                                         InstancedCase{"gouraudShinyTextured", 0x001u, true, true},
                                         InstancedCase{"flat", 0x000u, false, false},
                                         InstancedCase{"flatShiny", 0x000u, true, false}),
                         caseName<InstancedCase>);

// A moving copy among still ones is drawn with them; the still ones are
// not lit into kept colours again, and look as they did drawn one by one.
TEST_P(InstancedDraw, DrawsStillCopiesWithAMovingOne)
{
    build();
    std::vector<std::uint32_t> together;
    for (int step = 0; step < 4; ++step) {
        m_copies[1]->setPosition(m_root.get(), place(1, step));
        together = renderPixels();
    }
    EXPECT_EQ(m_device->lastFrame().meshesLitWhileDrawn, 1u);
    EXPECT_EQ(m_device->lastFrame().meshesLit, 0u);
    EXPECT_EQ(m_device->lastFrame().drawCalls, 1u);

    giveEachCopyItsOwnMesh();
    const auto fresh = makeDevice();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->renderFrame(*m_root, *m_viewport), ok);
    EXPECT_EQ(fresh->lastFrame().drawCalls, 4u);
    EXPECT_EQ(together, m_context->readPixels());
}

} // namespace
} // namespace tessarine::engine::gl
