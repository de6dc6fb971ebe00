#pragma once
// A 64 × 64 headless framebuffer with a device on it, set up as the program
// sets its own (render mode 0x23, Phong, linear filtering, dithering), and
// a scene whose camera stands at z = −5 looking along +z. With the field
// 0.5 at the front distance 1, the view spans ±2.5 units at z = 0, 12.8
// pixels a unit.

#include "engine/frame.h"
#include "engine/gl/device.h"
#include "engine/headless/headless_context.h"
#include "engine/mesh_builder.h"
#include "engine/viewport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::engine::gl {

inline constexpr int side = 64;

// Names table rows by their first field.
template <typename Row>
std::string caseName(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

struct Rgb {
    int r, g, b;
};

inline Rgb rgbOf(std::uint32_t pixel)
{
    return {static_cast<int>(pixel & 0xFFu), static_cast<int>(pixel >> 8 & 0xFFu), static_cast<int>(pixel >> 16 & 0xFFu)};
}

// Within `tolerance` on every channel.
inline testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance = 2)
{
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                           << ") is not near (" << expected.r << ", " << expected.g << ", "
                                           << expected.b << ")";
    return testing::AssertionSuccess();
}

class RenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto context = headless::HeadlessContext::create(side, side);
        if (!context && context.error().message.rfind("EGL is not available", 0) == 0)
            GTEST_SKIP() << context.error().message;
        ASSERT_TRUE(context) << context.error().message;
        m_context = std::move(*context);
        m_device = makeDevice();
        ASSERT_TRUE(m_device);

        m_root = Frame::create();
        m_root->setSceneBackground(background);
        m_camera = Frame::create(*m_root);
        m_camera->setPosition(m_root.get(), 0.0f, 0.0f, -5.0f);
        m_viewport = std::make_unique<Viewport>(m_camera, side, side);
    }

    // A device on the context set up as the program sets its own; null,
    // with the test failed, if it cannot be made.
    std::unique_ptr<Device> makeDevice()
    {
        auto device = Device::create(side, side, m_context->framebuffer());
        EXPECT_TRUE(device) << device.error().message;
        if (!device)
            return nullptr;
        EXPECT_EQ((*device)->setRenderMode(0x23u), ok);
        EXPECT_EQ((*device)->setShadeMode(ShadeMode::phong), ok);
        EXPECT_EQ((*device)->setTextureQuality(TextureQuality::linear), ok);
        return std::move(*device);
    }

    // Draws one frame as the program does and reads it back, rows from the top.
    std::vector<std::uint32_t> renderPixels()
    {
        EXPECT_EQ(m_device->renderFrame(*m_root, *m_viewport), ok);
        EXPECT_EQ(m_device->update(), ok);
        return m_context->readPixels();
    }

    static Rgb at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return rgbOf(pixels[static_cast<std::size_t>(y * side + x)]);
    }

    // A frame under the root at `position`, showing `mesh`.
    FramePtr show(const MeshBuilderPtr& mesh, const Vector3& position = Vector3(0.0f))
    {
        FramePtr frame = Frame::create(*m_root);
        frame->setPosition(m_root.get(), position);
        EXPECT_EQ(frame->addVisual(mesh), ok);
        return frame;
    }

    static constexpr Color background = 0xFF204060u;
    static constexpr Rgb backgroundRgb{0x20, 0x40, 0x60};

    std::unique_ptr<headless::HeadlessContext> m_context;
    std::unique_ptr<Device> m_device;
    FramePtr m_root;
    FramePtr m_camera;
    std::unique_ptr<Viewport> m_viewport;
};

// A square of side 2·half in the plane z, facing −z (the camera), one face
// with four corners, lit by its face normal; texture coordinates put the
// picture upright, (0, 0) at its top-left corner.
inline MeshBuilderPtr makeSquare(float half, Color color, float z = 0.0f)
{
    auto mesh = MeshBuilder::create();
    const std::uint32_t bottomLeft = mesh->addVertex({-half, -half, z});
    const std::uint32_t topLeft = mesh->addVertex({-half, half, z});
    const std::uint32_t topRight = mesh->addVertex({half, half, z});
    const std::uint32_t bottomRight = mesh->addVertex({half, -half, z});
    EXPECT_EQ(mesh->setTextureCoordinates(bottomLeft, 0.0f, 1.0f), ok);
    EXPECT_EQ(mesh->setTextureCoordinates(topLeft, 0.0f, 0.0f), ok);
    EXPECT_EQ(mesh->setTextureCoordinates(topRight, 1.0f, 0.0f), ok);
    EXPECT_EQ(mesh->setTextureCoordinates(bottomRight, 1.0f, 1.0f), ok);
    Face face;
    face.corners = {{bottomLeft}, {topLeft}, {topRight}, {bottomRight}};
    face.color = color;
    EXPECT_EQ(mesh->addFace(std::move(face)), ok);
    return mesh;
}

// Lights off: the face shows its own colour.
inline constexpr std::uint32_t unlitSolid = 0x080u | 0x001u;

} // namespace tessarine::engine::gl
